/*
 * Tests CSliceImage, which holds one slice picture loaded from a BMP or JPEG file as bottom-up
 * rows of blue, green and red bytes, each row padded to four bytes. Small files come from the BMP
 * and JPEG builders and are written to a temporary folder. The tests check the empty state, pixel
 * lookup with row zero at the top, the memory layout, what a failed load leaves behind and which
 * messages it gives, and the choice of loader by file extension.
 */
#include "digitize/slice_image.h"

#include <gtest/gtest.h>

#include "digitize/picture_fixtures.h"

namespace tessaly {
namespace {

using testing::BmpFields;
using testing::BuildBmp;
using testing::EncodeJpeg;
using testing::TempFolder;

// 2 x 2, stored bottom row first: bottom (blue, green), top (red, white).
std::string TwoByTwoBmp() {
    // Each 2-pixel row holds 6 bytes plus 2 bytes of padding, 8 in all, with each pixel's bytes in
    // blue, green, red order.
    BmpFields s;
    s.width = 2;
    s.height = 2;
    s.pixels = {255, 0, 0,   0,   255, 0,   0, 0,  //
                0,   0, 255, 255, 255, 255, 0, 0};
    return BuildBmp(s);
}

TEST(SliceImageTest, FreshAndResetImagesAreEmpty) {
    RecordingMessages messages;
    CSliceImage image(&messages);
    EXPECT_TRUE(image.IsEmpty());
    // An empty image reports 600 x 600 here and 1600 x 1600 after Reset, not zero.
    EXPECT_EQ(image.Width(), 600);
    EXPECT_EQ(image.Height(), 600);
    EXPECT_EQ(image.BytesPerPixel(), 3);
    EXPECT_EQ(image.GetPixel(0, 0), (RgbPixel{0, 0, 0}));
    EXPECT_EQ(messages.told, std::vector<std::string>{"void?"});

    TempFolder folder;
    ASSERT_TRUE(image.LoadBmp(folder.Write("a.bmp", TwoByTwoBmp())));
    EXPECT_FALSE(image.IsEmpty());
    image.Reset();
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.Width(), 1600);
    EXPECT_EQ(image.Height(), 1600);
    // Reset releases the pixels: Bits and the picture view both become null.
    EXPECT_EQ(image.Bits(), nullptr);
    EXPECT_EQ(image.Picture().bits, nullptr);
}

TEST(SliceImageTest, RowZeroIsTheTopAndTheLastRowInMemory) {
    TempFolder folder;
    CSliceImage image;
    ASSERT_TRUE(image.LoadBmp(folder.Write("a.bmp", TwoByTwoBmp())));
    // GetPixel takes the row from the top first, then the column: (0, 1) is the top-right white
    // and (1, 0) the bottom-left blue.
    EXPECT_EQ(image.GetPixel(0, 0), (RgbPixel{255, 0, 0}));
    EXPECT_EQ(image.GetPixel(0, 1), (RgbPixel{255, 255, 255}));
    EXPECT_EQ(image.GetPixel(1, 0), (RgbPixel{0, 0, 255}));
    EXPECT_EQ(image.GetPixel(1, 1), (RgbPixel{0, 255, 0}));
    // Outside the picture: black, and no read outside the pixels.
    EXPECT_EQ(image.GetPixel(2, 0), (RgbPixel{}));
    EXPECT_EQ(image.GetPixel(0, -1), (RgbPixel{}));

    const BgrPictureView picture = image.Picture();
    // Two pixels of 3 bytes, padded to a multiple of 4, give 8.
    EXPECT_EQ(picture.stride, 8u);
    EXPECT_EQ(picture.bits, image.Bits());
    // Memory row 1 is the top row, and byte 2 of its first pixel is the red byte in blue-green-red
    // order.
    EXPECT_EQ(picture.bits[picture.stride * 1 + 2], 255);  // top-left red, last row
}

TEST(SliceImageTest, GreyscaleJpegGivesThreeEqualBytesAndPaddingOfFF) {
    // Width 3: 9 bytes of pixels and 3 of padding a row. Rows 40, 120, 200 from the top.
    std::vector<uint8_t> grey;
    // Three rows of three equal levels, from the top: 40, 120, 200.
    for (const uint8_t level : {40, 120, 200}) grey.insert(grey.end(), 3, level);
    TempFolder folder;
    CSliceImage image;
    ASSERT_TRUE(image.LoadJpeg(
        folder.Write("g.jpg", EncodeJpeg({.width = 3, .height = 3, .grey = true, .pixels = grey}))))
        << image.LastError();
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 3);
    EXPECT_EQ(image.BytesPerPixel(), 3);
    EXPECT_EQ(image.Stride(), 12u);
    // 3 rows of 12 bytes give 36; the header reports 24 bits per pixel, although the file held one
    // grey byte per pixel.
    EXPECT_EQ(image.ImageSize(), 36u);
    EXPECT_EQ(image.Header()->bitCount, 24);
    for (int memoryRow = 0; memoryRow < 3; ++memoryRow) {
        const uint8_t* row = image.Bits() + 12 * memoryRow;
        // Memory rows run bottom-up, 200, 120, 40; the tolerance of 3 absorbs the compression
        // loss.
        const int expected = 200 - 80 * memoryRow;  // the bottom row comes first
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(row[3 * x], row[3 * x + 1]);
            EXPECT_EQ(row[3 * x], row[3 * x + 2]);
            EXPECT_NEAR(row[3 * x], expected, 3) << "memory row " << memoryRow;
        }
        // The row padding is filled with 0xFF rather than zero.
        EXPECT_EQ(row[9], 0xFF);
        EXPECT_EQ(row[10], 0xFF);
        EXPECT_EQ(row[11], 0xFF);
    }
}

