#pragma once

#include "model/mesh.h"
#include "viewer/frame_view.h"

namespace tessaly {

// How far a drag of one pixel moves or turns the model in the 3D view.
struct ViewScales {
    float pan = 1;       // model units per pixel
    float rotation = 1;  // degrees per pixel
};

// From the model bounds and the view size: pan = max(extent x / width, extent y / height),
// rotation = 180 / max(width, height).
ViewScales ComputeViewScales(const BoundingBox& modelBounds, int width, int height);

// The view matrix after one more transform T, applied in eye coordinates after the accumulated
// ones (T times the old matrix), as each drag of the 3D view does.
ViewMatrix Rotated(const ViewMatrix& view, float degrees, float x, float y, float z);
ViewMatrix Translated(const ViewMatrix& view, float x, float y, float z);

// Column-order product a * b.
ViewMatrix Multiply(const ViewMatrix& a, const ViewMatrix& b);

}  // namespace tessaly
