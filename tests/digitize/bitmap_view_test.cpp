/*
 * Tests for the bitmap view's editing tools on a loaded slice picture: straight and smooth line
 * drawing, dragging, inserting and erasing points and markers, the magic wand, the parameters
 * dialog, and painting of outlines, markers and neighbour slice outlines. The fixture loads a
 * blank 200 x 100 picture and sizes the view to 100 x 80. Click and Drag send mouse sequences,
 * Trace stores points into object 0's slice 0, and SectionPoints reads them back. Stored points
 * are image pixels plus a third value. Screen positions are divided by the zoom, so at zoom 2,
 * (25, 25) is image (12, 12). The final test checks slice numbering on sample data from the source
 * tree.
 */
#include "digitize/bitmap_view.h"

#include <gtest/gtest.h>

#include "digitize/text_picture.h"
#include "digitize/view_command_ids.h"
#include "document/document_test_support.h"
#include "document/scripted_user_interface.h"
#include "document/tessaly_doc.h"
#include "test_support.h"

namespace tessaly {
namespace {

using Points = std::vector<ContourPoint>;

class BitmapViewTest : public ::testing::Test {
  protected:
    BitmapViewTest() {
        doc.activeSet = ActiveSet::kContours;
        // The picture is loaded before OnSize, so the view is sized against a real picture.
        UsePicture(testing::TextPicture(200, 100, testing::kPaper));
        view.OnSize(100, 80);
    }

    // sliceImageLoaded is set here rather than assumed, because tests turn it off to check that a
    // stale picture is neither painted nor traced. RecomputeScrollSizes follows so scrolling fits
    // the new picture.
    void UsePicture(const testing::TextPicture& picture) {
        testing::WriteFileText(dir / "slice.bmp", picture.Bmp());
        ASSERT_TRUE(doc.LoadSliceImage((dir / "slice.bmp").string()));
        doc.sliceImageLoaded = true;
        view.RecomputeScrollSizes();
    }

    // No move between press and release, which tools treat as a click.
    void Click(ScreenPoint client) {
        view.OnLButtonDown(client);
        view.OnLButtonUp(client);
    }
    // Press, the moves, release at the last move.
    void Drag(ScreenPoint from, const std::vector<ScreenPoint>& moves) {
        view.OnLButtonDown(from);
        for (ScreenPoint p : moves) view.OnMouseMove(p);
        // With no moves, the release falls where the press did.
        view.OnLButtonUp(moves.empty() ? from : moves.back());
    }

    CContourSlice& Slice(int object = 0, int slice = 0) {
        return doc.contours.objects.at(object).slices.at(slice);
    }
    Points& SectionPoints(int section, int object = 0) {
        return Slice(object).sections[section].points;
    }
    // An existing object 0 whose current section holds these points.
    void Trace(const Points& points, int section = 0) {
        doc.EnsureObject(0).SliceAt(0).sections[section].points = points;
    }

