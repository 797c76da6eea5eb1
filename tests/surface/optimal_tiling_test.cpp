#include "surface/optimal_tiling.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tessaly {
namespace {

// Vertices of two outlines plus the index lists the tiler is given.
struct Fixture {
    std::vector<Vec3f> vertices;
    std::vector<int32_t> lower, upper;

    int32_t Add(Vec3f v) {
        vertices.push_back(v);
        return static_cast<int32_t>(vertices.size() - 1);
    }
};

double Span(const std::vector<Vec3f>& v, int32_t a, int32_t b) {
    const double dx = double(v[a].x) - v[b].x, dy = double(v[a].y) - v[b].y,
                 dz = double(v[a].z) - v[b].z;
    return dx * dx + dy * dy + dz * dz;
}

// A noisy circle of `count` points at height z.
void AddRing(Fixture& f, std::vector<int32_t>& outline, int count, double cx, double cy,
             double radius, float z, std::mt19937& rng, double noise = 0) {
    std::uniform_real_distribution<double> jitter(-noise, noise);
    const double phase = jitter(rng);
    for (int i = 0; i < count; ++i) {
        const double a = 2 * std::numbers::pi * i / count + phase;
        const double r = radius + jitter(rng);
        outline.push_back(f.Add({float(cx + r * std::cos(a)), float(cy + r * std::sin(a)), z}));
    }
}

Fixture RandomPair(int m, int n, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-3, 3);
    Fixture f;
    AddRing(f, f.lower, m, u(rng), u(rng), 10 + u(rng), 0.0f, rng, 2.0);
    AddRing(f, f.upper, n, u(rng), u(rng), 10 + u(rng), 2.0f, rng, 2.0);
    return f;
}

// Least path cost over the given start rows, by a plain DP over a fresh (m+1) x (n+1) table for
// each row; written independently of the tiler's diagonal sweep and its bounds.
double BruteForceCost(const Fixture& f, const std::vector<int>& rows) {
    const int m = int(f.lower.size()), n = int(f.upper.size());
    double best = std::numeric_limits<double>::infinity();
    for (int q : rows) {
        std::vector<std::vector<double>> dp(m + 1, std::vector<double>(n + 1));
        for (int i = 0; i <= m; ++i) {
            for (int j = 0; j <= n; ++j) {
                const double w = Span(f.vertices, f.lower[(q + i) % m], f.upper[j % n]);
                if (i == 0 && j == 0) {
                    dp[i][j] = w;
                } else {
                    const double up = i > 0 ? dp[i - 1][j] : dp[i][j - 1];
                    const double left = j > 0 ? dp[i][j - 1] : dp[i - 1][j];
                    dp[i][j] = std::min(up, left) + w;
                }
            }
        }
        best = std::min(best, dp[m][n]);
    }
    return best;
}

std::vector<int> AllRows(int m) {
    std::vector<int> rows(m);
    for (int q = 0; q < m; ++q) rows[q] = q;
    return rows;
}

