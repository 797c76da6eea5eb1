#include "viewer/curved_triangle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "viewer/triangle_corners.h"

namespace tessaly {
namespace {

float Length(const Vec3f& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

Vec3f Unit(const Vec3f& v) {
    const float l = Length(v);
    return {v.x / l, v.y / l, v.z / l};
}

// A triangle with corners on the unit sphere and the sphere's normals there.
TriangleCorners OnSphere(const Vec3f& a, const Vec3f& b, const Vec3f& c) {
    TriangleCorners t;
    t.position = {Unit(a), Unit(b), Unit(c)};
    t.normal = t.position;
    return t;
}

TEST(TriangleCornersTest, CapsCarryTheUpNormalAndBottomCapsTurnRound) {
    TriangleMesh mesh;
    mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
    mesh.normals = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    TriangleCorners c;
    struct Case {
        uint8_t kind;
        bool keepWinding;
        std::array<float, 3> xs;  // the corners' x, naming their order
        bool capNormal;
    };
    const Case cases[] = {{kSideTriangle, false, {0, 1, 0}, false},
                          {kBottomCap, false, {0, 0, 1}, true},
                          {kBottomCap, true, {0, 1, 0}, true},
                          {kTopCap, false, {0, 1, 0}, true}};
    for (const Case& k : cases) {
        ASSERT_TRUE(CornersOf(mesh, {{0, 1, 2}, k.kind, 4}, k.keepWinding, c));
        EXPECT_EQ(c.position[1].x, k.xs[1]) << int(k.kind);
        EXPECT_EQ(c.position[2].x, k.xs[2]) << int(k.kind);
        EXPECT_EQ(c.normal[2], k.capNormal ? kCapNormal : mesh.normals[2]) << int(k.kind);
    }
    EXPECT_FALSE(CornersOf(mesh, {{0, 1, 3}}, false, c));
    EXPECT_FALSE(CornersOf(mesh, {{-1, 1, 2}}, false, c));
    mesh.normals.clear();  // not computed yet: zero normals, no crash
    ASSERT_TRUE(CornersOf(mesh, {{0, 1, 2}}, false, c));
    EXPECT_EQ(c.normal[0], Vec3f{});
}

TEST(CurvedTriangleTest, FollowsTheSphereItsNormalsDescribe) {
    // The largest distance from the unit sphere of the bent and of the flat triangle, for an
    // eighth of the sphere and for a triangle of about 20 degrees, as meshes usually have.
    struct Case {
        TriangleCorners corners;
        float gain;  // at least this much closer than flat
    };
    const Case cases[] = {{OnSphere({1, 0.1f, 0}, {0, 1, 0.1f}, {0.1f, 0, 1}), 1.5f},
                          {OnSphere({1, 0, 0}, {0.94f, 0.34f, 0}, {0.94f, 0.17f, 0.3f}), 20}};
    constexpr int kSegments = 8;
    for (const Case& k : cases) {
        const TriangleCorners& t = k.corners;
        const CurvedTriangle curved(t);
        float worstCurved = 0;
        float worstFlat = 0;
        for (int j = 0; j <= kSegments; ++j) {
            for (int i = 0; i + j <= kSegments; ++i) {
                Vec3f p, n;
                curved.At(i, j, kSegments, p, n);
                const float a = float(kSegments - i - j) / kSegments, b = float(i) / kSegments,
                            c = float(j) / kSegments;
                const Vec3f flat = {
                    a * t.position[0].x + b * t.position[1].x + c * t.position[2].x,
                    a * t.position[0].y + b * t.position[1].y + c * t.position[2].y,
                    a * t.position[0].z + b * t.position[1].z + c * t.position[2].z};
                worstCurved = std::max(worstCurved, std::abs(Length(p) - 1));
                worstFlat = std::max(worstFlat, std::abs(Length(flat) - 1));
                EXPECT_NEAR(Length(n), 1, 1e-5);
                // The normal stays close to the sphere's there.
                const Vec3f s = Unit(p);
                EXPECT_GT(n.x * s.x + n.y * s.y + n.z * s.z, 0.95f);
            }
        }
        EXPECT_LT(worstCurved * k.gain, worstFlat) << worstCurved << " " << worstFlat;
        // The corners themselves stay put.
        Vec3f p, n;
        curved.At(kSegments, 0, kSegments, p, n);
        EXPECT_EQ(p, t.position[1]);
    }
}

TEST(CurvedTriangleTest, NeighboursAgreeOnTheirSharedEdgePointForPoint) {
    const Vec3f a = {1, 0.2f, 0}, b = {0, 1, 0.3f}, c = {0.2f, 0, 1}, d = {0.7f, 0.7f, 0.7f};
    // Triangle (a, b, c) and its neighbour (b, a, d) across the edge a-b, run the other way.
    const CurvedTriangle first(OnSphere(a, b, c));
    const CurvedTriangle second(OnSphere(b, a, d));
    constexpr int kSegments = 7;
    for (int k = 0; k <= kSegments; ++k) {
        Vec3f p1, n1, p2, n2;
        first.At(k, 0, kSegments, p1, n1);
        second.At(kSegments - k, 0, kSegments, p2, n2);
        EXPECT_EQ(p1, p2) << k;
        EXPECT_EQ(n1, n2) << k;
    }
}

TEST(CurvedTriangleTest, EdgesInOneSectionPlaneStayStraight) {
    // Two corners on the level y = 0: that edge is a traced outline and keeps its shape.
    TriangleCorners t;
    t.position = {Vec3f{1, 0, 0}, Vec3f{0, 0, 1}, Vec3f{0.6f, 1, 0.6f}};
    t.normal = {Vec3f{1, 0, 0}, Vec3f{0, 0, 1}, Vec3f{0.7f, 0.2f, 0.7f}};
    const CurvedTriangle curved(t);
    for (int k = 0; k <= 4; ++k) {
        Vec3f p, n;
        curved.At(k, 0, 4, p, n);
        EXPECT_NEAR(p.y, 0, 1e-6);
        EXPECT_NEAR(p.x + p.z, 1, 1e-6) << "on the straight line between the corners";
    }
    // The edge that climbs to the next level bends outwards.
    Vec3f p, n;
    curved.At(0, 2, 4, p, n);
    EXPECT_GT(Length({p.x, 0, p.z}), Length({0.8f, 0, 0.3f}) + 0.01f);
}

}  // namespace
}  // namespace tessaly
