/*
 * Exercises CTessalyScrollView through TestView, a subclass that paints nothing. The tests cover
 * coordinate conversion and rounding, scroll sizes and clamping under zoom, tool switching with
 * one remembered tool, the routing of mouse events and keys to tools and the document, and slice
 * navigation. ProbeTool records each event it receives with its point and kind, so a test compares
 * its log with the expected sequence. The fixture builds the scripted interface, the document on
 * it and the view on the document, in member order, because each is constructed from the one
 * before.
 */
#include "digitize/scroll_view.h"

#include <gtest/gtest.h>

#include "document/document_test_support.h"
#include "document/scripted_user_interface.h"
#include "document/tessaly_doc.h"
#include "test_support.h"

namespace tessaly {
namespace {

// The smallest view on the shared base: the arrow tool, nothing painted.
class TestView : public CTessalyScrollView {
  public:
    // Computing the sizes at construction gives the view its empty size before any picture is set.
    explicit TestView(CTessalyDoc& doc) : CTessalyScrollView(doc) { RecomputeScrollSizes(); }
    DrawList Paint() const override { return {}; }
    ViewKind Kind() const override { return ViewKind::kImage; }

  protected:
    // The size reported while there is no picture; the first scroll-size check expects it.
    ScreenSize EmptyTotalSize() const override { return {12, 16}; }
};

// Records the events a tool receives; it can replace itself on release, as the measuring tool
// does when it hands over to the no-op tool.
class ProbeTool : public CDigitizeTool {
  public:
    ProbeTool(CTessalyScrollView& view, int kind, std::vector<std::string>& log,
              bool replaceOnRelease = false)
        : CDigitizeTool(view, kind, 300 + kind), log_(log), replace_(replaceOnRelease) {}
    void OnPress(ScreenPoint p) override { Log("press", p); }
    void OnDrag(ScreenPoint p, DrawList&) override { Log("drag", p); }
    void OnRelease(ScreenPoint p, DrawList&) override {
        if (replace_) view_.ReplaceActiveTool(std::make_unique<CNoTool>(view_));
        Log("release", p);  // still alive: the view keeps replaced tools until the event ends
    }

  private:
    void Log(const char* what, ScreenPoint p) {
        log_.push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y) +
                       " kind " + std::to_string(Kind()));
    }
    std::vector<std::string>& log_;
    bool replace_;
};

class ScrollViewTest : public ::testing::Test {
  protected:
    void SetPicture(int width, int height) {
        doc.contours.imageWidth = width;
        doc.contours.imageHeight = height;
        // The view is told to recompute after the picture size changes, and the tests expect the
        // new sizes only after this call.
        view.RecomputeScrollSizes();
    }

    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
    TestView view{doc};
    std::vector<std::string> log;
};

TEST_F(ScrollViewTest, ConversionsRoundForAddingAndTruncateForPicking) {
    EXPECT_EQ(CTessalyScrollView::RoundToImage(101, 2.0f), 51);
    EXPECT_EQ(CTessalyScrollView::TruncateToImage(101, 2.0f), 50);
    EXPECT_EQ(CTessalyScrollView::RoundToImage(5, 0.5f), 10);
    // The expected values match adding a half and truncating toward zero: 101 / 2 + 0.5 = 51 gives
    // 51, and -999 + 0.5 = -998.5 gives -998.
    EXPECT_EQ(CTessalyScrollView::RoundToImage(-999, 1.0f), -998);  // truncation towards zero
    // Image to view multiplies and truncates: 51 x 0.125 = 6.375 gives 6.
    EXPECT_EQ(CTessalyScrollView::ImageToView(51, 0.125f), 6);
    EXPECT_EQ(CTessalyScrollView::ImageToView(7, 3.0f), 21);
}

TEST_F(ScrollViewTest, ScrollSizesFollowPictureAndZoomAndKeepScrollInRange) {
    EXPECT_EQ(view.TotalSize(), (ScreenSize{12, 16}));  // no picture yet
    view.OnSize(100, 50);
    SetPicture(300, -200);  // a picture stored top-down has a negative height
    EXPECT_EQ(view.TotalSize(), (ScreenSize{300, 200}));
    view.ScrollTo({500, 120});
    // With a 300-wide picture and a 100-wide client, horizontal scrolling stops at 200; the
    // vertical 120 is within 200 - 50 = 150 and stays.
    EXPECT_EQ(view.ScrollPosition(), (ScreenPoint{200, 120}));
    EXPECT_EQ(view.ClientToView({10, 20}), (ScreenPoint{210, 140}));
    // Clears any pending request so that the one raised by SetZoom can be told apart.
    view.TakeRepaintRequest();
    view.SetZoom(0.25f);
    EXPECT_EQ(view.TotalSize(), (ScreenSize{75, 50}));
    // At a quarter, 75 x 50 fits inside the 100 x 50 client, so both scroll positions clamp to 0.
    EXPECT_EQ(view.ScrollPosition(), (ScreenPoint{0, 0}));
    EXPECT_TRUE(view.TakeRepaintRequest());
    // Taking the repaint request consumes it.
    EXPECT_FALSE(view.TakeRepaintRequest());
    view.OnSize(0, 40);  // ignored
    EXPECT_EQ(view.ClientSize(), (ScreenSize{100, 50}));
}

