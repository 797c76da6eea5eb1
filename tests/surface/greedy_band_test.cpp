#include "surface/greedy_band.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <utility>

namespace tessaly {
namespace {

constexpr int32_t kSlot = 3;

// Appends a circle of n points traced counter-clockwise in the x-z plane at level y.
VertexRange AddCircle(std::vector<Vec3f>& vertices, int n, double cx, double cz, double radius,
                      float y) {
    const auto first = static_cast<int32_t>(vertices.size());
    for (int i = 0; i < n; ++i) {
        const double angle = 2 * std::numbers::pi * i / n;
        vertices.push_back({static_cast<float>(cx + radius * std::cos(angle)), y,
                            static_cast<float>(cz + radius * std::sin(angle))});
    }
    return {first, static_cast<int32_t>(vertices.size()) - 1};
}

struct Band {
    TriangleMesh mesh;
    VertexRange upper, lower;
    RecordingMessages messages;

    void Stitch() {
        Tessellator tessellator;
        StitchGreedyBand(mesh, upper, lower, kSlot, tessellator, messages);
    }
};

Band Circles(int nUpper, double rUpper, int nLower, double rLower, double shift = 0) {
    Band band;
    band.lower = AddCircle(band.mesh.vertices, nLower, 200, 200, rLower, 10);
    band.upper = AddCircle(band.mesh.vertices, nUpper, 200 + shift, 200 - shift, rUpper, 12);
    return band;
}

// The band between two outlines is closed: every edge between the outlines is shared by exactly
// two triangles, walked once in each direction (one consistent winding), while each edge of
// either outline loop borders the band exactly once. A triangulated band has as many triangles as
// the two outlines have points.
void ExpectClosedBand(const Band& band) {
    const auto& triangles = band.mesh.triangles;
    ASSERT_FALSE(triangles.empty());
    EXPECT_EQ(triangles.size(), static_cast<size_t>(band.upper.Count() + band.lower.Count()));
    std::map<std::pair<int32_t, int32_t>, int> directed;
    for (const SurfaceTriangle& t : triangles) {
        EXPECT_EQ(t.kind, kSideTriangle);
        EXPECT_EQ(t.code, kSlot);
        for (int k = 0; k < 3; ++k) ++directed[{t.v[k], t.v[(k + 1) % 3]}];
    }
    const auto loopEdge = [](VertexRange r, int32_t u, int32_t v) {
        if (u < r.first || u > r.last || v < r.first || v > r.last) return false;
        return v == (u == r.last ? r.first : u + 1) || u == (v == r.last ? r.first : v + 1);
    };
    std::set<std::pair<int32_t, int32_t>> loopEdgesSeen;
    for (const auto& [edge, count] : directed) {
        const auto [u, v] = edge;
        const int reverse = directed.count({v, u}) ? directed.at({v, u}) : 0;
        if (loopEdge(band.upper, u, v) || loopEdge(band.lower, u, v)) {
            EXPECT_EQ(count + reverse, 1) << u << "-" << v;
            loopEdgesSeen.insert(std::minmax(u, v));
        } else {
            EXPECT_EQ(count, 1) << u << "-" << v;
            EXPECT_EQ(reverse, 1) << u << "-" << v;
        }
    }
    EXPECT_EQ(loopEdgesSeen.size(), static_cast<size_t>(band.upper.Count() + band.lower.Count()));
}

// Position of each pair's B point along B, counted from the first pair's; must never fall.
void ExpectNeverStepsBack(const std::vector<Correspondence>& list, VertexRange lower) {
    const int32_t n = lower.Count();
    const auto along = [&](int32_t v) { return (v - list.front().b + n) % n; };
    for (size_t j = 1; j < list.size(); ++j) {
        EXPECT_GT(list[j].a, list[j - 1].a);
        EXPECT_GE(along(list[j].b), along(list[j - 1].b)) << "pair " << j;
    }
}

TEST(GreedyBandTest, IdenticalCirclesGiveTwoTrianglePatchesAllRoundWithoutGaps) {
    Band band = Circles(24, 50, 24, 50);
    RecordingMessages messages;
    const auto list = GreedyCorrespondence(
        band.upper, NearestPointMap(band.mesh.vertices, band.upper, band.lower), messages);
    ASSERT_EQ(list.size(), 24u);
    for (int32_t i = 0; i < 24; ++i) {
        EXPECT_EQ(list[i], (Correspondence{band.upper.first + i, band.lower.first + i}));
    }
    band.Stitch();
    EXPECT_EQ(band.mesh.triangles.size(), 48u);
    ExpectClosedBand(band);
    EXPECT_TRUE(band.messages.told.empty());
}

TEST(GreedyBandTest, BandsBetweenUnlikeOutlinesStayClosedAndNeverStepBack) {
    struct Case {
        const char* what;
        int nUpper;
        double rUpper;
        int nLower;
        double rLower;
        double shift;
    };
    const Case cases[] = {
        {"100 points above 10", 100, 40, 10, 40, 0},
        {"10 points above 100", 10, 40, 100, 40, 0},
        {"large above small, shifted", 90, 120, 12, 8, 30},
        {"small above large", 16, 5, 120, 150, 0},
        {"thousands of points", 3000, 400, 2500, 380, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Band band = Circles(c.nUpper, c.rUpper, c.nLower, c.rLower, c.shift);
        RecordingMessages messages;
        ExpectNeverStepsBack(
            GreedyCorrespondence(
                band.upper, NearestPointMap(band.mesh.vertices, band.upper, band.lower), messages),
            band.lower);
        band.Stitch();
        ExpectClosedBand(band);
        EXPECT_TRUE(band.mesh.IndicesValid());
    }
}

TEST(GreedyBandTest, ChoiceLooksAtMostTwentyFiveAPointsAhead) {
    // B positions counted from map[0] = 0. From A point 1 the candidates are A points 1..25;
    // A point 25 (m = 24) beats point 1 (position 30) with 24 + 2 < 30; A point 26 (m = 25,
    // position 0) would win on both counts but lies beyond the look-ahead and then behind the last
    // pair.
    std::vector<int32_t> map(41, 60);
    map[0] = 0;
    map[1] = 30;
    for (int i = 2; i <= 24; ++i) map[i] = 50;
    map[25] = 2;
    map[26] = 0;
    RecordingMessages messages;
    const auto list = GreedyCorrespondence({0, 40}, map, messages);
    std::vector<Correspondence> expected = {{0, 0}, {25, 2}};
    for (int32_t a = 27; a <= 40; ++a) expected.push_back({a, 60});
    EXPECT_EQ(list, expected);
    EXPECT_TRUE(messages.told.empty());
}

TEST(GreedyBandTest, LaterCandidateWinsOnlyWhenNearerAndCheaper) {
    // From A point 1 (last position 0): c = 5, 3, 2 for m = 0, 1, 2. m = 1 wins (1 + 3 < 5);
    // m = 2 lies nearer but 2 + 2 is not below 4, so it stays unchosen and is then skipped as
    // a step back.
    std::vector<int32_t> map = {10, 15, 13, 12, 16};
    RecordingMessages messages;
    const auto list = GreedyCorrespondence({100, 104}, map, messages);
    const std::vector<Correspondence> expected = {{100, 10}, {102, 13}, {104, 16}};
    EXPECT_EQ(list, expected);
}

TEST(GreedyBandTest, NearestPointMapCentresTheOutlinesBoxes) {
    // B is A moved by (1000, 500): centred, each A point meets its own copy.
    TriangleMesh mesh;
    const VertexRange a = AddCircle(mesh.vertices, 12, 0, 0, 30, 5);
    const VertexRange b = AddCircle(mesh.vertices, 12, 1000, 500, 30, 4);
    const std::vector<int32_t> map = NearestPointMap(mesh.vertices, a, b);
    ASSERT_EQ(map.size(), 12u);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(map[i], b.first + i);
}

TEST(GreedyBandTest, NearestPointMapTiesAndExactCentring) {
    // A single A point against two B points on a line. Smoothing pulls B's points to
    // 0.6 * own + 0.4 * other, and B's box is centred exactly on A's point.
    struct Case {
        float b0, b1;
        int32_t expected;  // offset of the chosen B point
    };
    const Case cases[] = {
        {10, 30, 0},  // smoothed 18 and 22: a tie goes to the earlier point
        {30, 10, 0},
        {31, 10, 0},  // 22.6 and 18.4 about the centre 20.5: a tie again
        {31, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.b0 << " " << c.b1);
        const std::vector<Vec3f> vertices = {{7, 1, 0}, {c.b0, 0, 0}, {c.b1, 0, 0}};
        const std::vector<int32_t> map = NearestPointMap(vertices, {0, 0}, {1, 2});
        ASSERT_EQ(map.size(), 1u);
        EXPECT_EQ(map[0], 1 + c.expected);
    }
}

TEST(GreedyBandTest, OutlinesInSmallModelUnitsPairUpPointForPoint) {
    // The same square on two slices, in model units of a tenth of a pixel's worth: each point
    // meets its own copy, so the band is four quadrilaterals rather than a fan.
    std::vector<Vec3f> vertices;
    for (float y : {0.0f, 1.0f}) {
        for (const auto& [x, z] :
             {std::pair{14.0f, 6.0f}, {18.0f, 6.0f}, {18.0f, 10.0f}, {14.0f, 10.0f}}) {
            vertices.push_back({x, y, z});
        }
    }
    const std::vector<int32_t> map = NearestPointMap(vertices, {4, 7}, {0, 3});
    EXPECT_EQ(map, (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST(GreedyBandTest, TinyAndEmptyOutlines) {
    // A single point meets the other outline as a cone: one patch around it, a fan of one triangle
    // per edge of the other outline, every triangle touching the single point.
    for (const bool singleAbove : {true, false}) {
        SCOPED_TRACE(singleAbove ? "single point above" : "single point below");
        Band band = singleAbove ? Circles(1, 0, 8, 20) : Circles(8, 20, 1, 0);
        const int32_t apex = singleAbove ? band.upper.first : band.lower.first;
        band.Stitch();
        EXPECT_EQ(band.mesh.triangles.size(), 8u);
        for (const SurfaceTriangle& t : band.mesh.triangles) {
            EXPECT_TRUE(t.v[0] == apex || t.v[1] == apex || t.v[2] == apex);
        }
        EXPECT_TRUE(band.mesh.IndicesValid());
    }

    Band segments = Circles(2, 10, 2, 10);
    segments.Stitch();
    EXPECT_TRUE(segments.mesh.IndicesValid());
    EXPECT_FALSE(segments.mesh.triangles.empty());

    struct Case {
        const char* what;
        VertexRange upper, lower;
    };
    TriangleMesh mesh;
    const VertexRange point = AddCircle(mesh.vertices, 1, 0, 0, 0, 1);
    const VertexRange otherPoint = AddCircle(mesh.vertices, 1, 5, 5, 0, 0);
    const VertexRange circle = AddCircle(mesh.vertices, 6, 0, 0, 10, 0);
    const VertexRange sameLevel = AddCircle(mesh.vertices, 5, 1, 1, 8, 0);
    const Case nothing[] = {
        {"two single points", point, otherPoint},
        {"empty above", {}, circle},
        {"empty below", circle, VertexRange{-1, 0}},
        {"beyond the vertex list", {30, 40}, circle},
        {"both on one level: the flat patches collapse", sameLevel, circle},
    };
    for (const Case& c : nothing) {
        SCOPED_TRACE(c.what);
        Tessellator tessellator;
        RecordingMessages messages;
        StitchGreedyBand(mesh, c.upper, c.lower, kSlot, tessellator, messages);
        EXPECT_TRUE(mesh.triangles.empty());
    }
}

}  // namespace
}  // namespace tessaly
