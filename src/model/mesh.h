#pragma once

#include <cstdint>
#include <vector>

namespace tessaly {

struct Vec3f {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3f&, const Vec3f&) = default;
};

// Triangle kinds.
inline constexpr uint8_t kSideTriangle = 0;
inline constexpr uint8_t kBottomCap = 1;  // drawn with reversed winding
inline constexpr uint8_t kTopCap = 2;     // drawn with the stored winding

// Contour codes beyond the section slots 0..15.
inline constexpr int32_t kFileTriangleCode = 4;  // triangles read from model files
inline constexpr int32_t kMarkerCode = 99;

struct SurfaceTriangle {
    int32_t v[3] = {0, 0, 0};
    uint8_t kind = kSideTriangle;
    int32_t code = kFileTriangleCode;
    friend bool operator==(const SurfaceTriangle&, const SurfaceTriangle&) = default;
};

struct BoundingBox {
    float xmin = 10000000.0f, xmax = -1.0f;
    float ymin = 10000000.0f, ymax = -1.0f;
    float zmin = 10000000.0f, zmax = -1.0f;
    friend bool operator==(const BoundingBox&, const BoundingBox&) = default;
};

// (A - B) x (B - C) for the triangle A, B, C, divided by its length (by 1 when that is below
// 0.001, so a degenerate triangle adds next to nothing).
Vec3f FaceNormal(const Vec3f& a, const Vec3f& b, const Vec3f& c);

// The triangle mesh a contour object holds while it is built and a surface object holds after.
struct TriangleMesh {
    BoundingBox bounds;
    std::vector<Vec3f> vertices;
    std::vector<SurfaceTriangle> triangles;
    std::vector<Vec3f> normals;            // one per vertex once computed
    std::vector<int32_t> markerTriangles;  // indices of the marker pyramids' triangles

    // Bounds over vertices [start, end); end = -1 means all.
    void ComputeBounds(int start = 0, int end = -1);
    // Vertex normals from the side triangles in [start, end); end = -1 means all.
    void ComputeNormals(int start = 0, int end = -1);

    bool IndicesValid() const;  // every triangle corner names an existing vertex
    void Clear();
};

}  // namespace tessaly
