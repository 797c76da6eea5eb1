#pragma once

#include <filesystem>
#include <functional>

#include "model/mesh.h"
#include "viewer/frame_view.h"
#include "viewer/gl_context.h"
#include "viewer/scene_renderer.h"

namespace tessaly {

class MessageSink;
class SurfaceModel;

// What the 3D view draws into: the window's OpenGL context, or in tests an offscreen one or a
// fake. The view decides what to draw; the surface only draws, picks and reads pixels back.
class View3DSurface {
  public:
    virtual ~View3DSurface() = default;
    // One whole frame, shown when done.
    virtual void RenderFrame(SurfaceModel& model, const FrameView& view) = 0;
    // The selection name nearest to the viewer under window pixel (x, y), or -1.
    virtual int Pick(SurfaceModel& model, const FrameView& view, int x, int y) = 0;
    // The model point under window pixel (x, y) in the last frame.
    virtual Vec3f Unproject(const SurfaceModel& model, int x, int y) = 0;
    // The frame as a 24-bit BMP file. Throws FileError when it cannot be written.
    virtual void SavePicture(int width, int height, const std::filesystem::path& path) = 0;
};

// The surface of an OpenGL context: the scene renderer, picking, unprojecting and the picture
// file, each with the context made current for the call. `present` shows a finished frame
// (the window's buffer swap); an offscreen context needs none.
class GlView3DSurface : public View3DSurface {
  public:
    GlView3DSurface(GlContext& context, MessageSink& messages, std::function<void()> present = {})
        : context_(context), renderer_(messages), present_(std::move(present)) {}

    void RenderFrame(SurfaceModel& model, const FrameView& view) override;
    int Pick(SurfaceModel& model, const FrameView& view, int x, int y) override;
    Vec3f Unproject(const SurfaceModel& model, int x, int y) override;
    void SavePicture(int width, int height, const std::filesystem::path& path) override;

  private:
    GlContext& context_;
    SceneRenderer renderer_;
    std::function<void()> present_;
};

}  // namespace tessaly