TEST_F(ScrollViewTest, ToolSwitchingRemembersOnePreviousTool) {
    EXPECT_TRUE(view.ActiveTool().IsKind(kNoToolKind));
    EXPECT_EQ(view.Cursor(), kArrowCursor);
    EXPECT_TRUE(view.SwitchTool(std::make_unique<ProbeTool>(view, 2, log)));
    EXPECT_EQ(view.Cursor(), 302);
    // A switch to the kind already active is refused and leaves the remembered tool unchanged.
    EXPECT_FALSE(view.SwitchTool(std::make_unique<ProbeTool>(view, 2, log)));  // same kind
    ASSERT_NE(view.PreviousTool(), nullptr);
    EXPECT_TRUE(view.PreviousTool()->IsKind(kNoToolKind));
    EXPECT_TRUE(view.SwitchTool(std::make_unique<ProbeTool>(view, 4, log)));
    EXPECT_TRUE(view.PreviousTool()->IsKind(2));

    view.OnKeyUp(ViewKey::kControl);  // back to kind 2 with its cursor, nothing remembered
    EXPECT_TRUE(view.ActiveTool().IsKind(2));
    EXPECT_EQ(view.Cursor(), 302);
    EXPECT_EQ(view.PreviousTool(), nullptr);
    // With nothing remembered, releasing Control again changes nothing.
    view.OnKeyUp(ViewKey::kControl);
    EXPECT_TRUE(view.ActiveTool().IsKind(2));
}

TEST_F(ScrollViewTest, MouseEventsReachTheToolInTheirCoordinates) {
    SetPicture(400, 400);
    view.OnSize(100, 100);
    view.ScrollTo({30, 40});
    view.SwitchTool(std::make_unique<ProbeTool>(view, 2, log));
    view.OnMouseMove({1, 1});  // no button: ignored
    view.OnLButtonDown({5, 6});
    EXPECT_TRUE(view.ButtonDown());
    EXPECT_TRUE(view.Captured());
    // Press points are client points plus the scroll (30, 40): (5, 6) becomes (35, 46), and the
    // anchor and last point both start there.
    EXPECT_EQ(view.AnchorPoint(), (ScreenPoint{35, 46}));
    EXPECT_EQ(view.LastPoint(), (ScreenPoint{35, 46}));
    view.OnMouseMove({7, 8});
    view.OnLButtonUp({9, 10});
    EXPECT_FALSE(view.ButtonDown());
    EXPECT_FALSE(view.Captured());
    // The release reaches the tool with the client point (9, 10) as given, while the press and the
    // drag arrive in view coordinates.
    EXPECT_EQ(log, (std::vector<std::string>{"press 35,46 kind 2", "drag 37,48 kind 2",
                                             "release 9,10 kind 2"}));
}

TEST_F(ScrollViewTest, ToolMayReplaceItselfDuringItsOwnRelease) {
    view.SwitchTool(std::make_unique<ProbeTool>(view, 8, log, true));
    view.OnLButtonDown({1, 1});
    view.OnLButtonUp({2, 2});
    EXPECT_EQ(log.back(), "release 2,2 kind 8");
    EXPECT_TRUE(view.ActiveTool().IsKind(kNoToolKind));
    // Replacing the tool from inside its own release leaves the remembered tool alone; it is still
    // the no-op tool from before the first switch.
    EXPECT_TRUE(view.PreviousTool()->IsKind(kNoToolKind));  // the remembered tool stays
}

