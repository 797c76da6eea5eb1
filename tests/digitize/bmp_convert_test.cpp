/*
 * Checks that CSliceImage::LoadBmp turns each BMP layout it accepts into one uncompressed 24-bit
 * picture with no colour table. The layouts are indexed at 1, 4 or 8 bits, run-length coded, and
 * 16-, 24- or 32-bit with or without colour masks, stored bottom-up or top-down. Variants()
 * describes the same 5 x 3 pattern in each layout as BmpFields, using the byte builders above it;
 * BuildBmp turns a description into file bytes, which are written to a TempFolder and loaded. The
 * first test compares header, palette and every pixel with kPattern; the second checks that narrow
 * mask channels are stretched to 0..255.
 */
#include "digitize/bmp_convert.h"

#include <gtest/gtest.h>

#include "digitize/picture_fixtures.h"
#include "digitize/slice_image.h"

namespace tessaly {
namespace {

using testing::BmpFields;
using testing::BuildBmp;
using testing::TempFolder;

// Every layout below stores the same 5 x 3 picture of two colours, A (red) and B (cyan). The
// width makes every row need padding; the pattern is asymmetric in both directions so that
// flipped rows, swapped nibbles or reversed bits show.
constexpr char kPattern[3][6] = {"ABBAB", "BAAAB", "AABBB"};  // top row first
constexpr RgbPixel kA{255, 0, 0};
constexpr RgbPixel kB{0, 255, 255};
// Colour table entries hold blue, green, red and a spare byte, so kQuadA is the same red as kA and
// kQuadB the same cyan as kB.
constexpr RgbQuad kQuadA{0, 0, 255, 0};
constexpr RgbQuad kQuadB{255, 255, 0, 0};

// The bytes of the picture's rows in file order, each pixel written by `pixel`, each row padded.
template <typename PixelBytes>
std::vector<uint8_t> Rows(bool topDown, size_t stride, PixelBytes pixel) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < 3; ++i) {
        // A bottom-up file holds the bottom pattern row first, so file row 0 is pattern row 2.
        const char* row = kPattern[topDown ? i : 2 - i];
        std::vector<uint8_t> line;
        for (int x = 0; x < 5; ++x) pixel(line, x, row[x] == 'A');
        line.resize(stride, 0);
        bytes.insert(bytes.end(), line.begin(), line.end());
    }
    return bytes;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    return std::vector<uint8_t>(values.begin(), values.end());
}

// Indices packed `bits` to a byte, first pixel in the high bits.
std::vector<uint8_t> Indexed(int bits, bool topDown, uint8_t a, uint8_t b) {
    // Rows are padded to whole 32-bit words: 1 bit gives (5 + 31) / 32 * 4 = 4 bytes, 4 bits (20 +
    // 31) / 32 * 4 = 4, and 8 bits (40 + 31) / 32 * 4 = 8.
    const size_t stride = (5 * bits + 31) / 32 * 4;
    std::vector<uint8_t> packed;
    for (int i = 0; i < 3; ++i) {
        const char* row = kPattern[topDown ? i : 2 - i];
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < 5; ++x) {
            const int bit = x * bits;
            const uint8_t index = row[x] == 'A' ? a : b;
            // The shift places the index counting from the byte's top bit; with 4 bits, pixel 1
            // starts at bit 4 and shifts by 8 - 4 - 4 = 0 into the low nibble, and with 1 bit,
            // pixel 2 shifts by 8 - 1 - 2 = 5.
            line[bit / 8] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
        }
        packed.insert(packed.end(), line.begin(), line.end());
    }
    return packed;
}

std::vector<RgbQuad> Table(size_t size, size_t a, size_t b) {
    // Unused entries get a grey that is neither colour, so a pixel read through the wrong index
    // shows as a mismatch.
    std::vector<RgbQuad> table(size, RgbQuad{7, 7, 7, 0});
    table[a] = kQuadA;
    table[b] = kQuadB;
    return table;
}

