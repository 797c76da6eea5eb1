/*
 * Drives View3DController through mouse, size, paint and command calls, and checks the view
 * matrix, the document fields and the user-interface record that result. Most tests use
 * FakeSurface, which records each frame and answers picks and unprojections from values the test
 * sets, so the controller's arithmetic can be checked exactly against a 600 x 400 view of a
 * 60-wide model. View3DOffscreenTest then runs the same controller on GlView3DSurface in an
 * offscreen context, so picking, unprojection, bitmap saving and RIB export go through the real
 * renderer.
 */
#include "viewer/view3d_controller.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "base/errors.h"
#include "base/message_sink.h"
#include "document/command_ids.h"
#include "document/scripted_user_interface.h"
#include "document/tessaly_doc.h"
#include "test_support.h"
#include "viewer/offscreen_context.h"
#include "viewer/view3d_commands.h"
#include "viewer/viewer_fixture.h"

namespace tessaly {
namespace {

using testing::FlatSquare;
using testing::TempDir;

// Records frames and answers picks and unprojections from a script.
class FakeSurface : public View3DSurface {
  public:
    // Keeps the view and the model bounds of every frame in call order, so a test can count frames
    // and check what each one was given.
    void RenderFrame(SurfaceModel& model, const FrameView& view) override {
        frames.push_back(view);
        boundsSeen.push_back(model.bounds);
    }
    // Returns the scripted pickResult for every pick; -1 stands for a click that hits nothing.
    int Pick(SurfaceModel&, const FrameView&, int, int) override { return pickResult; }
    Vec3f Unproject(const SurfaceModel&, int, int) override {
        // Each call consumes the next queued point in order, so a test must queue one point per
        // expected measurement.
        const Vec3f p = points.front();
        points.pop_front();
        return p;
    }
    void SavePicture(int, int, const std::filesystem::path& path) override {
        // Always fails, so the controller's handling of a failed save can be checked without
        // touching the disk.
        throw FileError(path.string() + ": cannot be written");
    }

