#include "surface/optimal_tiling.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace tessaly {

namespace {

constexpr double kUnreached = std::numeric_limits<double>::infinity();

bool IndicesValid(std::span<const int32_t> outline, size_t vertexCount) {
    return std::all_of(outline.begin(), outline.end(), [vertexCount](int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < vertexCount;
    });
}

}  // namespace

OptimalTiler::OptimalTiler(TilingKernel kernel) : sweep_(PickSweep(kernel)) {}

void OptimalTiler::Prepare(const std::vector<Vec3f>& vertices, std::span<const int32_t> lower,
                           std::span<const int32_t> upper) {
    m_ = static_cast<int>(lower.size());
    n_ = static_cast<int>(upper.size());
    const size_t rows = 2 * static_cast<size_t>(m_) + 1;
    const size_t columns = static_cast<size_t>(n_) + 1;
    const size_t steps = static_cast<size_t>(m_) + n_;
    // One stride for both outlines lets the sweep address all six coordinate streams from two
    // pointers.
    stride_ = std::max(rows, columns) + kSweepSlack;
    lower_.assign(3 * stride_, 0.0);
    for (size_t r = 0; r < rows; ++r) {
        const Vec3f& v = vertices[lower[r % m_]];
        lower_[r] = v.x;
        lower_[r + stride_] = v.y;
        lower_[r + 2 * stride_] = v.z;
    }
    upper_.assign(3 * stride_, 0.0);
    for (size_t i = 0; i < columns; ++i) {
        const Vec3f& v = vertices[upper[(n_ - i) % n_]];
        upper_[i] = v.x;
        upper_[i + stride_] = v.y;
        upper_[i + 2 * stride_] = v.z;
    }
    // Rows -1 .. 2m + 1 and the kernels' slack.
    accA_.assign(rows + 2 + kSweepSlack, kUnreached);
    accB_.assign(rows + 2 + kSweepSlack, kUnreached);
    fromAbove_.resize((static_cast<size_t>(m_) + 1) * columns + kSweepSlack);
    diagOffset_.resize(steps + 1);
    // Each recursion level halves the span of starting rows, so a handful of levels suffice.
    int levels = 1;
    while ((size_t{1} << levels) < static_cast<size_t>(m_)) ++levels;
    pathRows_.resize((3 + static_cast<size_t>(levels)) * (steps + 1));
    bestRows_.resize(steps + 1);
    bestRow_ = -1;
    bestCost_ = kUnreached;
}

double OptimalTiler::SpanCost(int row, int column) const {
    const size_t i = static_cast<size_t>(n_ - column);
    const double dx = lower_[row] - upper_[i];
    const double dy = lower_[row + stride_] - upper_[i + stride_];
    const double dz = lower_[row + 2 * stride_] - upper_[i + 2 * stride_];
    return dx * dx + dy * dy + dz * dz;
}

double OptimalTiler::Search(int k0, const int32_t* boundA, const int32_t* boundB, int32_t* rows) {
    DiagonalSweep sweep;
    sweep.lower = lower_.data();
    sweep.upper = upper_.data();
    sweep.stride = stride_;
    sweep.prev = accA_.data() + 1;
    sweep.cur = accB_.data() + 1;
    sweep.fromAbove = fromAbove_.data();
    sweep.offset = diagOffset_.data();
    sweep.boundA = boundA;
    sweep.boundB = boundB;
    sweep.k0 = k0;
    sweep.m = m_;
    sweep.n = n_;
    const double cost = sweep_(sweep);

    // Read the path back from its end through the predecessors, two diagonals at a time: the
    // row on diagonal d - 1 is r or r - 1, so both of their bytes can be fetched together with
    // the one of diagonal d, and each pair of steps waits for one load instead of two. (The byte
    // before a diagonal's first, or after its last, belongs to a neighbour and goes unused.)
    const int steps = m_ + n_;
    int r = k0 + m_;
    rows[steps] = r;
    int d = steps;
    for (; d >= 2; d -= 2) {
        const uint8_t* before = fromAbove_.data() + diagOffset_[d - 1] + r;
        const int fromAbove = fromAbove_[diagOffset_[d] + r];
        const int stay = before[0], moved = before[-1];
        rows[d - 1] = r - fromAbove;
        r -= fromAbove + (fromAbove ? moved : stay);
        rows[d - 2] = r;
    }
    if (d == 1) {
        r -= fromAbove_[diagOffset_[1] + r];
        rows[0] = r;
    }
    assert(r == k0);
    return cost;
}

