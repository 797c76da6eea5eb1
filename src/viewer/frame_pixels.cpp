/*
 * Holds a captured frame and reads it back from OpenGL, turning GL's bottom-up rows into the
 * top-down order At indexes.
 */
#include "viewer/frame_pixels.h"

#include <GL/gl.h>

#include <cstring>

namespace tessaly {

RgbPixel FramePixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Rows are width * 3 bytes with no padding. Pixel (2, 1) of a 4-pixel-wide frame starts at
    // byte (1 * 4 + 2) * 3 = 18.
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

FramePixels ReadFramePixels(int width, int height) {
    FramePixels frame;
    if (width <= 0 || height <= 0) return frame;
    frame.width = width;
    frame.height = height;
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> bottomUp(row * height);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Alignment 1 keeps GL's rows at width * 3 bytes, as bottomUp expects. The default of 4 would
    // pad a 5-pixel row from 15 bytes to 16. The push and pop give the caller back its own
    // pixel-store state.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPopClientAttrib();
    frame.rgb.resize(bottomUp.size());
    // GL row 0 is the bottom one, so output row y takes GL row height - 1 - y.
    for (int y = 0; y < height; ++y) {
        std::memcpy(&frame.rgb[row * y], &bottomUp[row * (height - 1 - y)], row);
    }
    return frame;
}

}  // namespace tessaly
