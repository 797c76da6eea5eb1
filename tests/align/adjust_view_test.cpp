/*
 * Tests the adjust view of a slice series, driven through commands, mouse drags, zoom, scrolling,
 * slice jumps and painting as the window would drive it. Each test traces square outlines into
 * objects on a document with a scripted user interface. It then checks the slice matrices in the
 * contour map and in each object's slices, the flags that mark a change, the pivot, the cursor and
 * the draw list. The fixture sizes the view to 400 x 300 over a 640 x 480 picture before every
 * test.
 */
#include "align/adjust_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "align/adjust_commands.h"
#include "align/adjust_tools.h"
#include "contour/adjustment_file.h"
#include "document/command_ids.h"
#include "document/document_test_support.h"
#include "document/scripted_user_interface.h"
#include "document/tessaly_doc.h"
#include "test_support.h"

namespace tessaly {
namespace {

namespace cmd = command::adjust;
using Pixel = CTessalyAdjustView::Pixel;

// m[2] and m[5] hold the x and y offsets, as the move test reads them; every other entry keeps the
// value a default SliceAdjustment gives it.
SliceAdjustment Shift(float x, float y) {
    SliceAdjustment t;
    t.m[2] = x;
    t.m[5] = y;
    return t;
}

// A 640 x 480 series whose first object is traced on the slices given; the view is sized and
// updated as the window would do it, and every flag the view sets starts cleared.
class AdjustViewTest : public ::testing::Test {
  protected:
    // The update after sizing lets the view read the picture size, which puts the pivot at the
    // picture centre, (320, 240).
    void SetUp() override {
        doc.contours.imageWidth = 640;
        doc.contours.imageHeight = 480;
        view.OnSize(400, 300);
        view.OnUpdate();
    }

    // Section 0 of the given slice gets a square outline of side n with its corner at (x, y), as
    // the paint test's expected points show.
    CContourObject& TraceSquare(int object, int slice, int x, int y, int n) {
        CContourObject& o = doc.EnsureObject(object);
        o.SliceAt(slice).sections[0].points = testing::SquareOutline(x, y, n);
        return o;
    }

    // Clears every mark an alignment change sets, so a test can see that its next step sets them
    // all again.
    void ClearFlags() {
        for (int i = 0; i < doc.contours.ObjectCount(); ++i) doc.SetObjectModified(i, false);
        doc.model.SetNeedsRebuildAll(0);
        doc.sceneStale = false;
        doc.adjustmentsActive = false;
        doc.frameworkModified = false;
    }

    // Every alignment change must set these marks: adjustments active, scene stale, framework
    // modified, and needsRebuild 1 on each surface.
    void ExpectMarked() {
        EXPECT_TRUE(doc.adjustmentsActive);
        EXPECT_TRUE(doc.sceneStale);
        EXPECT_TRUE(doc.frameworkModified);
        for (int i = 0; i < doc.model.ObjectCount(); ++i) {
            EXPECT_EQ(doc.model.ObjectAt(i).needsRebuild, 1) << "surface " << i;
        }
    }

    // Press, drag through the points, release (client coordinates).
    void Drag(std::initializer_list<ScreenPoint> path) {
        // The first point is the press and each later point is a move. The release comes at the
        // last point, so a path of one point is a plain click.
        auto it = path.begin();
        view.OnLButtonDown(*it);
        for (++it; it != path.end(); ++it) view.OnMouseMove(*it);
        view.OnLButtonUp(*(path.end() - 1));
    }

