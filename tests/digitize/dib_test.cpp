/*
 * Checks CDib, a bitmap held as header, colour table and pixel rows. The tests cover reading and
 * writing BMP data through ReadBmp, WriteBmp and Serialize, run-length coding and expanding
 * indexed pictures, building a palette, drawing through a DibDevice, making a top-down device
 * bitmap and attaching a raw 24-bit buffer. Pictures are built with BuildBmp and read through
 * Read; RecordingDevice keeps what CDib hands to a drawing device so the tests can inspect it
 * afterwards.
 */
#include "digitize/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "digitize/picture_fixtures.h"

namespace tessaly {
namespace {

using testing::BmpFields;
using testing::BuildBmp;
using testing::ReadBytes;
using testing::TempFolder;

// Copies four bytes in host order, which matches the little-endian BMP fields on a little-endian
// machine.
uint32_t Field32(const std::string& bytes, size_t offset) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

// A 5 x 3 picture of 8-bit indices 0..14 over a 256-entry table of distinct colours.
BmpFields Indexed8Fields() {
    // Entry i is blue i, green 255 - i and red i * 7 cut to 8 bits. Each stored row is 8 bytes,
    // five indices and three of padding, with file row r holding r * 5 to r * 5 + 4.
    BmpFields s;
    s.width = 5;
    s.height = 3;
    s.bitCount = 8;
    for (int i = 0; i < 256; ++i) {
        s.colorTable.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                static_cast<uint8_t>(i * 7), 0});
    }
    for (int row = 0; row < 3; ++row) {
        for (int x = 0; x < 8; ++x)
            s.pixels.push_back(x < 5 ? static_cast<uint8_t>(row * 5 + x) : 0);
    }
    return s;
}

// The same indices at 4 bits over a 16-entry table.
BmpFields Indexed4Fields() {
    // Shrinking the table keeps entries 0 to 15, which covers indices 0 to 14.
    BmpFields s = Indexed8Fields();
    s.bitCount = 4;
    s.colorTable.resize(16);
    s.pixels.clear();
    for (int row = 0; row < 3; ++row) {
        const uint8_t i = static_cast<uint8_t>(row * 5);
        // Two indices per byte with the first in the high nibble, then a zero pad byte: row 1
        // becomes 0x56, 0x78, 0x90, 0.
        s.pixels.insert(s.pixels.end(), {static_cast<uint8_t>(i << 4 | (i + 1)),
                                         static_cast<uint8_t>((i + 2) << 4 | (i + 3)),
                                         static_cast<uint8_t>((i + 4) << 4), 0});
    }
    return s;
}

// A zero-filled pixel buffer of `bytes` bytes from AllocatePixels.
PixelBuffer Zeroed(size_t bytes) {
    PixelBuffer bits = AllocatePixels(bytes);
    std::memset(bits.get(), 0, bytes);
    return bits;
}

// Fails the calling test if the bytes do not read, but still returns the dib.
CDib Read(const std::string& bytes) {
    CDib dib;
    std::istringstream in(bytes);
    EXPECT_TRUE(dib.ReadBmp(in, "test.bmp")) << dib.LastError();
    return dib;
}

// Copies the ImageSize bytes of pixel rows for comparison.
std::vector<uint8_t> BitsOf(const CDib& dib) {
    return {dib.Bits(), dib.Bits() + dib.ImageSize()};
}

class RecordingDevice : public DibDevice {
  public:
    // Keeps the entries and the background flag, and reports every entry as selected.
    int SelectPalette(std::span<const PaletteEntry> p, bool bg) override {
        selected.assign(p.begin(), p.end());
        background = bg;
        return static_cast<int>(p.size());
    }
    // Keeps the view and both rectangles and counts calls, copying the first six bytes while the
    // pixels are valid.
    bool StretchPicture(const BgrPictureView& pic, const DibRect& s, const DibRect& d) override {
        picture = pic;
        firstPixels.assign(pic.bits, pic.bits + 6);
        source = s;
        destination = d;
        ++stretches;
        return true;
    }
    std::vector<PaletteEntry> selected;
    bool background = false;
    BgrPictureView picture;
    std::vector<uint8_t> firstPixels;  // two at the bottom left, copied while the picture is lent
    DibRect source, destination;
    int stretches = 0;
};

