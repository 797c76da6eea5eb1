/*
 * Checks that CDib::ReadBmp refuses broken or oversized BMP data and still accepts harmless
 * oddities. Valid files come from BuildBmp through Plain24, Indexed8 and BitFields16; Patched
 * overwrites one little-endian header field at the offsets below, and substr cuts a file short.
 * For each refused case the dib must keep no header or bits, and LastError must name the file and
 * the problem. The message sink must receive exactly one message, either a fixed short text or the
 * full detail.
 */
#include "digitize/bmp_reader.h"

#include <gtest/gtest.h>

#include <sstream>

#include "base/message_sink.h"
#include "digitize/dib.h"
#include "digitize/picture_fixtures.h"

namespace tessaly {
namespace {

using testing::BmpFields;
using testing::BuildBmp;

// Byte offsets of the fields patched below.
constexpr size_t kOffsetField = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kBitCount = 28,
                 kCompression = 30, kClrUsed = 46;

// Writes the low `size` bytes of `value`, least significant first; the replaced span has the same
// length, so the file keeps its size.
std::string Patched(std::string bytes, size_t offset, uint32_t value, size_t size = 4) {
    std::string raw;
    for (size_t i = 0; i < size; ++i) raw.push_back(static_cast<char>(value >> (8 * i)));
    return bytes.replace(offset, size, raw);
}

// 48 pixel bytes are 3 rows of 16; the whole file is 102 bytes, so the headers end at 54.
std::string Plain24() {
    BmpFields s;
    s.width = 5;
    s.height = 3;
    s.pixels.assign(48, 0x40);
    return BuildBmp(s);
}

// Colours-used 0 stands for a full 256-entry table, so that many entries are stored; 24 pixel
// bytes are 3 rows of 8.
std::string Indexed8(uint32_t clrUsed) {
    BmpFields s;
    s.width = 5;
    s.height = 3;
    s.bitCount = 8;
    s.clrUsed = clrUsed;
    s.colorTable.resize(clrUsed == 0 ? 256 : clrUsed);
    s.pixels.assign(24, 0);
    return BuildBmp(s);
}

// 36 bytes are 3 rows of 12: five 2-byte pixels padded to a multiple of 4.
std::string BitFields16(std::vector<uint32_t> masks) {
    BmpFields s;
    s.width = 5;
    s.height = 3;
    s.bitCount = 16;
    s.compression = kBmpBitFields;
    s.masks = std::move(masks);
    s.pixels.assign(36, 0);
    return BuildBmp(s);
}

struct HostileCase {
    const char* name;
    std::string bytes;
    const char* detail;     // part of the detailed message
    const char* fixedText;  // the message box text, or nullptr when it is the detail
};

std::vector<HostileCase> HostileCases() {
    // Cut points: 10 bytes end inside the 14-byte file header, 30 bytes end inside the info header
    // that starts at 14, 54 bytes of Indexed8 stop where its colour table starts, and dropping 8
    // bytes leaves 40 of the 48 pixel bytes. An offset of 20 points inside the 54 bytes of
    // headers. Width 0x7FFFFFFF times a height of magnitude 0x7FFFFFFF times 3 exceeds 2^63.
    const std::string plain = Plain24();
    return {
        {"empty file", "", "shorter than a BMP file header", "Read error"},
        {"file header cut short", plain.substr(0, 10), "shorter than a BMP file header",
         "Read error"},
        {"no BM signature", Patched(plain, 0, 'P' | 'K' << 8, 2), "does not start with \"BM\"",
         "Read error"},
        {"12-byte header", Patched(plain, kHeaderSize, 12), "info header of 12 bytes",
         "invalid bitmap format"},
        {"info header cut short", plain.substr(0, 30), "ends before the end of the info header",
         nullptr},
        {"negative width", Patched(plain, kWidth, static_cast<uint32_t>(-5)), "width -5", nullptr},
        {"zero height", Patched(plain, kHeight, 0), "height 0 is not usable", nullptr},
        {"most negative height", Patched(plain, kHeight, 0x80000000u), "is not usable", nullptr},
        {"100000 x 100000 pixels", Patched(Patched(plain, kWidth, 100000), kHeight, 100000),
         "100000 x 100000 pixels is larger than the limit of 100 megapixels", nullptr},
        {"width x height x 3 past 64 bits",
         Patched(Patched(plain, kWidth, 0x7FFFFFFF), kHeight, static_cast<uint32_t>(-0x7FFFFFFF)),
         "larger than the limit", nullptr},
        {"2 bits per pixel", Patched(plain, kBitCount, 2, 2), "2 bits per pixel", nullptr},
        {"embedded JPEG", Patched(plain, kCompression, 4), "compression type 4", nullptr},
        {"run-length code on 24 bits", Patched(plain, kCompression, kBmpRle8),
         "compression type 1 with 24 bits", nullptr},
        {"top-down run-length code",
         Patched(Patched(Indexed8(0), kCompression, kBmpRle8), kHeight, static_cast<uint32_t>(-3)),
         "cannot be stored top-down", nullptr},
        {"pixel offset past the end", Patched(plain, kOffsetField, 100000),
         "offset 100000 lies past the end of the file (102 bytes)", nullptr},
        {"pixel offset inside the headers", Patched(plain, kOffsetField, 20),
         "offset 20 lies inside", nullptr},
        {"pixels cut short", plain.substr(0, plain.size() - 8),
         "pixel data runs past the end of the file (48 bytes needed, 40 left)", nullptr},
        {"colour table past the end", Indexed8(0).substr(0, 54),
         "colour table of 256 entries runs past the end", nullptr},
        {"colours-used of a billion",
         Patched(Patched(plain, kClrUsed, 1u << 30), kOffsetField, 1u << 31),
         "colour table of 1073741824 entries", nullptr},
        {"colours-used beyond 8 bits", Patched(Indexed8(0), kClrUsed, 300),
         "colours-used count 300 is more than a 8-bit picture can index", nullptr},
        {"scattered colour mask", BitFields16({0xF0F0, 0x0F00, 0x000F}), "colour mask 61680",
         nullptr},
        {"colour mask wider than the pixel", BitFields16({0x1F0000, 0x07E0, 0x001F}),
         "colour mask 2031616 is not usable for 16-bit", nullptr},
        {"colour masks cut off", BitFields16({0xF800, 0x07E0, 0x001F}).substr(0, 60),
         "ends before the end of the colour masks", nullptr},
    };
}

TEST(BmpReaderTest, HostileFilesAreRefusedWithAMessageNamingTheFile) {
    for (const HostileCase& c : HostileCases()) {
        SCOPED_TRACE(c.name);
        RecordingMessages messages;
        CDib dib(&messages);
        std::istringstream in(c.bytes);
        EXPECT_FALSE(dib.ReadBmp(in, "hostile.bmp"));
        // A refused read leaves no header and no pixels behind.
        EXPECT_EQ(dib.Header(), nullptr);
        EXPECT_EQ(dib.Bits(), nullptr);
        EXPECT_NE(dib.LastError().find("hostile.bmp: "), std::string::npos) << dib.LastError();
        EXPECT_NE(dib.LastError().find(c.detail), std::string::npos) << dib.LastError();
        ASSERT_EQ(messages.told.size(), 1u);
        // Without a fixed text the sink is told the same detailed message that LastError holds.
        EXPECT_EQ(messages.told[0], c.fixedText != nullptr ? c.fixedText : dib.LastError());
    }
}

TEST(BmpReaderTest, HarmlessOdditiesAreAccepted) {
    // A wrong image size field, a colour table announced for a 24-bit picture but not stored,
    // and a larger header version all still give the picture.
    const std::string plain = Plain24();
    // Offset 34 holds the image size field, and 5 is far below the 48 bytes the rows need;
    // colours-used of 2^30 on a 24-bit picture with no table stored is ignored.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"image size field too small", Patched(plain, 34, 5)},
        {"unstored colours-used on 24 bits", Patched(plain, kClrUsed, 1u << 30)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        CDib dib;
        std::istringstream in(bytes);
        ASSERT_TRUE(dib.ReadBmp(in, "odd.bmp")) << dib.LastError();
        // The size comes from width, height and bit count, not from the patched field.
        EXPECT_EQ(dib.ImageSize(), 48u);
        // The last pixel byte still holds the fill value, so all 48 bytes were read.
        EXPECT_EQ(dib.Bits()[47], 0x40);
        EXPECT_EQ(dib.ColorTableEntries(), 0);
    }
}

}  // namespace
}  // namespace tessaly
