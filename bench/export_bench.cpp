// DXF, IGES and RIB export of a million triangles: to a file (wall time, the disk included) and
// as text alone.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "base/message_sink.h"
#include "bench_models.h"
#include "export/dxf_writer.h"
#include "export/iges_writer.h"
#include "export/rib_writer.h"
#include "model/surface_model.h"

namespace tessaly {
namespace {

// One object of a million triangles: a wavy sheet with fractional
// coordinates, as a traced and smoothed surface has.
const SurfaceModel& MillionTriangles() {
    // The lambda runs once to initialise the static. The 501 x 1001 sheet gives 2 * 500 * 1000 =
    // 1,000,000 triangles, and the 0.731 column step and the sine height give every vertex
    // fractional coordinates.
    static const SurfaceModel model = [] {
        SurfaceModel m;
        m.Resize(1);
        bench::FillSheet(m.ObjectAt(0).mesh, bench::kMillionRows, bench::kMillionColumns,
                         [](int r, int c) {
                             return Vec3f{c * 0.731f + 12.5f, r * 2.5f,
                                          150.0f + 40.0f * std::sin(c * 0.013f + r * 0.021f)};
                         });
        m.ObjectAt(0).mesh.ComputeBounds();
        m.ComputeModelBounds();
        return m;
    }();
    return model;
}

// The folder name carries the process id, so two runs at the same time write to separate folders.
// remove_all deletes the folder and everything exported into it at exit.
struct BenchDir {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("tessaly_export_bench_" + std::to_string(::getpid()));
    BenchDir() { std::filesystem::create_directories(path); }
    ~BenchDir() { std::filesystem::remove_all(path); }
};

// As a static, the folder is created once, on first use.
const std::filesystem::path& Dir() {
    static BenchDir dir;
    return dir.path;
}

template <typename Export>
void ExportToFile(benchmark::State& state, const char* name, Export exportModel) {
    const SurfaceModel& model = MillionTriangles();
    const std::filesystem::path path = Dir() / name;
    RecordingMessages messages;
    for (auto _ : state) {
        // Every iteration overwrites the same file. A false return marks the benchmark as failed.
        if (!exportModel(model, path, messages)) state.SkipWithError("export failed");
    }
    // The size is read after the loop from the file left by the last export, so the throughput
    // counts the bytes that one export actually writes.
    state.SetBytesProcessed(state.iterations() *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}

template <typename Format>
void FormatOnly(benchmark::State& state, Format format) {
    const SurfaceModel& model = MillionTriangles();
    // Every iteration formats the same text, so the length from the last one stands for each of
    // them.
    int64_t bytes = 0;
    for (auto _ : state) {
        const std::string text = format(model);
        bytes = static_cast<int64_t>(text.size());
        // Hands the text's data to DoNotOptimize so that the formatting is not dropped as unused.
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_DxfExport(benchmark::State& state) {
    ExportToFile(state, "million.dxf", [](const SurfaceModel& m, const auto& path, auto& msg) {
        return ExportDxf(m, path, Centring::kAtOrigin, msg);
    });
}
// Uses real time because a file export waits on the disk, and CPU time would leave that wait out.
BENCHMARK(BM_DxfExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IgesExport(benchmark::State& state) {
    ExportToFile(state, "million.igs", [](const SurfaceModel& m, const auto& path, auto& msg) {
        return ExportIges(m, path, Centring::kAtOrigin, msg);
    });
}
BENCHMARK(BM_IgesExport)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RibExport(benchmark::State& state) {
    ExportToFile(state, "million.rib", [](const SurfaceModel& m, const auto& path, auto& msg) {
        // The RIB writer takes no centring argument, unlike the DXF and IGES writers.
        return ExportRib(m, path, msg);
    });
}
BENCHMARK(BM_RibExport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The text alone, without the disk.
void BM_DxfFormat(benchmark::State& state) {
    FormatOnly(state, [](const SurfaceModel& m) { return FormatDxf(m, Centring::kAtOrigin); });
}
// CPU time is kept here because no disk is involved.
BENCHMARK(BM_DxfFormat)->Unit(benchmark::kMillisecond);

void BM_IgesFormat(benchmark::State& state) {
    FormatOnly(state, [](const SurfaceModel& m) {
        return FormatIges(m, "/tmp/million.igs", Centring::kAtOrigin);
    });
}
BENCHMARK(BM_IgesFormat)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessaly
