#include <algorithm>
#include <array>
#include <cstring>

#include "digitize/auto_contour.h"

namespace tessaly {

RegionMask::RegionMask(int width, int height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      cells_(static_cast<size_t>(width_) * static_cast<size_t>(height_), kUntested) {}

std::optional<PixelPoint> RegionMask::FirstHorizontalPair() const {
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = cells_.data() + static_cast<size_t>(y) * width_;
        const uint8_t* end = row + width_;
        for (const uint8_t* p = row; p + 1 < end; ++p) {
            p = static_cast<const uint8_t*>(std::memchr(p, kAccepted, end - 1 - p));
            if (p == nullptr) break;
            if (p[1] == kAccepted) return PixelPoint{static_cast<int>(p - row), y};
        }
    }
    return std::nullopt;
}

int WandThreshold(int sensitivity, int sensitivityMaximum) {
    return std::max(sensitivityMaximum - sensitivity, 0);
}

// A scanline fill: each accepted run is found whole, and the rows above and below it are
// searched over the run widened by one pixel on each side, which takes in the diagonal links.
// It accepts exactly the pixels a pixel-by-pixel queue over all eight neighbours accepts, with
// far less bookkeeping. A pixel is tested only while untested, so its colour is read once.
class RegionGrower {
  public:
    RegionGrower(const BgrPictureView& picture, RegionMask& mask, RgbPixel seed, int threshold,
                 const RegionPainter& paint)
        : picture_(picture), mask_(mask), paint_(paint) {
        for (int v = 0; v < 256; ++v) {
            blue_[v] = (v - seed.blue) * (v - seed.blue);
            green_[v] = (v - seed.green) * (v - seed.green);
            red_[v] = (v - seed.red) * (v - seed.red);
        }
        // The distance is a square root; comparing the integer squares is the same strict test.
        // No two colours lie 442 or more apart, so larger thresholds all accept everything.
        const int t = std::clamp(threshold, 0, 442);
        limit_ = t * t;
    }

    void Grow(PixelPoint seed) {
        if (!Test(mask_.Row(seed.y), PictureRow(seed.y), seed.x)) return;
        AcceptRun(seed.y, seed.x);
        while (!pending_.empty()) {
            const PixelRun run = pending_.back();
            pending_.pop_back();
            if (run.y > 0) SearchRow(run.y - 1, run.begin - 1, run.end + 1);
            if (run.y + 1 < mask_.height_) SearchRow(run.y + 1, run.begin - 1, run.end + 1);
        }
    }

  private:
    const uint8_t* PictureRow(int y) const {
        return picture_.bits + picture_.stride * static_cast<size_t>(picture_.height - 1 - y);
    }

    // Tests an untested pixel, records the verdict and returns it.
    bool Test(uint8_t* maskRow, const uint8_t* pixels, int x) {
        const uint8_t* p = pixels + 3 * static_cast<size_t>(x);
        const bool accepted = blue_[p[0]] + green_[p[1]] + red_[p[2]] < limit_;
        maskRow[x] = accepted ? RegionMask::kAccepted : RegionMask::kRejected;
        return accepted;
    }

    // x has just been accepted: widen it to its whole run, report and queue the run.
    PixelRun AcceptRun(int y, int x) {
        uint8_t* row = mask_.Row(y);
        const uint8_t* pixels = PictureRow(y);
        int begin = x;
        while (begin > 0 && row[begin - 1] == RegionMask::kUntested && Test(row, pixels, begin - 1))
            --begin;
        int end = x + 1;
        while (end < mask_.width_ && row[end] == RegionMask::kUntested && Test(row, pixels, end))
            ++end;
        const PixelRun run{y, begin, end};
        mask_.count_ += static_cast<size_t>(end - begin);
        pending_.push_back(run);
        if (paint_) paint_(run);
        return run;
    }

    // Looks for untested pixels in columns from..to-1 of row y (clipped to the picture) and grows
    // a run from every one that is accepted.
    void SearchRow(int y, int from, int to) {
        uint8_t* row = mask_.Row(y);
        const uint8_t* pixels = PictureRow(y);
        int x = std::max(from, 0);
        const int end = std::min(to, mask_.width_);
        while (x < end) {
            // Most of a row is already decided when a fill sweeps over it: skip to the next
            // untested pixel in one go.
            const void* next = std::memchr(row + x, RegionMask::kUntested, end - x);
            if (next == nullptr) return;
            x = static_cast<int>(static_cast<const uint8_t*>(next) - row);
            x = Test(row, pixels, x) ? AcceptRun(y, x).end : x + 1;
        }
    }

    const BgrPictureView& picture_;
    RegionMask& mask_;
    const RegionPainter& paint_;
    std::array<int, 256> blue_{};
    std::array<int, 256> green_{};
    std::array<int, 256> red_{};
    int limit_ = 0;
    std::vector<PixelRun> pending_;
};

RegionMask GrowRegion(const BgrPictureView& picture, PixelPoint seed, int threshold,
                      const RegionPainter& paint) {
    if (picture.bits == nullptr || picture.width <= 0 || picture.height <= 0) return {};
    RegionMask mask(picture.width, picture.height);
    if (seed.x < 0 || seed.y < 0 || seed.x >= picture.width || seed.y >= picture.height) {
        return mask;
    }
    const uint8_t* s = picture.bits +
                       picture.stride * static_cast<size_t>(picture.height - 1 - seed.y) +
                       3 * static_cast<size_t>(seed.x);
    RegionGrower grower(picture, mask, RgbPixel{s[2], s[1], s[0]}, threshold, paint);
    grower.Grow(seed);
    return mask;
}

}  // namespace tessaly
