/*
 * Picks power-of-two texture sides for a picture and checks that the scaled RGB buffer fits the
 * texture size.
 */
#include "model/object_texture.h"

namespace tessaly {

int32_t TextureSideFor(int32_t pictureSide) {
    if (pictureSide <= 1) return 0;
    int64_t side = 1;
    while (side * 2 < pictureSide) side *= 2;
    return static_cast<int32_t>(side);
}

bool ObjectTexture::Ready() const {
    return textureWidth > 0 && textureHeight > 0 &&
           scaledPixels.size() ==
               static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight) * 3;
}

}  // namespace tessaly