TEST_F(ScrollViewTest, ZoomToolsDoubleAndHalveWithinLimitsAndCentreTheClick) {
    SetPicture(400, 300);
    view.OnSize(100, 80);
    view.SwitchTool(std::make_unique<CZoomInTool>(view, 10));
    EXPECT_EQ(view.Cursor(), kZoomInCursor);
    view.OnLButtonDown({60, 50});
    view.OnLButtonUp({60, 50});
    EXPECT_FLOAT_EQ(view.Zoom(), 2.0f);
    // Zoom 2 puts the click at view (120, 100) and scrolls it to the centre of the client: 120 -
    // 100 / 2 = 70 and 100 - 80 / 2 = 60.
    EXPECT_EQ(view.ScrollPosition(), (ScreenPoint{2 * 60 - 50, 2 * 50 - 40}));

    // The zoom-out tool is driven below by releases alone, with no press.
    view.SwitchTool(std::make_unique<CZoomOutTool>(view, 11));
    view.OnLButtonUp({50, 40});  // view (120, 100) at zoom 2
    EXPECT_FLOAT_EQ(view.Zoom(), 1.0f);
    // At zoom 1 the clicked point is (60, 50); subtracting half of the 100 x 80 client gives (10,
    // 10).
    EXPECT_EQ(view.ScrollPosition(), (ScreenPoint{(120 - 100) / 2, (100 - 80) / 2}));

    // Each further release halves the zoom down to 0.125, which the next release keeps.
    const float expected[] = {0.5f, 0.25f, 0.125f, 0.125f};
    for (float zoom : expected) {
        view.OnLButtonUp({0, 0});
        EXPECT_FLOAT_EQ(view.Zoom(), zoom);
    }
}

TEST_F(ScrollViewTest, BackspaceRemovesTheLastPointOfTheCurrentSection) {
    CContourObject& object = doc.EnsureObject(0);
    object.SliceAt(0).sections[2].points = testing::SquareOutline(0, 0, 5);
    CObjectBar bar(doc);
    bar.SetHost(&view);
    bar.OnSectionButton(2);
    EXPECT_EQ(doc.sectionIndex, 2);
    // Choosing a section through the bar sets the document's current section and its point count
    // from the outline: 4 for the square.
    EXPECT_EQ(doc.sectionPointCount, 4);

    // Backspace and Delete each remove one point from the end of the current section, leaving 2,
    // and they mark both the object and its model entry for rebuilding.
    view.OnKeyDown(ViewKey::kBackspace);
    view.OnKeyDown(ViewKey::kDelete);
    EXPECT_EQ(object.slices[0].sections[2].points.size(), 2u);
    EXPECT_EQ(doc.sectionPointCount, 2);
    EXPECT_TRUE(object.modified);
    EXPECT_EQ(doc.model.ObjectAt(0).needsRebuild, 1);

    view.lineMode = 4;  // a mode without the key
    view.OnKeyDown(ViewKey::kBackspace);
    EXPECT_EQ(object.slices[0].sections[2].points.size(), 2u);
    doc.sliceIndex = 5;  // a slice the object does not reach
    view.lineMode = 1;
    view.OnKeyDown(ViewKey::kBackspace);
    // For a slice beyond the object's slices, the key does not create that slice.
    EXPECT_EQ(object.SliceCount(), 1);
}

TEST_F(ScrollViewTest, GoToSliceLoadsThePictureAndMovesEvenWhenItIsMissing) {
    testing::TempDir dir;
    testing::WriteTestBmp(dir / "cut3.bmp", 40, 30);
    doc.contours.SetImageName((dir / "cut3.bmp").string(), "bmp");
    // Slice 3 becomes index 0 and slice 7 becomes index 4, so slice numbers count from the first
    // slice, 3 here; slice 2 lies before it and is refused.
    EXPECT_FALSE(view.GoToSlice(2));  // before the first slice

    EXPECT_TRUE(view.GoToSlice(3));
    EXPECT_TRUE(doc.sliceImageLoaded);
    EXPECT_EQ(doc.sliceIndex, 0);
    EXPECT_EQ(view.TotalSize(), (ScreenSize{40, 30}));

    ui.ClearRecord();
    // No picture exists for slice 7: the move still happens, the picture is marked as not loaded,
    // the wait cursor is balanced and the object bar is refilled.
    EXPECT_TRUE(view.GoToSlice(7));
    EXPECT_FALSE(doc.sliceImageLoaded);
    EXPECT_EQ(doc.sliceIndex, 4);
    EXPECT_EQ(ui.waitDepth, 0);
    EXPECT_EQ(ui.frame.back(), "refill object bar");
    EXPECT_TRUE(view.RepaintPending());
}

TEST_F(ScrollViewTest, NeighbourOverlaysAreTheViewsAsTheBarsHost) {
    CObjectBar bar(doc);
    bar.SetHost(&view);
    bar.OnNextSliceOverlay();
    EXPECT_TRUE(doc.contours.showNextSlice);
    bar.OnPreviousSliceOverlay();  // one overlay at a time
    EXPECT_TRUE(doc.contours.showPreviousSlice);
    EXPECT_FALSE(doc.contours.showNextSlice);
    // Toggling an overlay through the bar reaches the view as its host, and the view asks for a
    // repaint.
    EXPECT_TRUE(view.RepaintPending());
}

}  // namespace
}  // namespace tessaly
