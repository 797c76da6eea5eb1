/*
 * Forwards each surface call to the scene renderer or to the picking and picture helpers, handing
 * each the stored context. RenderFrame holds a CurrentContext for the whole draw and afterwards
 * calls present, when one was given, to show the finished frame.
 */
#include "viewer/view3d_surface.h"

#include "viewer/picking.h"
#include "viewer/picture_file.h"

namespace tessaly {

void GlView3DSurface::RenderFrame(SurfaceModel& model, const FrameView& view) {
    CurrentContext current(context_);
    renderer_.RenderFrame(model, view);
    if (present_) present_();
}

int GlView3DSurface::Pick(SurfaceModel& model, const FrameView& view, int x, int y) {
    return tessaly::Pick(context_, renderer_, model, view, x, y);
}

Vec3f GlView3DSurface::Unproject(const SurfaceModel& model, int x, int y) {
    return tessaly::Unproject(context_, model, x, y);
}

void GlView3DSurface::SavePicture(int width, int height, const std::filesystem::path& path) {
    tessaly::SavePicture(context_, width, height, path);
}

}  // namespace tessaly