    testing::TempDir dir;
    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
    CTessalyBitmapView view{doc};
};

// At zoom 2, (101, 101) is image 50.5. AddPoint rounds it to 51, while DragPoint truncates the
// release to 50.
TEST_F(BitmapViewTest, AddPointRoundsWhereDragPointTruncates) {
    view.SetZoom(2.0f);
    view.OnCommand(command::kStraightLines);
    Click({101, 101});
    EXPECT_EQ(SectionPoints(0), (Points{{51, 51, 2}}));

    view.OnCommand(command::kDragPoint);
    Click({101, 101});  // picks (51, 51) from image (50, 50), and lets it go there
    EXPECT_EQ(SectionPoints(0), (Points{{50, 50, 2}}));
}

// The new object takes index 1 from objectIndex and its name from objectBarName. Its surfacingMode
// is 2, the same as object 0's. It has five slice records, because SliceAt(4) gave object 0 five.
TEST_F(BitmapViewTest, FirstPointCreatesTheObjectNamedFromTheObjectBar) {
    doc.EnsureObject(0).surfacingMode = 2;
    doc.EnsureObject(0).SliceAt(4);
    doc.objectIndex = 1;
    doc.sliceIndex = 2;
    view.objectBarName = [] { return std::string("kidney"); };
    view.AddPoint(10, 20);
    ASSERT_EQ(doc.contours.ObjectCount(), 2);
    const CContourObject& object = doc.contours.objects[1];
    EXPECT_EQ(object.name, "kidney");
    EXPECT_EQ(object.surfacingMode, 2);
    EXPECT_EQ(object.SliceCount(), 5);  // a record for every slice of the series
    EXPECT_EQ(object.slices[2].sections[0].points, (Points{{10, 20, 2}}));
    EXPECT_TRUE(object.modified);
    ASSERT_EQ(doc.model.ObjectCount(), 2);
    EXPECT_EQ(doc.model.ObjectAt(1).Name(), "kidney");
    EXPECT_EQ(doc.model.ObjectAt(1).needsRebuild, 1);
    EXPECT_EQ(ui.frame, (std::vector<std::string>{"object range 1..3", "refill object bar"}));

    // A point equal to the last one is not added again.
    view.AddPoint(10, 20);  // the same point again
    EXPECT_EQ(object.slices[2].sections[0].points.size(), 1u);

    // An objectIndex beyond the object count is reported and creates nothing.
    doc.objectIndex = 5;
    view.AddPoint(1, 1);
    EXPECT_EQ(ui.told, std::vector<std::string>{"Something wrong, m_iObject has become too large"});
    EXPECT_EQ(doc.contours.ObjectCount(), 2);
}

// lineMode becomes 2 with the pencil cursor. Pressing draws a rubber line from the last point, and
// each move erases it by drawing it again.
TEST_F(BitmapViewTest, StraightLinesAddTheDragEndAndDrawAnInvertedRubberLine) {
    view.OnCommand(command::kStraightLines);
    EXPECT_EQ(view.lineMode, 2);
    EXPECT_EQ(view.Cursor(), kPencilCursor);
    Click({10, 10});  // an empty section: exactly one point
    EXPECT_EQ(SectionPoints(0), (Points{{10, 10, 2}}));
    view.TakeFeedback();

    view.OnLButtonDown({30, 10});
    EXPECT_EQ(view.TakeFeedback().All<DrawLine>(),
              (std::vector<DrawLine>{{{10, 10}, {30, 10}, kRubberLinePen}}));
    view.OnMouseMove({30, 20});
    EXPECT_EQ(view.TakeFeedback().All<DrawLine>(),
              (std::vector<DrawLine>{{{10, 10}, {30, 10}, kRubberLinePen},
                                     {{10, 10}, {30, 20}, kRubberLinePen}}));
    // The stored point is the last rubber line's end (30, 20), not the release (31, 21); LastPoint
    // records the release.
    view.OnLButtonUp({31, 21});  // the point goes where the drag ended
    const DrawList release = view.TakeFeedback();
    EXPECT_EQ(release.All<DrawLine>(),
              (std::vector<DrawLine>{{{10, 10}, {30, 20}, kRubberLinePen}}));
    EXPECT_EQ(release.All<DrawPolyline>().size(), 1u);  // the outline drawn again
    EXPECT_EQ(SectionPoints(0), (Points{{10, 10, 2}, {30, 20, 2}}));
    EXPECT_EQ(view.LastPoint(), (ScreenPoint{31, 21}));
}

// At density 35 the press adds (0, 0), then every 16th of the 32 moves adds a point: x = 16 and x
// = 32.
TEST_F(BitmapViewTest, SmoothLinesAddAPointEveryFewDragEventsByDensity) {
    view.OnCommand(command::kSmoothLines);
    std::vector<ScreenPoint> moves;
    for (int i = 1; i <= 32; ++i) moves.push_back({i, 0});
    Drag({0, 0}, moves);
    // Density 35: every 16th drag event.
    EXPECT_EQ(SectionPoints(0), (Points{{0, 0, 2}, {16, 0, 2}, {32, 0, 2}}));

    // At density 50 every event adds a point: the press plus three moves makes four.
    view.pointDensity = 50;  // every event
    doc.sectionIndex = 1;
    Drag({0, 5}, {{1, 5}, {2, 5}, {3, 5}});
    EXPECT_EQ(SectionPoints(1).size(), 4u);
}

// The press at (21, 12) picks (20, 10), point 1, and sectionPointCount holds that index. Rubber
// lines run to both neighbours. Each move erases the two lines and draws two new ones.
TEST_F(BitmapViewTest, DragPointMovesAPointWithRubberLinesToItsNeighbours) {
    Trace({{10, 10, 0}, {20, 10, 0}, {30, 10, 0}});
    view.OnCommand(command::kDragPoint);
    EXPECT_EQ(view.Cursor(), kDragPointCursor);
    view.OnLButtonDown({21, 12});
    EXPECT_EQ(doc.sectionPointCount, 1);
    EXPECT_EQ(view.TakeFeedback().All<DrawLine>(),
              (std::vector<DrawLine>{{{10, 10}, {21, 12}, kRubberLinePen},
                                     {{21, 12}, {30, 10}, kRubberLinePen}}));
    view.OnMouseMove({25, 30});
    EXPECT_EQ(view.TakeFeedback().All<DrawLine>(),
              (std::vector<DrawLine>{{{10, 10}, {21, 12}, kRubberLinePen},
                                     {{21, 12}, {30, 10}, kRubberLinePen},
                                     {{10, 10}, {25, 30}, kRubberLinePen},
                                     {{25, 30}, {30, 10}, kRubberLinePen}}));
    // The release position itself is stored here, unlike in straight lines. The point moves to
    // (25, 31) and a repaint is requested.
    view.OnLButtonUp({25, 31});
    EXPECT_EQ(view.TakeFeedback().All<DrawLine>().size(), 2u);  // the last lines erased
    EXPECT_EQ(SectionPoints(0), (Points{{10, 10, 0}, {25, 31, 0}, {30, 10, 0}}));
    EXPECT_TRUE(view.TakeRepaintRequest());

    Click({60, 60});  // nothing within reach: nothing moves, nothing drawn
    EXPECT_TRUE(view.TakeFeedback().Empty());
    EXPECT_EQ(SectionPoints(0)[1], (ContourPoint{25, 31, 0}));
}

// The marker (10, 10) with third value 4 appears at zoom 2 as a circle at screen (20, 20) with
// radius 8. The press at image (12, 12) picks it, and LastPoint snaps to the marker's screen
// position.
TEST_F(BitmapViewTest, DragPointMovesAMarkerShowingItsCircle) {
    Trace({{50, 50, 0}});
    SectionPoints(kMarkerSlot) = {{10, 10, 4}};
    view.SetZoom(2.0f);
    view.OnCommand(command::kDragPoint);
    view.OnLButtonDown({25, 25});  // image (12, 12)
    EXPECT_EQ(view.TakeFeedback().All<DrawCircle>(),
              (std::vector<DrawCircle>{{{20, 20}, 8, kRubberCirclePen, false}}));
    EXPECT_EQ(view.LastPoint(), (ScreenPoint{20, 20}));
    view.OnMouseMove({40, 44});
    EXPECT_EQ(view.TakeFeedback().All<DrawCircle>(),
              (std::vector<DrawCircle>{{{20, 20}, 8, kRubberCirclePen, false},
                                       {{40, 44}, 8, kRubberCirclePen, false}}));
    // Release (41, 45) divided by zoom 2 truncates to (20, 22); the marker keeps its radius 4.
    view.OnLButtonUp({41, 45});
    EXPECT_EQ(SectionPoints(kMarkerSlot), (Points{{20, 22, 4}}));
}

// (22, 8) misses every segment's box, so nothing is inserted. (20, 8) lies on (20, 0)-(20, 20) and
// goes between those two points.
TEST_F(BitmapViewTest, InsertPutsAPointIntoTheNearestSegment) {
    Trace({{0, 0, 0}, {20, 0, 0}, {20, 20, 0}});
    view.OnCommand(command::kInsertPoint);
    Click({22, 8});  // outside every box
    EXPECT_EQ(SectionPoints(0).size(), 3u);
    Click({20, 8});
    EXPECT_EQ(SectionPoints(0), (Points{{0, 0, 0}, {20, 0, 0}, {20, 8, 0}, {20, 20, 0}}));
    EXPECT_TRUE(doc.contours.objects[0].modified);
}

// Clicking erases the marker at (40, 40) from 34 squared pixels away, then (20, 10) from the
// section. Each rubber rectangle is drawn twice, once to show it and once to erase it. A rectangle
// erases only strictly inside section points, and never markers.
TEST_F(BitmapViewTest, EraseByClickReachesMarkersAndByRectangleOnlyTheSection) {
    Trace({{10, 10, 0}, {20, 10, 0}, {30, 10, 0}, {20, 20, 0}});
    SectionPoints(kMarkerSlot) = {{40, 40, 2}};
    view.OnCommand(command::kErasePoint);
    Click({45, 43});  // 25 + 9 = 34 from the marker
    EXPECT_TRUE(SectionPoints(kMarkerSlot).empty());
    Click({21, 11});
    EXPECT_EQ(SectionPoints(0), (Points{{10, 10, 0}, {30, 10, 0}, {20, 20, 0}}));

    SectionPoints(kMarkerSlot) = {{15, 15, 2}};
    view.TakeFeedback();
    Drag({5, 5}, {{20, 15}, {30, 20}});
    const std::vector<DrawRectangle> rubber = view.TakeFeedback().All<DrawRectangle>();
    EXPECT_EQ(rubber, (std::vector<DrawRectangle>{{{5, 5}, {20, 15}, kRubberLinePen},
                                                  {{5, 5}, {20, 15}, kRubberLinePen},
                                                  {{5, 5}, {30, 20}, kRubberLinePen},
                                                  {{5, 5}, {30, 20}, kRubberLinePen}}));
    // (30, 10) on the right edge and (20, 20) on the bottom edge stay; the marker too.
    EXPECT_EQ(SectionPoints(0), (Points{{30, 10, 0}, {20, 20, 0}}));
    EXPECT_EQ(SectionPoints(kMarkerSlot).size(), 1u);
    // The dragged-rectangle state is cleared once the release has erased.
    EXPECT_FALSE(view.rectangleDragged);
}

// The drag runs up and left, so the corners come in swapped: (41, 41) / 2 = 20 and (19, 19) / 2 =
// 9. (10, 10) and (19, 19) go; (20, 20) lies on the open edge and stays.
TEST_F(BitmapViewTest, EraseRectangleIsTakenInImagePixelsAtTheZoom) {
    Trace({{10, 10, 0}, {19, 19, 0}, {20, 20, 0}});
    view.SetZoom(2.0f);
    view.OnCommand(command::kErasePoint);
    Drag({41, 41}, {{20, 20}, {19, 19}});  // image 9 .. 20, right and bottom open
    EXPECT_EQ(SectionPoints(0), (Points{{20, 20, 0}}));
}

// Holding Ctrl switches to Drag Point, and a repeated key down does not lose the tool to return
// to. Key up restores Smooth Lines, with its cursor and checked state.
TEST_F(BitmapViewTest, CtrlSwitchesToDragPointAndBack) {
    view.OnCommand(command::kSmoothLines);
    view.OnKeyDown(ViewKey::kControl);
    EXPECT_TRUE(view.ActiveTool().IsKind(bitmap_tool::kDragPoint));
    EXPECT_EQ(view.Cursor(), kDragPointCursor);
    view.OnKeyDown(ViewKey::kControl);  // key repeat
    view.OnKeyUp(ViewKey::kControl);
    EXPECT_TRUE(view.ActiveTool().IsKind(bitmap_tool::kSmoothLines));
    EXPECT_EQ(view.Cursor(), kPencilCursor);
    EXPECT_EQ(view.QueryCommand(command::kSmoothLines), (CommandState{true, true}));
    EXPECT_EQ(view.QueryCommand(command::kDragPoint), (CommandState{true, false}));
}

// Backspace removes the last point in straight-line mode too.
TEST_F(BitmapViewTest, BackspaceWorksInEveryLineMode) {
    Trace({{1, 1, 0}, {2, 2, 0}});
    view.OnCommand(command::kStraightLines);
    view.OnKeyDown(ViewKey::kBackspace);
    EXPECT_EQ(SectionPoints(0), (Points{{1, 1, 0}}));
}

// The block covers image columns 3-6 and rows 2-4. Right-clicking opens the parameters dialog,
// which takes density 1 from the queue. Clicking image (4, 3) at zoom 2 replaces the section with
// the block's border, walked from (3, 2) round to (3, 3).
TEST_F(BitmapViewTest, WandReplacesTheSectionWithTheRegionBorder) {
    UsePicture(
        testing::TextPicture({"............", "............", "...####.....", "...####.....",
                              "...####.....", "............", "............", "............"}));
    Trace({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}});
    ui.QueueBitmapViewParameters(BitmapViewParameters{70, 100, 1, 50, 2});  // density 1
    view.OnRButtonDown({0, 0});
    view.SetZoom(2.0f);
    view.OnCommand(command::kAutoContour);
    EXPECT_EQ(view.Cursor(), kWandCursor);
    view.TakeFeedback();
    int progress = 0;
    view.regionProgress = [&] { ++progress; };
    Click({9, 7});  // image (4, 3)
    EXPECT_EQ(SectionPoints(0), (Points{{3, 2, 2},
                                        {4, 2, 2},
                                        {5, 2, 2},
                                        {6, 2, 2},
                                        {6, 3, 2},
                                        {6, 4, 2},
                                        {5, 4, 2},
                                        {4, 4, 2},
                                        {3, 4, 2},
                                        {3, 3, 2}}));
    // The region was painted in the section's colour, row by row, 2 x 2 screen pixels a pixel.
    const std::vector<DrawPixels> painted = view.TakeFeedback().All<DrawPixels>();
    // The 4 x 3 block is 12 pixels, each painted as 2 x 2 screen pixels, so 48 in total. The runs
    // lie within x 6..14 and y 4..8. The progress callback fires once per painted run.
    ASSERT_FALSE(painted.empty());
    int area = 0;
    for (const DrawPixels& run : painted) {
        EXPECT_EQ(run.colour, (RgbPixel{0, 255, 0}));
        EXPECT_EQ(run.area.height, 2);
        EXPECT_GE(run.area.x, 6);
        EXPECT_LE(run.area.x + run.area.width, 14);
        EXPECT_GE(run.area.y, 4);
        EXPECT_LE(run.area.y, 8);
        area += run.area.width * run.area.height;
    }
    EXPECT_EQ(area, 12 * 4);
    EXPECT_EQ(progress, static_cast<int>(painted.size()));
    EXPECT_TRUE(view.TakeRepaintRequest());
}

// At zoom 1, a click at x = 10 falls past the last column, 9, and leaves the section alone.
TEST_F(BitmapViewTest, WandOutsideThePictureOrOnALineLeavesOrEmptiesTheSection) {
    UsePicture(testing::TextPicture(
        {"..........", "..........", "..........", "##########", "..........", ".........."}));
    Trace({{1, 1, 0}, {2, 2, 0}});
    view.OnCommand(command::kAutoContour);
    view.ScrollTo({0, 0});
    Click({10, 2});  // beyond the picture's width
    EXPECT_EQ(SectionPoints(0).size(), 2u);
    doc.sliceImageLoaded = false;  // a stale picture is never traced
    Click({4, 3});
    EXPECT_EQ(SectionPoints(0).size(), 2u);
    doc.sliceImageLoaded = true;
    Click({4, 3});  // a one pixel high run cannot be walked round: the section is emptied
    EXPECT_TRUE(SectionPoints(0).empty());
}

// Cancel leaves the values as they were; the dialog still showed sensitivity 70, density 35 and
// marker radius 6. The second answer's first, third and fifth fields become the sensitivity, the
// density and the marker radius, which is held to 20.
TEST_F(BitmapViewTest, ParametersDialogShowsAndStoresTheValues) {
    doc.contours.markerRadius = 6;
    ui.QueueBitmapViewParameters(std::nullopt);  // Cancel
    ui.QueueBitmapViewParameters(BitmapViewParameters{40, 100, 10, 50, 30});
    view.OnRButtonDown({5, 5});
    EXPECT_EQ(view.wandSensitivity, 70);
    ASSERT_EQ(ui.parameterDialogsShown.size(), 1u);
    EXPECT_EQ(ui.parameterDialogsShown[0].sensitivity, 70);
    EXPECT_EQ(ui.parameterDialogsShown[0].density, 35);
    EXPECT_EQ(ui.parameterDialogsShown[0].markerRadius, 6);
    view.OnRButtonDown({5, 5});
    EXPECT_EQ(view.wandSensitivity, 40);
    EXPECT_EQ(view.pointDensity, 10);
    EXPECT_EQ(doc.contours.markerRadius, 20);  // held to its slider
}

// At zoom 2, the click (40, 60) places a radius 5 marker at image (20, 30); a second click on the
// same spot adds none. Placing markers leaves sectionIndex at 0 and section 0 empty.
TEST_F(BitmapViewTest, MarkersKeepTheRadiusTheyWerePlacedWith) {
    doc.contours.markerRadius = 5;
    view.OnCommand(command::kPlaceMarkers);
    EXPECT_EQ(view.Cursor(), kMarkerCursor);
    view.SetZoom(2.0f);
    Click({40, 60});
    Click({40, 60});  // the same spot: one marker
    EXPECT_EQ(doc.sectionIndex, 0);
    ui.QueueBitmapViewParameters(BitmapViewParameters{70, 100, 35, 50, 10});
    view.EditParameters();
    // (81, 41) / 2 rounds to (41, 21) and takes the new radius 10. The earlier marker keeps radius
    // 5. Paint scales both circles by the zoom: radii 10 and 20.
    Click({81, 41});
    EXPECT_EQ(SectionPoints(kMarkerSlot), (Points{{20, 30, 5}, {41, 21, 10}}));
    EXPECT_TRUE(SectionPoints(0).empty());
    const DrawPen pen{{0, 255, 0}, 1, RasterOp::kCopy};
    EXPECT_EQ(view.Paint().All<DrawCircle>(),
              (std::vector<DrawCircle>{{{40, 60}, 10, pen, false}, {{82, 42}, 20, pen, false}}));
}

// At zoom 0.5 the picture is drawn 100 x 50 on a black background, and points truncate: (5, 5)
// becomes (2, 2). Section 0 is green and section 3 orange. The single point in section 9 draws no
// polyline.
TEST_F(BitmapViewTest, PaintDrawsPictureAndOutlinesInSectionColours) {
    Trace({{1, 1, 0}, {5, 1, 0}, {5, 5, 0}}, 0);
    Trace({{10, 10, 0}, {12, 12, 0}}, 3);
    Trace({{7, 7, 0}}, 9);
    doc.sectionIndex = 3;
    view.SetZoom(0.5f);
    const DrawList paint = view.Paint();
    ASSERT_GE(paint.Size(), 2u);
    EXPECT_EQ(paint.All<DrawBackground>(), (std::vector<DrawBackground>{{{0, 0, 0}}}));
    EXPECT_EQ(paint.All<DrawPicture>(),
              (std::vector<DrawPicture>{{&doc.sliceImage, {0, 0, 100, 50}}}));
    const DrawPen green{{0, 255, 0}, 1, RasterOp::kCopy};
    const DrawPen orange{{255, 128, 0}, 1, RasterOp::kCopy};
    EXPECT_EQ(
        paint.All<DrawPolyline>(),
        (std::vector<DrawPolyline>{{{{0, 0}, {2, 0}, {2, 2}}, green}, {{{5, 5}, {6, 6}}, orange}}));
    // Only the current section's points get their dots; a lone point elsewhere draws nothing.
    EXPECT_EQ(paint.All<DrawCircle>(),
              (std::vector<DrawCircle>{{{5, 5}, 2, orange, true}, {{6, 6}, 2, orange, true}}));

    // Hiding contours drops the outlines, and an unloaded picture is not painted.
    view.contoursVisible = false;
    EXPECT_TRUE(view.Paint().All<DrawPolyline>().empty());
    doc.sliceImageLoaded = false;
    EXPECT_TRUE(view.Paint().All<DrawPicture>().empty());
}

// The nearest slice is judged by whether any section is traced, and section 2 of that slice is
// drawn. From slice 4, next skips untraced slice 5 and reaches slice 6. Previous stops at slice 3.
// From slice 3, previous skips empty slice 2 and draws slice 1.
TEST_F(BitmapViewTest, NeighbourOutlineComesFromTheNearestTracedSlice) {
    CContourObject& object = doc.EnsureObject(0);
    object.SliceAt(1).sections[2].points = {{1, 1, 0}, {2, 2, 0}};
    object.SliceAt(3).sections[0].points = {{9, 9, 0}};  // traced, but not in section 3
    object.SliceAt(6).sections[2].points = {{6, 6, 0}, {7, 7, 0}};
    doc.sliceIndex = 4;
    doc.sectionIndex = 2;
    EXPECT_TRUE(view.Paint().All<DrawPolyline>().empty());  // both options off

    const DrawPen darkBlue{{0, 0, 127}, 1, RasterOp::kCopy};
    doc.contours.showNextSlice = true;
    EXPECT_EQ(view.Paint().All<DrawPolyline>(),
              (std::vector<DrawPolyline>{{{{6, 6}, {7, 7}}, darkBlue}}));
    doc.contours.showPreviousSlice = true;  // wins over next; slice 3 is nearest but empty here
    EXPECT_TRUE(view.Paint().All<DrawPolyline>().empty());
    doc.sliceIndex = 3;
    EXPECT_EQ(view.Paint().All<DrawPolyline>(),
              (std::vector<DrawPolyline>{{{{1, 1}, {2, 2}}, darkBlue}}));
}

// Section 11 gives the same orange the paint test shows for section 3.
TEST(SectionColourTest, ColoursRepeatAfterEightAndMarkersAreGreen) {
    EXPECT_EQ(CTessalyBitmapView::SectionColour(6), (RgbPixel{196, 0, 196}));
    EXPECT_EQ(CTessalyBitmapView::SectionColour(11), (RgbPixel{255, 128, 0}));
    EXPECT_EQ(CTessalyBitmapView::SectionColour(17), (RgbPixel{0, 255, 0}));
    EXPECT_EQ(CTessalyBitmapView::NeighbourColour(3), (RgbPixel{127, 0, 0}));
    EXPECT_EQ(CTessalyBitmapView::NeighbourColour(15), (RgbPixel{0, 52, 52}));
    EXPECT_EQ(CTessalyBitmapView::NeighbourColour(19), (RgbPixel{0, 127, 0}));
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// Slice records are kept by slice number; a series whose pictures start at 1 shows on its first
// slice what was traced on slice number 1.
TEST(BitmapViewSliceNumbersTest, ASeriesStartingAtOneShowsAndEditsItsOwnSlices) {
    // The sample series starts at picture 1, and sliceIndex 0 maps to slices[1]: the painted
    // outline has 36 points, and the added point lands in slices[1], section 3.
    ScriptedUserInterface ui;
    CTessalyDoc doc(ui);
    const auto sample = testing::SourceDir() / "data" / "sample";
    ui.QueueSliceDialog(SliceDialogResult::kCancel);
    doc.ResumeFiles({(sample / "vessel.xdv").string()}, false);
    ASSERT_EQ(doc.contours.firstImageNumber, 1);
    ASSERT_EQ(doc.sliceIndex, 0);
    CTessalyBitmapView view(doc);
    const DrawList drawn = view.Paint();
    ASSERT_FALSE(drawn.All<DrawPolyline>().empty());
    EXPECT_EQ(drawn.All<DrawPolyline>().front().points.size(), 36u);  // slice 1's outline

    doc.sectionIndex = 3;
    view.AddPoint(10, 20);
    EXPECT_EQ(doc.contours.objects[0].slices[1].sections[3].points.size(), 1u);
    EXPECT_TRUE(doc.contours.objects[0].slices[0].sections[3].points.empty());
}

}  // namespace
}  // namespace tessaly
