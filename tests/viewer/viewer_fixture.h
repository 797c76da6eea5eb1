#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "base/message_sink.h"
#include "model/surface_model.h"
#include "viewer/frame_view.h"
#include "viewer/offscreen_context.h"
#include "viewer/scene_renderer.h"

namespace tessaly::testing {

// A square of two side triangles facing the viewer: model z grows away from the eye, model y
// downwards on the screen.
std::unique_ptr<SurfaceObject> FlatSquare(float centreX, float centreY, float z, float half,
                                          std::array<float, 3> colour,
                                          int32_t code = kFileTriangleCode);

// Within `tolerance` per channel of the expected colour (0..255).
::testing::AssertionResult NearColour(const RgbPixel& actual, const RgbPixel& expected,
                                      int tolerance);

// An offscreen context of 160 x 120 pixels with a renderer and a model. The context must come
// up: a machine without it fails these tests rather than skipping them.
class ViewerTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    SurfaceObject& Add(std::unique_ptr<SurfaceObject> object) {
        return model.AppendObject(std::move(object));
    }
    FrameView View() const { return FrameView::Sized(kWidth, kHeight); }
    // Bounds computed, then one frame as the 3D view draws it.
    FramePixels Render();
    FramePixels Render(const FrameView& view);
    // The window pixel (from the top left) of a model point in the last frame.
    std::array<int, 2> PixelOf(const Vec3f& point) const;

    OffscreenContext context{kWidth, kHeight};
    RecordingMessages messages;
    SceneRenderer renderer{messages};
    SurfaceModel model;
};

}  // namespace tessaly::testing
