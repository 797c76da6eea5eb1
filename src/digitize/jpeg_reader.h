#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string_view>

#include "digitize/bmp_format.h"
#include "digitize/pixel_buffer.h"

namespace tessaly {

// Bounds on what one JPEG may cost, so that a hostile or broken file fails quickly instead of
// taking the machine's memory or time.
struct JpegLimits {
    uint64_t maxPixels = kMaxPicturePixels;
    // The decoder's own working memory (a progressive 100-megapixel picture needs up to 600 MB
    // of coefficients).
    long maxDecoderMemory = 1024L * 1024 * 1024;
    // Real progressive files have about ten scans.
    int maxScans = 1000;
};

// A decoded picture in the uniform form: blue, green, red, rows bottom-up, `stride` bytes a row
// with the padding bytes set to 0xFF.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    size_t stride = 0;
    PixelBuffer bits;
};

// Decodes a colour or greyscale JPEG from an open file, each scanline straight into its final
// row. Corrupt or truncated data counts as an error, as does anything over the limits. Throws
// FileError naming the file with the decoder's message.
DecodedPicture DecodeJpeg(std::FILE* file, std::string_view fileName,
                          const JpegLimits& limits = {});

}  // namespace tessaly
