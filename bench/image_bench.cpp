// Loading slice pictures of 4000 x 3000 pixels, as a camera on a microscope delivers them.
// The pictures are made at start in a temporary folder (or in $TESSALY_BENCH_DIR, where they
// are kept, so that other decoders can be timed on the same files).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "digitize/slice_image.h"

namespace {

// Shared by the picture, both writers and the throughput counts: 4000 * 3000 * 3 = 36,000,000
// bytes of RGB per picture.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// A stained-section look: smooth blobs of colour with fine grain, rows top-down, RGB.
std::vector<uint8_t> SectionPicture() {
    // Holds three bytes per pixel with rows top-down. Casting kWidth to size_t makes the product
    // be computed in size_t.
    std::vector<uint8_t> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    uint32_t seed = 2024;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // A linear congruential step from the fixed seed 2024 yields the same picture on every
            // run, so files from different runs can be compared. The top five bits give 0..31, and
            // subtracting 16 gives a grain of -16..15.
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 27) - 16;
            // blob lies in -2..2. The clamp keeps each channel a byte; for example, red 190 + 80 +
            // 15 = 285 becomes 255.
            const double blob =
                std::sin(x * 0.004) * std::cos(y * 0.005) + std::sin((x + y) * 0.013);
            uint8_t* p = rgb.data() + (static_cast<size_t>(y) * kWidth + x) * 3;
            p[0] =
                static_cast<uint8_t>(std::clamp(190 + static_cast<int>(40 * blob) + grain, 0, 255));
            p[1] =
                static_cast<uint8_t>(std::clamp(120 + static_cast<int>(60 * blob) + grain, 0, 255));
            p[2] =
                static_cast<uint8_t>(std::clamp(170 - static_cast<int>(30 * blob) + grain, 0, 255));
        }
    }
    return rgb;
}

void WriteJpeg(const std::filesystem::path& path, const std::vector<uint8_t>& rgb) {
    // fclose runs as the deleter when the function returns or throws, so the file is closed on
    // every path out of the function.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                         &std::fclose);
    if (!file) throw std::runtime_error("cannot create " + path.string());
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file.get());
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // libjpeg's defaults depend on in_color_space, so it must be set before jpeg_set_defaults.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // next_scanline advances with each row written, so the row pointer walks the top-down
        // buffer in the top-to-bottom order JPEG expects. The const_cast only satisfies JSAMPROW's
        // non-const type.
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + size_t{3} * kWidth * c.next_scanline;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
}

void WriteBmp(const std::filesystem::path& path, const std::vector<uint8_t>& rgb) {
    const size_t stride = tessaly::Stride24(kWidth);
    tessaly::PixelBuffer bits = tessaly::AllocatePixels(stride * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* src = rgb.data() + size_t{3} * kWidth * y;
        // BMP rows are stored bottom-up, so picture row 0 goes to the last stored row.
        uint8_t* dst = bits.get() + stride * (kHeight - 1 - y);
        // Zeroes the padding bytes between the row's pixels and the stride.
        std::fill(dst + 3 * kWidth, dst + stride, uint8_t{0});
        for (int x = 0; x < kWidth; ++x) {
            // Swaps each pixel from RGB to the BGR order the BMP rows hold.
            dst[3 * x] = src[3 * x + 2];
            dst[3 * x + 1] = src[3 * x + 1];
            dst[3 * x + 2] = src[3 * x];
        }
    }
    tessaly::CDib dib;
    dib.AttachHeader24(kWidth, kHeight, std::move(bits));
    if (!dib.WriteBmp(path)) throw std::runtime_error(dib.LastError());
}

class BenchFiles {
  public:
    BenchFiles() {
        // If TESSALY_BENCH_DIR is set and not empty, the files are written there and kept.
        // Otherwise a pid-named temporary folder is used and removed at exit.
        const char* dir = std::getenv("TESSALY_BENCH_DIR");
        keep_ = dir != nullptr && *dir != '\0';
        folder_ = keep_ ? std::filesystem::path(dir)
                        : std::filesystem::temp_directory_path() /
                              ("tessaly-image-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        const std::vector<uint8_t> rgb = SectionPicture();
        WriteJpeg(Jpeg(), rgb);
        WriteBmp(Bmp(), rgb);
    }
    ~BenchFiles() {
        // The error_code overload reports a failed removal through ignored instead of throwing
        // from the destructor.
        std::error_code ignored;
        if (!keep_) std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path Jpeg() const { return folder_ / "section-4000x3000.jpg"; }
    std::filesystem::path Bmp() const { return folder_ / "section-4000x3000.bmp"; }

  private:
    std::filesystem::path folder_;
    bool keep_ = false;
};

// As a static, the two pictures are encoded once, on first use.
const BenchFiles& Files() {
    static const BenchFiles files;
    return files;
}

void BM_LoadJpeg4000x3000(benchmark::State& state) {
    const auto path = Files().Jpeg();
    tessaly::CSliceImage image;
    for (auto _ : state) {
        if (!image.LoadJpeg(path)) state.SkipWithError(image.LastError().c_str());
        benchmark::DoNotOptimize(image.Bits());
    }
    // Counts the decoded RGB bytes, 36,000,000 per load, rather than the file size, so the JPEG,
    // BMP and djpeg figures share one scale.
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_LoadJpeg4000x3000)->Unit(benchmark::kMillisecond);

// The same file through libjpeg-turbo's own djpeg, writing PPM to /dev/null: the measure the
// loader above is held to (process start-up, a millisecond, included).
void BM_DjpegPpm4000x3000(benchmark::State& state) {
    const std::string path = Files().Jpeg().string();
    // posix_spawnp takes non-const char pointers, hence the casts; the final nullptr ends the
    // argument list.
    char* argv[] = {const_cast<char*>("djpeg"),      const_cast<char*>("-ppm"),
                    const_cast<char*>("-outfile"),   const_cast<char*>("/dev/null"),
                    const_cast<char*>(path.c_str()), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        // A failed spawn, a failed wait, an abnormal end or a non-zero exit code each skip the
        // benchmark, and break leaves the loop at once.
        if (::posix_spawnp(&pid, "djpeg", nullptr, nullptr, argv, environ) != 0 ||
            ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("djpeg did not run (package libjpeg-turbo-progs)");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3);
}
// Uses real time because the decoding happens in a child process, whose CPU time this thread's
// clock does not see.
BENCHMARK(BM_DjpegPpm4000x3000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadBmp4000x3000(benchmark::State& state) {
    const auto path = Files().Bmp();
    tessaly::CSliceImage image;
    for (auto _ : state) {
        if (!image.LoadBmp(path)) state.SkipWithError(image.LastError().c_str());
        benchmark::DoNotOptimize(image.Bits());
    }
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 3);
}
BENCHMARK(BM_LoadBmp4000x3000)->Unit(benchmark::kMillisecond);

}  // namespace
