#include "digitize/auto_contour.h"

namespace tessaly {
namespace {

// Directions clockwise on screen (y grows downwards), starting with up.
constexpr int kStepX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kStepY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The search state of one path position: the walk tries the directions after `current` until it
// comes round to `first`. Direction tried = (current + 5) mod 8.
struct Tries {
    uint8_t first;
    uint8_t current;
};

}  // namespace

size_t BorderWalkStepLimit(int width, int height) {
    // A walk tries at most six directions from each of the eight ways into a pixel before it
    // either moves on or backs out; walks that close need a small fraction of this.
    return 64 * static_cast<size_t>(width) * static_cast<size_t>(height) + 64;
}

BorderWalk WalkBorder(const RegionMask& region, size_t stepLimit) {
    BorderWalk walk;
    const std::optional<PixelPoint> first = region.FirstHorizontalPair();
    if (!first) return walk;
    const PixelPoint start = *first;

    // A depth-first search that never steps straight back: arriving by direction D it tries
    // D-2, D-1, D, D+1, D+2, D+3 (a quarter turn left round to three eighths right), which keeps
    // the outside on its left. From the start, the region's top-left pixel, it tries up-left,
    // up, up-right and right, and right always holds. A spur one pixel wide is a dead end that
    // the walk backs out of without trace.
    std::vector<PixelPoint>& path = walk.path;
    std::vector<Tries> tries;
    path.push_back(start);
    tries.push_back({6, 1});
    while (true) {
        if (path.empty()) {
            walk.outcome = BorderWalk::Outcome::kBackedOut;
            return walk;
        }
        if (path.size() >= 2 && path.back() == start) {
            path.pop_back();
            walk.outcome = BorderWalk::Outcome::kClosed;
            return walk;
        }
        if (walk.steps >= stepLimit) {
            path.clear();
            walk.outcome = BorderWalk::Outcome::kUnclosed;
            return walk;
        }
        ++walk.steps;
        Tries& top = tries.back();
        top.current = static_cast<uint8_t>((top.current + 1) % 8);
        if (top.current == top.first) {
            path.pop_back();
            tries.pop_back();
            continue;
        }
        const int d = (top.current + 5) % 8;
        const PixelPoint next{path.back().x + kStepX[d], path.back().y + kStepY[d]};
        if (!region.Contains(next.x, next.y)) continue;
        const auto first = static_cast<uint8_t>((top.current + 4) % 8);
        path.push_back(next);
        tries.push_back({first, static_cast<uint8_t>(d)});
    }
}

BorderWalk WalkBorder(const RegionMask& region) {
    return WalkBorder(region, BorderWalkStepLimit(region.Width(), region.Height()));
}

}  // namespace tessaly