// Writes each pixel as a little-endian 16-bit word, `a` for colour A and `b` for B.
auto Word16(uint16_t a, uint16_t b) {
    return [=](std::vector<uint8_t>& out, int, bool isA) {
        const uint16_t v = isA ? a : b;
        out.push_back(v & 0xFF);
        out.push_back(v >> 8);
    };
}
auto Word32(uint32_t a, uint32_t b) {
    return [=](std::vector<uint8_t>& out, int, bool isA) {
        const uint32_t v = isA ? a : b;
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
}
// 24-bit pixels are stored blue, green, red.
void Bgr(std::vector<uint8_t>& out, int, bool isA) {
    const RgbPixel p = isA ? kA : kB;
    out.insert(out.end(), {p.blue, p.green, p.red});
}

struct Variant {
    const char* name;
    BmpFields fields;
};

std::vector<Variant> Variants() {
    std::vector<Variant> v;
    // Each variant starts as 5 x 3; `fill` sets the layout and may override the height, and fields
    // it leaves alone keep their BmpFields defaults.
    auto add = [&](const char* name, auto fill) {
        BmpFields s;
        s.width = 5;
        s.height = 3;
        fill(s);
        v.push_back({name, std::move(s)});
    };
    add("1-bit", [](BmpFields& s) {
        s.bitCount = 1;
        s.colorTable = {kQuadA, kQuadB};
        s.pixels = Indexed(1, false, 0, 1);
    });
    add("1-bit top-down", [](BmpFields& s) {
        // A negative height marks a top-down file; the table is swapped too, so index 1 must map
        // to A.
        s.height = -3;
        s.bitCount = 1;
        s.colorTable = {kQuadB, kQuadA};
        s.pixels = Indexed(1, true, 1, 0);
    });
    add("4-bit", [](BmpFields& s) {
        s.bitCount = 4;
        s.colorTable = Table(16, 5, 9);
        s.pixels = Indexed(4, false, 5, 9);
    });
    add("8-bit", [](BmpFields& s) {
        s.bitCount = 8;
        s.colorTable = Table(256, 200, 17);
        s.pixels = Indexed(8, false, 200, 17);
    });
    add("8-bit with colours-used 2", [](BmpFields& s) {
        s.bitCount = 8;
        // With colours-used 2 the table holds just two entries, and index 1 is A here.
        s.clrUsed = 2;
        s.colorTable = {kQuadB, kQuadA};
        s.pixels = Indexed(8, false, 1, 0);
    });
    // The header announces 256 entries, the file holds two before the pixels start.
    add("8-bit with a short colour table", [](BmpFields& s) {
        s.bitCount = 8;
        s.colorTable = {kQuadA, kQuadB};
        s.pixels = Indexed(8, false, 0, 1);
    });
    // Bottom row AABBB by a skip over index 0, BAAAB in absolute mode, ABBAB in runs.
    add("RLE8", [](BmpFields& s) {
        s.bitCount = 8;
        s.compression = kBmpRle8;
        s.clrUsed = 2;
        s.colorTable = {kQuadA, kQuadB};
        // Bottom row: 0 2 2 0 skips two pixels, which stay index 0 (A), then 3 1 gives BBB and 0 0
        // ends the line. Middle: 0 5 takes five literal indices 1 0 0 0 1, a pad byte keeps the
        // code on a 16-bit boundary, then 0 0. Top: runs 1 0, 2 1, 1 0, 1 1, then 0 1 ends the
        // picture.
        s.pixels = Bytes({0, 2, 2, 0, 3, 1, 0, 0,        //
                          0, 5, 1, 0, 0, 0, 1, 0, 0, 0,  //
                          1, 0, 2, 1, 1, 0, 1, 1, 0, 1});
    });
    add("RLE4", [](BmpFields& s) {
        s.bitCount = 4;
        s.compression = kBmpRle4;
        s.colorTable = Table(16, 0, 7);
        // Index 0 is A and 7 is B. A run repeats its byte's two nibbles in turn, so 2 0x00 gives
        // AA and 3 0x77 BBB; the literal 0 5 with 0x70 0x00 0x70 gives 7 0 0 0 7 plus one pad
        // byte; 2 0x07 gives A then B, and 0 1 ends the picture.
        s.pixels = Bytes({2, 0x00, 3,    0x77, 0,    0,           //
                          0, 5,    0x70, 0x00, 0x70, 0,    0, 0,  //
                          1, 0x00, 2,    0x77, 2,    0x07, 0, 1});
    });
    add("16-bit 555", [](BmpFields& s) {
        s.bitCount = 16;
        // Without masks a 16-bit pixel has five bits per channel, red on top: 0x7C00 is full red,
        // 0x03FF full green and blue, and ten bytes are padded to 12.
        s.pixels = Rows(false, 12, Word16(0x7C00, 0x03FF));
    });
    add("16-bit 565", [](BmpFields& s) {
        s.bitCount = 16;
        s.compression = kBmpBitFields;
        s.masks = {0xF800, 0x07E0, 0x001F};
        // Under the 5-6-5 masks 0xF800 is full red and 0x07FF full green and blue.
        s.pixels = Rows(false, 12, Word16(0xF800, 0x07FF));
    });
    add("24-bit", [](BmpFields& s) { s.pixels = Rows(false, 16, Bgr); });
    add("24-bit top-down", [](BmpFields& s) {
        s.height = -3;
        s.pixels = Rows(true, 16, Bgr);
    });
    add("32-bit", [](BmpFields& s) {
        s.bitCount = 32;
        // Without masks a 32-bit pixel keeps red in bits 16 to 23, green in 8 to 15 and blue in 0
        // to 7.
        s.pixels = Rows(false, 20, Word32(0x00FF0000, 0x0000FFFF));
    });
    add("32-bit masks in another order", [](BmpFields& s) {
        s.bitCount = 32;
        s.compression = kBmpBitFields;
        s.masks = {0x000000FF, 0x0000FF00, 0x00FF0000};
        // Red is the low byte under these masks, so 0xFF is A and 0xFFFF00 fills green and blue
        // for B.
        s.pixels = Rows(false, 20, Word32(0xFF, 0xFFFF00));
    });
    add("32-bit top-down with a version 5 header", [](BmpFields& s) {
        // A 124-byte header, with the channels placed in the top three bytes of each word.
        s.headerSize = 124;
        s.height = -3;
        s.bitCount = 32;
        s.compression = kBmpBitFields;
        s.masks = {0xFF000000, 0x00FF0000, 0x0000FF00};
        s.pixels = Rows(true, 20, Word32(0xFF000000, 0x00FFFF00));
    });
    return v;
}

TEST(BmpConvertTest, EveryLayoutLoadsAsTheSame24BitPicture) {
    TempFolder folder;
    for (const Variant& variant : Variants()) {
        SCOPED_TRACE(variant.name);
        CSliceImage image;
        ASSERT_TRUE(image.LoadBmp(folder.Write("v.bmp", BuildBmp(variant.fields))))
            << image.LastError();
        ASSERT_EQ(image.Width(), 5);
        ASSERT_EQ(image.Height(), 3);
        const BitmapInfoHeader& h = *image.Header();
        EXPECT_EQ(h.bitCount, 24);
        EXPECT_EQ(h.compression, kBmpRgb);
        EXPECT_EQ(h.clrUsed, 0u);
        EXPECT_EQ(image.ColorTableEntries(), 0);
        EXPECT_TRUE(image.Palette().empty());
        // Three rows of 16 bytes: five 3-byte pixels padded to the next multiple of 4.
        EXPECT_EQ(image.ImageSize(), 48u);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 5; ++column) {
                // GetPixel counts row 0 from the top, since kPattern lists the top row first,
                // whichever order the file used.
                EXPECT_EQ(image.GetPixel(row, column), kPattern[row][column] == 'A' ? kA : kB)
                    << "row " << row << ", column " << column;
            }
        }
    }
}

TEST(BmpConvertTest, MaskedChannelsAreScaledToTheFullRange) {
    // Mid-range 5- and 6-bit values: 16 of 31 is 132, 32 of 63 is 130, 1 of 31 is 8.
    TempFolder folder;
    BmpFields fields;
    fields.width = 1;
    fields.height = 1;
    fields.bitCount = 16;
    fields.compression = kBmpBitFields;
    fields.masks = {0xF800, 0x07E0, 0x001F};
    // The little-endian word 0x8401 split by the 5-6-5 masks gives red 10000, green 100000, blue
    // 00001; the last two bytes pad the row to 4.
    fields.pixels = Bytes({0x01, 0x84, 0, 0});  // red 16, green 32, blue 1
    CSliceImage image;
    ASSERT_TRUE(image.LoadBmp(folder.Write("mid.bmp", BuildBmp(fields)))) << image.LastError();
    // The expected values agree with v * 255 / max rounded to nearest: 16 * 255 / 31 is 131.6, 32
    // * 255 / 63 is 129.5, 1 * 255 / 31 is 8.2.
    EXPECT_EQ(image.GetPixel(0, 0), (RgbPixel{132, 130, 8}));
}

}  // namespace
}  // namespace tessaly
