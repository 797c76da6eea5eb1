// The fast paths of the surface build (the sorted nearest-point search and the tessellator's
// triangulation of band patches) must give exactly what the plain paths give.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "surface/greedy_band.h"
#include "surface/surface_builder.h"

namespace tessaly {
namespace {

// An outline round (cx, cy) whose radius wobbles with the angle, traced from a turned start
// point in either direction, each point nudged by up to `jitter` pixels.
std::vector<ContourPoint> Blob(std::mt19937& random, double cx, double cy, double radius, int n,
                               bool clockwise, int jitter) {
    std::uniform_int_distribution<int> nudge(-jitter, jitter);
    const double turn = std::uniform_real_distribution<double>(0, 2 * std::numbers::pi)(random);
    const double lobes = std::uniform_int_distribution<int>(2, 5)(random);
    std::vector<ContourPoint> points;
    for (int i = 0; i < n; ++i) {
        const double a = turn + (clockwise ? -1 : 1) * 2 * std::numbers::pi * i / n;
        const double r = radius * (1 + 0.15 * std::sin(lobes * a));
        points.push_back({static_cast<int32_t>(std::lround(cx + r * std::cos(a))) + nudge(random),
                          static_cast<int32_t>(std::lround(cy + r * std::sin(a))) + nudge(random),
                          0});
    }
    return points;
}

// A trunk that forks into two branches, one of which later takes in a short side tube; untraced
// slices between traced ones; outlines of very different sizes and point counts (the small ones
// repeat points after rounding); slices turned and shifted by their adjustments; marker points.
CContourObject BranchingTubes(QmvVector& series) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> count(8, 160);
    std::bernoulli_distribution clockwise(0.2);
    CContourObject object;
    object.name = "fork";
    for (int s = 0; s < 64; ++s) {
        if (s == 9 || s == 10 || s == 33) continue;  // untraced slices
        auto& sections = object.SliceAt(s).sections;
        const double drift = 8 * std::sin(s * 0.2);
        if (s < 24) {
            sections[0].points =
                Blob(random, 200 + drift, 200, 60 + s, count(random), clockwise(random), 1);
        } else {
            const double spread = 3.0 * (s - 23);
            sections[0].points =
                Blob(random, 170 - spread, 200 + drift, 35, count(random), clockwise(random), 1);
            if (s < 58) {
                sections[1].points = Blob(random, 230 + spread, 200 - drift, 30 - (s - 24) / 2.0,
                                          count(random), clockwise(random), 1);
            }
        }
        if (s >= 40 && s <= 50) {
            sections[2].points =
                Blob(random, 250 + 3.0 * (s - 23), 250, 3 + (s % 4),
                     std::uniform_int_distribution<int>(3, 14)(random), clockwise(random), 0);
        }
        if (s % 7 == 0) sections[kMarkerSlot].points = {{150, 150, 2}, {260, 140, 3}};
        if (s % 5 == 0) {
            const float a = 0.02f * static_cast<float>(s % 3 - 1);
            series.AdjustmentFor(s).m = {
                std::cos(a), -std::sin(a), 3.0f, std::sin(a), std::cos(a), -2.0f, 0, 0, 1};
        }
    }
    object.slices[0].sections[0].endFlag = 1;
    object.slices[40].sections[2].endFlag = 1;
    object.slices[50].sections[2].endFlag = 2;
    object.slices[57].sections[1].endFlag = 2;
    object.slices[63].sections[0].endFlag = 2;
    return object;
}

// Outlines for the nearest-point search: on a coarse integer grid (repeated points, equal
// distances), off the grid, rounded circles of the sizes traced in practice, or runs of nine
// repeats of a grid point (the middle three of a run smooth to the very same point, so an A point
// nearest to them meets an exact tie); at one level each or scattered over a few.
enum class Shape { kGrid, kAnywhere, kCircle, kCircleAtLevels, kRuns };
constexpr int kRun = 9;

VertexRange AddOutline(std::mt19937& random, std::vector<Vec3f>& vertices, int n, Shape shape) {
    const auto first = static_cast<int32_t>(vertices.size());
    const float level = static_cast<float>(std::uniform_int_distribution<int>(0, 3)(random));
    std::uniform_int_distribution<int> grid(-4, 4);
    std::uniform_real_distribution<float> anywhere(-500, 500);
    const double radius = std::uniform_real_distribution<double>(2, 200)(random);
    Vec3f v;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        const Vec3f onCircle = {static_cast<float>(std::lround(radius * std::cos(a))), level,
                                static_cast<float>(std::lround(radius * std::sin(a)))};
        switch (shape) {
            case Shape::kGrid:
                v = {static_cast<float>(grid(random)), level, static_cast<float>(grid(random))};
                break;
            case Shape::kAnywhere:
                v = {anywhere(random), level, anywhere(random)};
                break;
            case Shape::kCircle:
                v = onCircle;
                break;
            case Shape::kCircleAtLevels:
                v = onCircle;
                v.y = static_cast<float>(grid(random));
                break;
            case Shape::kRuns:
                if (i % kRun == 0) {
                    v = {static_cast<float>(grid(random)), level, static_cast<float>(grid(random))};
                }
                break;
        }
        vertices.push_back(v);
    }
    return {first, static_cast<int32_t>(vertices.size()) - 1};
}

