#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tessaly {

// The run-length codes of 4- and 8-bit BMP pictures.

// Decodes a run-length coded picture into one index byte per pixel, `width` bytes a row, rows
// bottom-up as in the file. Pixels the code skips keep index 0. Throws FileError naming the file
// when a run or skip leaves its row or the picture, or the code ends before the picture does.
std::vector<uint8_t> DecodeRle(std::span<const uint8_t> code, int width, int height, bool fourBit,
                               std::string_view fileName);

// The run-length code of an index picture laid out as DecodeRle returns it. Every index must fit
// in 4 bits when fourBit is set.
std::vector<uint8_t> EncodeRle(std::span<const uint8_t> indices, int width, int height,
                               bool fourBit);

}  // namespace tessaly
