/*
 * Checks Tessellator::TessellatePolygon, which appends triangles to a caller's vector and returns
 * how many it added. A concave polygon must be covered by triangles of its own corners, kind and
 * code, wound like the polygon. Self-crossing or degenerate polygons must add nothing, keep
 * earlier triangles and leave the tessellator usable.
 */
#include "surface/tessellator.h"

#include <gtest/gtest.h>

#include <map>

namespace tessaly {
namespace {

// Corners lie at z = 0 and are numbered from base in order, each with kind kTopCap and code 7, so
// triangles can be traced back to them.
std::vector<TessVertex> Polygon(const std::vector<std::array<double, 2>>& corners, int32_t base) {
    std::vector<TessVertex> polygon;
    for (const auto& [x, y] : corners) {
        polygon.push_back({{x, y, 0}, base + static_cast<int32_t>(polygon.size()), kTopCap, 7});
    }
    return polygon;
}

// Half the 2D cross product, positive when a, b, c turn counter-clockwise as the polygons here do.
double SignedArea(const std::array<double, 3>& a, const std::array<double, 3>& b,
                  const std::array<double, 3>& c) {
    return ((b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1])) / 2;
}

// The 4 × 3 box is 12 and the notch (4, 3), (2, 1), (0, 3) removes 4, leaving 8; five corners give
// 5 − 2 = 3 triangles.
TEST(TessellatorTest, ConcavePolygonIsCoveredByTrianglesOfItsOwnCornersAndWinding) {
    // A notched shape of area 8, counter-clockwise.
    const auto polygon = Polygon({{0, 0}, {4, 0}, {4, 3}, {2, 1}, {0, 3}}, 40);
    std::map<int32_t, std::array<double, 3>> at;
    for (const TessVertex& v : polygon) at[v.vertexIndex] = v.position;

    Tessellator tessellator;
    std::vector<SurfaceTriangle> triangles;
    EXPECT_EQ(tessellator.TessellatePolygon(polygon, triangles), 3u);
    ASSERT_EQ(triangles.size(), 3u);
    double area = 0;
    for (const SurfaceTriangle& t : triangles) {
        for (int32_t v : t.v) ASSERT_TRUE(at.count(v)) << v;
        EXPECT_EQ(t.kind, kTopCap);
        EXPECT_EQ(t.code, 7);
        const double piece = SignedArea(at[t.v[0]], at[t.v[1]], at[t.v[2]]);
        EXPECT_GT(piece, 0) << "triangle turned against the polygon";
        area += piece;
    }
    EXPECT_DOUBLE_EQ(area, 8.0);
}

TEST(TessellatorTest, SelfCrossingPolygonGivesNothingAndTheNextPolygonStillWorks) {
    Tessellator tessellator;
    const SurfaceTriangle earlier{{1, 2, 3}, kSideTriangle, 5};
    std::vector<SurfaceTriangle> triangles = {earlier};

    const auto bowTie = Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 0);
    EXPECT_EQ(tessellator.TessellatePolygon(bowTie, triangles), 0u);
    // A square whose closing edges cut through its bottom edge.
    const auto crossed = Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, -5}}, 0);
    EXPECT_EQ(tessellator.TessellatePolygon(crossed, triangles), 0u);
    // Failed polygons must not append anything, so only the earlier triangle remains.
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(triangles[0], earlier);

    const auto square = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 10);
    EXPECT_EQ(tessellator.TessellatePolygon(square, triangles), 2u);
    EXPECT_EQ(triangles.size(), 3u);
}

TEST(TessellatorTest, DegeneratePolygonsGiveNoTriangles) {
    Tessellator tessellator;
    std::vector<SurfaceTriangle> triangles;
    EXPECT_EQ(tessellator.TessellatePolygon({}, triangles), 0u);
    EXPECT_EQ(tessellator.TessellatePolygon(Polygon({{3, 3}}, 0), triangles), 0u);
    EXPECT_EQ(tessellator.TessellatePolygon(Polygon({{0, 0}, {1, 1}}, 0), triangles), 0u);
    // Three collinear points enclose no area.
    EXPECT_EQ(tessellator.TessellatePolygon(Polygon({{0, 0}, {1, 1}, {2, 2}}, 0), triangles), 0u);
    EXPECT_TRUE(triangles.empty());
}

}  // namespace
}  // namespace tessaly
