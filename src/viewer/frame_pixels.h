#pragma once

#include <cstdint>
#include <vector>

#include "digitize/slice_image.h"

namespace tessaly {

// A rendered frame as 8-bit red, green, blue, rows top-down like the window's coordinates.
struct FramePixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    // x from the left, y from the top; (0, 0, 0) outside the frame.
    RgbPixel At(int x, int y) const;
};

// Reads the current context's read buffer from (0, 0) with the given size.
FramePixels ReadFramePixels(int width, int height);

}  // namespace tessaly