// Checks that the triangles form one closed band between the outlines: m + n triangles, each
// with one outline edge and a vertex on the other outline, every edge of either outline used
// once, consecutive triangles sharing their span, the last closing onto the first. Also checks
// that the band's spans add up to `cost`. Lower and upper must not share indices.
testing::AssertionResult IsClosedBand(const Fixture& f, const std::vector<SurfaceTriangle>& tris,
                                      int32_t code, double cost) {
    const size_t m = f.lower.size(), n = f.upper.size();
    if (tris.size() != m + n) return testing::AssertionFailure() << tris.size() << " triangles";
    const std::set<int32_t> lowerSet(f.lower.begin(), f.lower.end());
    std::map<std::pair<int32_t, int32_t>, int> lowerEdges, upperEdges;
    for (size_t i = 0; i < m; ++i) ++lowerEdges[{f.lower[i], f.lower[(i + 1) % m]}];
    // Upper edges appear as (U[c + 1], U[c]) in the triangles.
    for (size_t i = 0; i < n; ++i) ++upperEdges[{f.upper[(i + 1) % n], f.upper[i]}];

    std::pair<int32_t, int32_t> firstSpan, span;  // (lower vertex, upper vertex)
    double total = 0;
    for (size_t i = 0; i < tris.size(); ++i) {
        const SurfaceTriangle& t = tris[i];
        if (t.kind != kSideTriangle || t.code != code) {
            return testing::AssertionFailure()
                   << "triangle " << i << " has kind/code " << int(t.kind) << "/" << t.code;
        }
        const bool lowerStep = lowerSet.count(t.v[1]) > 0;
        const std::pair<int32_t, int32_t> from{t.v[0], t.v[2]};
        const std::pair<int32_t, int32_t> to =
            lowerStep ? std::pair{t.v[1], t.v[2]} : std::pair{t.v[0], t.v[1]};
        if (i == 0) {
            firstSpan = from;
            total = Span(f.vertices, from.first, from.second);
        } else if (from != span) {
            return testing::AssertionFailure() << "triangle " << i << " does not continue the band";
        }
        auto& edges = lowerStep ? lowerEdges : upperEdges;
        auto edge = edges.find(lowerStep ? std::pair{t.v[0], t.v[1]} : std::pair{t.v[1], t.v[2]});
        if (edge == edges.end() || edge->second == 0) {
            return testing::AssertionFailure() << "triangle " << i << " uses no unused edge";
        }
        --edge->second;
        span = to;
        total += Span(f.vertices, to.first, to.second);
    }
    if (span != firstSpan) return testing::AssertionFailure() << "band does not close";
    if (std::abs(total - cost) > 1e-9 * std::max(1.0, cost)) {
        return testing::AssertionFailure() << "band cost " << total << ", reported " << cost;
    }
    return testing::AssertionSuccess();
}

TEST(OptimalTilingTest, TriangularOutlinesGiveAClosedBandOfSixTriangles) {
    for (int mode : {1, 2}) {
        Fixture f;
        for (int i = 0; i < 3; ++i) {
            f.lower.push_back(f.Add({float(i), float(i * i), 0}));
            f.upper.push_back(f.Add({float(i) + 0.5f, float(i), 1}));
        }
        std::vector<SurfaceTriangle> tris;
        const TilingResult result = TileOutlinePair(f.vertices, f.lower, f.upper, mode, 7, tris);
        EXPECT_EQ(result.triangleCount, 6);
        EXPECT_TRUE(IsClosedBand(f, tris, 7, result.cost)) << "mode " << mode;
        EXPECT_DOUBLE_EQ(result.cost, BruteForceCost(f, AllRows(3)));
    }
}

TEST(OptimalTilingTest, DegenerateOrInvalidOutlinesGiveNothing) {
    const std::vector<Vec3f> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {1, 1, 1}};
    struct Case {
        const char* name;
        std::vector<int32_t> lower, upper;
    };
    const Case cases[] = {
        {"both empty", {}, {}},
        {"lower empty", {}, {2, 3}},
        {"upper empty", {0, 1}, {}},
        {"one entry each", {0}, {2}},
        {"negative index", {0, -1}, {2, 3}},
        {"index past the vertices", {0, 1}, {2, 4}},
    };
    for (const Case& c : cases) {
        std::vector<SurfaceTriangle> tris(1);  // what was there before stays untouched
        const TilingResult result = TileOutlinePair(vertices, c.lower, c.upper, 2, 0, tris);
        EXPECT_EQ(result.triangleCount, 0) << c.name;
        EXPECT_EQ(result.startRow, -1) << c.name;
        EXPECT_EQ(tris.size(), 1u) << c.name;
    }
}

TEST(OptimalTilingTest, LeastCostOverAllStartRowsOnRandomPairs) {
    std::mt19937 rng(12345);
    OptimalTiler tiler;  // reused on purpose: nothing may leak from one pair into the next
    std::vector<std::pair<int, int>> sizes = {{7, 5}, {5, 7}, {1, 6}, {6, 1}, {2, 2}, {40, 13}};
    std::uniform_int_distribution<int> size(1, 16);
    for (int i = 0; i < 150; ++i) sizes.emplace_back(size(rng), size(rng));
    for (auto [m, n] : sizes) {
        if (m == 1 && n == 1) continue;
        const Fixture f = RandomPair(m, n, rng);
        std::vector<SurfaceTriangle> tris;
        const TilingResult result = tiler.Tile(f.vertices, f.lower, f.upper, 2, 3, tris);
        const double expected = BruteForceCost(f, AllRows(m));
        EXPECT_NEAR(result.cost, expected, 1e-9 * expected) << m << " x " << n;
        EXPECT_TRUE(IsClosedBand(f, tris, 3, result.cost)) << m << " x " << n;
    }
}

