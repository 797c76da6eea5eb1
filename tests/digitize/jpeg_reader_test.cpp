/*
 * Checks DecodeJpeg against files built by the fixtures' libjpeg encoder: how decoded colour rows
 * are laid out, the error text for damaged or unsupported files, and the limits that refuse costly
 * files before decoding. Each byte string goes through DecodeError, which writes it to a temporary
 * file, opens it and turns a thrown FileError into its message. A test therefore only compares
 * strings, and an empty result means the decoding worked.
 */
#include "digitize/jpeg_reader.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/errors.h"
#include "digitize/picture_fixtures.h"

namespace tessaly {
namespace {

using testing::EncodeJpeg;
using testing::GradientRgb;
using testing::JpegRecipe;
using testing::TempFolder;

// Decodes the bytes from a file and returns the error text, or "" when the decoding worked.
std::string DecodeError(const std::string& bytes, const JpegLimits& limits = {}) {
    // The folder is declared before the file handle, so it is destroyed after it: the file is
    // closed before its folder is removed.
    TempFolder folder;
    const auto path = folder.Write("p.jpg", bytes);
    // The fclose deleter closes the file on both the return path and the catch path.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    try {
        DecodeJpeg(file.get(), "p.jpg", limits);
        return "";
    } catch (const FileError& e) {
        return e.what();
    }
}

// A gradient picture at quality 90; progressive switches on libjpeg's simple progression.
std::string Colour(int width, int height, bool progressive = false) {
    return EncodeJpeg({.width = width,
                       .height = height,
                       .progressive = progressive,
                       .quality = 90,
                       .pixels = GradientRgb(width, height)});
}

// The frame header's height and width replaced.
std::string WithSize(std::string jpeg, uint16_t width, uint16_t height) {
    // Only the baseline frame marker is searched, so this suits pictures built with progressive
    // left false.
    const size_t sof = jpeg.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    // After the marker come a 2-byte length and a 1-byte precision, so the height sits at offsets
    // 5 and 6 and the width at 7 and 8, each big-endian: 60000 is written as 0xEA, 0x60.
    jpeg[sof + 5] = static_cast<char>(height >> 8);
    jpeg[sof + 6] = static_cast<char>(height & 0xFF);
    jpeg[sof + 7] = static_cast<char>(width >> 8);
    jpeg[sof + 8] = static_cast<char>(width & 0xFF);
    return jpeg;
}

TEST(JpegReaderTest, ColourRowsArriveBottomUpInBlueGreenRedOrder) {
    // Four solid 8 x 8 blocks: red, green on top; blue, white below.
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int block = (y / 8) * 2 + x / 8;
            const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
            rgb.insert(rgb.end(), colours[block], colours[block] + 3);
        }
    }
    TempFolder folder;
    const auto path =
        folder.Write("blocks.jpg", EncodeJpeg({.width = 16, .height = 16, .pixels = rgb}));
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    const DecodedPicture p = DecodeJpeg(file.get(), "blocks.jpg");
    ASSERT_EQ(p.width, 16);
    ASSERT_EQ(p.height, 16);
    // 16 pixels of 3 bytes make 48, already a multiple of 4, so the rows carry no padding.
    ASSERT_EQ(p.stride, 48u);
    auto expectNear = [&](int memoryRow, int x, std::array<int, 3> bgr) {
        for (int k = 0; k < 3; ++k) {
            // A tolerance of 4 absorbs the loss of lossy compression on the solid blocks.
            EXPECT_NEAR(p.bits[p.stride * memoryRow + 3 * x + k], bgr[k], 4)
                << "memory row " << memoryRow << ", x " << x << ", byte " << k;
        }
    };
    expectNear(15, 0, {0, 0, 255});      // top left, red, in the last row in memory
    expectNear(15, 15, {0, 255, 0});     // top right, green
    expectNear(0, 0, {255, 0, 0});       // bottom left, blue, in the first row
    expectNear(0, 15, {255, 255, 255});  // bottom right, white
}

TEST(JpegReaderTest, BrokenFilesAreRefusedWithTheDecodersMessage) {
    const std::string baseline = Colour(64, 64);
    const std::string progressive = Colour(64, 64, true);
    const size_t scan = baseline.find("\xFF\xDA");
    std::string markerInData = baseline;
    // Two bytes 40 past the start-of-scan marker are overwritten with a marker, which lands inside
    // the coded data of the 64 x 64 picture.
    markerInData.replace(scan + 40, 2, "\xFF\xD4");
    // The 'not a JPEG' literal ends at its first zero byte when it becomes a std::string, so that
    // file holds only the three bytes BM6.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty file", "", "Empty input file"},
        {"not a JPEG", "BM6\x00\x00\x00 a bitmap", "Not a JPEG file"},
        {"cut in the header", baseline.substr(0, 100), "Premature end of JPEG file"},
        {"cut halfway", baseline.substr(0, baseline.size() / 2), "Premature end of JPEG file"},
        {"progressive cut halfway", progressive.substr(0, progressive.size() / 2),
         "Premature end of JPEG file"},
        {"stray marker in the data", markerInData, "Corrupt JPEG data"},
        {"CMYK",
         EncodeJpeg({.width = 8, .height = 8, .cmyk = true, .pixels = std::vector<uint8_t>(256)}),
         "CMYK pictures are not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = DecodeError(c.bytes);
        // rfind from position 0 is a starts-with check: every message must begin with the name
        // passed to DecodeJpeg.
        EXPECT_EQ(error.rfind("p.jpg: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // The undamaged sources must decode, so the failures above come from the damage alone.
    EXPECT_EQ(DecodeError(baseline), "");
    EXPECT_EQ(DecodeError(progressive), "");
}

TEST(JpegReaderTest, LimitsStopCostlyFilesEarly) {
    // A frame header claiming 60000 x 60000 pixels in a file of a few hundred bytes.
    EXPECT_EQ(DecodeError(WithSize(Colour(16, 16), 60000, 60000)),
              "p.jpg: the picture of 60000 x 60000 pixels is larger than the limit of 100 "
              "megapixels");
    // 16 x 16 is 256 pixels: a limit of 255 refuses the picture and 256 passes it, so a picture
    // exactly at the limit is accepted.
    EXPECT_EQ(DecodeError(Colour(16, 16), {.maxPixels = 255}),
              "p.jpg: the picture of 16 x 16 pixels is larger than the limit of 255 pixels");
    EXPECT_EQ(DecodeError(Colour(16, 16), {.maxPixels = 256}), "");

    // A simple progressive colour file has 10 scans.
    const std::string progressive = Colour(256, 256, true);
    // With 10 scans, a limit of 9 fails and a limit of 10 passes: the count may equal the limit.
    EXPECT_EQ(DecodeError(progressive, {.maxScans = 9}), "p.jpg: more than 9 progressive scans");
    EXPECT_EQ(DecodeError(progressive, {.maxScans = 10}), "");

    // Its whole-picture coefficient buffer (256 x 256 x 3 x 2 bytes) does not fit in 200 kB.
    EXPECT_EQ(DecodeError(progressive, {.maxDecoderMemory = 200'000}),
              "p.jpg: decoding needs more than the 200000 bytes of working memory allowed");
    // 256 x 256 x 3 x 2 is 393,216 bytes, above 200,000 and below 2,000,000.
    EXPECT_EQ(DecodeError(progressive, {.maxDecoderMemory = 2'000'000}), "");
}

}  // namespace
}  // namespace tessaly
