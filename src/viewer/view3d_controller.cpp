/*
 * Turns the 3D view's window events and menu commands into changes of the view matrix, the
 * document's zoom offset and model flags. Drawing, picking and saving are passed to View3DSurface.
 * OnPaint lends the document a frame callback through FrameHook for the length of PaintStep, so
 * RenderOneFrame runs only when the document's paint step calls it. Measuring needs the measure
 * command first, which sets per-triangle naming and is cleared again after each point is taken.
 */
#include "viewer/view3d_controller.h"

#include <cmath>
#include <optional>
#include <utility>

#include "base/errors.h"
#include "base/file_io.h"
#include "document/command_ids.h"
#include "document/tessaly_doc.h"
#include "export/rib_writer.h"
#include "viewer/view3d_commands.h"

namespace tessaly {
namespace {

// Lends the document a frame-drawing step for the length of one drawing step and gives back
// whatever it had before.
class FrameHook {
  public:
    // std::exchange installs the hook and keeps the previous one in one step. The destructor puts
    // the previous hook back, even if PaintStep throws.
    FrameHook(CTessalyDoc& doc, std::function<void()> hook)
        : doc_(doc), previous_(std::exchange(doc.hooks.renderFrame, std::move(hook))) {}
    ~FrameHook() { doc_.hooks.renderFrame = std::move(previous_); }
    FrameHook(const FrameHook&) = delete;
    FrameHook& operator=(const FrameHook&) = delete;

