#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/mesh.h"
#include "surface/tiling_sweep.h"

namespace tessaly {

// What one tiling chose.
struct TilingResult {
    int startRow = -1;      // row of the chosen path's first cell; -1 when nothing was tiled
    double cost = 0;        // accumulated squared span length along the chosen path
    int triangleCount = 0;  // triangles appended (m + n, or 0)
};

// Joins a lower and an upper outline by the triangle band of least total squared span length.
//
// The band is a monotone path through the grid of (lower row, upper column) vertex pairs, rows
// 0..2m standing for L[r mod m] and columns 0..n for U[c mod n]; a path from (q, 0) to (q + m, n)
// walks once round both outlines. Each single search is a dynamic program over the grid's
// anti-diagonals; the searches over the starting rows are divided and conquered, each one kept
// between the paths of its two neighbours, since least-cost paths from different rows do not
// cross. Mode 2 tries every starting row, mode 1 (for more than eleven lower vertices) only a
// window of eleven rows round the lower vertex nearest U[0], plus row m.
//
// When a cell's two candidates give exactly the same accumulated cost, it keeps the one from
// (r - 1, c), i.e. the step along the lower outline: the candidates are tried in that order and
// only a strictly cheaper one replaces the first.
//
// The tiler keeps its working buffers between calls, so one tiler serves a whole surface build
// without allocating per pair. Memory is linear in the grid: one predecessor byte per cell of a
// search and the rows of the few paths still needed as bounds; span costs are computed as
// needed.
class OptimalTiler {
  public:
    // The kernel matters for speed only; the portable one serves to check the others.
    explicit OptimalTiler(TilingKernel kernel = TilingKernel::kFastest);

    // Appends the band's triangles (kind 0, contour code `slot`) to `triangles`. Does nothing
    // when either outline is empty, when both have a single entry, or when an index does not
    // name a vertex. Any mode other than 1 searches every starting row, as mode 2 does.
    TilingResult Tile(const std::vector<Vec3f>& vertices, std::span<const int32_t> lower,
                      std::span<const int32_t> upper, int mode, int32_t slot,
                      std::vector<SurfaceTriangle>& triangles);

  private:
    void Prepare(const std::vector<Vec3f>& vertices, std::span<const int32_t> lower,
                 std::span<const int32_t> upper);
    double SpanCost(int row, int column) const;
    // Least-cost path from (k0, 0) to (k0 + m, n), written as the row of its cell on each of its
    // m + n + 1 diagonals; with bounds, only the rows between those of the bounding paths' cells
    // of the same index are searched. Returns the path's cost.
    double Search(int k0, const int32_t* boundA, const int32_t* boundB, int32_t* rows);
    // Searches every row strictly between lo and hi, each between its neighbours' paths.
    void DivideAndConquer(int lo, int hi, const int32_t* loRows, const int32_t* hiRows, int depth);
    void SearchAllRows();
    void SearchWindow();
    // Keeps the path from row q if it beats the best so far.
    void Offer(int q, double cost, const int32_t* rows);
    int32_t* PathRows(int slot) {
        return pathRows_.data() + static_cast<size_t>(slot) * (m_ + n_ + 1);
    }
    void Emit(std::span<const int32_t> lower, std::span<const int32_t> upper, int32_t slot,
              std::vector<SurfaceTriangle>& triangles) const;

    SweepFn sweep_;
    int m_ = 0, n_ = 0;
    // Lower positions by grid row (0..2m) and upper positions by n - column (0..n), so that both
    // advance together along an anti-diagonal: x values, then y values, then z values.
    std::vector<double> lower_, upper_;
    size_t stride_ = 0;
    std::vector<double> accA_, accB_;  // accumulated costs of two diagonals, by row + 1
    std::vector<uint8_t> fromAbove_;   // predecessors of a search's cells, see DiagonalSweep
    std::vector<ptrdiff_t> diagOffset_;
    // Paths still needed as bounds: three for the first searches, then one per recursion level.
    std::vector<int32_t> pathRows_;
    int preferredRow_ = -1;  // wins ties on cost (mode 1); otherwise the lowest row does
    int bestRow_ = -1;
    double bestCost_ = 0;
    std::vector<int32_t> bestRows_;
};

// One-off convenience around OptimalTiler::Tile.
TilingResult TileOutlinePair(const std::vector<Vec3f>& vertices, std::span<const int32_t> lower,
                             std::span<const int32_t> upper, int mode, int32_t slot,
                             std::vector<SurfaceTriangle>& triangles);

}  // namespace tessaly