TEST(SliceImageTest, FailedJpegLoadKeepsThePreviousPicture) {
    TempFolder folder;
    const std::string jpeg =
        EncodeJpeg({.width = 32, .height = 32, .pixels = testing::GradientRgb(32, 32)});
    const auto truncated = folder.Write("cut.jpg", jpeg.substr(0, jpeg.size() / 2));
    RecordingMessages messages;
    CSliceImage image(&messages);
    ASSERT_TRUE(image.LoadBmp(folder.Write("a.bmp", TwoByTwoBmp())));

    // A cut JPEG is told to the user once, as the path followed by the decoder's message.
    EXPECT_FALSE(image.LoadJpeg(truncated));
    ASSERT_EQ(messages.told.size(), 1u);
    EXPECT_EQ(messages.told[0], truncated.string() + ": Premature end of JPEG file");
    // A file that cannot be opened goes to the diagnostics instead and is not told.
    EXPECT_FALSE(image.LoadJpeg(folder.Path() / "missing.jpg"));
    EXPECT_EQ(messages.diagnostics,
              std::vector<std::string>{"can't open " + (folder.Path() / "missing.jpg").string()});

    // Neither failure touched the loaded 2 x 2 picture.
    EXPECT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.GetPixel(0, 0), (RgbPixel{255, 0, 0}));
}

TEST(SliceImageTest, FailedBmpLoadEmptiesTheImage) {
    TempFolder folder;
    RecordingMessages messages;
    CSliceImage image(&messages);
    const auto good = folder.Write("a.bmp", TwoByTwoBmp());

    ASSERT_TRUE(image.LoadBmp(good));
    // A failed BMP load, unlike a failed JPEG load, leaves the image empty.
    EXPECT_FALSE(image.LoadBmp(folder.Write("bad.bmp", "BM and nothing more")));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.Bits(), nullptr);
    ASSERT_EQ(messages.told.size(), 1u);

    ASSERT_TRUE(image.LoadBmp(good));
    EXPECT_FALSE(image.LoadBmp(folder.Path() / "missing.bmp"));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(messages.told.size(), 1u);  // a missing file shows nothing
    // The reason is still kept in LastError, together with the path.
    EXPECT_NE(image.LastError().find("missing.bmp"), std::string::npos);

    // Run-length code is checked while expanding, before the 100-megapixel picture it claims
    // is given any memory.
    BmpFields rle;
    rle.width = 10000;
    rle.height = 10000;
    rle.bitCount = 8;
    rle.compression = kBmpRle8;
    rle.colorTable.resize(2);
    // In run-length code this is one run of 3 pixels of colour 1, then an end-of-line escape; the
    // data ends long before 10000 rows are filled.
    rle.pixels = {3, 1, 0, 0};
    ASSERT_TRUE(image.LoadBmp(good));
    EXPECT_FALSE(image.LoadBmp(folder.Write("rle.bmp", BuildBmp(rle))));
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_NE(image.LastError().find("ends before the picture is complete"), std::string::npos);
}

TEST(SliceImageTest, LoaderFollowsTheExactLowerCasedExtension) {
    const std::pair<const char*, PictureFormat> cases[] = {
        {"jpg", PictureFormat::kJpeg}, {"JPG", PictureFormat::kJpeg},
        {"Jpg", PictureFormat::kJpeg}, {"bmp", PictureFormat::kBmp},
        {"BMP", PictureFormat::kBmp},  {"jpeg", PictureFormat::kNone},
        {"jp", PictureFormat::kNone},  {"", PictureFormat::kNone},
        {"png", PictureFormat::kNone},
    };
    for (const auto& [extension, format] : cases) {
        // Only jpg and bmp are recognised, in any letter case; jpeg is not.
        EXPECT_EQ(PictureFormatOf(extension), format) << extension;
    }
    // Only the extension of the last path component counts; a dot in a folder name is ignored.
    EXPECT_EQ(PictureFormatOfPath("dir.bmp/slice"), PictureFormat::kNone);

    TempFolder folder;
    const std::string jpeg =
        EncodeJpeg({.width = 4, .height = 2, .pixels = std::vector<uint8_t>(24, 90)});
    CSliceImage image;
    EXPECT_TRUE(image.LoadPicture(folder.Write("slice01.JPG", jpeg)));
    EXPECT_EQ(image.Width(), 4);
    // The same JPEG bytes are refused under .jpeg, since the loader goes by the extension alone.
    EXPECT_FALSE(image.LoadPicture(folder.Write("slice02.jpeg", jpeg)));
    EXPECT_TRUE(image.LoadPicture(folder.Write("slice03.Bmp", TwoByTwoBmp())));
    EXPECT_EQ(image.Width(), 2);
}

}  // namespace
}  // namespace tessaly
