/*
 * Tests for the digitizing bitmap view's calibration, text patch and command routing. Each test
 * builds a document and a view bound to it, with a ScriptedUserInterface that hands out queued
 * answers in order and records every dialog, question, message and frame call. A test queues
 * answers before the action that uses them, then checks document fields, the recorded calls, and
 * the draw lists from Paint (a full redraw) or TakeFeedback (what was drawn since the last take).
 * DigitizingSession writes two BMP pictures and runs New with the Measure answer, so the view
 * starts in measure mode.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "digitize/bitmap_view.h"
#include "digitize/contour_patch.h"
#include "digitize/view_command_ids.h"
#include "document/command_ids.h"
#include "document/document_test_support.h"
#include "document/scripted_user_interface.h"
#include "document/tessaly_doc.h"
#include "test_support.h"

namespace tessaly {
namespace {

using Points = std::vector<ContourPoint>;
using testing::TempDir;
using testing::WriteTestBmp;

// Expected verbatim in ui.told when a measuring drag ends where it began.
inline constexpr const char* kNoLength =
    "The line has no length. Click and drag to mark desired length.";

// Linear search, so a frame call can be found wherever it falls in the recorded sequence.
bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// A digitizing session on a series whose first slice picture is 1000 x 20.
class DigitizingSession {
  public:
    // The 1000 pixel width of cut1.bmp feeds the field width arithmetic in the calibration test;
    // gauge.bmp is the 300 x 200 calibration picture painted in measure mode.
    explicit DigitizingSession(const TempDir& dir) : dir_(dir) {
        WriteTestBmp(dir / "cut1.bmp", 1000, 20);
        WriteTestBmp(dir / "gauge.bmp", 300, 200);
    }

    // New with the Measure answer and the calibration picture chosen.
    void StartMeasuring() {
        // Queued in the order OnNew asks for them: the slice picture, the slice dialog answer,
        // then the calibration picture. This yields the recorded dialog keys "new" then
        // "calibrate".
        ui.QueueFiles({(dir_ / "cut1.bmp").string()});
        ui.QueueSliceDialog(SliceDialogResult::kMeasure);
        ui.QueueFiles({(dir_ / "gauge.bmp").string()});
        doc.OnNew();
    }

    // The extra move at the integer midpoint gives the rubber band a line to erase before the last
    // move. For example, (10, 50) to (130, 210) passes through (70, 130).
    void Drag(ScreenPoint from, ScreenPoint to) {
        view.OnLButtonDown(from);
        view.OnMouseMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
        view.OnMouseMove(to);
        view.OnLButtonUp(to);
    }

    // Members are built in declaration order, so ui exists before doc takes it, and doc exists
    // before view takes it.
    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
    CTessalyBitmapView view{doc};

  private:
    // Held by reference: the TempDir must outlive the session, which is why each test declares dir
    // first.
    const TempDir& dir_;
};

// With a length of 5 entered for a 200 picture pixel line, the field width is 1000 x 5 / 200 = 25.
// The pixel size is then 25 / 1000 = 0.025.
TEST(BitmapCalibrationTest, MeasuredLineSetsTheFieldWidthAtAnyZoom) {
    struct Case {
        float zoom;
        ScreenPoint scroll, from, to;  // 200 picture pixels apart
    };
    // At zoom 1 the drag is 120 by 160, and sqrt(120² + 160²) = 200. At zoom 2 the drag is 400
    // screen pixels across, which is 200 picture pixels.
    const Case cases[] = {
        {1.0f, {0, 0}, {10, 50}, {130, 210}},  // 120, 160
        {2.0f, {100, 0}, {20, 5}, {420, 5}},
    };
    for (const Case& c : cases) {
        // A fresh directory and session for each case, so no recorded dialogs or measure state
        // carry over.
        TempDir dir;
        DigitizingSession s(dir);
        s.StartMeasuring();
        EXPECT_EQ(s.ui.DialogKeys(), (std::vector<std::string>{"new", "calibrate"}));
        ASSERT_TRUE(s.view.InMeasureMode());
        EXPECT_TRUE(s.view.measureFlag);
        EXPECT_EQ(s.view.Cursor(), kPencilCursor);

        s.view.OnSize(500, 300);
        s.view.SetZoom(c.zoom);
        s.view.ScrollTo(c.scroll);
        const DrawList paint = s.view.Paint();
        // Truncating the zoom is exact only because both cases use whole zooms.
        const int side = static_cast<int>(c.zoom);
        EXPECT_EQ(paint.All<DrawPicture>(),
                  (std::vector<DrawPicture>{
                      {&s.view.CalibrationPicture(), {0, 0, 300 * side, 200 * side}}}));
        EXPECT_EQ(paint.All<DrawText>(),
                  (std::vector<DrawText>{{{10, 10}, "Click and drag to mark desired length."}}));
        EXPECT_TRUE(paint.All<DrawPolyline>().empty());

        // The release asks for the line length and then reopens the slice dialog with the computed
        // width. That dialog is the second entry in sliceDialogsShown.
        s.ui.QueueLineLength(5.0);
        s.ui.QueueSliceDialog(SliceDialogResult::kOk);
        s.Drag(c.from, c.to);
        ASSERT_EQ(s.ui.sliceDialogsShown.size(), 2u);
        EXPECT_DOUBLE_EQ(s.ui.sliceDialogsShown[1].width, 25.0);  // 1000 x 5 / 200
        EXPECT_FLOAT_EQ(s.doc.contours.imageFieldWidth, 25.0f);
        EXPECT_FLOAT_EQ(s.doc.contours.pixelSize, 0.025f);
        EXPECT_FALSE(s.view.InMeasureMode());
        EXPECT_FALSE(s.view.measureFlag);
        EXPECT_EQ(s.view.Cursor(), kArrowCursor);
        EXPECT_FALSE(s.view.Captured());
        // Every queued answer was used, so none was left unused or asked for out of order.
        EXPECT_TRUE(s.ui.ScriptUsedUp());
        EXPECT_TRUE(s.ui.messages.empty());
    }
}

// Each move draws the previous line again with the rubber pen to erase it, then draws the new one.
// Two moves therefore produce three lines.
TEST(BitmapCalibrationTest, MeasureLineIsAnInvertedRubberBand) {
    TempDir dir;
    DigitizingSession s(dir);
    s.StartMeasuring();
    s.view.OnLButtonDown({10, 10});
    s.view.OnMouseMove({20, 10});
    s.view.OnMouseMove({30, 15});
    EXPECT_EQ(s.view.TakeFeedback().All<DrawLine>(),
              (std::vector<DrawLine>{{{10, 10}, {20, 10}, kRubberLinePen},
                                     {{10, 10}, {20, 10}, kRubberLinePen},
                                     {{10, 10}, {30, 15}, kRubberLinePen}}));
    // Cancelling the length still opens the slice dialog, and the release still redraws the line
    // to (30, 16).
    s.ui.QueueLineLength(std::nullopt);  // Cancel: nothing measured
    s.ui.QueueSliceDialog(SliceDialogResult::kCancel);
    s.view.OnLButtonUp({30, 16});
    // Erased, and drawn once more to the release position, where it stays.
    EXPECT_EQ(s.view.TakeFeedback().All<DrawLine>(),
              (std::vector<DrawLine>{{{10, 10}, {30, 15}, kRubberLinePen},
                                     {{10, 10}, {30, 16}, kRubberLinePen}}));
    ASSERT_EQ(s.ui.sliceDialogsShown.size(), 2u);
    EXPECT_DOUBLE_EQ(s.ui.sliceDialogsShown[1].width, 600.0);  // unchanged
}

// Press and release at one point: the view tells kNoLength, asks no length and opens no second
// slice dialog. It stays in measure mode and releases the mouse capture.
TEST(BitmapCalibrationTest, ZeroLengthMeasurementIsRefusedAndMeasuringGoesOn) {
    TempDir dir;
    DigitizingSession s(dir);
    s.StartMeasuring();
    // Discards what was drawn on entering measure mode, so only this click's lines are checked
    // below.
    s.view.TakeFeedback();
    s.view.OnLButtonDown({40, 40});
    s.view.OnLButtonUp({40, 40});
    EXPECT_EQ(s.ui.told, std::vector<std::string>{kNoLength});
    EXPECT_TRUE(s.ui.unanswered.empty());  // no length was asked
    EXPECT_EQ(s.ui.sliceDialogsShown.size(), 1u);
    EXPECT_TRUE(s.view.InMeasureMode());
    EXPECT_FALSE(s.view.Captured());
    const std::vector<DrawLine> lines = s.view.TakeFeedback().All<DrawLine>();
    ASSERT_EQ(lines.size(), 2u);  // drawn and taken away again
    EXPECT_EQ(lines[0], lines[1]);
}

// A missing file through the document hook fails without a message. An unreadable BMP and a PNG
// fail through the view, which reports and leaves measure mode.
TEST(BitmapCalibrationTest, CalibrationPictureFailures) {
    TempDir dir;
    DigitizingSession s(dir);
    EXPECT_FALSE(s.doc.hooks.loadCalibrationPicture((dir / "missing.bmp").string()));
    EXPECT_TRUE(s.ui.messages.empty());

    testing::WriteFileText(dir / "bad.bmp", "not a picture");
    testing::WriteFileText(dir / "gauge.png", "any");
    for (const char* name : {"bad.bmp", "gauge.png"}) {
        // Clears the record each pass so told holds only this pass's message.
        s.ui.ClearRecord();
        // Measure mode is entered first so the test can see the failed load switch it off.
        s.view.EnterMeasureMode();
        EXPECT_FALSE(s.view.LoadCalibrationPicture((dir / name).string()));
        EXPECT_EQ(s.ui.told, std::vector<std::string>{"Measure Mode is false"});
        EXPECT_FALSE(s.view.measureFlag);
        EXPECT_FALSE(s.view.InMeasureMode());
    }
    EXPECT_TRUE(s.view.LoadCalibrationPicture((dir / "gauge.bmp").string()));
    EXPECT_TRUE(s.view.InMeasureMode());
    EXPECT_EQ(s.view.CalibrationPicture().Width(), 300);
}

// EnsureObject(1) leaves two objects, which is why the loop checks indices 0 and 1. The dialog's
// spacing 2.5 and step 2 are stored, and both objects are flagged modified and for rebuild in the
// model.
TEST(BitmapCalibrationTest, ReopeningSliceCharacteristicsRebuildsEverything) {
    TempDir dir;
    DigitizingSession s(dir);
    s.doc.EnsureObject(1);
    s.ui.QueueSliceDialog(SliceDialogResult::kOk, SliceCharacteristics{2.5, 50.0, 2});
    EXPECT_TRUE(s.view.OnCommand(command::kReopenSliceCharacteristics));
    EXPECT_FLOAT_EQ(s.doc.contours.sliceSpacing, 2.5f);
    EXPECT_EQ(s.doc.contours.sliceStep, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(s.doc.contours.objects[i].modified);
        EXPECT_EQ(s.doc.model.ObjectAt(i).modified, 1);
        EXPECT_EQ(s.doc.model.ObjectAt(i).needsRebuild, 1);
    }
}

// The view installs doc.hooks.loadCalibrationPicture when built and clears it when destroyed; the
// inner block ends the view's life.
TEST(BitmapCalibrationTest, ViewLendsItsPictureLoaderOnlyWhileItLives) {
    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
    {
        CTessalyBitmapView view{doc};
        EXPECT_TRUE(static_cast<bool>(doc.hooks.loadCalibrationPicture));
    }
    EXPECT_FALSE(static_cast<bool>(doc.hooks.loadCalibrationPicture));
}

// Object 0, slice 0 starts with four points in section 0 and one point in sections[19] whose third
// value is 4. markerRadius 3 is the third value the patched points receive.
class BitmapPatchTest : public ::testing::Test {
  protected:
    BitmapPatchTest() {
        doc.activeSet = ActiveSet::kContours;
        doc.contours.markerRadius = 3;
        CContourObject& object = doc.EnsureObject(0);
        object.SliceAt(0).sections[0].points = {{1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 4, 0}};
        object.SliceAt(0).sections[19].points = {{50, 50, 4}};
    }

    std::string WritePatch(const std::string& text) {
        testing::WriteFileText(dir / "patch.txt", text);
        return (dir / "patch.txt").string();
    }

    TempDir dir;
    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
    CTessalyBitmapView view{doc};
};

// Patch numbers are one-based. "1 1 1 3 ..." replaces object 1, slice 1, section 1 with its three
// points. "1 1 20 1 / 5 5" appends (5, 5) to sections[19] and keeps (50, 50, 4). "2 1 1 2 ..."
// names a second object, which is created as kUnnamedObject.
TEST_F(BitmapPatchTest, PatchReplacesSectionsAddsMarkersAndGrowsTheModel) {
    ui.QueueFiles({WritePatch("1 1 1 3 10 10 20 10 20 20\n1 1 20 1\n 5 5\n2 1 1 2 7 7 8 8\n")});
    ui.QueueAnswer(Answer::kYes);
    EXPECT_TRUE(view.OnCommand(command::kApplyTextPatch));
    EXPECT_EQ(ui.DialogKeys(), std::vector<std::string>{"applyTextPatch"});
    EXPECT_EQ(ui.asked, std::vector<std::string>{kPatchConfirmation});
    const CContourSlice& slice = doc.contours.objects[0].slices[0];
    EXPECT_EQ(slice.sections[0].points, (Points{{10, 10, 3}, {20, 10, 3}, {20, 20, 3}}));
    EXPECT_EQ(slice.sections[19].points, (Points{{50, 50, 4}, {5, 5, 3}}));
    ASSERT_EQ(doc.contours.ObjectCount(), 2);
    EXPECT_EQ(doc.contours.objects[1].name, kUnnamedObject);
    ASSERT_EQ(doc.model.ObjectCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(doc.contours.objects[i].modified);
        EXPECT_EQ(doc.model.ObjectAt(i).needsRebuild, 1);
    }
    EXPECT_EQ(doc.sectionPointCount, 3);
    EXPECT_TRUE(Contains(ui.frame, "object range 1..3"));
    EXPECT_EQ(ui.frame.back(), "refill object bar");
    EXPECT_TRUE(view.RepaintPending());
    EXPECT_EQ(ui.messages.size(), 1u);
}

// A deep copy of the contours taken before any attempt, compared after the three failing attempts.
TEST_F(BitmapPatchTest, NothingChangesWhenCancelledRefusedOrUnreadable) {
    const CContourObject before = [&] {
        CContourObject copy;
        copy.CopyContoursFrom(doc.contours.objects[0]);
        return copy;
    }();
    const std::string patch = WritePatch("1 1 1 0\n");
    // A cancelled file dialog ends before the confirmation question.
    ui.QueueCancelledDialog();
    view.ApplyTextPatch();
    EXPECT_TRUE(ui.asked.empty());

    ui.QueueFiles({patch});
    ui.QueueAnswer(Answer::kNo);
    view.ApplyTextPatch();
    EXPECT_EQ(ui.asked.size(), 1u);

    // No answer is queued, so an unopenable file is reported as kPatchCannotOpen.
    ui.QueueFiles({(dir / "absent.txt").string()});
    view.ApplyTextPatch();
    EXPECT_EQ(ui.told, std::vector<std::string>{kPatchCannotOpen});

    EXPECT_EQ(doc.contours.objects[0].slices, before.slices);
    EXPECT_FALSE(doc.contours.objects[0].modified);
    EXPECT_FALSE(view.RepaintPending());

    // A record with a count of 0 empties the section, and sectionPointCount becomes -1.
    ui.QueueFiles({patch});
    ui.QueueAnswer(Answer::kYes);
    view.ApplyTextPatch();  // count 0: the section is just emptied
    EXPECT_TRUE(doc.contours.objects[0].slices[0].sections[0].points.empty());
    EXPECT_EQ(doc.sectionPointCount, -1);
}

class BitmapCommandTest : public ::testing::Test {
  protected:
    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
    CTessalyBitmapView view{doc};
};

// With nothing traced, preview only tells the user; previewMode stays off and the frame is not
// touched.
TEST_F(BitmapCommandTest, PreviewSwitchesToTheThreeDimensionalView) {
    EXPECT_TRUE(view.OnCommand(command::kPreview3D));  // nothing traced yet
    EXPECT_EQ(ui.told, std::vector<std::string>{"Nothing available to view"});
    EXPECT_FALSE(doc.previewMode);
    EXPECT_TRUE(ui.frame.empty());

    doc.EnsureObject(0);
    doc.model.AppendMeasuredPoint({1, 2, 3});
    // Digitized preview keeps the measured points, marks the scene stale and switches to view 1.
    // The wait cursor's begins and ends balance (depth 0), and at least one was counted. Preview3D
    // clears the measured points.
    view.OnCommand(command::kPreviewDigitized);  // keeps the measured points
    EXPECT_EQ(doc.model.measuredPoints.size(), 1u);
    EXPECT_TRUE(doc.previewMode);
    EXPECT_TRUE(doc.sceneStale);
    EXPECT_EQ(ui.frame, (std::vector<std::string>{"switch view 1", "object bar 0"}));
    EXPECT_EQ(ui.waitDepth, 0);
    EXPECT_GT(ui.waitCount, 0);

    view.OnCommand(command::kPreview3D);
    EXPECT_TRUE(doc.model.measuredPoints.empty());
}

// CommandState's second field turns true for Zoom In once that command is chosen, together with
// the zoom-in cursor. An unknown command id returns false.
TEST_F(BitmapCommandTest, AdjustmentsAndDeleteAndEnabling) {
    view.OnCommand(command::kMakeAdjustments);
    EXPECT_EQ(ui.frame, (std::vector<std::string>{"switch view 3", "object bar 5"}));

    // Delete Object goes to the object bar, whose host this view is.
    CObjectBar bar(doc);
    // The view hands Delete Object to the bar it points to; the bar is hosted by this view. The
    // queued Yes confirms the deletion.
    bar.SetHost(&view);
    view.objectBar = &bar;
    doc.EnsureObject(0);
    ui.QueueAnswer(Answer::kYes);
    view.OnCommand(command::kDeleteObject);
    EXPECT_EQ(doc.contours.ObjectCount(), 0);
    EXPECT_EQ(ui.told, std::vector<std::string>{"Xdf and Xdv files must be manually deleted."});

    doc.previewMode = true;  // the document would refuse New; this view offers it
    EXPECT_EQ(view.QueryCommand(command::kNew), (CommandState{true, false}));
    EXPECT_EQ(view.QueryCommand(command::kPreviewDigitized), (CommandState{true, false}));
    EXPECT_EQ(view.QueryCommand(command::kSave), (CommandState{false, false}));
    EXPECT_EQ(view.QueryCommand(command::kZoomIn), (CommandState{true, false}));
    view.OnCommand(command::kZoomIn);
    EXPECT_EQ(view.QueryCommand(command::kZoomIn), (CommandState{true, true}));
    EXPECT_EQ(view.Cursor(), kZoomInCursor);
    EXPECT_FALSE(view.OnCommand(12345));
}

}  // namespace
}  // namespace tessaly
