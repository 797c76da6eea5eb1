// The automatic contour on a 6-megapixel slice picture: growing the region from one click and
// walking round it, for regions of the whole picture, three quarters and a twentieth of it.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "digitize/auto_contour.h"

namespace {

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;

// A picture of grainy tissue (within the default threshold of its own colour) where `inside`
// holds, and a far colour elsewhere. Rows bottom-up, blue-green-red, as a slice image holds them.
class BenchPicture {
  public:
    template <typename Inside>
    explicit BenchPicture(Inside inside) : bits_(kStride * kHeight) {
        uint32_t seed = 99;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = bits_.data() + kStride * (kHeight - 1 - y);
            for (int x = 0; x < kWidth; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int grain = static_cast<int>(seed >> 29) - 4;  // -4 .. 3
                const bool in = inside(x, y);
                row[3 * x] = static_cast<uint8_t>((in ? 170 : 60) + grain);
                row[3 * x + 1] = static_cast<uint8_t>((in ? 120 : 200) - grain);
                row[3 * x + 2] = static_cast<uint8_t>((in ? 190 : 90) + grain);
            }
        }
    }
    tessaly::BgrPictureView View() const { return {kWidth, kHeight, kStride, bits_.data()}; }

  private:
    static constexpr size_t kStride = (3 * kWidth + 3) / 4 * 4;
    std::vector<uint8_t> bits_;
};

const BenchPicture& WholePicture() {
    static const BenchPicture picture([](int, int) { return true; });
    return picture;
}

// Everything but a quarter with wavy edges at the bottom right.
const BenchPicture& ThreeQuarters() {
    static const BenchPicture picture([](int x, int y) {
        return x < kWidth / 2 + 40 * std::sin(y / 37.0) ||
               y < kHeight / 2 + 30 * std::sin(x / 53.0);
    });
    return picture;
}

// A lobed blob in the middle with about a twentieth of the pixels.
const BenchPicture& Twentieth() {
    static const BenchPicture picture([](int x, int y) {
        const double dx = x - kWidth / 2.0;
        const double dy = y - kHeight / 2.0;
        const double radius = 309 * (1 + 0.08 * std::sin(7 * std::atan2(dy, dx)));
        return dx * dx + dy * dy < radius * radius;
    });
    return picture;
}

void RunWand(benchmark::State& state, const BenchPicture& picture, tessaly::PixelPoint seed) {
    const tessaly::BgrPictureView view = picture.View();
    const int threshold = tessaly::WandThreshold(tessaly::kWandSensitivity);
    size_t regionPixels = 0;
    size_t borderPixels = 0;
    size_t points = 0;
    for (auto _ : state) {
        const tessaly::RegionMask region = tessaly::GrowRegion(view, seed, threshold);
        const tessaly::BorderWalk walk = tessaly::WalkBorder(region);
        const auto kept = tessaly::ThinBorder(walk.path, tessaly::kPointDensity);
        regionPixels = region.Count();
        borderPixels = walk.path.size();
        points = kept.size();
        benchmark::DoNotOptimize(kept.data());
    }
    if (borderPixels == 0) state.SkipWithError("the walk found no border");
    state.counters["region"] = static_cast<double>(regionPixels);
    state.counters["border"] = static_cast<double>(borderPixels);
    state.counters["points"] = static_cast<double>(points);
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(regionPixels),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WandWholePicture(benchmark::State& state) {
    RunWand(state, WholePicture(), {1500, 1000});
}
void BM_WandThreeQuarters(benchmark::State& state) {
    RunWand(state, ThreeQuarters(), {100, 100});
}
void BM_WandTwentieth(benchmark::State& state) {
    RunWand(state, Twentieth(), {1500, 1000});
}

BENCHMARK(BM_WandWholePicture)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WandThreeQuarters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WandTwentieth)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