    // The polylines of one colour in a full repaint.
    std::vector<DrawPolyline> Lines(RgbPixel colour) const {
        std::vector<DrawPolyline> found;
        // Paint builds a fresh draw list on each call; only the polylines whose pen colour matches
        // are kept.
        for (const DrawPolyline& line : view.Paint().All<DrawPolyline>()) {
            if (line.pen.colour == colour) found.push_back(line);
        }
        return found;
    }

    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
    CTessalyAdjustView view{doc};
};

TEST_F(AdjustViewTest, MoveXYAtZoomTwoFollowsTheMouseAndStoresTheMatrixEverywhere) {
    TraceSquare(0, 2, 100, 100, 20);
    TraceSquare(1, 2, 300, 300, 10);
    CContourObject& shortObject = TraceSquare(2, 0, 5, 5, 5);  // has no record of slice 2
    doc.sliceIndex = 2;
    // At zoom 2 a screen pixel is half a picture pixel, so the drag of 10 screen pixels each way
    // moves the slice by 5 picture pixels.
    view.SetZoom(2.0f);
    ClearFlags();

    ASSERT_TRUE(view.OnCommand(cmd::kMoveXY));
    EXPECT_EQ(view.Cursor(), kMoveCursor);
    // Two steps: the second must count from the first, not from the press.
    Drag({{100, 100}, {104, 106}, {110, 110}});

    const SliceAdjustment m = doc.contours.AdjustmentOf(2);
    // Screen y grows downward, so the downward part of the drag gives a negative y offset.
    EXPECT_FLOAT_EQ(m.m[2], 5.0f);
    EXPECT_FLOAT_EQ(m.m[5], -5.0f);
    EXPECT_EQ(Lines(CTessalyAdjustView::kCurrentSliceColour).at(0).points.at(0),
              (ScreenPoint{210, 210}));  // 5 picture pixels = 10 screen pixels each way
    EXPECT_EQ(view.AlignedPoint(2, {100, 100, 0}), (Pixel{105, 105}));

    // The current slice's matrix goes to slice 2 of every object that already has that slice;
    // object 2 ends at slice 0 and gains no slices.
    EXPECT_EQ(doc.contours.objects[0].slices[2].adjustment, m);
    EXPECT_EQ(doc.contours.objects[1].slices[2].adjustment, m);
    EXPECT_EQ(shortObject.SliceCount(), 1);  // not grown for the copy
    ExpectMarked();
    // The document counts as modified even though no object's own modified flag is set.
    EXPECT_TRUE(doc.IsModified());  // so that closing offers to save the alignment
    EXPECT_FALSE(doc.contours.objects[2].modified);
    EXPECT_EQ(view.Cursor(), kMoveCursor);
}

TEST_F(AdjustViewTest, QuarterTurnClockwiseOnScreenTurnsContoursClockwiseAboutThePivot) {
    TraceSquare(0, 0, 0, 0, 1);
    // The pivot starts at the centre of the 640 x 480 picture.
    ASSERT_EQ(view.Pivot(), (Pixel{320, 240}));
    view.OnCommand(cmd::kRotate);
    EXPECT_EQ(view.Cursor(), kPivotCursor);
    // From right of the pivot, through 45 degrees, to below it: a clockwise quarter on screen.
    Drag({{420, 240}, {391, 311}, {320, 340}});

    // After a clockwise quarter turn, the point 100 pixels right of the pivot lands 100 below it,
    // and the point 50 above lands 50 to its right. A tolerance of 1 allows for rounding.
    const Pixel right = view.AlignedPoint(0, {420, 240, 0});
    EXPECT_NEAR(right.x, 320, 1);
    EXPECT_NEAR(right.y, 340, 1);
    const Pixel above = view.AlignedPoint(0, {320, 190, 0});
    EXPECT_NEAR(above.x, 370, 1);
    EXPECT_NEAR(above.y, 240, 1);
    EXPECT_EQ(view.AlignedPoint(0, {320, 240, 0}), (Pixel{320, 240}));
    EXPECT_EQ(view.Pivot(), (Pixel{320, 240}));
}

TEST_F(AdjustViewTest, RotationIsIgnoredWithTheMouseOnThePivot) {
    TraceSquare(0, 0, 0, 0, 1);
    view.OnCommand(cmd::kRotate);
    // A press on the pivot itself gives no direction to measure an angle from, so the move leaves
    // the matrix at identity.
    view.OnLButtonDown({320, 240});
    view.OnMouseMove({400, 240});
    EXPECT_TRUE(doc.contours.AdjustmentOf(0).IsIdentity());
    EXPECT_EQ(view.LastPoint(), (ScreenPoint{320, 240}));  // not moved on either
}

TEST_F(AdjustViewTest, MovePivotFollowsTheMouseInPicturePixels) {
    view.SetZoom(2.0f);
    view.OnCommand(cmd::kMovePivot);
    // Each step is halved and rounded in turn: (21, -10) screen pixels gives (11, -5) picture
    // pixels, then (20, -20) gives (10, -10).
    Drag({{100, 100}, {121, 90}, {141, 70}});
    EXPECT_EQ(view.Pivot(), (Pixel{320 + 11 + 10, 240 - 5 - 10}));  // 21 / 2 + 0.5 -> 11
    // Moving the pivot stores no adjustment of any slice.
    EXPECT_TRUE(doc.contours.adjustments.empty());
}

TEST_F(AdjustViewTest, ResetGivesTheIdentityAndCentresThePivot) {
    TraceSquare(0, 1, 10, 10, 10);
    doc.sliceIndex = 1;
    view.OnCommand(cmd::kMovePivot);
    Drag({{0, 0}, {30, 40}});
    view.OnCommand(cmd::kMoveXY);
    Drag({{0, 0}, {7, 3}});
    ASSERT_FALSE(doc.contours.AdjustmentOf(1).IsIdentity());
    ASSERT_NE(view.Pivot(), (Pixel{320, 240}));
    ClearFlags();

    // Reset clears slice 1's matrix in both the map and the object, recentres the pivot, and marks
    // the change like any other alignment.
    view.OnCommand(cmd::kResetTransforms);
    EXPECT_TRUE(doc.contours.AdjustmentOf(1).IsIdentity());
    EXPECT_TRUE(doc.contours.objects[0].slices[1].adjustment.IsIdentity());
    EXPECT_EQ(view.Pivot(), (Pixel{320, 240}));
    ExpectMarked();
}

TEST_F(AdjustViewTest, UseLastAdjustmentCopiesTheNearestTracedLowerSlice) {
    TraceSquare(0, 1, 10, 10, 10);
    TraceSquare(0, 3, 10, 10, 10);  // slice 2 stays empty and is skipped
    // Slice 2 has an adjustment but no trace, so the copy passes over it and takes slice 1's
    // matrix.
    doc.contours.AdjustmentFor(1) = Shift(4, -7);
    doc.contours.AdjustmentFor(2) = Shift(99, 99);
    doc.sliceIndex = 3;

    view.OnCommand(cmd::kUseLastAdjustment);
    EXPECT_EQ(doc.contours.AdjustmentOf(3), doc.contours.AdjustmentOf(1));
    EXPECT_EQ(doc.contours.objects[0].slices[3].adjustment, Shift(4, -7));

    // On the first traced slice the matrix stays, yet the adjustment is marked.
    doc.sliceIndex = 1;
    ClearFlags();
    view.OnCommand(cmd::kUseLastAdjustment);
    EXPECT_EQ(doc.contours.AdjustmentOf(1), Shift(4, -7));
    ExpectMarked();
}

TEST_F(AdjustViewTest, PivotReturnsToTheCentreOnlyWhenThePictureSizeChanges) {
    view.SetPivot({10, 20});
    view.OnUpdate();
    EXPECT_EQ(view.Pivot(), (Pixel{10, 20}));
    // A new picture size of 801 x 601 recentres the pivot by integer halving, to (400, 300). It
    // also makes the scroll area the picture size, since the zoom is 1.
    doc.contours.imageWidth = 801;
    doc.contours.imageHeight = 601;
    view.OnUpdate();
    EXPECT_EQ(view.Pivot(), (Pixel{400, 300}));
    EXPECT_EQ(view.TotalSize(), (ScreenSize{801, 601}));

    CTessalyAdjustView fresh(doc);  // the first update always centres it
    fresh.OnUpdate();
    EXPECT_EQ(fresh.Pivot(), (Pixel{400, 300}));
}

TEST_F(AdjustViewTest, SliceJumpToAPictureOfAnotherSizeCentresThePivot) {
    testing::TempDir dir;
    testing::WriteTestBmp(dir / "s1.bmp", 640, 480);
    testing::WriteTestBmp(dir / "s2.bmp", 320, 200);
    doc.contours.SetImageName((dir / "s1.bmp").string(), "bmp");
    view.SetPivot({5, 5});
    // GoToSlice takes a one-based number: 2 selects slice index 1, whose 320 x 200 picture centres
    // the pivot at (160, 100).
    ASSERT_TRUE(view.GoToSlice(2));
    EXPECT_EQ(doc.sliceIndex, 1);
    EXPECT_EQ(view.Pivot(), (Pixel{160, 100}));
    EXPECT_FALSE(view.GoToSlice(0));  // before the first slice: nothing changes
    EXPECT_EQ(view.Pivot(), (Pixel{160, 100}));
}

TEST_F(AdjustViewTest, SliceTransformFromParametersIsStoredInTheMapAndEveryObject) {
    TraceSquare(0, 4, 10, 10, 10);
    TraceSquare(1, 4, 50, 50, 10);
    doc.sliceIndex = 4;
    ClearFlags();
    // The stored matrix must equal BuildSliceTransform of the same three values and the 640 x 480
    // picture size, in the map and in both objects.
    view.SetSliceTransform(0.5, 160, -320);
    const SliceAdjustment expected = BuildSliceTransform(0.5, 160, -320, 640, 480);
    EXPECT_EQ(doc.contours.AdjustmentOf(4), expected);
    EXPECT_EQ(doc.contours.objects[0].slices[4].adjustment, expected);
    EXPECT_EQ(doc.contours.objects[1].slices[4].adjustment, expected);
    ExpectMarked();
}

TEST_F(AdjustViewTest, PaintDrawsPivotAndThreeSlicesEachThroughItsOwnMatrix) {
    CContourObject& o = TraceSquare(0, 0, 10, 10, 10);  // previous (slice 1 is empty)
    TraceSquare(0, 2, 20, 20, 10);                      // current
    o.SliceAt(2).sections[19].points = {{50, 60, 4}};   // a marker of radius 4
    TraceSquare(0, 4, 30, 30, 10);                      // next (slice 3 is empty)
    // Slice 0's shift moves the previous slice's square from (10, 10) to (13, 12).
    doc.contours.AdjustmentFor(0) = Shift(3, -2);       // 3 right, 2 down
    doc.sliceIndex = 2;
    doc.sectionIndex = 0;
    view.SetZoom(2.0f);
    view.SetPivot({100, 50});

    const DrawList list = view.Paint();
    ASSERT_FALSE(list.Empty());
    EXPECT_EQ(list.Items().front(), DrawInstruction(DrawBackground{{0, 0, 0}}));
    const DrawPen red{{255, 0, 0}, 1, RasterOp::kCopy};
    // The pivot (100, 50) at zoom 2 is screen (200, 100). Its cross is two red lines reaching 50
    // pixels either side.
    EXPECT_EQ(list.All<DrawLine>(),
              (std::vector<DrawLine>{{{150, 100}, {250, 100}, red}, {{200, 50}, {200, 150}, red}}));

    auto square = [](int x, int y) {  // a 10-pixel square at zoom 2
        return std::vector<ScreenPoint>{
            {2 * x, 2 * y}, {2 * x + 20, 2 * y}, {2 * x + 20, 2 * y + 20}, {2 * x, 2 * y + 20}};
    };
    const std::vector<DrawPolyline> lines = list.All<DrawPolyline>();
    ASSERT_EQ(lines.size(), 3u);  // previous, current, next in this order
    EXPECT_EQ(lines[0].pen.colour, (RgbPixel{100, 100, 100}));
    EXPECT_EQ(lines[0].points, square(13, 12));
    EXPECT_EQ(lines[1].pen.colour, (RgbPixel{255, 255, 255}));
    EXPECT_EQ(lines[1].points, square(20, 20));  // never adjusted: drawn as traced
    EXPECT_EQ(lines[2].pen.colour, (RgbPixel{0, 255, 255}));
    EXPECT_EQ(lines[2].points, square(30, 30));

    // Circles: the current section's points on each slice (radius 2) and the marker.
    int pointCircles = 0;
    std::vector<DrawCircle> markers;
    for (const DrawCircle& c : list.All<DrawCircle>()) {
        EXPECT_FALSE(c.filled);
        if (c.radius == 2) {
            ++pointCircles;
        } else {
            markers.push_back(c);
        }
    }
    // The twelve small circles are the four corners of section 0 on each of the three slices.
    EXPECT_EQ(pointCircles, 12);
    ASSERT_EQ(markers.size(), 1u);
    // The marker at (50, 60) with radius 4 doubles at zoom 2 and is drawn in the current slice's
    // white, because slice 2 has no adjustment.
    EXPECT_EQ(markers[0].centre, (ScreenPoint{100, 120}));
    EXPECT_EQ(markers[0].radius, 8);
    EXPECT_EQ(markers[0].pen.colour, (RgbPixel{255, 255, 255}));
}

TEST_F(AdjustViewTest, PaintWithoutNeighboursOrObjectDrawsWhatThereIs) {
    EXPECT_EQ(view.Paint().Size(), 3u);  // no object yet: ground and pivot cross
    TraceSquare(0, 3, 20, 20, 10);
    doc.sliceIndex = 3;
    const std::vector<DrawPolyline> lines = view.Paint().All<DrawPolyline>();
    // Slice 3 has no traced slice before or after it, so only the current outline is drawn.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].pen.colour, CTessalyAdjustView::kCurrentSliceColour);
}

TEST_F(AdjustViewTest, ToolCommandsSwitchAndShowAsChecked) {
    EXPECT_TRUE(view.ActiveTool().IsKind(kNoToolKind));
    struct Case {
        int id;
        int kind;
        int cursor;
    };
    // Each tool command picks its tool and cursor, stays enabled, and leaves only its own toolbar
    // button checked.
    for (const Case& c : {Case{cmd::kMoveXY, kMoveXYToolKind, kMoveCursor},
                          Case{cmd::kMovePivot, kMovePivotToolKind, kPivotCursor},
                          Case{cmd::kRotate, kRotateToolKind, kPivotCursor},
                          Case{cmd::kMagnify, kMagnifyToolKind, kZoomInCursor},
                          Case{cmd::kShrink, kShrinkToolKind, kZoomOutCursor}}) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(view.OnCommand(c.id));
        EXPECT_TRUE(view.ActiveTool().IsKind(c.kind));
        EXPECT_EQ(view.Cursor(), c.cursor);
        EXPECT_TRUE(view.IsCommandEnabled(c.id));
        for (const auto& button : cmd::AdjustToolBar()) {
            EXPECT_EQ(view.IsCommandChecked(button.id), button.id == c.id) << button.id;
        }
    }
    // The view remembers the tool before the active one; after Shrink that is Magnify, the
    // second-to-last case.
    EXPECT_TRUE(view.PreviousTool()->IsKind(kMagnifyToolKind));
}

TEST_F(AdjustViewTest, MagnifyAndShrinkToolsAndZoomCommandsKeepTheirLimits) {
    view.OnCommand(cmd::kMagnify);
    // A click with Magnify doubles the zoom about (100, 80). That point is now (200, 160) on
    // screen, and the view scrolls it to the middle of the 400 x 300 window.
    Drag({{100, 80}});
    EXPECT_FLOAT_EQ(view.Zoom(), 2.0f);
    EXPECT_EQ(view.ScrollPosition(), (ScreenPoint{200 - 200, 160 - 150}));
    // The scroll area is the 640 x 480 picture at zoom 2.
    EXPECT_EQ(view.TotalSize(), (ScreenSize{1280, 960}));

    view.OnCommand(cmd::kZoomIn);
    EXPECT_FLOAT_EQ(view.Zoom(), 4.0f);
    const float steps[] = {2.0f, 1.0f, 0.5f, 0.5f};  // 32794 stops below 0.9
    // Each zoom out halves the zoom until its limit is reached; from 0.5, one more zoom out leaves
    // the zoom at 0.5.
    for (float expected : steps) {
        view.OnCommand(cmd::kZoomOut);
        EXPECT_FLOAT_EQ(view.Zoom(), expected);
    }
    view.OnCommand(cmd::kShrink);
    // From 0.5 the first two clicks halve the zoom to 0.25 and then 0.125; the last two clicks
    // change nothing.
    for (int i = 0; i < 4; ++i) Drag({{0, 0}});
    EXPECT_FLOAT_EQ(view.Zoom(), 0.125f);  // the tool refuses below 0.2
}

TEST_F(AdjustViewTest, EmptyPictureScrollsOverADefaultArea) {
    doc.contours.imageWidth = 0;
    doc.contours.imageHeight = 0;
    view.OnUpdate();
    // With a picture size of 0 x 0, the scroll area falls back to 1600 x 1200.
    EXPECT_EQ(view.TotalSize(), (ScreenSize{1600, 1200}));
    view.OnScrollThumbTrack({50, 60});
    EXPECT_TRUE(view.Scrolling());
    EXPECT_EQ(view.ScrollPosition(), (ScreenPoint{50, 60}));
    // This takes away any repaint request left by the thumb track, so the check below sees only
    // the request made by ending the scroll.
    view.TakeRepaintRequest();
    view.OnEndScroll();
    EXPECT_FALSE(view.Scrolling());
    EXPECT_TRUE(view.TakeRepaintRequest());
}

TEST_F(AdjustViewTest, BackToBitmapViewNeedsContourObjects) {
    doc.previewMode = true;
    view.OnCommand(cmd::kBitmapView);
    // With no contour object the view only tells the user and leaves preview mode; the frame gets
    // no view switch.
    EXPECT_EQ(ui.told,
              std::vector<std::string>{"No bitmap view information (or not loaded for this view)"});
    EXPECT_TRUE(ui.frame.empty());
    EXPECT_FALSE(doc.previewMode);

    TraceSquare(0, 0, 1, 1, 1);
    ui.ClearRecord();
    view.OnCommand(cmd::kBitmapView);
    EXPECT_TRUE(ui.told.empty());
    EXPECT_EQ(ui.frame,
              (std::vector<std::string>{"switch view 2", "repaint image view", "object bar 5"}));
}

TEST_F(AdjustViewTest, PreviewShowsTheRebuiltSceneOrSaysThereIsNothing) {
    // With no object, the 3D preview only tells the user and stays out of preview mode.
    view.OnCommand(cmd::kPreview3D);
    EXPECT_EQ(ui.told, std::vector<std::string>{"Nothing available to view"});
    EXPECT_FALSE(doc.previewMode);
    EXPECT_TRUE(ui.frame.empty());

    TraceSquare(0, 0, 1, 1, 1);
    ui.ClearRecord();
    doc.model.perTriangleNaming = 1;
    doc.sceneStale = false;
    // The digitized preview rebuilds inside exactly one wait, which is closed again (depth 0). It
    // also turns per-triangle naming off and switches to view 1.
    const int waits = ui.waitCount;
    view.OnCommand(cmd::kPreviewDigitized);
    EXPECT_TRUE(doc.previewMode);
    EXPECT_TRUE(doc.sceneStale);
    EXPECT_EQ(doc.model.perTriangleNaming, 0);
    EXPECT_EQ(ui.frame, (std::vector<std::string>{"switch view 1", "object bar 0"}));
    EXPECT_EQ(ui.waitCount, waits + 1);
    EXPECT_EQ(ui.waitDepth, 0);
}

TEST_F(AdjustViewTest, DocumentCommandsPassThroughWithTheirEnabling) {
    doc.contours.AdjustmentFor(3) = Shift(1, 1);
    // The queued Yes answers the confirmation, so every adjustment is removed.
    ui.QueueAnswer(Answer::kYes);
    EXPECT_TRUE(view.OnCommand(command::kRemoveAdjustments));
    EXPECT_EQ(ui.asked,
              std::vector<std::string>{"This will remove all adjustments! Are you sure?"});
    EXPECT_TRUE(doc.contours.adjustments.empty());
    // An id the view does not know is not handled.
    EXPECT_FALSE(view.OnCommand(12345));
    EXPECT_TRUE(view.OnCommand(cmd::kRecentFile));  // taken and ignored

    doc.previewMode = true;
    EXPECT_TRUE(view.IsCommandEnabled(command::kNew));  // this view enables New itself
    EXPECT_FALSE(view.IsCommandEnabled(command::kSave));
    EXPECT_TRUE(view.IsCommandEnabled(cmd::kPreviewDigitized));
    EXPECT_FALSE(view.IsCommandChecked(cmd::kPreviewDigitized));
}

}  // namespace
}  // namespace tessaly