  private:
    CTessalyDoc& doc_;
    std::function<void()> previous_;
};

// The transform mode a mode command chooses, or none.
std::optional<TransformMode> ModeOfCommand(int id) {
    using namespace command;
    switch (id) {
        case kMoveXY:
        case kMoveXYTool:
            return TransformMode::kMoveXY;
        case kMoveZ:
        case kMoveZTool:
            return TransformMode::kMoveZ;
        case kRotateX:
        case kRotateXTool:
            return TransformMode::kRotateX;
        case kRotateY:
        case kRotateYTool:
            return TransformMode::kRotateY;
        case kTrackball:
        case kTrackballTool:
            return TransformMode::kTrackball;
        case kRotateZ:
        case kRotateZTool:
            return TransformMode::kRotateZ;
        default:
            return std::nullopt;
    }
}

}  // namespace

View3DController::View3DController(CTessalyDoc& doc, View3DSurface& surface)
    : doc_(doc), surface_(surface) {}

// --- window events

void View3DController::OnSize(int width, int height) {
    // A zero or negative size is ignored and the last good size stays, which also keeps the aspect
    // ratio from dividing by zero.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    aspect_ = static_cast<float>(width) / static_cast<float>(height);
    UpdateScales();
}

void View3DController::OnPaint() {
    // The lambda captures this; the hook is removed before OnPaint returns, so it cannot outlive
    // the call.
    FrameHook hook(doc_, [this] { RenderOneFrame(); });
    doc_.PaintStep();
}

void View3DController::RenderOneFrame() {
    if (width_ <= 0 || height_ <= 0) return;  // not sized yet: nothing to draw into
    // Scales are recomputed each frame because the model's bounds can change between resizes.
    UpdateScales();
    surface_.RenderFrame(doc_.model, CurrentFrameView());
}

void View3DController::UpdateScales() {
    scales_ = ComputeViewScales(doc_.model.bounds, width_, height_);
}

FrameView View3DController::CurrentFrameView() const {
    return {width_, height_, aspect_, viewMatrix_, doc_.zoomOffset};
}

void View3DController::OnLeftButtonDown(int x, int y) {
    dragging_ = true;
    captured_ = true;
    lastX_ = x;
    lastY_ = y;
}

void View3DController::OnMouseMove(int x, int y) {
    // While measuring, mouse moves do not turn or shift the view.
    if (!dragging_ || measureMode_) return;
    // The delta is measured from the previous event. A move from (10, 20) to (13, 18) gives dx 3
    // and dy -2, which in MoveXY shifts by (3 * pan, 2 * pan).
    Drag(x - lastX_, y - lastY_);
    Repaint();
    lastX_ = x;
    lastY_ = y;
}

void View3DController::Drag(int dx, int dy) {
    // Each drag step acts in eye coordinates after everything before it. Window y grows
    // downwards, model y upwards.
    const float pan = scales_.pan;
    const float turn = scales_.rotation;
    switch (mode_) {
        case TransformMode::kMoveXY:
            viewMatrix_ = Translated(viewMatrix_, pan * dx, -(pan * dy), 0);
            break;
        case TransformMode::kMoveZ:
            // Zoom lives in the document rather than in the matrix, which is why Reset clears
            // both.
            doc_.zoomOffset += pan * dy;
            break;
        case TransformMode::kRotateX:
            viewMatrix_ = Rotated(viewMatrix_, turn * dy, 1, 0, 0);
            break;
        case TransformMode::kRotateY:
            viewMatrix_ = Rotated(viewMatrix_, turn * dx, 0, 1, 0);
            break;
        case TransformMode::kTrackball:
            // T = Rx * Ry, so the turn about y comes first on the old matrix.
            viewMatrix_ = Rotated(Rotated(viewMatrix_, turn * dx, 0, 1, 0), turn * dy, 1, 0, 0);
            break;
        case TransformMode::kRotateZ:
            viewMatrix_ = Rotated(viewMatrix_, turn * dx, 0, 0, 1);
            break;
    }
}

void View3DController::OnLeftButtonUp(int x, int y) {
    dragging_ = false;
    lastX_ = x;
    lastY_ = y;
    captured_ = false;
    // The point is taken on release, so a plain click picks it.
    if (measureMode_) Measure(x, y);
}

void View3DController::Measure(int x, int y) {
    SurfaceModel& model = doc_.model;
    // A miss leaves measure mode and naming on, so the next click tries again.
    if (model.perTriangleNaming == 0 || Pick(x, y) < 0) return;  // beside the model: try again
    const Vec3f p = Unproject(x, y);
    measured_[measureIndex_] = p;
    model.AppendMeasuredPoint(p);
    Repaint();
    UserInterface& ui = doc_.Ui();
    ui.Tell(FormatMessage("Vertex %d = ( %f, %f, %f )", measureIndex_ + 1, p.x, p.y, p.z));
    // The second point completes a pair. The distance is computed in double, so (0, 0, 0) to (3,
    // 4, 0) gives 5.
    if (measureIndex_ == 1) {
        const Vec3f& a = measured_[0];
        const Vec3f& b = measured_[1];
        const double dx = double{b.x} - a.x;
        const double dy = double{b.y} - a.y;
        const double dz = double{b.z} - a.z;
        ui.Tell(FormatMessage("Distance between vertices is %f",
                              std::sqrt(dx * dx + dy * dy + dz * dz)));
    }
    // The index alternates between 0 and 1. Measure mode and naming end after every point, so each
    // point needs the command again.
    measureIndex_ = 1 - measureIndex_;
    measureMode_ = false;
    model.perTriangleNaming = 0;
}

void View3DController::OnLeftDoubleClick(int x, int y) {
    const int picked = Pick(x, y);
    // Properties open only for an existing object index and only if a handler is set.
    if (picked >= 0 && picked < doc_.model.ObjectCount() && requests.openProperties) {
        requests.openProperties(picked);
    }
}

void View3DController::OnRightButtonDown() {
    // The active-objects window is requested only once, until OnCloseAllObjectWindows clears the
    // flag.
    if (!activeObjectsOpen_) {
        activeObjectsOpen_ = true;
        if (requests.openActiveObjects) requests.openActiveObjects();
    }
    for (int i = 0; i < doc_.model.ObjectCount(); ++i) {
        doc_.model.ObjectAt(i).propertiesDialogOpen = 0;
    }
}

void View3DController::OnCloseAllObjectWindows() {
    // Every properties window is closed before the active-objects window.
    for (int i = 0; i < doc_.model.ObjectCount(); ++i) OnObjectWindowClosed(i);
    if (requests.closeActiveObjects) requests.closeActiveObjects();
    activeObjectsOpen_ = false;
}

void View3DController::OnObjectWindowClosed(int objectIndex) {
    if (requests.closeProperties) requests.closeProperties(objectIndex);
    if (objectIndex >= 0 && objectIndex < doc_.model.ObjectCount()) {
        doc_.model.ObjectAt(objectIndex).propertiesDialogOpen = 0;
    }
}

// --- operations

int View3DController::Pick(int x, int y) {
    // An unsized view returns -1, the same value as a miss.
    if (width_ <= 0 || height_ <= 0) return -1;
    return surface_.Pick(doc_.model, CurrentFrameView(), x, y);
}

Vec3f View3DController::Unproject(int x, int y) {
    return surface_.Unproject(doc_.model, x, y);
}

void View3DController::RebuildObject(int index) {
    doc_.RebuildObject(index);
}

void View3DController::Reset() {
    viewMatrix_ = kIdentityView;
    doc_.zoomOffset = 0;
    Repaint();
}

void View3DController::Repaint() {
    doc_.Ui().Repaint(RepaintTarget::k3DView);
}

// --- commands

bool View3DController::OnCommand(int id) {
    using namespace command;
    // Mode commands only set the mode; the next drag uses it.
    if (const auto mode = ModeOfCommand(id)) {
        mode_ = *mode;
        return true;
    }
    switch (id) {
        case kResetTransformation:
            Reset();
            return true;
        case kTextures:
            // This opens the active-objects window just as a right click does.
            OnRightButtonDown();
            return true;
        case kSaveBitmap:
            SaveBitmap();
            return true;
        case kEliminateFlimmering:
            doc_.model.depthFitRequest = 1;
            Repaint();
            return true;
        case kExportRib:
            ExportScene();
            return true;
        case kLevelOfDetail2:
            SetLevelOfDetail(2);
            return true;
        case kLevelOfDetail4:
            SetLevelOfDetail(4);
            return true;
        case kLevelOfDetail8:
            SetLevelOfDetail(8);
            return true;
        case kNormalLevelOfDetail:
            SetLevelOfDetail(0);
            return true;
        case kLevelOfDetail3:
        case kLevelOfDetail5:
        case kLevelOfDetail6:
        case kLevelOfDetail7:
            return true;  // offered in the menu, but no such subdivision exists
        case kMeasureTool:
            measureMode_ = true;
            doc_.model.perTriangleNaming = 1;
            return true;
        case kToggleMarkers:
            // The controller's flag leads, and the model's flag is overwritten with it as 0 or 1
            // on each toggle.
            markersShown_ = !markersShown_;
            doc_.model.showMarkers = markersShown_ ? 1 : 0;
            Repaint();
            return true;
        case kReconstructionMode0:
            doc_.OnReconstructionMode(0);
            return true;
        case kReconstructionMode1:
            doc_.OnReconstructionMode(1);
            return true;
        case kReconstructionMode2:
            doc_.OnReconstructionMode(2);
            return true;
        case kStrayObjectBarButton:
            doc_.Ui().Tell("this should never appear, notify ostrakelda");
            return true;
        default:
            return false;
    }
}

bool View3DController::HandlesCommand(int id) const {
    // The search walks the command table entry by entry, so HandlesCommand agrees with the table
    // rather than with the switch in OnCommand.
    for (const command::CommandPrompt& entry : command::View3DCommands()) {
        if (entry.id == id) return true;
    }
    return false;
}

bool View3DController::IsCommandChecked(int id) const {
    using namespace command;
    // A mode command and its tool-bar twin show checked together when they match the current mode.
    if (const auto mode = ModeOfCommand(id)) return *mode == mode_;
    const auto& objects = doc_.contours.objects;
    // Mode 1 is checked from the first contour object's mode alone. Mode 2 also needs the contour
    // set to be active. Mode 0 and all other ids report unchecked.
    if (id == kReconstructionMode1) return !objects.empty() && objects[0].surfacingMode == 1;
    if (id == kReconstructionMode2) {
        return doc_.activeSet == ActiveSet::kContours && !objects.empty() &&
               objects[0].surfacingMode == 2;
    }
    return false;
}

void View3DController::SaveBitmap() {
    UserInterface& ui = doc_.Ui();
    const auto dialog = QMFileDialog::Create("bitmap", "", ui);
    if (!dialog) return;
    const auto chosen = ui.ChooseFiles(*dialog);
    // Cancelling or choosing nothing simply returns.
    if (!chosen || chosen->empty()) return;
    try {
        // Only the first chosen file is used, and the picture has the view's current size.
        surface_.SavePicture(width_, height_, NativePath(chosen->front()));
    } catch (const FileError& error) {
        // Saying nothing would leave the user believing the picture was saved.
        ui.Tell(error.what());
    }
}

void View3DController::ExportScene() {
    UserInterface& ui = doc_.Ui();
    const auto dialog = QMFileDialog::Create("saveAsRIB", "", ui);
    if (!dialog) return;
    const auto chosen = ui.ChooseFiles(*dialog);
    // An empty first file name also ends the export here.
    if (!chosen || chosen->empty() || chosen->front().empty()) return;
    ExportRib(doc_.model, NativePath(chosen->front()), ui);
}

void View3DController::SetLevelOfDetail(int level) {
    // Level 0 is sent for the normal level, which the menu describes as no subdivision.
    doc_.model.SetLevelOfDetailAll(level);
    Repaint();
}

}  // namespace tessaly
