/*
 * Turns a bitmap's stored pixel bits into 24-bit blue-green-red rows, bottom-up and padded to 4
 * bytes. Run-length code is first decoded into one index byte per pixel; each row then goes to the
 * indexed, direct-copy or masked converter by its bits per pixel, and top-down rows are written in
 * reverse order.
 */
#include "digitize/bmp_convert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "digitize/bmp_rle.h"

namespace tessaly {
namespace {

using Bgr = std::array<uint8_t, 3>;

// One channel of a masked pixel, scaled to 0..255.
class MaskChannel {
  public:
    // The shift brings the mask's lowest bit to bit 0 and max is the channel's largest value; a
    // zero mask yields 0 for every pixel.
    explicit MaskChannel(uint32_t mask)
        : mask_(mask),
          shift_(mask == 0 ? 0 : std::countr_zero(mask)),
          max_(mask == 0 ? 0 : mask >> shift_) {}
    uint8_t operator()(uint32_t pixel) const {
        if (max_ == 0) return 0;
        const uint64_t value = (pixel & mask_) >> shift_;
        // Rounds while scaling, in 64 bits so a full 32-bit channel cannot overflow: with red mask
        // 0x7C00 (max 31), value 16 gives (4080 + 15) / 31 = 132.
        return static_cast<uint8_t>((value * 255 + max_ / 2) / max_);
    }

  private:
    uint32_t mask_;
    int shift_;
    uint64_t max_;
};

std::array<Bgr, 256> Lookup(std::span<const RgbQuad> colorTable) {
    std::array<Bgr, 256> lookup{};  // indices past the table are black
    const size_t n = std::min<size_t>(colorTable.size(), lookup.size());
    for (size_t i = 0; i < n; ++i) {
        // Entries are reordered to blue, green, red; a table longer than 256 entries is cut off.
        lookup[i] = {colorTable[i].blue, colorTable[i].green, colorTable[i].red};
    }
    return lookup;
}

void IndexedRow(const uint8_t* src, uint8_t* dst, int width, int bitCount,
                const std::array<Bgr, 256>& lookup) {
    const int perByte = 8 / bitCount;
    const uint8_t mask = static_cast<uint8_t>((1 << bitCount) - 1);
    for (int x = 0; x < width; ++x) {
        // Pixels fill each byte from the high bits down: at 4 bits, x = 0 takes shift 4 and x = 1
        // shift 0; at 1 bit, x = 0 takes shift 7.
        const int shift = 8 - bitCount * (x % perByte + 1);
        const uint8_t index = bitCount == 8 ? src[x] : (src[x / perByte] >> shift) & mask;
        std::memcpy(dst + 3 * x, lookup[index].data(), 3);
    }
}

void MaskedRow(const uint8_t* src, uint8_t* dst, int width, int bitCount, const ColorMasks& m) {
    // 32-bit pixels with the 8-8-8 masks already hold blue, green, red in their first three bytes.
    if (bitCount == 32 && m == kMasks888) {
        for (int x = 0; x < width; ++x) std::memcpy(dst + 3 * x, src + 4 * x, 3);
        return;
    }
    const MaskChannel red(m[0]), green(m[1]), blue(m[2]);
    const int bytes = bitCount / 8;
    for (int x = 0; x < width; ++x) {
        uint32_t pixel = 0;
        // Two or four bytes land in the low end of pixel on a little-endian machine.
        std::memcpy(&pixel, src + bytes * x, bytes);
        dst[3 * x] = blue(pixel);
        dst[3 * x + 1] = green(pixel);
        dst[3 * x + 2] = red(pixel);
    }
}

}  // namespace

PixelBuffer ConvertTo24Bit(const BitmapInfoHeader& header, const ColorMasks& masks,
                           std::span<const RgbQuad> colorTable, std::span<const uint8_t> bits,
                           std::string_view fileName) {
    const int width = header.width;
    const bool topDown = header.height < 0;
    const int height = topDown ? -header.height : header.height;
    const bool rle = header.compression == kBmpRle8 || header.compression == kBmpRle4;
    std::vector<uint8_t> indices;
    if (rle) {
        indices = DecodeRle(bits, width, height, header.compression == kBmpRle4, fileName);
    }
    const size_t outStride = Stride24(width);
    auto out = AllocatePixels(outStride * height);
    const size_t pad = outStride - 3 * static_cast<size_t>(width);
    const auto lookup = Lookup(colorTable);
    // Decoded run-length rows hold one unpadded byte per pixel, hence width bytes at 8 bits.
    const size_t srcStride = rle ? width : BmpStride(width, header.bitCount);
    const int srcBits = rle ? 8 : header.bitCount;

    for (int row = 0; row < height; ++row) {
        const uint8_t* src = (rle ? indices.data() : bits.data()) + srcStride * row;
        uint8_t* dst = out.get() + outStride * (topDown ? height - 1 - row : row);
        if (srcBits <= 8) {
            IndexedRow(src, dst, width, srcBits, lookup);
        } else if (srcBits == 24) {
            std::memcpy(dst, src, 3 * static_cast<size_t>(width));
        } else {
            MaskedRow(src, dst, width, srcBits, masks);
        }
        // Zeroes the padding: width 5 gives stride 16 and one pad byte.
        std::fill_n(dst + 3 * static_cast<size_t>(width), pad, 0);
    }
    return out;
}

}  // namespace tessaly
