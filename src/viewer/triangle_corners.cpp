/*
 * Turns a stored triangle into the corner positions and normals it is drawn with, after checking
 * every vertex number against the mesh.
 */
#include "viewer/triangle_corners.h"

#include <cstddef>

namespace tessaly {

bool CornersOf(const TriangleMesh& mesh, const SurfaceTriangle& triangle, bool keepWinding,
               TriangleCorners& corners) {
    const size_t count = mesh.vertices.size();
    for (int32_t v : triangle.v) {
        if (v < 0 || static_cast<size_t>(v) >= count) return false;
    }
    const bool cap = triangle.kind == kBottomCap || triangle.kind == kTopCap;
    const bool turned = triangle.kind == kBottomCap && !keepWinding;
    // A turned bottom cap reads its vertices in the order 0, 2, 1.
    const int order[3] = {0, turned ? 2 : 1, turned ? 1 : 2};
    // Vertex normals are used only when there is exactly one per vertex.
    const bool haveNormals = mesh.normals.size() == count;
    for (int corner = 0; corner < 3; ++corner) {
        const int32_t v = triangle.v[order[corner]];
        corners.position[corner] = mesh.vertices[v];
        corners.normal[corner] = cap ? kCapNormal : haveNormals ? mesh.normals[v] : Vec3f{};
    }
    return true;
}

}  // namespace tessaly
