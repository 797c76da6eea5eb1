#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "digitize/bmp_format.h"
#include "digitize/pixel_buffer.h"

namespace tessaly {

// The picture of any supported BMP layout (indexed 1, 4 or 8 bits, run-length coded 4 or 8
// bits, 16 or 32 bits with masks, 24 bits; rows bottom-up or top-down) in the uniform form:
// blue, green, red, rows bottom-up, each padded with zeros to a multiple of 4 bytes. `bits`
// must hold what the header describes (the reader checks that). Throws FileError naming the file
// when run-length code is corrupt.
PixelBuffer ConvertTo24Bit(const BitmapInfoHeader& header, const ColorMasks& masks,
                           std::span<const RgbQuad> colorTable, std::span<const uint8_t> bits,
                           std::string_view fileName);

}  // namespace tessaly
