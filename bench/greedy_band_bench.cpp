#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "base/message_sink.h"
#include "surface/greedy_band.h"

namespace tessaly {
namespace {

constexpr int kPoints = 2000;

// A circle of kPoints points on a slice and, on the slice above, a slightly shifted circle of
// another radius: the common case of a structure drifting and swelling from slice to slice.
struct OutlinePair {
    TriangleMesh mesh;
    VertexRange lower, upper;

    OutlinePair() {
        lower = AddCircle(300, 300, 200, 10);
        upper = AddCircle(306, 296, 215, 11);
    }

    VertexRange AddCircle(double cx, double cz, double radius, float y) {
        const auto first = static_cast<int32_t>(mesh.vertices.size());
        for (int i = 0; i < kPoints; ++i) {
            const double angle = 2 * std::numbers::pi * i / kPoints;
            mesh.vertices.push_back({static_cast<float>(cx + radius * std::cos(angle)), y,
                                     static_cast<float>(cz + radius * std::sin(angle))});
        }
        return {first, static_cast<int32_t>(mesh.vertices.size()) - 1};
    }
};

void BM_GreedyBand2000(benchmark::State& state) {
    OutlinePair pair;
    Tessellator tessellator;
    RecordingMessages messages;
    for (auto _ : state) {
        pair.mesh.triangles.clear();
        StitchGreedyBand(pair.mesh, pair.upper, pair.lower, 0, tessellator, messages);
        benchmark::DoNotOptimize(pair.mesh.triangles.data());
    }
    state.counters["triangles"] = static_cast<double>(pair.mesh.triangles.size());
}
BENCHMARK(BM_GreedyBand2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessaly
