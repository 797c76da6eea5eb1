#include <benchmark/benchmark.h>

#include "bench_outlines.h"
#include "surface/optimal_tiling.h"

namespace tessaly {
namespace {

// Arguments: lower count, upper count, surfacing mode.
void BM_OptimalTiling(benchmark::State& state) {
    const bench::OutlinePair pair = bench::MakeBenchOutlinePair(static_cast<int>(state.range(0)),
                                                                static_cast<int>(state.range(1)));
    const int mode = static_cast<int>(state.range(2));
    std::vector<SurfaceTriangle> triangles;
    for (auto _ : state) {
        triangles.clear();
        // A fresh tiler each time, so that buffer allocation is part of the figure.
        TileOutlinePair(pair.vertices, pair.lower, pair.upper, mode, 0, triangles);
        benchmark::DoNotOptimize(triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles.size());
}
BENCHMARK(BM_OptimalTiling)
    ->ArgNames({"m", "n", "mode"})
    ->Args({2000, 2000, 2})
    ->Args({2000, 2000, 1})
    ->Args({1000, 1000, 2})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessaly
