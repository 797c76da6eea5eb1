/*
 * Builds the 3D view's drag scales and its column-order 4 x 4 matrices. Each rotation or
 * translation is made as a matrix of its own and multiplied on the left of the accumulated view.
 * Each new transform therefore acts in eye coordinates after all the earlier ones.
 */
#include "viewer/view_transform.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tessaly {

ViewScales ComputeViewScales(const BoundingBox& modelBounds, int width, int height) {
    ViewScales scales;
    // Sizes below 1 count as 1, so an unsized 0 x 0 window divides by 1 rather than 0. For
    // example, a model 10 wide and 6 high in a 400 x 300 view gives pan max(10/400, 6/300) =
    // 0.025.
    const float w = static_cast<float>(std::max(width, 1));
    const float h = static_cast<float>(std::max(height, 1));
    scales.pan = std::max((modelBounds.xmax - modelBounds.xmin) / w,
                          (modelBounds.ymax - modelBounds.ymin) / h);
    // A drag across the longer side turns the model half a turn, so a 400-pixel-wide view gives
    // 180 / 400 = 0.45 degrees per pixel.
    scales.rotation = 180.0f / std::max(w, h);
    return scales;
}

ViewMatrix Multiply(const ViewMatrix& a, const ViewMatrix& b) {
    ViewMatrix product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Element (row, column) sits at column * 4 + row, as OpenGL stores it, and the sum is
            // row `row` of a times column `column` of b.
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    }
    return product;
}

ViewMatrix Rotated(const ViewMatrix& view, float degrees, float x, float y, float z) {
    // The rotation glRotatef makes: about the unit axis (x, y, z), counter-clockwise.
    const float length = std::sqrt(x * x + y * y + z * z);
    // A zero-length axis has no direction, so the view comes back unchanged instead of dividing by
    // zero.
    if (length == 0) return view;
    x /= length;
    y /= length;
    z /= length;
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1 - c;
    const ViewMatrix rotation = {t * x * x + c,
                                 t * x * y + s * z,
                                 t * x * z - s * y,
                                 0,
                                 t * x * y - s * z,
                                 t * y * y + c,
                                 t * y * z + s * x,
                                 0,
                                 t * x * z + s * y,
                                 t * y * z - s * x,
                                 t * z * z + c,
                                 0,
                                 0,
                                 0,
                                 0,
                                 1};
    // The rotation is on the left, so it applies after the transforms already in the view.
    return Multiply(rotation, view);
}

ViewMatrix Translated(const ViewMatrix& view, float x, float y, float z) {
    const ViewMatrix translation = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    return Multiply(translation, view);
}

}  // namespace tessaly
