#pragma once

#include <cstddef>
#include <cstdint>

namespace tessaly {

// Which cell kernel a tiler uses. All give bit-identical results; the portable one is plain
// scalar code, kept as the yardstick for the vector kernels. A kernel the processor or the
// build lacks falls back to the fastest one available.
enum class TilingKernel {
    kFastest,
    kPortable,
    kTwoLanes,   // SSE2
    kFourLanes,  // AVX2, with a register window for narrow stretches
};

// The vector kernels read and write up to this many entries past the end of a diagonal and
// discard those lanes, so every buffer a sweep touches needs this much slack at its end.
inline constexpr int kSweepSlack = 4;

// One least-cost path search over the tiling grid: from (k0, 0) to (k0 + m, n), diagonal by
// diagonal, where diagonal d holds the cells (r, c) with (r - k0) + c = d.
struct DiagonalSweep {
    // Positions of L[r mod m] by grid row r: x values, y values from stride on, z values from
    // 2 stride on. Those of U[c mod n] likewise by n - c, so that both advance together along a
    // diagonal.
    const double* lower = nullptr;
    const double* upper = nullptr;
    size_t stride = 0;
    // Accumulated costs by row, two diagonals' worth, each valid from index -1 to 2m + 1 plus
    // slack; prev[k0] holds the start cell's cost on entry.
    double* prev = nullptr;
    double* cur = nullptr;
    // Per searched cell: 1 when reached from (r - 1, c), 0 when from (r, c - 1). The cell of row
    // r on diagonal d sits at fromAbove[offset[d] + r]; fromAbove[0] is the start cell.
    uint8_t* fromAbove = nullptr;
    ptrdiff_t* offset = nullptr;
    // Rows of the cells of two stored paths, one per diagonal index; a bounded search keeps to
    // the rows between them. Null for an unbounded search.
    const int32_t* boundA = nullptr;
    const int32_t* boundB = nullptr;
    int k0 = 0, m = 0, n = 0;
};

// Runs the sweep and returns the accumulated cost of the end cell (k0 + m, n).
using SweepFn = double (*)(const DiagonalSweep&);
SweepFn PickSweep(TilingKernel kernel);

}  // namespace tessaly
