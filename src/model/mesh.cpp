/*
 * Geometry of a TriangleMesh: FaceNormal gives a unit face normal, ComputeNormals sums those over
 * the side triangles into per-vertex normals and rescales them, ComputeBounds takes the box of a
 * vertex range, and IndicesValid checks the corners. Both Compute methods take end -1, or an end
 * past the size, as up to the last element.
 */
#include "model/mesh.h"

#include <algorithm>
#include <cmath>

namespace tessaly {

Vec3f FaceNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    Vec3f n;
    n.x = (a.y - b.y) * (b.z - c.z) - (a.z - b.z) * (b.y - c.y);
    n.y = (b.x - c.x) * (a.z - b.z) - (a.x - b.x) * (b.z - c.z);
    n.z = (a.x - b.x) * (b.y - c.y) - (a.y - b.y) * (b.x - c.x);
    float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length < 0.001f) length = 1.0f;
    return {n.x / length, n.y / length, n.z / length};
}

void TriangleMesh::ComputeBounds(int start, int end) {
    const int count = static_cast<int>(vertices.size());
    // A negative start counts from 0.
    if (end < 0 || end > count) end = count;
    // The box restarts from its default, so an empty range leaves xmin above xmax.
    bounds = BoundingBox{};
    for (int i = std::max(start, 0); i < end; ++i) {
        const Vec3f& v = vertices[i];
        bounds.xmin = std::min(bounds.xmin, v.x);
        bounds.xmax = std::max(bounds.xmax, v.x);
        bounds.ymin = std::min(bounds.ymin, v.y);
        bounds.ymax = std::max(bounds.ymax, v.y);
        bounds.zmin = std::min(bounds.zmin, v.z);
        bounds.zmax = std::max(bounds.zmax, v.z);
    }
}

void TriangleMesh::ComputeNormals(int start, int end) {
    // Every vertex normal restarts at zero, even those touched only by triangles outside the
    // range.
    normals.assign(vertices.size(), Vec3f{});
    const int count = static_cast<int>(triangles.size());
    if (end < 0 || end > count) end = count;
    const auto vertexCount = static_cast<int32_t>(vertices.size());
    for (int i = std::max(start, 0); i < end; ++i) {
        const SurfaceTriangle& t = triangles[i];
        // Cap triangles add nothing to the normals.
        if (t.kind != kSideTriangle) continue;
        bool valid = true;
        for (int32_t v : t.v) valid = valid && v >= 0 && v < vertexCount;
        if (!valid) continue;
        const Vec3f n = FaceNormal(vertices[t.v[0]], vertices[t.v[1]], vertices[t.v[2]]);
        // Each face adds its unit normal, so a large and a small triangle weigh the same at a
        // shared vertex.
        for (int32_t v : t.v) {
            normals[v].x += n.x;
            normals[v].y += n.y;
            normals[v].z += n.z;
        }
    }
    for (Vec3f& n : normals) {
        float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A vertex that no side triangle uses keeps (0, 0, 0).
        if (length < 0.001f) length = 1.0f;
        n = {n.x / length, n.y / length, n.z / length};
    }
}

bool TriangleMesh::IndicesValid() const {
    const auto vertexCount = static_cast<int32_t>(vertices.size());
    return std::all_of(triangles.begin(), triangles.end(), [&](const SurfaceTriangle& t) {
        return t.v[0] >= 0 && t.v[0] < vertexCount && t.v[1] >= 0 && t.v[1] < vertexCount &&
               t.v[2] >= 0 && t.v[2] < vertexCount;
    });
}

// Resets every member, the bounds to their default box.
void TriangleMesh::Clear() {
    *this = TriangleMesh{};
}

}  // namespace tessaly
