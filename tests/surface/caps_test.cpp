#include "surface/caps.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "contour/qmv_vector.h"

namespace tessaly {
namespace {

constexpr int kSlice = 3;
constexpr int kSlot = 2;

// A square traced in slot 2 of slice 3, behind another outline so that its first vertex is not 0.
// It stands on a corner: the tessellator sweeps a reversed polygon as its mirror image, and only a
// square symmetric under that mirror keeps its diagonal (an upright square gets the other one).
struct SquareCap {
    QmvVector series;
    CContourObject object;

    explicit SquareCap(uint8_t endFlag) {
        series.imageHeight = 100;
        object.SliceAt(kSlice).sections[0].points = {{50, 50, 0}, {60, 50, 0}, {55, 58, 0}};
        CContourSection& square = object.SliceAt(kSlice).sections[kSlot];
        square.points = {{15, 10, 0}, {20, 15, 0}, {15, 20, 0}, {10, 15, 0}};
        square.endFlag = endFlag;
        object.BuildVertexList(series);
    }

    std::vector<SurfaceTriangle> Cap() {
        Tessellator tessellator;
        BuildCap(object, kSlice, kSlot, tessellator);
        return object.mesh.triangles;
    }
    ContourPoint PointOf(int32_t vertex) const {
        const CContourSection& square = object.slices[kSlice].sections[kSlot];
        return square.points.at(static_cast<size_t>(vertex - square.firstVertex));
    }
    // Turning sense of a triangle in the picture's pixel plane.
    int64_t Turn(const SurfaceTriangle& t) const {
        const ContourPoint a = PointOf(t.v[0]), b = PointOf(t.v[1]), c = PointOf(t.v[2]);
        return int64_t{b.x - a.x} * (c.y - a.y) - int64_t{c.x - a.x} * (b.y - a.y);
    }
};

std::array<int32_t, 3> Sorted(const SurfaceTriangle& t) {
    std::array<int32_t, 3> corners = {t.v[0], t.v[1], t.v[2]};
    std::sort(corners.begin(), corners.end());
    return corners;
}

TEST(CapsTest, StartAndEndCapsAreTheSameTrianglesFacingOppositeWays) {
    SquareCap bottom(1);
    SquareCap top(2);
    const std::vector<SurfaceTriangle> start = bottom.Cap();
    const std::vector<SurfaceTriangle> end = top.Cap();
    ASSERT_EQ(start.size(), 2u);
    ASSERT_EQ(end.size(), 2u);

    const int64_t stored = bottom.object.slices[kSlice].sections[kSlot].DoubledArea();
    std::vector<std::array<int32_t, 3>> startCorners, endCorners;
    for (const SurfaceTriangle& t : start) {
        EXPECT_EQ(t.kind, kBottomCap);
        EXPECT_EQ(t.code, kSlot);
        EXPECT_GT(bottom.Turn(t) * stored, 0) << "bottom cap must follow the stored order";
        startCorners.push_back(Sorted(t));
    }
    for (const SurfaceTriangle& t : end) {
        EXPECT_EQ(t.kind, kTopCap);
        EXPECT_EQ(t.code, kSlot);
        EXPECT_LT(top.Turn(t) * stored, 0) << "top cap must run against the stored order";
        endCorners.push_back(Sorted(t));
    }
    std::sort(startCorners.begin(), startCorners.end());
    std::sort(endCorners.begin(), endCorners.end());
    EXPECT_EQ(startCorners, endCorners);
    // The square's vertices follow the 3 of the triangle in slot 0.
    for (const auto& corners : startCorners) {
        for (int32_t v : corners) EXPECT_TRUE(v >= 3 && v <= 6) << v;
    }
}

TEST(CapsTest, OnlyAStartOrEndWithRecordedVerticesGetsACap) {
    for (uint8_t flag : {0, 3, 255}) {
        SquareCap cap(flag);
        EXPECT_TRUE(cap.Cap().empty()) << int{flag};
    }
    SquareCap unbuilt(1);
    unbuilt.object.slices[kSlice].sections[kSlot].firstVertex = -1;
    EXPECT_TRUE(unbuilt.Cap().empty());
    SquareCap stale(1);
    stale.object.mesh.vertices.resize(5);
    EXPECT_TRUE(stale.Cap().empty());

    SquareCap outside(1);
    Tessellator tessellator;
    BuildCap(outside.object, kSlice + 1, kSlot, tessellator);
    BuildCap(outside.object, kSlice, kContourSlots, tessellator);
    BuildCap(outside.object, kSlice, 1, tessellator);  // an empty slot
    EXPECT_TRUE(outside.object.mesh.triangles.empty());
}

}  // namespace
}  // namespace tessaly
