#pragma once

#include <GL/gl.h>

#include <span>

#include "model/mesh.h"
#include "model/surface_model.h"
#include "viewer/frame_view.h"
#include "viewer/gl_context.h"
#include "viewer/scene_renderer.h"

namespace tessaly {

// The selection name nearest to the viewer under window pixel (x, y) (counted from the top left
// like mouse positions), or -1 when nothing is there. The names are object numbers, or triangle
// pick numbers while the model's per-triangle naming is on. Draws the model in selection mode
// in the context, which is made current for the call; the viewport is the last frame's.
int Pick(GlContext& context, SceneRenderer& renderer, SurfaceModel& model, const FrameView& view,
         int x, int y);

// The first name of the hit record with the smallest minimum depth (the earlier record on a
// tie), or -1 without hits. Records without names (lines drawn outside any object) are passed
// over; a record running past the buffer ends the walk.
int NearestHitName(std::span<const GLuint> buffer, int hitCount);

// The model point under window pixel (x, y) (from the top left): the depth buffer there taken
// back through the matrices the last normal frame stored in the model.
Vec3f Unproject(GlContext& context, const SurfaceModel& model, int x, int y);

}  // namespace tessaly
