/*
 * Checks the contour section and slice types and the slice adjustment: default field values, the
 * integer centroid, the perimeter and signed doubled area of outlines, which slots decide whether
 * a slice is empty, and how an adjustment maps integer points with truncation and clamping.
 */
#include "contour/contour_types.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessaly {
namespace {

// Wraps a point list in an otherwise default section, so each case states only its points.
CContourSection Section(std::vector<ContourPoint> points) {
    CContourSection section;
    section.points = std::move(points);
    return section;
}

TEST(ContourSectionTest, NewSectionDefaults) {
    const CContourSection section;
    EXPECT_TRUE(section.Empty());
    EXPECT_EQ(section.firstVertex, -1);
    EXPECT_EQ(section.lastVertex, 0);
    EXPECT_EQ(section.pointCount, 0);
    EXPECT_EQ(section.endFlag, 0);
}

TEST(ContourSectionTest, CentroidIsIntegerMeanAndEmptyIsFarAway) {
    // With no points, the centroid is a fixed far-off point rather than a mean.
    EXPECT_EQ(Section({}).Centroid(), (IntPoint3{10000000, 1000000, 0}));
    // The x sum 6 and the y sum 4 over three points give 2 and 1 by integer division.
    EXPECT_EQ(Section({{0, 0}, {3, 0}, {3, 4}}).Centroid(), (IntPoint3{2, 1, 0}));
    // The x sum -7 over two points is -3.5, which becomes -3.
    EXPECT_EQ(Section({{-3, -3}, {-4, -4}}).Centroid(), (IntPoint3{-3, -3, 0}));  // toward zero
}

TEST(ContourSectionTest, PerimeterAndAreaOfSmallOutlines) {
    struct Case {
        std::vector<ContourPoint> points;
        double perimeter;
        int64_t absDoubledArea;
    };
    // The perimeter closes the outline back to its first point, so (0,0),(3,4) counts 5 twice. A
    // 10 by 10 square doubles to 200, and the 4 by 3 right triangle doubles to 12.
    const Case cases[] = {
        {{{5, 5}}, 0.0, 0},                                 // one point
        {{{0, 0}, {3, 4}}, 10.0, 0},                        // two points: there and back
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 40.0, 200},  // square
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 40.0, 200},  // the other way round
        {{{0, 0}, {4, 0}, {0, 3}}, 12.0, 12},               // 3-4-5 triangle
    };
    for (const Case& c : cases) {
        const CContourSection section = Section(c.points);
        EXPECT_DOUBLE_EQ(section.Perimeter(), c.perimeter);
        EXPECT_EQ(std::llabs(section.DoubledArea()), c.absDoubledArea);
    }
    // Opposite directions give opposite signs.
    EXPECT_EQ(Section({{0, 0}, {10, 0}, {10, 10}}).DoubledArea(),
              -Section({{0, 0}, {10, 10}, {10, 0}}).DoubledArea());
}

TEST(ContourSectionTest, AreaOfAHugeOutlineDoesNotWrap) {
    const CContourSection section = Section({{0, 0}, {100000, 0}, {100000, 100000}, {0, 100000}});
    // The doubled area 2 x 100000 x 100000 is beyond the 32-bit range, so the sum must be kept in
    // 64 bits.
    EXPECT_EQ(std::llabs(section.DoubledArea()), 20000000000LL);
}

TEST(ContourSliceTest, EmptyLooksAtOutlineSlotsOnly) {
    CContourSlice slice;
    EXPECT_TRUE(slice.Empty());
    // The marker slot may hold points without making the slice non-empty.
    slice.sections[kMarkerSlot].points = {{1, 1, 4}};
    EXPECT_TRUE(slice.Empty());
    slice.sections[15].points = {{1, 1}};
    EXPECT_FALSE(slice.Empty());
    EXPECT_TRUE(slice.adjustment.IsIdentity());
}

TEST(SliceAdjustmentTest, ApplyTruncatesTowardZero) {
    SliceAdjustment a;
    // The matrix is row-major: x' = m[0]x + m[1]y + m[2] and y' = m[3]x + m[4]y + m[5], so (10,10)
    // gives 12.7 and 7.3.
    a.m = {1, 0, 2.7f, 0, 1, -2.7f, 0, 0, 1};
    int32_t x = 0;
    int32_t y = 0;
    a.Apply(10, 10, x, y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 7);
    a.Apply(-10, 1, x, y);
    EXPECT_EQ(x, -7);  // -7.3 truncates toward zero
    EXPECT_EQ(y, -1);  // -1.7
}

TEST(SliceAdjustmentTest, HugeValuesStayDefined) {
    SliceAdjustment a;
    a.m = {1e30f, 0, 0, 0, -1e30f, 0, 0, 0, 1};
    int32_t x = 0;
    int32_t y = 0;
    a.Apply(5, 5, x, y);
    // 5e30 and -5e30 clamp to the int32 limits instead of overflowing, and NaN becomes 0.
    EXPECT_EQ(x, INT32_MAX);
    EXPECT_EQ(y, INT32_MIN);
    EXPECT_EQ(TruncateToInt(std::nan("")), 0);
}

}  // namespace
}  // namespace tessaly
