#pragma once

#include <array>
#include <functional>

#include "model/mesh.h"
#include "viewer/frame_view.h"
#include "viewer/view3d_surface.h"
#include "viewer/view_transform.h"

namespace tessaly {

class CTessalyDoc;

// What a left-button drag does in the 3D view.
enum class TransformMode { kMoveXY = 1, kMoveZ, kRotateX, kRotateY, kTrackball, kRotateZ };

// The object windows belong to the window layer; the view only asks for them.
struct View3DRequests {
    std::function<void(int objectIndex)> openProperties;   // the Object Properties window
    std::function<void(int objectIndex)> closeProperties;  // that object's window, if open
    std::function<void()> openActiveObjects;
    std::function<void()> closeActiveObjects;
};

// The 3D view's behaviour, free of any window: size, view matrix and transform mode, mouse
// drags, measuring between two surface points, the view's commands and the drawing step. The
// window forwards its events here and repaints when the document's user interface is asked to
// repaint the 3D view.
class View3DController {
  public:
    View3DController(CTessalyDoc& doc, View3DSurface& surface);

    View3DRequests requests;

    // --- window events
    void OnSize(int width, int height);
    // The drawing step: surfaces brought in line with the contours (a frame before each
    // rebuild), then the final frame.
    void OnPaint();
    void OnLeftButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLeftButtonUp(int x, int y);
    void OnLeftDoubleClick(int x, int y);
    void OnRightButtonDown();
    // The object windows' notifications.
    void OnCloseAllObjectWindows();
    void OnObjectWindowClosed(int objectIndex);
    // The Active Objects window went away by itself (an object deletion closes it).
    void OnActiveObjectsClosed() { activeObjectsOpen_ = false; }

    // --- commands. Every command the view handles is always enabled.
    // False for an id the view does not handle.
    bool OnCommand(int id);
    bool HandlesCommand(int id) const;
    bool IsCommandChecked(int id) const;

    // --- operations for the document and the frame
    int Pick(int x, int y);
    Vec3f Unproject(int x, int y);
    void RebuildObject(int index);
    // Identity view matrix and no zoom offset.
    void Reset();

    // --- state
    int Width() const { return width_; }
    int Height() const { return height_; }
    float Aspect() const { return aspect_; }
    const ViewMatrix& Matrix() const { return viewMatrix_; }
    TransformMode Mode() const { return mode_; }
    const ViewScales& Scales() const { return scales_; }
    bool Dragging() const { return dragging_; }
    bool MouseCaptured() const { return captured_; }
    bool MeasureMode() const { return measureMode_; }
    int MeasureIndex() const { return measureIndex_; }
    const std::array<Vec3f, 2>& MeasuredPoints() const { return measured_; }
    bool MarkersShown() const { return markersShown_; }
    bool ActiveObjectsOpen() const { return activeObjectsOpen_; }
    // What the next frame hands the renderer.
    FrameView CurrentFrameView() const;

  private:
    void RenderOneFrame();
    void UpdateScales();
    void Drag(int dx, int dy);
    void Measure(int x, int y);
    void SaveBitmap();
    void ExportScene();
    void SetLevelOfDetail(int level);
    void Repaint();

    CTessalyDoc& doc_;
    View3DSurface& surface_;

    int width_ = 0;  // 0 until the window is sized
    int height_ = 0;
    float aspect_ = 1.0f;
    ViewMatrix viewMatrix_ = kIdentityView;
    // A first drag moves the model in its plane rather than doing nothing, and the Move XY
    // command shows as chosen from the start.
    TransformMode mode_ = TransformMode::kMoveXY;
    ViewScales scales_;
    bool dragging_ = false;
    bool captured_ = false;
    int lastX_ = 0;
    int lastY_ = 0;
    bool measureMode_ = false;
    int measureIndex_ = 0;  // which of the two points the next measurement sets
    std::array<Vec3f, 2> measured_{};
    bool markersShown_ = true;
    bool activeObjectsOpen_ = false;
};

}  // namespace tessaly
