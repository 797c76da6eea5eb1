#include "digitize/point_picking.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(PointPickingTest, PickLimitsAreStrict) {
    CContourSlice slice;
    slice.sections[0].points = {{10, 0, 0}};
    struct Case {
        int x, y;
        int64_t limit;
        bool found;
    };
    const Case cases[] = {
        {10, 10, kDragPickLimit, false},  // 100
        {10, 9, kDragPickLimit, true},    // 81
        {15, 3, kEraseLimit, true},       // 34 (35 is no sum of two squares)
        {16, 0, kEraseLimit, false},      // 36
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PickNearestPoint(slice, 0, c.x, c.y, c.limit).Found(), c.found)
            << c.x << "," << c.y;
    }
}

TEST(PointPickingTest, EqualDistancesKeepTheFirstPointCurrentSectionBeforeMarkers) {
    CContourSlice slice;
    slice.sections[3].points = {{0, 0, 0}, {4, 0, 0}, {2, 2, 0}};
    slice.sections[16].points = {{2, -2, 5}};
    // From (2, 0) the four points all lie at 4: the first of the current section wins.
    PickedPoint pick = PickNearestPoint(slice, 3, 2, 0, kDragPickLimit);
    EXPECT_EQ(pick.section, 3);
    EXPECT_EQ(pick.index, 0);
    EXPECT_EQ(pick.distance, 4);
    // A marker strictly closer replaces the candidate.
    slice.sections[19].points = {{2, 1, 5}};
    pick = PickNearestPoint(slice, 3, 2, 0, kDragPickLimit);
    EXPECT_EQ(pick.section, 19);
    EXPECT_EQ(pick.index, 0);
    // Outline sections other than the current one are never searched.
    slice.sections[19].points.clear();
    EXPECT_EQ(PickNearestPoint(slice, 5, 0, 0, kDragPickLimit).section, 16);
}

TEST(PointPickingTest, InsertionProjectsOntoTheClosestSegmentWithinItsBox) {
    const std::vector<ContourPoint> square = {{0, 0, 7}, {20, 0, 7}, {20, 20, 7}, {0, 20, 7}};
    // Outside the box of the vertical edge x = 20.
    EXPECT_FALSE(FindPointInsertion(square, 22, 10).Found());
    // Horizontal edges have boxes of zero height: only clicks on their row count.
    EXPECT_FALSE(FindPointInsertion(square, 10, 1).Found());
    PointInsertion insertion = FindPointInsertion(square, 10, 0);
    ASSERT_TRUE(insertion.Found());
    EXPECT_EQ(insertion.after, 0);
    EXPECT_EQ(insertion.point, (ContourPoint{10, 0, 0}));
    insertion = FindPointInsertion(square, 20, 13);
    EXPECT_EQ(insertion.after, 1);
    // The closing edge (0, 20) -> (0, 0) is not a candidate.
    EXPECT_FALSE(FindPointInsertion(square, 0, 10).Found());
    // Degenerate segments are skipped.
    EXPECT_FALSE(FindPointInsertion({{3, 3, 0}, {3, 3, 0}}, 3, 3).Found());
}

TEST(PointPickingTest, InsertionLimitIsStrict) {
    // The line 3x - 4y = 0: a click lies |3x - 4y| / 5 away from it.
    const std::vector<ContourPoint> segment = {{0, 0, 0}, {40, 30, 0}};
    EXPECT_FALSE(FindPointInsertion(segment, 15, 5).Found());        // 5 away: d = 25
    const PointInsertion near = FindPointInsertion(segment, 16, 6);  // 4.8 away: d = 23.04
    ASSERT_TRUE(near.Found());
    EXPECT_EQ(near.distance, 23);
    // Projected 16.4 along the 50 long segment: (13.12, 9.84), rounded.
    EXPECT_EQ(near.point, (ContourPoint{13, 10, 0}));
}

TEST(PointPickingTest, RectangleEraseKeepsRightAndBottomEdges) {
    std::vector<ContourPoint> points = {{5, 5, 0}, {10, 5, 0}, {5, 10, 0},
                                        {9, 9, 0}, {4, 7, 0},  {7, 4, 0}};
    EXPECT_EQ(ErasePointsInRectangle(points, 5, 5, 10, 10), 2u);
    EXPECT_EQ(points, (std::vector<ContourPoint>{{10, 5, 0}, {5, 10, 0}, {4, 7, 0}, {7, 4, 0}}));
}

}  // namespace
}  // namespace tessaly
