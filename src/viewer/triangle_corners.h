#pragma once

#include <array>

#include "model/mesh.h"

namespace tessaly {

// A triangle as it is drawn: corner positions and the normals given with them.
struct TriangleCorners {
    std::array<Vec3f, 3> position;
    std::array<Vec3f, 3> normal;
};

inline constexpr Vec3f kCapNormal = {0.0f, 1.0f, 0.0f};

// The corners of a stored triangle in drawing order: side triangles v0, v1, v2 with their vertex
// normals (zero when the mesh has no normals yet); caps all with the normal (0, 1, 0), bottom
// caps turned round (v0, v2, v1) unless keepWinding. False when a corner names no vertex.
bool CornersOf(const TriangleMesh& mesh, const SurfaceTriangle& triangle, bool keepWinding,
               TriangleCorners& corners);

}  // namespace tessaly
