/*
 * Helpers shared by the viewer tests: FlatSquare builds a two-triangle model object, NearColour
 * compares pixels within a tolerance, and ViewerTest renders the model into its offscreen context,
 * reads the pixels back, and maps model points to window pixels through the matrices the renderer
 * stored in the model.
 */
#include "viewer/viewer_fixture.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdlib>

namespace tessaly::testing {

std::unique_ptr<SurfaceObject> FlatSquare(float centreX, float centreY, float z, float half,
                                          std::array<float, 3> colour, int32_t code) {
    auto object = SurfaceObject::CreateEmpty(0, 1, 0);
    TriangleMesh& mesh = object->mesh;
    // The corners run around the square in order, so triangles (0, 1, 2) and (0, 2, 3) share the
    // diagonal from corner 0 to corner 2 and cover the square without overlap.
    mesh.vertices = {{centreX - half, centreY - half, z},
                     {centreX + half, centreY - half, z},
                     {centreX + half, centreY + half, z},
                     {centreX - half, centreY + half, z}};
    mesh.triangles = {{{0, 1, 2}, kSideTriangle, code}, {{0, 2, 3}, kSideTriangle, code}};
    // Normals and bounds are computed here, so the object can be drawn as soon as it is appended.
    mesh.ComputeNormals();
    mesh.ComputeBounds();
    object->colour = colour;
    return object;
}

::testing::AssertionResult NearColour(const RgbPixel& actual, const RgbPixel& expected,
                                      int tolerance) {
    // Each channel is checked on its own, so one channel off by more than the tolerance fails the
    // match even if the others are exact.
    const bool near = std::abs(actual.red - expected.red) <= tolerance &&
                      std::abs(actual.green - expected.green) <= tolerance &&
                      std::abs(actual.blue - expected.blue) <= tolerance;
    auto text = [](const RgbPixel& p) {
        return "(" + std::to_string(p.red) + ", " + std::to_string(p.green) + ", " +
               std::to_string(p.blue) + ")";
    };
    if (near) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << text(actual) << " is not within " << tolerance << " of " << text(expected);
}

FramePixels ViewerTest::Render() {
    return Render(View());
}

FramePixels ViewerTest::Render(const FrameView& view) {
    // Bounds are recomputed before every frame, so objects added since the last render are
    // included.
    model.ComputeModelBounds();
    // The guard keeps the offscreen context current while the frame is drawn and read back.
    CurrentContext current(context);
    renderer.RenderFrame(model, view);
    return ReadFramePixels(view.width, view.height);
}

std::array<int, 2> ViewerTest::PixelOf(const Vec3f& point) const {
    const GLint viewport[4] = {0, 0, kWidth, kHeight};
    GLdouble x = 0, y = 0, z = 0;
    // Uses the modelview and projection matrices the renderer stored in the model during the last
    // frame, so this is only meaningful after a call to Render.
    gluProject(point.x, point.y, point.z, model.modelviewMatrix.data(),
               model.projectionMatrix.data(), viewport, &x, &y, &z);
    // OpenGL counts rows from the bottom, so y is flipped to count from the top row.
    return {static_cast<int>(std::floor(x)), kHeight - 1 - static_cast<int>(std::floor(y))};
}

}  // namespace tessaly::testing
