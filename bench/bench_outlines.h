#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "model/mesh.h"

namespace tessaly::bench {

// Two traced outlines on neighbouring slices, as the surface builder would see them: all
// vertices in one list, each outline a cyclic list of indices into it.
struct OutlinePair {
    std::vector<Vec3f> vertices;
    std::vector<int32_t> lower, upper;
};

// A circle of radius 100 on slice level 0 and, on level 10, a wobbly circle of radius about 110
// with a shifted centre and a rotated start point, so that the best band is not a plain ladder.
// Deterministic, so every benchmark that uses it works on the same pair.
inline OutlinePair MakeBenchOutlinePair(int lowerCount, int upperCount) {
    OutlinePair pair;
    const double twoPi = 2 * std::numbers::pi;
    for (int i = 0; i < lowerCount; ++i) {
        const double a = twoPi * i / lowerCount;
        pair.lower.push_back(static_cast<int32_t>(pair.vertices.size()));
        pair.vertices.push_back(
            {static_cast<float>(100 * std::cos(a)), static_cast<float>(100 * std::sin(a)), 0.0f});
    }
    for (int i = 0; i < upperCount; ++i) {
        const double a = twoPi * i / upperCount + 0.9;
        const double radius = 110 + 6 * std::sin(7 * a) + 2 * std::cos(23 * a);
        pair.upper.push_back(static_cast<int32_t>(pair.vertices.size()));
        pair.vertices.push_back({static_cast<float>(7 + radius * std::cos(a)),
                                 static_cast<float>(-4 + radius * std::sin(a)), 10.0f});
    }
    return pair;
}

}  // namespace tessaly::bench
