#pragma once

#include <array>

#include "model/surface_model.h"
#include "viewer/frame_view.h"
#include "viewer/surface_drawer.h"

namespace tessaly {

class MessageSink;

// Draws a surface model with OpenGL 1.1 and GLU into whatever context is current: the 3D
// window's or an offscreen one, the same picture either way. Also draws the model in selection
// mode for picking.
class SceneRenderer {
  public:
    explicit SceneRenderer(MessageSink& messages) : messages_(messages) {}

    // One whole frame: projection, lights, default materials, camera distance and zoom, then the
    // scene. The caller makes the context current before and swaps buffers after. The model's
    // bounds must be computed; object numbers become the indices.
    void RenderFrame(SurfaceModel& model, const FrameView& view);

    // Camera distance and zoom, object numbering and the scene, without touching the projection:
    // what picking draws in selection mode.
    void DrawModel(SurfaceModel& model, const FrameView& view);

    // The model turned by the view matrix and centred. In normal (not selection) mode it also
    // fits near and far to the model and stores the final matrices in the model.
    void DrawScene(SurfaceModel& model, const ViewMatrix& viewMatrix, float aspect);

    // One object's triangles [start, end) (end = -1: all). Start is always 0; any other start is
    // told as "non zero start" and drawing goes on from 0.
    void DrawObject(SurfaceModel& model, SurfaceObject& object, int start = 0, int end = -1);

  private:
    void FitDepthRange(SurfaceModel& model, const std::array<double, 16>& m, float aspect);
    void DrawTranslucentPass(SurfaceModel& model, const std::array<double, 16>& m);
    void DrawMeasuredPoints(const SurfaceModel& model);

    MessageSink& messages_;
    SurfaceDrawer drawer_;
};

// Puts a translucent object's triangles in back-to-front order for the eye matrix m (OpenGL
// column order): farthest smallest corner eye z first. The marker-triangle list follows its
// triangles.
void SortBackToFront(TriangleMesh& mesh, const std::array<double, 16>& m);

}  // namespace tessaly
