// Reading and writing a large contour set (500 slices x 16 outlines x 500 points) next to a plain
// read and write of the same bytes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "base/file_io.h"
#include "contour/contour_file.h"

namespace {

using namespace tessaly;

// Builds one object of 500 slices, each holding 16 concentric rings of 500 points round (1000,
// 1000), which makes 4,000,000 points in all. Ring i has radius 100 + 10*i, so ring 0 is 100 and
// ring 15 is 250. The casts truncate the coordinates, so every run yields the same set.
QmvVector LargeSet() {
    QmvVector set;
    CContourObject object;
    object.name = "large";
    for (int s = 0; s < 500; ++s) {
        CContourSlice& slice = object.SliceAt(s);
        for (int i = 0; i < 16; ++i) {
            auto& points = slice.sections[i].points;
            // Reserving the 500 points up front keeps the push_backs below from reallocating while
            // the set is built.
            points.reserve(500);
            for (int p = 0; p < 500; ++p) {
                const double a = 2 * M_PI * p / 500;
                points.push_back({static_cast<int32_t>(1000 + (100 + 10 * i) * std::cos(a)),
                                  static_cast<int32_t>(1000 + (100 + 10 * i) * std::sin(a)), 0});
            }
        }
    }
    set.objects.push_back(std::move(object));
    return set;
}

// Writes the set to the temporary folder once and keeps the file's size, so the read benchmarks
// find the file ready and every benchmark reports throughput against the same byte count.
struct Fixture {
    Fixture() : set(LargeSet()) {
        path = std::filesystem::temp_directory_path() / "tessaly-bench-contours.xdv";
        SaveXdv(path, set, {0});
        // This must follow SaveXdv, because bytes is the size of the file just written.
        bytes = std::filesystem::file_size(path);
    }
    ~Fixture() { std::filesystem::remove(path); }
    QmvVector set;
    std::filesystem::path path;
    size_t bytes;
};

// As a function-local static, the set and its file are made by whichever benchmark runs first and
// removed by the destructor at exit.
Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

void BM_ContourFileRead(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) benchmark::DoNotOptimize(LoadXdvFile(f.path));
    // Throughput is iterations times the file size; for example, 20 reads of a file of B bytes
    // count 20*B.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_ContourFileRead)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
    Fixture& f = Shared();
    // Reads the same file without parsing it, as the baseline for the contour reader.
    for (auto _ : state) benchmark::DoNotOptimize(ReadWholeFile(f.path));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_ContourFileWrite(benchmark::State& state) {
    Fixture& f = Shared();
    // Writes to a different name so that the fixture's file, which the read benchmarks load, is
    // left as it was.
    const auto out = f.path.string() + ".out.xdv";
    for (auto _ : state) SaveXdv(out, f.set, {0});
    std::filesystem::remove(out);
    // Counts f.bytes, the size of the fixture's file, so this figure compares directly with the
    // reads.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_ContourFileWrite)->Unit(benchmark::kMillisecond);

// The same bytes through the same safe write (temporary file, flush to disk, rename).
void BM_PlainWrite(benchmark::State& state) {
    Fixture& f = Shared();
    // The text is formatted once before the loop, so only the file write is timed.
    const std::string bytes = FormatXdv(f.set, {0});
    const auto out = f.path.string() + ".plain";
    for (auto _ : state) WriteFileAtomically(out, bytes);
    std::filesystem::remove(out);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.bytes));
}
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);

}  // namespace