TEST(DibTest, Written24BitFileHasOffset54AndFileSizeZero) {
    BmpFields fields;
    fields.width = 5;
    fields.height = 3;
    for (int i = 0; i < 48; ++i) fields.pixels.push_back(static_cast<uint8_t>(i));
    CDib dib = Read(BuildBmp(fields));
    EXPECT_EQ(dib.ImageSize(), 48u);  // image size field 0: rows of 16 bytes for width 5
    TempFolder folder;
    ASSERT_TRUE(dib.WriteBmp(folder.Path() / "out.bmp"));
    const std::string bytes = ReadBytes(folder.Path() / "out.bmp");
    // 54 bytes of headers, a 14-byte file header and a 40-byte info header, then the 48 pixel
    // bytes.
    ASSERT_EQ(bytes.size(), 54u + 48u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // The file size field is written as 0.
    EXPECT_EQ(Field32(bytes, 2), 0u);
    EXPECT_EQ(Field32(bytes, 10), 54u);
    EXPECT_EQ(Field32(bytes, 14), 40u);
    EXPECT_EQ(std::memcmp(bytes.data() + 54, fields.pixels.data(), 48), 0);
}

TEST(DibTest, Written8BitFileHasOffset1078AndReadsBackTheSame) {
    CDib dib = Read(BuildBmp(Indexed8Fields()));
    EXPECT_EQ(dib.ColorTableEntries(), 256);
    std::stringstream archive;
    // Serialize with true stores the picture as BMP bytes; with false it loads one.
    ASSERT_TRUE(dib.Serialize(archive, true, "archive"));
    const std::string bytes = archive.str();
    // 1078 is 54 bytes of headers plus 256 table entries of 4 bytes; the 24 pixel bytes are 3 rows
    // of 8.
    EXPECT_EQ(Field32(bytes, 10), 1078u);
    EXPECT_EQ(Field32(bytes, 2), 0u);
    EXPECT_EQ(bytes.size(), 1078u + 24u);

    CDib back;
    // Rewinds so the loading Serialize reads from the start.
    archive.seekg(0);
    ASSERT_TRUE(back.Serialize(archive, false, "archive")) << back.LastError();
    EXPECT_EQ(*back.Header(), *dib.Header());
    EXPECT_TRUE(std::ranges::equal(back.ColorTable(), dib.ColorTable()));
    EXPECT_EQ(BitsOf(back), BitsOf(dib));
}

TEST(DibTest, BitFieldMasksSurviveWritingAndReading) {
    BmpFields fields;
    fields.width = 2;
    fields.height = 1;
    fields.bitCount = 16;
    fields.compression = kBmpBitFields;
    fields.masks = {0xF800, 0x07E0, 0x001F};
    // One row of two pixels, 0xF800 full red then 0x001F full blue, exactly 4 bytes.
    fields.pixels = {0x00, 0xF8, 0x1F, 0x00};
    CDib dib = Read(BuildBmp(fields));
    std::stringstream archive;
    ASSERT_TRUE(dib.WriteBmp(archive));
    // 66 is the 54 bytes of headers plus three 4-byte masks.
    EXPECT_EQ(Field32(archive.str(), 10), 66u);
    CDib back = Read(archive.str());
    EXPECT_EQ(back.Masks(), (ColorMasks{0xF800, 0x07E0, 0x001F}));
    EXPECT_EQ(BitsOf(back), BitsOf(dib));
}

TEST(DibTest, CompressingAndExpandingKeepThePixels) {
    for (const BmpFields& fields : {Indexed8Fields(), Indexed4Fields()}) {
        SCOPED_TRACE(fields.bitCount);
        CDib direct = Read(BuildBmp(fields));
        // The directly expanded copy is the reference for the decoded one.
        ASSERT_TRUE(direct.ExpandTo24Bit());

        CDib dib = Read(BuildBmp(fields));
        ASSERT_TRUE(dib.Compress(true));
        EXPECT_EQ(dib.Header()->compression, fields.bitCount == 8 ? kBmpRle8 : kBmpRle4);
        // After coding, the header's size field holds the coded length.
        EXPECT_EQ(dib.Header()->sizeImage, dib.ImageSize());
        EXPECT_FALSE(dib.Palette().empty());
        // The coded picture also survives a file.
        std::stringstream archive;
        ASSERT_TRUE(dib.WriteBmp(archive));
        CDib coded = Read(archive.str());

        // Compress(false) on a coded picture decodes it straight to 24-bit with no table.
        ASSERT_TRUE(coded.Compress(false));
        const BitmapInfoHeader& h = *coded.Header();
        EXPECT_EQ(h.bitCount, 24);
        EXPECT_EQ(h.compression, kBmpRgb);
        EXPECT_EQ(h.clrUsed, 0u);
        // Three rows of five 3-byte pixels, 15 bytes padded to 16.
        EXPECT_EQ(h.sizeImage, 48u);
        EXPECT_EQ(coded.ColorTableEntries(), 0);
        EXPECT_TRUE(coded.Palette().empty());
        EXPECT_EQ(BitsOf(coded), BitsOf(direct));
        // Bottom row, index 4: the table entry's blue, green, red.
        EXPECT_EQ(std::vector<uint8_t>(coded.Bits() + 12, coded.Bits() + 15),
                  (std::vector<uint8_t>{4, 251, 28}));
    }
}

TEST(DibTest, OnlyIndexedPicturesAreRecoded) {
    CDib empty;
    // A dib with no picture has nothing to code.
    EXPECT_FALSE(empty.Compress(true));
    BmpFields fields;
    fields.width = 1;
    fields.height = 1;
    // One 24-bit pixel plus a padding byte; a 24-bit picture is neither coded nor expanded and
    // stays as it is.
    fields.pixels = {1, 2, 3, 0};
    CDib dib = Read(BuildBmp(fields));
    EXPECT_FALSE(dib.Compress(true));
    EXPECT_FALSE(dib.Compress(false));
    EXPECT_EQ(dib.Header()->bitCount, 24);
}

TEST(DibTest, PaletteComesFromTheColourTable) {
    CDib dib = Read(BuildBmp(Indexed8Fields()));
    ASSERT_EQ(dib.Palette().size(), 256u);
    EXPECT_EQ(dib.Palette()[3], (PaletteEntry{21, 252, 3, 0}));  // RGBQUAD (3, 252, 21)
    RecordingDevice device;
    // UsePalette returns what the device's SelectPalette returned, here the 256 entries.
    EXPECT_EQ(dib.UsePalette(device, false), 256);
    EXPECT_FALSE(device.background);

    CDib plain;
    plain.AttachHeader24(1, 1, Zeroed(4));
    // A 24-bit picture has no colour table, so no palette is made.
    EXPECT_FALSE(plain.MakePalette());
    EXPECT_EQ(plain.UsePalette(device, true), 0);
}

TEST(DibTest, DrawStretchesTheWholePictureInTheUniformForm) {
    RecordingDevice device;
    CDib empty;
    EXPECT_FALSE(empty.Draw(device, 0, 0, 10, 10));
    EXPECT_EQ(device.stretches, 0);

    // An 8-bit picture: drawn through its palette, as 24-bit rows.
    CDib dib = Read(BuildBmp(Indexed8Fields()));
    // The destination rectangle reaches the device unchanged, and the source covers the whole 5 x
    // 3 picture.
    ASSERT_TRUE(dib.Draw(device, 2, 3, 12, 7));
    // Drawing selects the palette with the background flag set.
    EXPECT_TRUE(device.background);
    EXPECT_EQ(device.selected.size(), 256u);
    EXPECT_EQ(device.source, (DibRect{0, 0, 5, 3}));
    EXPECT_EQ(device.destination, (DibRect{2, 3, 12, 7}));
    // The 8-bit picture reaches the device expanded to 24-bit rows of 16 bytes.
    EXPECT_EQ(device.picture.stride, 16u);
    EXPECT_EQ(device.firstPixels, (std::vector<uint8_t>{0, 255, 0, 1, 254, 7}));  // indices 0, 1

    // A 24-bit picture is handed over as it is held.
    CDib plain;
    plain.AttachHeader24(5, 3, Zeroed(48));
    ASSERT_TRUE(plain.Draw(device, 0, 0, 5, 3));
    // The device gets the dib's own pixel buffer, not a copy.
    EXPECT_EQ(device.picture.bits, plain.Bits());
    EXPECT_EQ(device.picture.height, 3);
}

TEST(DibTest, DeviceBitmapIsTopDownScreenWords) {
    CDib empty;
    EXPECT_FALSE(empty.CreateBitmap().has_value());
    auto bits = Zeroed(16);
    const uint8_t rows[16] = {1, 2, 3, 4,  5,  6,  0, 0,  // bottom row
                              7, 8, 9, 10, 11, 12, 0, 0};
    std::memcpy(bits.get(), rows, 16);
    CDib dib;
    dib.AttachHeader24(2, 2, std::move(bits));
    const auto bitmap = dib.CreateBitmap();
    ASSERT_TRUE(bitmap.has_value());
    // Each word is 0xFF above red, green and blue: the top row's first pixel, bytes 7 8 9 stored
    // blue first, becomes 0xFF090807, and the stored bottom row comes last.
    EXPECT_EQ(bitmap->pixels,
              (std::vector<uint32_t>{0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}));
}

TEST(DibTest, AttachedPictureHasAFresh24BitHeader) {
    CDib dib;
    EXPECT_EQ(dib.GetDimensions(), (DibSize{0, 0}));
    dib.AttachHeader24(3, 2, Zeroed(24));
    // Every field other than width, height and bitCount keeps its default.
    BitmapInfoHeader expected;
    expected.width = 3;
    expected.height = 2;
    expected.bitCount = 24;
    EXPECT_EQ(*dib.Header(), expected);
    EXPECT_EQ(dib.ImageSize(), 24u);  // width 3: 9 bytes and 3 of padding a row
    EXPECT_EQ(dib.GetDimensions(), (DibSize{3, 2}));
    // Empty drops the header and pixels, leaving sizes and counts at zero.
    dib.Empty();
    EXPECT_EQ(dib.Header(), nullptr);
    EXPECT_EQ(dib.ImageSize(), 0u);
    EXPECT_EQ(dib.ColorTableEntries(), 0);
}

TEST(DibTest, FailedWriteSaysSoAndKeepsTheEarlierFile) {
    TempFolder folder;
    const auto target = folder.Write("keep.bmp", "earlier");
    RecordingMessages messages;
    CDib none(&messages);
    // With no picture the write fails and leaves the existing file as it was.
    EXPECT_FALSE(none.WriteBmp(target));
    CDib dib(&messages);
    dib.AttachHeader24(1, 1, Zeroed(4));
    // The folder "missing" does not exist, so the file cannot be created.
    EXPECT_FALSE(dib.WriteBmp(folder.Path() / "missing" / "out.bmp"));
    // Both failures tell the sink the same short text, while LastError keeps the path.
    EXPECT_EQ(messages.told, (std::vector<std::string>{"write error", "write error"}));
    EXPECT_NE(dib.LastError().find("missing/out.bmp"), std::string::npos);
    EXPECT_EQ(ReadBytes(target), "earlier");
}

}  // namespace
}  // namespace tessaly