    std::vector<FrameView> frames;
    std::vector<BoundingBox> boundsSeen;
    int pickResult = -1;
    std::deque<Vec3f> points;
};

::testing::AssertionResult SameMatrix(const ViewMatrix& actual, const ViewMatrix& expected) {
    // Compares element by element within 1e-5 and reports the first element that differs, so
    // rotations built through different multiplication orders still match.
    for (size_t i = 0; i < actual.size(); ++i) {
        if (std::fabs(actual[i] - expected[i]) > 1e-5f) {
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual[i] << ", expected " << expected[i];
        }
    }
    return ::testing::AssertionSuccess();
}

class View3DTest : public ::testing::Test {
  protected:
    // A model 60 wide and 20 high: on a 600 x 400 view a pixel pans 0.1 and turns 0.3 degrees.
    View3DTest() {
        // The triangle spans x 0..60, y 0..20 and z 0..5, so the model is 60 wide, and 600 pixels
        // give a pan of 60 / 600 = 0.1 per pixel.
        auto object = SurfaceObject::CreateEmpty(0, 1, 0);
        object->mesh.vertices = {{0, 0, 0}, {60, 20, 0}, {0, 20, 5}};
        object->mesh.triangles = {{{0, 1, 2}, kSideTriangle, 0}};
        object->ComputeBounds();
        doc.model.AppendObject(std::move(object));
        doc.model.ComputeModelBounds();
        // The aspect is 600 / 400 = 1.5.
        view.OnSize(600, 400);
    }
    void Drag(int fromX, int fromY, int toX, int toY) {
        view.OnLeftButtonDown(fromX, fromY);
        view.OnMouseMove(toX, toY);
        view.OnLeftButtonUp(toX, toY);
    }
    int Count(const std::string& frameEntry) const {
        return static_cast<int>(std::count(ui.frame.begin(), ui.frame.end(), frameEntry));
    }

    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
    FakeSurface surface;
    View3DController view{doc, surface};
};

TEST_F(View3DTest, TenPixelsRightInRotateYTurnsThreeDegrees) {
    EXPECT_FLOAT_EQ(view.Aspect(), 1.5f);
    EXPECT_FLOAT_EQ(view.Scales().rotation, 0.3f);
    EXPECT_FLOAT_EQ(view.Scales().pan, 0.1f);
    ASSERT_TRUE(view.OnCommand(command::kRotateYTool));
    EXPECT_EQ(view.Mode(), TransformMode::kRotateY);

    // A press starts a drag and captures the mouse; the release ends both.
    view.OnLeftButtonDown(300, 200);
    EXPECT_TRUE(view.Dragging());
    EXPECT_TRUE(view.MouseCaptured());
    // A 10-pixel move at 0.3 degrees per pixel turns 3 degrees about y, with one repaint.
    view.OnMouseMove(310, 200);
    EXPECT_TRUE(SameMatrix(view.Matrix(), Rotated(kIdentityView, 3, 0, 1, 0)));
    EXPECT_EQ(Count("repaint 3d view"), 1);
    view.OnLeftButtonUp(310, 200);
    EXPECT_FALSE(view.Dragging());
    EXPECT_FALSE(view.MouseCaptured());

    // Moves without the button turn nothing.
    view.OnMouseMove(400, 300);
    EXPECT_TRUE(SameMatrix(view.Matrix(), Rotated(kIdentityView, 3, 0, 1, 0)));
}

TEST_F(View3DTest, EachModeActsAfterTheAccumulatedTransform) {
    // Every drag: 10 right, 5 down, starting from a view already turned about x.
    const ViewMatrix old = Rotated(kIdentityView, 30, 1, 0, 0);
    const ViewMatrix rx = Rotated(kIdentityView, 1.5f, 1, 0, 0);
    const ViewMatrix ry = Rotated(kIdentityView, 3, 0, 1, 0);
    struct Case {
        int command;
        ViewMatrix expected;
    };
    // The drag from (50, 50) to (60, 55) is 10 right and 5 down: the pan gives 1.0 in x and -0.5
    // in y (screen down is model minus y), x turns 5 * 0.3 = 1.5 degrees, and y and z turn 10 *
    // 0.3 = 3 degrees. The trackball applies both turns, x first, on top of the old view.
    const Case cases[] = {
        {command::kMoveXY, Translated(old, 1.0f, -0.5f, 0)},
        {command::kRotateX, Rotated(old, 1.5f, 1, 0, 0)},
        {command::kRotateY, Rotated(old, 3, 0, 1, 0)},
        {command::kTrackball, Multiply(Multiply(rx, ry), old)},
        {command::kRotateZ, Rotated(old, 3, 0, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Reset before each case keeps one case's transform from leaking into the next.
        view.Reset();
        view.OnCommand(command::kRotateX);
        Drag(0, 0, 0, 100);  // 100 pixels down: 30 degrees
        ASSERT_TRUE(SameMatrix(view.Matrix(), old));
        view.OnCommand(c.command);
        Drag(50, 50, 60, 55);
        EXPECT_TRUE(SameMatrix(view.Matrix(), c.expected));
        // None of these modes may touch the zoom offset; only kMoveZ does.
        EXPECT_FLOAT_EQ(doc.zoomOffset, 0);
    }
}

TEST_F(View3DTest, MoveZChangesOnlyTheZoomOffsetUntilReset) {
    EXPECT_EQ(view.Mode(), TransformMode::kMoveXY) << "the mode before any choice";
    EXPECT_TRUE(view.IsCommandChecked(command::kMoveXY));
    view.OnCommand(command::kMoveZ);
    EXPECT_TRUE(view.IsCommandChecked(command::kMoveZTool));
    EXPECT_FALSE(view.IsCommandChecked(command::kMoveXYTool));
    // The drag is 30 right and 20 down; only the vertical 20 pixels count, so 20 * 0.1 = 2.0 goes
    // into the zoom offset and the matrix stays the identity.
    Drag(10, 10, 40, 30);
    EXPECT_FLOAT_EQ(doc.zoomOffset, 2.0f);
    EXPECT_TRUE(SameMatrix(view.Matrix(), kIdentityView));

    view.OnCommand(command::kMoveXY);
    Drag(10, 10, 40, 30);
    ASSERT_FALSE(SameMatrix(view.Matrix(), kIdentityView));
    // Clearing the record isolates the single repaint that the reset itself must cause.
    ui.frame.clear();
    view.OnCommand(command::kResetTransformation);
    EXPECT_FLOAT_EQ(doc.zoomOffset, 0);
    EXPECT_TRUE(SameMatrix(view.Matrix(), kIdentityView));
    EXPECT_EQ(Count("repaint 3d view"), 1);
}

TEST_F(View3DTest, MeasuringTwiceShowsTwoVerticesAndTheDistance) {
    // Beside the model: nothing shown, still measuring.
    view.OnCommand(command::kMeasureTool);
    EXPECT_TRUE(view.MeasureMode());
    // Entering measure mode switches the model to per-triangle naming, which a later pick needs.
    EXPECT_EQ(doc.model.perTriangleNaming, 1);
    Drag(5, 5, 5, 5);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(view.MeasureMode());

    surface.pickResult = 0;
    // Three points for three measurements; the first pick with pickResult -1 unprojected nothing.
    surface.points = {{1, 2, 3}, {4, 6, 3}, {0, 0, 0}};
    Drag(5, 5, 5, 5);
    // A successful measurement leaves measure mode, turns per-triangle naming off and advances the
    // index to the second vertex.
    EXPECT_FALSE(view.MeasureMode());
    EXPECT_EQ(doc.model.perTriangleNaming, 0);
    EXPECT_EQ(view.MeasureIndex(), 1);
    // Out of measure mode a click measures nothing.
    view.OnLeftButtonDown(5, 5);
    view.OnMouseMove(5, 5);
    view.OnLeftButtonUp(5, 5);
    // The second measurement, (4, 6, 3), lies 3 and 4 away from (1, 2, 3), so the distance told is
    // 5. The third starts again at Vertex 1, so the index alternates between two vertices.
    view.OnCommand(command::kMeasureTool);
    Drag(5, 5, 5, 5);
    view.OnCommand(command::kMeasureTool);
    Drag(5, 5, 5, 5);
    EXPECT_EQ(ui.told, (std::vector<std::string>{
                           "Vertex 1 = ( 1.000000, 2.000000, 3.000000 )",
                           "Vertex 2 = ( 4.000000, 6.000000, 3.000000 )",
                           "Distance between vertices is 5.000000",
                           "Vertex 1 = ( 0.000000, 0.000000, 0.000000 )",
                       }));
    // Three points were measured, and MeasuredPoints still exposes the second one at index 1.
    EXPECT_EQ(doc.model.measuredPoints.size(), 3u);
    EXPECT_EQ(view.MeasuredPoints()[1], (Vec3f{4, 6, 3}));

    // A pick without per-triangle naming does not measure.
    view.OnCommand(command::kMeasureTool);
    // The measure command has just set per-triangle naming to 1; forcing it back to 0 makes the
    // hit pick be ignored. The point queue is empty, so this also requires that Unproject is not
    // called.
    doc.model.perTriangleNaming = 0;
    ui.ClearRecord();
    Drag(5, 5, 5, 5);
    EXPECT_TRUE(ui.told.empty());
    EXPECT_TRUE(view.MeasureMode());
}

TEST_F(View3DTest, DisplayCommands) {
    struct Case {
        int command;
        int level;  // -1: the level stays as it was
    };
    const Case cases[] = {
        {command::kLevelOfDetail2, 2},  {command::kLevelOfDetail4, 4},
        {command::kLevelOfDetail8, 8},  {command::kNormalLevelOfDetail, 0},
        {command::kLevelOfDetail3, -1}, {command::kLevelOfDetail5, -1},
        {command::kLevelOfDetail6, -1}, {command::kLevelOfDetail7, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case starts from level 4, so a command that keeps the level is told apart from one
        // that sets it.
        doc.model.SetLevelOfDetailAll(4);
        ui.frame.clear();
        // Every level command reports itself handled, even the ones that change nothing and do not
        // repaint.
        EXPECT_TRUE(view.OnCommand(c.command));
        EXPECT_EQ(doc.model.ObjectAt(0).levelOfDetail, c.level < 0 ? 4 : c.level);
        EXPECT_EQ(Count("repaint 3d view"), c.level < 0 ? 0 : 1);
    }

    EXPECT_TRUE(view.MarkersShown());
    view.OnCommand(command::kToggleMarkers);
    EXPECT_FALSE(view.MarkersShown());
    EXPECT_EQ(doc.model.showMarkers, 0);
    view.OnCommand(command::kToggleMarkers);
    EXPECT_TRUE(view.MarkersShown());
    EXPECT_EQ(doc.model.showMarkers, 1);

    // Two requests still leave depthFitRequest at 1: the command sets the request rather than
    // toggling it.
    view.OnCommand(command::kEliminateFlimmering);
    view.OnCommand(command::kEliminateFlimmering);
    EXPECT_EQ(doc.model.depthFitRequest, 1);

    EXPECT_TRUE(ui.messages.empty());
    view.OnCommand(command::kStrayObjectBarButton);
    EXPECT_EQ(ui.told, std::vector<std::string>{"this should never appear, notify ostrakelda"});
}

TEST_F(View3DTest, CommandChecksAndRouting) {
    // Every command in View3DCommands must be routed to this controller.
    for (const command::CommandPrompt& entry : command::View3DCommands()) {
        EXPECT_TRUE(view.HandlesCommand(entry.id)) << entry.id;
    }
    EXPECT_FALSE(view.HandlesCommand(command::kOpen));
    // A command the controller does not handle returns false and tells the user nothing.
    EXPECT_FALSE(view.OnCommand(command::kOpen));
    EXPECT_TRUE(ui.messages.empty());

    // Without contours the rebuild commands only explain themselves.
    view.OnCommand(command::kReconstructionMode1);
    EXPECT_EQ(ui.told, std::vector<std::string>{
                           "Tessaly cannot rebuild models unless contour (xdv) files are loaded."});
    EXPECT_FALSE(view.IsCommandChecked(command::kReconstructionMode1));

    // The checks follow the first contour object; 232 only while contours are worked on.
    doc.contours.objects.resize(2);
    // With the active set not on contours, no reconstruction mode shows as checked, whatever the
    // mode of the first contour object.
    doc.contours.objects[0].surfacingMode = 2;
    EXPECT_FALSE(view.IsCommandChecked(command::kReconstructionMode2));
    doc.activeSet = ActiveSet::kContours;
    EXPECT_TRUE(view.IsCommandChecked(command::kReconstructionMode2));
    EXPECT_FALSE(view.IsCommandChecked(command::kReconstructionMode1));
    // Only object 0 counts: object 1's mode 2 does not check kReconstructionMode2.
    doc.contours.objects[0].surfacingMode = 1;
    doc.contours.objects[1].surfacingMode = 2;
    EXPECT_TRUE(view.IsCommandChecked(command::kReconstructionMode1));
    EXPECT_FALSE(view.IsCommandChecked(command::kReconstructionMode2));
}

TEST_F(View3DTest, PaintDrawsAFramePerRebuildStepThenTheLastOne) {
    // A second, empty object makes two rebuild steps, so two frames come before the final one.
    doc.model.AppendObject(SurfaceObject::CreateEmpty(0, 1, 0));
    doc.zoomOffset = -7;
    view.OnCommand(command::kRotateZ);
    Drag(0, 0, 10, 0);
    int earlierHookCalls = 0;
    // The document's own hook is replaced here; painting must not call it and must put it back
    // afterwards.
    doc.hooks.renderFrame = [&earlierHookCalls] { ++earlierHookCalls; };

    doc.sceneStale = true;
    view.OnPaint();
    ASSERT_EQ(surface.frames.size(), 3u);  // one per object, then the final frame
    for (const FrameView& frame : surface.frames) {
        EXPECT_EQ(frame.width, 600);
        EXPECT_EQ(frame.height, 400);
        EXPECT_FLOAT_EQ(frame.aspect, 1.5f);
        // Every frame, including the intermediate ones, carries the current size, aspect, rotated
        // matrix and zoom offset.
        EXPECT_TRUE(SameMatrix(frame.viewMatrix, view.Matrix()));
        EXPECT_FLOAT_EQ(frame.zoomOffset, -7);
    }
    // The empty second object does not widen the bounds, which keep the first object's x maximum
    // of 60.
    EXPECT_FLOAT_EQ(surface.boundsSeen.back().xmax, 60);
    EXPECT_FALSE(doc.sceneStale);
    // Painting numbers the appended object by its position in the model.
    EXPECT_EQ(doc.model.ObjectAt(1).objectNumber, 1);

    // The document gets its own hook back; a view not yet sized draws nothing.
    doc.hooks.renderFrame();
    EXPECT_EQ(earlierHookCalls, 1);
    FakeSurface unsizedSurface;
    View3DController unsized(doc, unsizedSurface);
    // A zero width counts as not sized: painting draws no frame, and a pick returns -1 without
    // asking the surface.
    unsized.OnSize(0, 300);
    unsized.OnPaint();
    EXPECT_TRUE(unsizedSurface.frames.empty());
    EXPECT_EQ(unsized.Pick(1, 1), -1);
}

TEST_F(View3DTest, ObjectWindowRequests) {
    doc.model.AppendObject(SurfaceObject::CreateEmpty(0, 1, 0));
    std::vector<std::string> requested;
    view.requests.openProperties = [&](int i) { requested.push_back("open " + std::to_string(i)); };
    view.requests.closeProperties = [&](int i) {
        requested.push_back("close " + std::to_string(i));
    };
    view.requests.openActiveObjects = [&] { requested.push_back("open list"); };
    view.requests.closeActiveObjects = [&] { requested.push_back("close list"); };

    // Only a pick naming an existing object (0 or 1 here) asks for its properties window; 2 and -1
    // request nothing.
    surface.pickResult = 1;
    view.OnLeftDoubleClick(3, 3);
    surface.pickResult = 2;  // not an object (a triangle number, say)
    view.OnLeftDoubleClick(3, 3);
    surface.pickResult = -1;
    view.OnLeftDoubleClick(3, 3);

    doc.model.ObjectAt(0).propertiesDialogOpen = 1;
    view.OnRightButtonDown();
    view.OnCommand(command::kTextures);  // already open: not again
    EXPECT_TRUE(view.ActiveObjectsOpen());
    EXPECT_EQ(doc.model.ObjectAt(0).propertiesDialogOpen, 0);

    doc.model.ObjectAt(1).propertiesDialogOpen = 1;
    view.OnObjectWindowClosed(1);
    EXPECT_EQ(doc.model.ObjectAt(1).propertiesDialogOpen, 0);
    view.OnCloseAllObjectWindows();
    EXPECT_FALSE(view.ActiveObjectsOpen());
    view.OnRightButtonDown();
    // The full record of requests from all the calls above, in order; the last "open list" comes
    // from the second right click, after the list was closed.
    EXPECT_EQ(requested, (std::vector<std::string>{"open 1", "open list", "close 1", "close 0",
                                                   "close 1", "close list", "open list"}));
}

TEST_F(View3DTest, SaveBitmapFailureIsTold) {
    // A cancelled dialog still asks with the "bitmap" key but writes and tells nothing.
    ui.QueueCancelledDialog();
    view.OnCommand(command::kSaveBitmap);
    EXPECT_EQ(ui.DialogKeys(), std::vector<std::string>{"bitmap"});
    EXPECT_TRUE(ui.told.empty());

    ui.QueueFiles({"/no/such/folder/view.bmp"});
    view.OnCommand(command::kSaveBitmap);
    // The FileError from FakeSurface reaches the user as its message text.
    EXPECT_EQ(ui.told, std::vector<std::string>{"/no/such/folder/view.bmp: cannot be written"});
}

// The same controller drawing, picking and saving with the real renderer offscreen.
class View3DOffscreenTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    View3DOffscreenTest() {
        doc.model.AppendObject(FlatSquare(0, 0, 0, 10, {1, 0, 0}));
        view.OnSize(kWidth, kHeight);
        view.OnPaint();
    }
    // The window pixel (from the top left) of a model point in the last frame.
    std::array<int, 2> PixelOf(const Vec3f& point) const {
        // The viewport matches the context size, and gluProject uses the matrices the renderer
        // stored in the model during the last frame.
        const GLint viewport[4] = {0, 0, kWidth, kHeight};
        GLdouble x = 0, y = 0, z = 0;
        gluProject(point.x, point.y, point.z, doc.model.modelviewMatrix.data(),
                   doc.model.projectionMatrix.data(), viewport, &x, &y, &z);
        // OpenGL counts rows from the bottom, so y is flipped to count from the top, as mouse
        // coordinates do.
        return {static_cast<int>(std::floor(x)), kHeight - 1 - static_cast<int>(std::floor(y))};
    }
    void Click(const std::array<int, 2>& at) {
        // No mouse move between press and release, so a click neither pans nor turns the view.
        view.OnLeftButtonDown(at[0], at[1]);
        view.OnLeftButtonUp(at[0], at[1]);
    }

    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
    OffscreenContext context{kWidth, kHeight};
    RecordingMessages renderMessages;
    GlView3DSurface surface{context, renderMessages};
    View3DController view{doc, surface};
};

TEST_F(View3DOffscreenTest, MeasuresBetweenTwoSurfacePoints) {
    view.OnCommand(command::kMeasureTool);
    // Pixel (1, 1) lies in the background corner, well outside the projected square.
    Click({1, 1});  // beside the square
    EXPECT_TRUE(ui.told.empty());
    EXPECT_TRUE(view.MeasureMode());

    Click(PixelOf({-6, -6, 0}));
    // A frame is drawn between the two measurements, before the second point is picked.
    view.OnPaint();
    view.OnCommand(command::kMeasureTool);
    Click(PixelOf({6, 6, 0}));
    ASSERT_EQ(ui.told.size(), 3u);
    const auto& points = view.MeasuredPoints();
    for (const Vec3f& p : points) EXPECT_NEAR(p.z, 0, 0.05) << "on the square's plane";
    EXPECT_NEAR(points[0].x, -6, 0.3);
    EXPECT_NEAR(points[0].y, -6, 0.3);
    EXPECT_NEAR(points[1].x, 6, 0.3);
    EXPECT_NEAR(points[1].y, 6, 0.3);
    const double dx = double{points[1].x} - points[0].x;
    const double dy = double{points[1].y} - points[0].y;
    const double dz = double{points[1].z} - points[0].z;
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    EXPECT_EQ(ui.told[0],
              FormatMessage("Vertex 1 = ( %f, %f, %f )", points[0].x, points[0].y, points[0].z));
    EXPECT_EQ(ui.told[2], FormatMessage("Distance between vertices is %f", distance));
    // The corners (-6, -6) and (6, 6) are 12 apart on each axis, so the distance is sqrt(144 +
    // 144) = sqrt(288), about 16.97; the tolerance allows for picks that land on whole pixels.
    EXPECT_NEAR(distance, std::sqrt(288.0), 0.5);
}

TEST_F(View3DOffscreenTest, SavesTheViewAsTheChosenBmp) {
    TempDir dir;
    const std::string path = (dir / "view.bmp").string();
    ui.QueueFiles({path});
    view.OnCommand(command::kSaveBitmap);
    EXPECT_EQ(ui.DialogKeys(), std::vector<std::string>{"bitmap"});
    EXPECT_TRUE(ui.told.empty());

    const std::string bytes = testing::ReadFileText(path);
    // 160 pixels * 3 bytes = 480 bytes per row, which needs no padding.
    const size_t stride = kWidth * 3;  // already a multiple of 4
    // 54 header bytes plus 480 * 120 = 57600 pixel bytes gives 57654.
    ASSERT_EQ(bytes.size(), 54 + stride * kHeight);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    int32_t width = 0, height = 0;
    // In the BMP header the width is stored at offset 18 and the height at offset 22, both as
    // little-endian 32-bit integers.
    std::memcpy(&width, bytes.data() + 18, 4);
    std::memcpy(&height, bytes.data() + 22, 4);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    // The middle pixel is the red square (blue, green, red on file); a corner is background.
    const auto pixel = [&](int x, int row) {
        const size_t at = 54 + stride * static_cast<size_t>(row) + 3 * static_cast<size_t>(x);
        return std::array<int, 3>{static_cast<uint8_t>(bytes[at]),
                                  static_cast<uint8_t>(bytes[at + 1]),
                                  static_cast<uint8_t>(bytes[at + 2])};
    };
    const auto middle = pixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(middle[2], 100);
    EXPECT_LT(middle[0], 40);
    EXPECT_LT(middle[1], 40);
    // The corner pixel is the black background.
    EXPECT_EQ(pixel(0, 0), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(View3DOffscreenTest, ExportsTheSceneAsRib) {
    TempDir dir;
    // The first export is cancelled, so only the second one writes a file, and both ask with the
    // "saveAsRIB" key.
    ui.QueueCancelledDialog();
    view.OnCommand(command::kExportRib);
    ui.QueueFiles({(dir / "scene.rib").string()});
    view.OnCommand(command::kExportRib);
    EXPECT_EQ(ui.DialogKeys(), (std::vector<std::string>{"saveAsRIB", "saveAsRIB"}));
    const std::string text = testing::ReadFileText(dir / "scene.rib");
    // The file must hold at least one PointsPolygons call, which is how RIB describes the mesh.
    EXPECT_NE(text.find("PointsPolygons"), std::string::npos);
    EXPECT_TRUE(ui.told.empty());
}

}  // namespace
}  // namespace tessaly