TEST(SurfaceFastPathsTest, SortedNearestSearchGivesTheExhaustiveMap) {
    std::mt19937 random(99);
    std::uniform_int_distribution<int> size(1, 300);
    std::uniform_int_distribution<int> shape(0, 4);
    int ties = 0;
    for (int round = 0; round < 500; ++round) {
        std::vector<Vec3f> vertices;
        const VertexRange a = AddOutline(random, vertices, size(random), Shape{shape(random)});
        const Shape shapeB = Shape{shape(random)};
        const VertexRange b = AddOutline(
            random, vertices,
            shapeB == Shape::kRuns ? kRun * (1 + size(random) / 20) : size(random), shapeB);
        const auto sorted = NearestPointMap(vertices, a, b, NearestSearch::kSorted);
        const auto exhaustive = NearestPointMap(vertices, a, b, NearestSearch::kExhaustive);
        ASSERT_EQ(sorted, exhaustive) << "round " << round;
        if (shapeB == Shape::kRuns) {
            for (int32_t j : exhaustive) ties += (j - b.first) % kRun == kRun / 2 - 1;
        }
    }
    EXPECT_GT(ties, 1000);
}

TEST(SurfaceFastPathsTest, BuildOfABranchingObjectMatchesThePlainPathsExactly) {
    QmvVector series;
    series.imageWidth = 500;
    series.imageHeight = 500;
    series.pixelSize = 0.7f;
    series.sliceSpacing = 3.0f;
    const CContourObject original = BranchingTubes(series);
    for (const int mode : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        CContourObject fast = original;
        CContourObject plain = original;
        RecordingMessages fastMessages;
        RecordingMessages plainMessages;
        SurfaceBuilder fastBuilder(fastMessages);
        SurfaceBuilder plainBuilder(plainMessages);
        plainBuilder.UseFastPaths(false);
        fastBuilder.Build(fast, series, mode);
        plainBuilder.Build(plain, series, mode);

        ASSERT_GT(fast.mesh.triangles.size(), 10000u);
        EXPECT_TRUE(fast.mesh.IndicesValid());
        EXPECT_EQ(fast.mesh.vertices, plain.mesh.vertices);
        ASSERT_EQ(fast.mesh.triangles.size(), plain.mesh.triangles.size());
        for (size_t k = 0; k < fast.mesh.triangles.size(); ++k) {
            ASSERT_EQ(fast.mesh.triangles[k], plain.mesh.triangles[k]) << "triangle " << k;
        }
        EXPECT_EQ(fast.mesh.normals, plain.mesh.normals);
        EXPECT_EQ(fast.mesh.markerTriangles, plain.mesh.markerTriangles);
        EXPECT_EQ(fast.mesh.bounds, plain.mesh.bounds);
        EXPECT_EQ(fastMessages.told, plainMessages.told);
    }
}

}  // namespace
}  // namespace tessaly