void OptimalTiler::Offer(int q, double cost, const int32_t* rows) {
    const auto rank = [this](int row) { return row == preferredRow_ ? -1 : row; };
    if (bestRow_ >= 0 && !(cost < bestCost_) && !(cost == bestCost_ && rank(q) < rank(bestRow_))) {
        return;
    }
    bestRow_ = q;
    bestCost_ = cost;
    std::copy(rows, rows + m_ + n_ + 1, bestRows_.begin());
}

void OptimalTiler::DivideAndConquer(int lo, int hi, const int32_t* loRows, const int32_t* hiRows,
                                    int depth) {
    const int mid = (lo + hi) / 2;
    if (mid == lo) return;
    int32_t* rows = PathRows(3 + depth);
    Offer(mid, Search(mid, loRows, hiRows, rows), rows);
    DivideAndConquer(lo, mid, loRows, rows, depth + 1);
    DivideAndConquer(mid, hi, rows, hiRows, depth + 1);
}

void OptimalTiler::SearchAllRows() {
    preferredRow_ = -1;
    int32_t* first = PathRows(0);
    const double cost = Search(0, nullptr, nullptr, first);
    Offer(0, cost, first);
    // Row m stands for the same vertices as row 0, so its path is row 0's moved down m rows.
    int32_t* last = PathRows(1);
    for (int d = 0; d <= m_ + n_; ++d) last[d] = first[d] + m_;
    Offer(m_, cost, last);
    DivideAndConquer(0, m_, first, last, 0);
}

void OptimalTiler::SearchWindow() {
    int nearest = 5;
    double nearestCost = SpanCost(nearest, 0);
    for (int r = 6; r <= m_ - 6; ++r) {
        const double w = SpanCost(r, 0);
        if (w < nearestCost) {
            nearestCost = w;
            nearest = r;
        }
    }
    // The row nearest U[0] leads; another row must be strictly cheaper to replace it.
    preferredRow_ = nearest;
    const int first = nearest - 5;
    const int last = std::min(m_ - 1, nearest + 5);
    int32_t* firstRows = PathRows(0);
    int32_t* endRows = PathRows(1);
    int32_t* lastRows = PathRows(2);
    Offer(first, Search(first, nullptr, nullptr, firstRows), firstRows);
    Offer(m_, Search(m_, nullptr, nullptr, endRows), endRows);
    Offer(last, Search(last, firstRows, endRows, lastRows), lastRows);
    DivideAndConquer(first, last, firstRows, lastRows, 0);
}

void OptimalTiler::Emit(std::span<const int32_t> lower, std::span<const int32_t> upper,
                        int32_t slot, std::vector<SurfaceTriangle>& triangles) const {
    const int steps = m_ + n_;
    int r = bestRow_ % m_, c = 0;  // rows and columns taken modulo the outline lengths
    for (int d = 0; d < steps; ++d) {
        const int rNext = r + 1 == m_ ? 0 : r + 1;
        const int cNext = c + 1 == n_ ? 0 : c + 1;
        SurfaceTriangle tri;
        tri.kind = kSideTriangle;
        tri.code = slot;
        if (bestRows_[d + 1] != bestRows_[d]) {
            tri.v[0] = lower[r];
            tri.v[1] = lower[rNext];
            tri.v[2] = upper[c];
            r = rNext;
        } else {
            tri.v[0] = lower[r];
            tri.v[1] = upper[cNext];
            tri.v[2] = upper[c];
            c = cNext;
        }
        triangles.push_back(tri);
    }
}

TilingResult OptimalTiler::Tile(const std::vector<Vec3f>& vertices, std::span<const int32_t> lower,
                                std::span<const int32_t> upper, int mode, int32_t slot,
                                std::vector<SurfaceTriangle>& triangles) {
    if (lower.empty() || upper.empty() || (lower.size() == 1 && upper.size() == 1)) return {};
    if (!IndicesValid(lower, vertices.size()) || !IndicesValid(upper, vertices.size())) return {};
    Prepare(vertices, lower, upper);
    if (mode == 1 && m_ > 11) {
        SearchWindow();
    } else {
        SearchAllRows();
    }
    Emit(lower, upper, slot, triangles);
    return {bestRow_, bestCost_, m_ + n_};
}

TilingResult TileOutlinePair(const std::vector<Vec3f>& vertices, std::span<const int32_t> lower,
                             std::span<const int32_t> upper, int mode, int32_t slot,
                             std::vector<SurfaceTriangle>& triangles) {
    OptimalTiler tiler;
    return tiler.Tile(vertices, lower, upper, mode, slot, triangles);
}

}  // namespace tessaly
