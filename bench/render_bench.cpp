// Offscreen frames of the 3D view at 800 x 600 on models of 200 thousand and one million
// triangles, and picking on the larger one. The frame rate is reported as "fps".

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "base/message_sink.h"
#include "model/surface_model.h"
#include "viewer/offscreen_context.h"
#include "viewer/picking.h"
#include "viewer/scene_renderer.h"

namespace tessaly {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A closed egg-like surface of about `triangles` side triangles, in rings like a stack of traced
// sections, with its vertex normals.
std::unique_ptr<SurfaceObject> Egg(int triangles) {
    const int around = static_cast<int>(std::sqrt(triangles * 0.8));
    const int rings = triangles / (2 * around) + 1;
    auto object = SurfaceObject::CreateEmpty(0, 0, 0);
    TriangleMesh& mesh = object->mesh;
    mesh.vertices.reserve(static_cast<size_t>(rings) * around);
    for (int r = 0; r < rings; ++r) {
        const double t = (r + 0.5) / rings * std::numbers::pi;
        const double radius = 100 * std::sin(t) * (1 + 0.15 * std::cos(t));
        for (int a = 0; a < around; ++a) {
            const double u = 2 * std::numbers::pi * a / around;
            mesh.vertices.push_back({static_cast<float>(radius * std::cos(u)),
                                     static_cast<float>(-140 * std::cos(t)),
                                     static_cast<float>(radius * std::sin(u))});
        }
    }
    mesh.triangles.reserve(static_cast<size_t>(triangles));
    for (int r = 0; r + 1 < rings; ++r) {
        for (int a = 0; a < around; ++a) {
            const int32_t p = r * around + a;
            const int32_t q = r * around + (a + 1) % around;
            mesh.triangles.push_back({{p, q, p + around}});
            mesh.triangles.push_back({{q, q + around, p + around}});
        }
    }
    mesh.ComputeNormals();
    mesh.ComputeBounds();
    object->SetColor(200, 150, 120);
    object->SetShininess(40);
    return object;
}

struct Scene {
    OffscreenContext context{kWidth, kHeight};
    RecordingMessages messages;
    SceneRenderer renderer{messages};
    SurfaceModel model;
    FrameView view = FrameView::Sized(kWidth, kHeight);

    explicit Scene(int triangles) {
        model.AppendObject(Egg(triangles));
        model.ComputeModelBounds();
        // A quarter turn about x and a little about y, as a user would look at it.
        const float c = std::cos(0.4f), s = std::sin(0.4f);
        view.viewMatrix = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    }
};

void RenderFrames(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    SurfaceObject& object = scene.model.ObjectAt(0);
    object.SetOpacity(static_cast<int16_t>(state.range(1)));
    CurrentContext current(scene.context);
    // The driver compiles its pipeline for the state of the first frame; that is not a frame's
    // cost.
    scene.renderer.RenderFrame(scene.model, scene.view);
    glFinish();
    for (auto _ : state) {
        scene.renderer.RenderFrame(scene.model, scene.view);
        glFinish();  // what swapping buffers waits for on screen
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(object.mesh.triangles.size());
}
BENCHMARK(RenderFrames)
    ->Name("BM_RenderFrame")
    ->ArgNames({"triangles", "opacity"})
    ->Args({200'000, 100})
    ->Args({1'000'000, 100})
    ->Args({200'000, 60})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PickMillion(benchmark::State& state) {
    Scene scene(1'000'000);
    scene.model.perTriangleNaming = static_cast<uint8_t>(state.range(0));
    {
        CurrentContext current(scene.context);
        scene.renderer.RenderFrame(scene.model, scene.view);
    }
    Pick(scene.context, scene.renderer, scene.model, scene.view, 0, 0);
    int picked = -1;
    for (auto _ : state) {
        picked =
            Pick(scene.context, scene.renderer, scene.model, scene.view, kWidth / 2, kHeight / 2);
    }
    if (picked < 0) state.SkipWithError("nothing picked at the centre");
}
BENCHMARK(BM_PickMillion)
    ->ArgName("perTriangle")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace tessaly
