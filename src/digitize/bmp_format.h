#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessaly {

// The fields of a Windows bitmap file as this program holds them in memory. Larger header
// versions found in files are reduced to these 40 bytes on reading.
inline constexpr uint16_t kBmpFileType = 0x4D42;  // "BM"
inline constexpr uint32_t kBmpFileHeaderSize = 14;
inline constexpr uint32_t kBmpInfoHeaderSize = 40;

inline constexpr uint32_t kBmpRgb = 0;        // uncompressed
inline constexpr uint32_t kBmpRle8 = 1;       // run-length coded 8-bit indices
inline constexpr uint32_t kBmpRle4 = 2;       // run-length coded 4-bit indices
inline constexpr uint32_t kBmpBitFields = 3;  // 16 or 32 bits with colour masks

// No picture bigger than this is loaded, whatever its format: 100 megapixels are 300 MB of
// pixels, far more than any slice of a series, and a header claiming more is refused before
// anything is allocated.
inline constexpr uint64_t kMaxPicturePixels = 100'000'000;

struct BitmapInfoHeader {
    uint32_t size = kBmpInfoHeaderSize;
    int32_t width = 0;
    int32_t height = 0;  // negative for rows stored top-down
    uint16_t planes = 1;
    uint16_t bitCount = 0;
    uint32_t compression = kBmpRgb;
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;

    bool operator==(const BitmapInfoHeader&) const = default;
};

struct RgbQuad {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;

    bool operator==(const RgbQuad&) const = default;
};

// Red, green and blue masks of a 16- or 32-bit picture.
using ColorMasks = std::array<uint32_t, 3>;
inline constexpr ColorMasks kMasks555 = {0x7C00, 0x03E0, 0x001F};
inline constexpr ColorMasks kMasks888 = {0x00FF0000, 0x0000FF00, 0x000000FF};

// Bytes of one row of bitCount-bit pixels, padded to 4 bytes.
inline constexpr uint64_t BmpStride(uint64_t width, uint32_t bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}

// Bytes from one row to the next of a 24-bit picture: width x 3 rounded up to 4.
inline constexpr size_t Stride24(size_t width) {
    return (width * 3 + 3) & ~size_t{3};
}

}  // namespace tessaly