TEST(OptimalTilingTest, ModeOneWithFewLowerVerticesGivesTheSameBandAsModeTwo) {
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> lowerSize(1, 11), upperSize(2, 30);
    for (int i = 0; i < 100; ++i) {
        const Fixture f = RandomPair(lowerSize(rng), upperSize(rng), rng);
        std::vector<SurfaceTriangle> mode1, mode2;
        TileOutlinePair(f.vertices, f.lower, f.upper, 1, 0, mode1);
        TileOutlinePair(f.vertices, f.lower, f.upper, 2, 0, mode2);
        EXPECT_EQ(mode1, mode2) << f.lower.size() << " x " << f.upper.size();
    }
}

TEST(OptimalTilingTest, ModeOneSearchesElevenRowsAroundTheLowerVertexNearestUpperStart) {
    std::mt19937 rng(99);
    std::uniform_int_distribution<int> lowerSize(12, 40), upperSize(2, 40);
    for (int i = 0; i < 60; ++i) {
        const Fixture f = RandomPair(lowerSize(rng), upperSize(rng), rng);
        const int m = int(f.lower.size());
        int nearest = 5;
        for (int r = 6; r <= m - 6; ++r) {
            if (Span(f.vertices, f.lower[r], f.upper[0]) <
                Span(f.vertices, f.lower[nearest], f.upper[0])) {
                nearest = r;
            }
        }
        std::vector<int> window = {0};  // row m stands for the same vertices as row 0
        for (int r = nearest - 5; r <= nearest + 5; ++r) window.push_back(r);

        std::vector<SurfaceTriangle> tris;
        const TilingResult result = TileOutlinePair(f.vertices, f.lower, f.upper, 1, 5, tris);
        const double expected = BruteForceCost(f, window);
        EXPECT_NEAR(result.cost, expected, 1e-9 * expected) << m;
        EXPECT_TRUE(result.startRow == m ||
                    (result.startRow >= nearest - 5 && result.startRow <= nearest + 5))
            << result.startRow;
        EXPECT_TRUE(IsClosedBand(f, tris, 5, result.cost)) << m;
    }
}

TEST(OptimalTilingTest, VectorKernelsMatchThePortableKernelExactly) {
    // Sizes up to 150 give bands from one cell to dozens wide, so the vector kernels pass through
    // their partial vectors and, with four lanes, in and out of the register window.
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> size(2, 150);
    OptimalTiler portable(TilingKernel::kPortable);
    OptimalTiler twoLanes(TilingKernel::kTwoLanes), fourLanes(TilingKernel::kFourLanes);
    for (int i = 0; i < 50; ++i) {
        Fixture f = RandomPair(size(rng), size(rng), rng);
        if (i % 5 == 0) {
            // A small lower ring round the origin under a wide upper one: a lane that strayed
            // past the grid would pair a lower vertex with zeroed padding and look cheap.
            f = Fixture{};
            AddRing(f, f.lower, size(rng), 0, 0, 1, 0.0f, rng, 0.2);
            AddRing(f, f.upper, size(rng), 0, 0, 30, 1.0f, rng, 2.0);
        }
        for (int mode : {1, 2}) {
            std::vector<SurfaceTriangle> expected, two, four;
            const TilingResult want =
                portable.Tile(f.vertices, f.lower, f.upper, mode, 0, expected);
            const TilingResult got2 = twoLanes.Tile(f.vertices, f.lower, f.upper, mode, 0, two);
            const TilingResult got4 = fourLanes.Tile(f.vertices, f.lower, f.upper, mode, 0, four);
            const std::string where = std::to_string(f.lower.size()) + " x " +
                                      std::to_string(f.upper.size()) + " mode " +
                                      std::to_string(mode);
            EXPECT_EQ(two, expected) << where;
            EXPECT_EQ(four, expected) << where;
            EXPECT_EQ(got2.cost, want.cost) << where;
            EXPECT_EQ(got4.cost, want.cost) << where;
        }
    }
}

