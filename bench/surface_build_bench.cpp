// The whole surface build of one object of 300 slices with 4 outlines of 500 points each, in
// each surfacing mode.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "surface/surface_builder.h"

namespace {

using namespace tessaly;

// Discards every message, so no message output adds to the timing.
struct NullMessages : MessageSink {
    void Tell(std::string_view) override {}
    void Diagnostic(std::string_view) override {}
};

// Four tubes that wander and breathe a little from slice to slice.
CContourObject FourTubes() {
    // Builds 300 slices of four tubes on a 2 x 2 grid: i % 2 picks the column and i / 2 the row,
    // with centres at 300 or 900 drifting by up to 20. The radius breathes between 120 and 180,
    // and lround rounds each point to the nearest pixel.
    CContourObject object;
    for (int s = 0; s < 300; ++s) {
        CContourSlice& slice = object.SliceAt(s);
        for (int i = 0; i < 4; ++i) {
            const double cx = 300 + 600 * (i % 2) + 20 * std::sin(s * 0.05 + i);
            const double cy = 300 + 600 * (i / 2) + 20 * std::cos(s * 0.07 + i);
            const double r = 150 + 30 * std::sin(s * 0.03 + i);
            auto& points = slice.sections[i].points;
            for (int p = 0; p < 500; ++p) {
                const double a = 2 * std::numbers::pi * p / 500;
                points.push_back({static_cast<int32_t>(std::lround(cx + r * std::cos(a))),
                                  static_cast<int32_t>(std::lround(cy + r * std::sin(a))), 0});
            }
        }
    }
    for (int i = 0; i < 4; ++i) {
        object.slices.front().sections[i].endFlag = 1;
        object.slices.back().sections[i].endFlag = 2;
    }
    return object;
}

void BM_SurfaceBuild300Slices(benchmark::State& state) {
    QmvVector series;
    // The 1200 x 1200 image covers the largest coordinate, 900 + 20 + 180 = 1100.
    series.imageWidth = 1200;
    series.imageHeight = 1200;
    CContourObject object = FourTubes();
    NullMessages messages;
    SurfaceBuilder builder(messages);
    // The mode comes from the arguments 0, 1 and 2. The same object is rebuilt in every iteration,
    // so the triangle counter shows the last build.
    const int mode = static_cast<int>(state.range(0));
    for (auto _ : state) {
        builder.Build(object, series, mode);
        benchmark::DoNotOptimize(object.mesh.triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(object.mesh.triangles.size());
}
BENCHMARK(BM_SurfaceBuild300Slices)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
