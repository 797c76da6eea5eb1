#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "digitize/slice_image.h"

namespace tessaly {

// The largest power of two strictly below a picture side (600 gives 512, 512 gives 256); 0 for a
// side of 1 pixel or less, which cannot be used as a texture.
int32_t TextureSideFor(int32_t pictureSide);

// An object's texture: the picture it was made from and the power-of-two copy handed to OpenGL.
struct ObjectTexture {
    // The decoded picture: 24-bit pixels in BMP order (blue, green, red), rows bottom-up.
    CSliceImage picture;

    // Picture size in pixels; 600 x 600 until a picture is loaded.
    int32_t width = 600;
    int32_t height = 600;
    // Power-of-two texture size and the picture scaled to it, 3 bytes a pixel.
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    std::vector<uint8_t> scaledPixels;

    // True when the scaled pixels are complete and can be handed to OpenGL.
    bool Ready() const;
    // Frees the picture and the buffers.
    void Clear() { *this = ObjectTexture{}; }
};

}  // namespace tessaly