TEST(OptimalTilingTest, IdenticalCirclesOffsetAlongTheSliceAxisGiveALadder) {
    const int count = 12;
    const double radius = 10, height = 5;
    Fixture f;
    std::mt19937 rng(1);
    AddRing(f, f.lower, count, 0, 0, radius, 0.0f, rng);
    AddRing(f, f.upper, count, 0, 0, radius, float(height), rng);
    for (int mode : {1, 2}) {
        std::vector<SurfaceTriangle> tris;
        const TilingResult result = TileOutlinePair(f.vertices, f.lower, f.upper, mode, 0, tris);
        ASSERT_TRUE(IsClosedBand(f, tris, 0, result.cost));
        // The spans alternate between straight up and one chord over. Every cell (i, i) is
        // reached at exactly the same cost from (i - 1, i) and from (i, i - 1), as the two rings
        // are mirror images; the step along the lower ring wins those ties, so the band starts
        // with a step along the upper ring.
        EXPECT_EQ(result.startRow, 0);
        for (int i = 0; i < count; ++i) {
            const int32_t l0 = f.lower[i], l1 = f.lower[(i + 1) % count];
            const int32_t u0 = f.upper[i], u1 = f.upper[(i + 1) % count];
            EXPECT_EQ(tris[2 * i], (SurfaceTriangle{{l0, u1, u0}, kSideTriangle, 0})) << i;
            EXPECT_EQ(tris[2 * i + 1], (SurfaceTriangle{{l0, l1, u1}, kSideTriangle, 0})) << i;
        }
        const double chord = 2 * radius * std::sin(std::numbers::pi / count);
        const double expected =
            (count + 1) * height * height + count * (chord * chord + height * height);
        EXPECT_NEAR(result.cost, expected, 1e-5 * expected);
    }
}

TEST(OptimalTilingTest, MergedBranchWithRepeatedIndicesIsTiled) {
    // Two small rings on the lower slice joined into one list the way a branch is merged:
    // ring A from p round to p, then ring B from q round to q, so p and q each appear twice.
    Fixture f;
    std::mt19937 rng(5);
    std::vector<int32_t> a, b;
    AddRing(f, a, 6, -4, 0, 3, 0.0f, rng);
    AddRing(f, b, 5, 4, 0, 3, 0.0f, rng);
    const int p = 0, q = 3;  // facing vertices of the two rings
    for (int i = p; i < 6; ++i) f.lower.push_back(a[i]);
    for (int i = 0; i <= p; ++i) f.lower.push_back(a[i]);
    for (int i = q; i < 5; ++i) f.lower.push_back(b[i]);
    for (int i = 0; i <= q; ++i) f.lower.push_back(b[i]);
    AddRing(f, f.upper, 9, 0, 0, 8, 2.0f, rng);
    ASSERT_EQ(f.lower.size(), 13u);

    for (int mode : {1, 2}) {
        std::vector<SurfaceTriangle> tris;
        const TilingResult result = TileOutlinePair(f.vertices, f.lower, f.upper, mode, 2, tris);
        EXPECT_TRUE(IsClosedBand(f, tris, 2, result.cost)) << "mode " << mode;
    }
    std::vector<SurfaceTriangle> tris;
    const TilingResult result = TileOutlinePair(f.vertices, f.lower, f.upper, 2, 2, tris);
    EXPECT_DOUBLE_EQ(result.cost, BruteForceCost(f, AllRows(13)));
}

TEST(OptimalTilingTest, FarApartOutlinesInLargeUnitsStillTile) {
    // Spans of about a million units cost about 1e12 each, far beyond any finite start value a
    // cell could be given; the band must still be found, in both modes.
    std::mt19937 rng(3);
    Fixture f;
    AddRing(f, f.lower, 15, 0, 0, 5000, 0.0f, rng, 100);
    AddRing(f, f.upper, 14, 0, 0, 6000, 1.0e6f, rng, 100);
    for (int mode : {1, 2}) {
        std::vector<SurfaceTriangle> tris;
        const TilingResult result = TileOutlinePair(f.vertices, f.lower, f.upper, mode, 1, tris);
        EXPECT_GT(result.cost, 1e13);
        EXPECT_TRUE(IsClosedBand(f, tris, 1, result.cost)) << "mode " << mode;
    }
}

}  // namespace
}  // namespace tessaly
