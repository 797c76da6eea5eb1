/*
 * Checks that MeasureObject scales contours by the series' pixel size into per-contour perimeters
 * and areas plus a volume and a surface area, and that FormatVolumeReport writes them in two
 * layouts. Each slice with contours is as thick as the distance up to the next such slice, or step
 * times spacing if it is the last. Volume and side area are area and perimeter times that
 * thickness, and a capped contour (endFlag 1) adds its area to the surface once more.
 */
#include "surface/metrics.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// Corners run counter-clockwise in x-y unless reversed; the clockwise case shows that direction
// leaves area unchanged.
std::vector<ContourPoint> Square(int x, int y, int side, bool clockwise = false) {
    std::vector<ContourPoint> points = {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    if (clockwise) std::reverse(points.begin(), points.end());
    return points;
}

class MetricsTest : public ::testing::Test {
  protected:
    // At 0.5 per pixel a side of 10 pixels measures 5 model units, and a slice standing alone is 3
    // x 2.0 = 6 thick.
    MetricsTest() {
        series.pixelSize = 0.5f;
        series.sliceSpacing = 2.0f;
        series.sliceStep = 3;
    }
    QmvVector series;
    CContourObject object;
};

TEST_F(MetricsTest, SingleSliceUsesStepTimesSpacingAndAddsCappedAreas) {
    object.SliceAt(4).sections[0].points = Square(0, 0, 10);  // 5 x 5 model units
    object.slices[4].sections[0].endFlag = 1;
    object.slices[4].sections[2].points = Square(50, 50, 4);  // 2 x 2, not capped
    const VolumeReport report = MeasureObject(object, series);
    ASSERT_EQ(report.contours.size(), 2u);
    EXPECT_DOUBLE_EQ(report.contours[0].perimeter, 20);
    EXPECT_DOUBLE_EQ(report.contours[0].area, 25);
    // Contours are numbered from their section index plus one, so section 2 reports as contour 3.
    EXPECT_EQ(report.contours[1].contour, 3);
    const double thickness = 3 * 2.0;
    EXPECT_DOUBLE_EQ(report.volume, (25 + 4) * thickness);
    EXPECT_DOUBLE_EQ(report.surfaceArea, (20 + 8) * thickness + 25);
}

TEST_F(MetricsTest, GapsWidenTheSliceBelowAndDirectionDoesNotMatter) {
    object.SliceAt(1).sections[0].points = Square(0, 0, 10);
    object.SliceAt(5).sections[0].points = Square(0, 0, 10, /*clockwise=*/true);
    object.slices[3].sections[kMarkerSlot].points = {{1, 1, 3}};  // markers only: not a slice
    const VolumeReport report = MeasureObject(object, series);
    ASSERT_EQ(report.contours.size(), 2u);
    EXPECT_DOUBLE_EQ(report.contours[1].area, 25);
    // Slice 1 reaches up to slice 5 (4 x 2.0); slice 5 is the last (3 x 2.0).
    EXPECT_DOUBLE_EQ(report.volume, 25 * 8.0 + 25 * 6.0);
    EXPECT_DOUBLE_EQ(report.surfaceArea, 20 * 8.0 + 20 * 6.0);
}

TEST_F(MetricsTest, EmptyObjectMeasuresNothing) {
    object.SliceAt(3);
    const VolumeReport report = MeasureObject(object, series);
    EXPECT_TRUE(report.contours.empty());
    EXPECT_EQ(report.volume, 0);
    EXPECT_EQ(FormatVolumeReport(report, ReportLayout::kTable),
              "Slice\tsection\tperimeter\tarea\r\nVolume = \t0\tSurface Area = \t0\r\n\r\n");
}

TEST_F(MetricsTest, BothLayouts) {
    object.SliceAt(2).sections[0].points = Square(0, 0, 3);
    object.slices[2].sections[1].points = Square(10, 10, 2);
    object.SliceAt(3).sections[4].points = Square(0, 0, 3);
    // At a third per pixel, side 3 is 1 unit and side 2 is 2/3. Volume: (1 + 4/9) x 2 for slice 2
    // up to slice 3, plus 1 x 6 for the last slice, gives 8.88889. Surface: (4 + 8/3) x 2 + 4 x 6
    // gives 37.3333, with no caps added.
    series.pixelSize = 1.0f / 3;
    const VolumeReport report = MeasureObject(object, series);
    EXPECT_EQ(FormatVolumeReport(report, ReportLayout::kLabelled),
              "Slice depth = 2\r\n\r\n"
              "Contour # 1\r\nPerimeter Length = 4\r\nContour Area = 1\r\n\r\n\r\n"
              "Contour # 2\r\nPerimeter Length = 2.66667\r\nContour Area = 0.444444\r\n\r\n\r\n"
              "Slice depth = 3\r\n\r\n"
              "Contour # 5\r\nPerimeter Length = 4\r\nContour Area = 1\r\n\r\n\r\n"
              "Volume = 8.88889\r\nSurface Area = 37.3333\r\n\r\n");
    EXPECT_EQ(FormatVolumeReport(report, ReportLayout::kTable),
              "Slice\tsection\tperimeter\tarea\r\n"
              "2\t1\t4\t1\r\n2\t2\t2.66667\t0.444444\r\n3\t5\t4\t1\r\n"
              "Volume = \t8.88889\tSurface Area = \t37.3333\r\n\r\n");
    EXPECT_EQ(VolumeReportFileName("liver"), "liver_vol.txt");
}

}  // namespace
}  // namespace tessaly
