// Model file reading and writing next to a plain read and write of the same number of bytes.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/binary_reader.h"
#include "base/binary_writer.h"
#include "base/file_io.h"
#include "base/message_sink.h"
#include "bench_models.h"
#include "model/model_file.h"
#include "model/surface_model.h"

namespace tessaly {
namespace {

// One object of a million triangles: a sheet whose rows step through seven heights.
void FillMillionTriangles(SurfaceModel& model) {
    model.Resize(1);
    TriangleMesh& mesh = model.ObjectAt(0).mesh;
    bench::FillSheet(mesh, bench::kMillionRows, bench::kMillionColumns, [](int r, int c) {
        return Vec3f{static_cast<float>(c), static_cast<float>(r % 7), static_cast<float>(r)};
    });
    mesh.ComputeNormals();
    mesh.ComputeBounds();
}

struct Files {
    std::filesystem::path dir;
    std::filesystem::path model;
    std::filesystem::path plain;
    size_t size = 0;

    Files() {
        dir = std::filesystem::temp_directory_path() /
              ("tessaly_model_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        model = dir / "million.xdf";
        plain = dir / "plain.bin";
        SurfaceModel m;
        FillMillionTriangles(m);
        SaveModelFile(m, model);
        size = std::filesystem::file_size(model);
        WriteFileAtomically(plain, std::string(size, 'x'));
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

// Reads are measured twice: with fresh pages for every buffer, as on the first open of a file in
// a running program, and with the allocator keeping freed memory for the next read. Left to
// itself the allocator keeps the pages of a single 24 MB buffer but not those of a model's several
// arrays, which would compare a warm plain read with a cold model read.
void SetFreshPages(bool fresh) {
    if (fresh) {
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // large blocks mapped anew and unmapped on free
    } else {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    }
}

Files& BenchFiles() {
    static Files files;
    return files;
}

void BM_ModelFileWrite(benchmark::State& state) {
    SurfaceModel model;
    FillMillionTriangles(model);
    for (auto _ : state) SaveModelFile(model, BenchFiles().model);
    state.SetBytesProcessed(state.iterations() * BenchFiles().size);
}
BENCHMARK(BM_ModelFileWrite)->Unit(benchmark::kMillisecond);

void BM_PlainFileWrite(benchmark::State& state) {
    const std::string bytes(BenchFiles().size, 'x');
    for (auto _ : state) WriteFileAtomically(BenchFiles().plain, bytes);
    state.SetBytesProcessed(state.iterations() * BenchFiles().size);
}
BENCHMARK(BM_PlainFileWrite)->Unit(benchmark::kMillisecond);

void BM_ModelFileRead(benchmark::State& state) {
    SetFreshPages(state.range(0) != 0);
    RecordingMessages messages;
    for (auto _ : state) {
        SurfaceModel model;
        LoadModelFile(model, BenchFiles().model, messages);
        benchmark::DoNotOptimize(model.ObjectAt(0).mesh.triangles.data());
    }
    state.SetBytesProcessed(state.iterations() * BenchFiles().size);
}
BENCHMARK(BM_ModelFileRead)->ArgName("fresh_pages")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PlainFileRead(benchmark::State& state) {
    SetFreshPages(state.range(0) != 0);
    for (auto _ : state) {
        const std::vector<std::byte> data = ReadWholeFile(BenchFiles().plain);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * BenchFiles().size);
}
BENCHMARK(BM_PlainFileRead)->ArgName("fresh_pages")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The conversions alone, without the disk.
void BM_ModelEncode(benchmark::State& state) {
    SurfaceModel model;
    FillMillionTriangles(model);
    for (auto _ : state) {
        BinaryWriter out;
        model.SaveAll(out);
        benchmark::DoNotOptimize(out.Bytes().data());
    }
}
BENCHMARK(BM_ModelEncode)->Unit(benchmark::kMillisecond);

void BM_ModelDecode(benchmark::State& state) {
    const std::vector<std::byte> data = ReadWholeFile(BenchFiles().model);
    RecordingMessages messages;
    for (auto _ : state) {
        BinaryReader in(data, "million.xdf");
        SurfaceModel model;
        model.Load(in, messages);
        benchmark::DoNotOptimize(model.ObjectAt(0).mesh.triangles.data());
    }
}
BENCHMARK(BM_ModelDecode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tessaly
