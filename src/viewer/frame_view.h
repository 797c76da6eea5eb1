#pragma once

#include <array>

namespace tessaly {

// The user's accumulated rotations and translations: 16 floats in OpenGL column order.
using ViewMatrix = std::array<float, 16>;
inline constexpr ViewMatrix kIdentityView = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// What the 3D view hands the renderer for one frame.
struct FrameView {
    int width = 1;  // drawing area in pixels
    int height = 1;
    float aspect = 1.0f;  // width / height
    ViewMatrix viewMatrix = kIdentityView;
    float zoomOffset = 0.0f;  // translation along the eye z axis

    // A view of that size; the aspect follows from it.
    static FrameView Sized(int width, int height, const ViewMatrix& viewMatrix = kIdentityView,
                           float zoomOffset = 0.0f) {
        return {width, height, static_cast<float>(width) / static_cast<float>(height), viewMatrix,
                zoomOffset};
    }
};

}  // namespace tessaly
