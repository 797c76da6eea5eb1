// Model file reading and writing next to a plain read and write of the same number of bytes.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/binary_reader.h"
#include "base/binary_writer.h"
#include "base/file_io.h"
#include "base/message_sink.h"
#include "model/model_file.h"
#include "model/surface_model.h"

namespace tessaly {
namespace {

// One object of a million triangles: a 501 x 1001 vertex sheet.
void FillMillionTriangles(SurfaceModel& model) {
    constexpr int kRows = 501;
    constexpr int kColumns = 1001;
    model.Resize(1);
    TriangleMesh& mesh = model.ObjectAt(0).mesh;
    mesh.vertices.reserve(kRows * kColumns);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            mesh.vertices.push_back(
                {static_cast<float>(c), static_cast<float>(r % 7), static_cast<float>(r)});
        }
    }
    mesh.triangles.reserve(2 * (kRows - 1) * (kColumns - 1));
    for (int r = 0; r + 1 < kRows; ++r) {
        for (int c = 0; c + 1 < kColumns; ++c) {
            const int32_t a = r * kColumns + c;
            const int32_t b = a + kColumns;
            mesh.triangles.push_back({{a, a + 1, b}});
            mesh.triangles.push_back({{a + 1, b + 1, b}});
        }
    }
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
    RecordingMessages messages;
    for (auto _ : state) {
        SurfaceModel model;
        LoadModelFile(model, BenchFiles().model, messages);
        benchmark::DoNotOptimize(model.ObjectAt(0).mesh.triangles.data());
    }
    state.SetBytesProcessed(state.iterations() * BenchFiles().size);
}
BENCHMARK(BM_ModelFileRead)->Unit(benchmark::kMillisecond);

void BM_PlainFileRead(benchmark::State& state) {
    for (auto _ : state) {
        const std::vector<std::byte> data = ReadWholeFile(BenchFiles().plain);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(state.iterations() * BenchFiles().size);
}
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);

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
