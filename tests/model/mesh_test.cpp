/*
 * Tests FaceNormal and TriangleMesh::ComputeNormals and ComputeBounds on a unit square of two
 * triangles in the z = 0 plane. Ranges are half-open over triangles or vertices, and -1 as the end
 * means through the last one.
 */
#include "model/mesh.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Both triangles turn the same way, so by the cross product order below their normals point along
// +z.
TriangleMesh UnitSquareMesh(uint8_t kind) {
    TriangleMesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh.triangles = {{{0, 1, 2}, kind, 0}, {{0, 2, 3}, kind, 0}};
    return mesh;
}

TEST(MeshTest, FaceNormalIsUnitAndFollowsTheCrossProductOrder) {
    // (A - B) x (B - C) for A=(0,0,0), B=(1,0,0), C=(0,1,0): (-1,0,0) x (1,-1,0) = (0,0,1).
    const Vec3f n = FaceNormal({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_FLOAT_EQ(n.x, 0);
    EXPECT_FLOAT_EQ(n.y, 0);
    EXPECT_FLOAT_EQ(n.z, 1);
    const Vec3f big = FaceNormal({0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    EXPECT_FLOAT_EQ(big.z, 1);
}

TEST(MeshTest, DegenerateTriangleIsDividedByOne) {
    // Collinear corners: the cross product is zero, and a tiny one keeps its small length.
    const Vec3f n = FaceNormal({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
    // A zero cross product stays zero rather than being divided by its zero length.
    EXPECT_EQ(n, (Vec3f{0, 0, 0}));
    const Vec3f tiny = FaceNormal({0, 0, 0}, {0.01f, 0, 0}, {0, 0.01f, 0});
    // The 0.01 triangle's cross product has length 0.0001 and comes back with that length.
    EXPECT_NEAR(tiny.z, 0.0001f, 1e-7);
}

TEST(MeshTest, SideTrianglesGiveUnitVertexNormals) {
    TriangleMesh mesh = UnitSquareMesh(kSideTriangle);
    mesh.ComputeNormals();
    ASSERT_EQ(mesh.normals.size(), 4u);
    for (const Vec3f& n : mesh.normals) EXPECT_FLOAT_EQ(n.z, 1.0f);
}

TEST(MeshTest, CapTrianglesLeaveZeroNormals) {
    for (uint8_t kind : {kBottomCap, kTopCap}) {
        TriangleMesh mesh = UnitSquareMesh(kind);
        // Cap kinds add nothing to the vertex normals, even over the whole mesh.
        mesh.ComputeNormals(0, -1);
        for (const Vec3f& n : mesh.normals) EXPECT_EQ(n, (Vec3f{0, 0, 0}));
    }
}

TEST(MeshTest, NormalRangeCountsOnlyTheTrianglesInside) {
    TriangleMesh mesh = UnitSquareMesh(kSideTriangle);
    // The range [1, 2) holds triangle 1 only.
    mesh.ComputeNormals(1, 2);  // only (0, 2, 3): vertex 1 keeps zero
    EXPECT_EQ(mesh.normals[1], (Vec3f{0, 0, 0}));
    EXPECT_FLOAT_EQ(mesh.normals[3].z, 1.0f);
}

TEST(MeshTest, BoundsOverRangeAndEmptyRange) {
    TriangleMesh mesh = UnitSquareMesh(kSideTriangle);
    mesh.vertices.push_back({-5, 7, 3});
    mesh.ComputeBounds(0, -1);
    EXPECT_EQ(mesh.bounds, (BoundingBox{-5, 1, 0, 7, 0, 3}));
    // Vertices 1 and 2 only: (1,0,0) and (1,1,0).
    mesh.ComputeBounds(1, 3);
    EXPECT_EQ(mesh.bounds, (BoundingBox{1, 1, 0, 1, 0, 0}));
    mesh.ComputeBounds(2, 2);
    // An empty range leaves the default box, whose minima of 10,000,000 lie above its maxima of
    // -1.
    EXPECT_EQ(mesh.bounds, BoundingBox{});
    EXPECT_EQ(BoundingBox{}.xmin, 10000000.0f);
    EXPECT_EQ(BoundingBox{}.zmax, -1.0f);
}

}  // namespace
}  // namespace tessaly
