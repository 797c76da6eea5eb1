#include "surface/optimal_tiling.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessaly {

namespace {

// Start value of every cell and of every path cost. Infinity rather than a large finite number:
// on outlines far apart in large units a finite start value could sit below every real cost,
// leaving cells without a predecessor and unsearched rows looking cheapest.
constexpr double kUnreached = std::numeric_limits<double>::infinity();

// The one place span costs are computed, so that every search sees bit-identical values.
inline double SquaredSpan(double ax, double ay, double az, double bx, double by, double bz) {
    const double dx = ax - bx, dy = ay - by, dz = az - bz;
    return dx * dx + dy * dy + dz * dz;
}

bool IndicesValid(std::span<const int32_t> outline, size_t vertexCount) {
    return std::all_of(outline.begin(), outline.end(), [vertexCount](int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < vertexCount;
    });
}

// One anti-diagonal of the dynamic program. above[j] and left[j] are the accumulated costs of
// the cells (r - 1, c) and (r, c - 1) for the j-th cell (r, c); the lower outline's step wins
// exact ties. Every cell goes through the same instructions, so a span has one cost whichever
// search and whichever position on the diagonal it is met at.
void RelaxDiagonal(int count, const double* __restrict lx, const double* __restrict ly,
                   const double* __restrict lz, const double* __restrict ux,
                   const double* __restrict uy, const double* __restrict uz,
                   const double* __restrict above, const double* __restrict left,
                   double* __restrict out, uint8_t* __restrict fromAbove) {
#if defined(__SSE2__)
    // Two cells at a time. An odd count reads one entry past the diagonal (the buffers are
    // padded for it) and keeps only the first lane. min(a, b) yields b unless a < b.
    for (int j = 0; j < count; j += 2) {
        const __m128d dx = _mm_sub_pd(_mm_loadu_pd(lx + j), _mm_loadu_pd(ux + j));
        const __m128d dy = _mm_sub_pd(_mm_loadu_pd(ly + j), _mm_loadu_pd(uy + j));
        const __m128d dz = _mm_sub_pd(_mm_loadu_pd(lz + j), _mm_loadu_pd(uz + j));
        const __m128d w =
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy)), _mm_mul_pd(dz, dz));
        const __m128d viaAbove = _mm_add_pd(_mm_loadu_pd(above + j), w);
        const __m128d viaLeft = _mm_add_pd(_mm_loadu_pd(left + j), w);
        const __m128d best = _mm_min_pd(viaLeft, viaAbove);
        const int takeLeft = _mm_movemask_pd(_mm_cmplt_pd(viaLeft, viaAbove));
        fromAbove[j] = (takeLeft & 1) ? 0 : 1;
        if (j + 1 < count) {
            _mm_storeu_pd(out + j, best);
            fromAbove[j + 1] = (takeLeft & 2) ? 0 : 1;
        } else {
            _mm_store_sd(out + j, best);
        }
    }
#else
    for (int j = 0; j < count; ++j) {
        const double w = SquaredSpan(lx[j], ly[j], lz[j], ux[j], uy[j], uz[j]);
        const double viaAbove = above[j] + w;
        const double viaLeft = left[j] + w;
        const bool takeLeft = viaLeft < viaAbove;
        out[j] = takeLeft ? viaLeft : viaAbove;
        fromAbove[j] = takeLeft ? 0 : 1;
    }
#endif
}

}  // namespace

void OptimalTiler::Prepare(const std::vector<Vec3f>& vertices, std::span<const int32_t> lower,
                           std::span<const int32_t> upper) {
    m_ = static_cast<int>(lower.size());
    n_ = static_cast<int>(upper.size());
    const size_t rows = 2 * static_cast<size_t>(m_) + 1;
    const size_t columns = static_cast<size_t>(n_) + 1;
    const size_t steps = static_cast<size_t>(m_) + n_;
    // One entry of padding after each coordinate array: see RelaxDiagonal.
    lx_.assign(rows + 1, 0.0);
    ly_.assign(rows + 1, 0.0);
    lz_.assign(rows + 1, 0.0);
    for (size_t r = 0; r < rows; ++r) {
        const Vec3f& v = vertices[lower[r % m_]];
        lx_[r] = v.x;
        ly_[r] = v.y;
        lz_[r] = v.z;
    }
    ux_.assign(columns + 1, 0.0);
    uy_.assign(columns + 1, 0.0);
    uz_.assign(columns + 1, 0.0);
    for (int i = 0; i <= n_; ++i) {
        const Vec3f& v = vertices[upper[(n_ - i) % n_]];
        ux_[i] = v.x;
        uy_[i] = v.y;
        uz_[i] = v.z;
    }
    // Rows -1 .. 2m + 1: one sentinel on either side of the grid.
    accA_.assign(rows + 2, kUnreached);
    accB_.assign(rows + 2, kUnreached);
    pred_.resize((static_cast<size_t>(m_) + 1) * (static_cast<size_t>(n_) + 1));
    diagLow_.resize(steps + 1);
    diagHigh_.resize(steps + 1);
    diagBase_.resize(steps + 1);
    // Each recursion level halves the span of starting rows, so a handful of levels suffice.
    int levels = 1;
    while ((size_t{1} << levels) < static_cast<size_t>(m_)) ++levels;
    pathRows_.resize((3 + static_cast<size_t>(levels)) * (steps + 1));
    bestRows_.resize(steps + 1);
    bestRow_ = -1;
    bestCost_ = kUnreached;
}

double OptimalTiler::SpanCost(int row, int column) const {
    const int i = n_ - column;
    return SquaredSpan(lx_[row], ly_[row], lz_[row], ux_[i], uy_[i], uz_[i]);
}

double OptimalTiler::Search(int k0, const int32_t* boundA, const int32_t* boundB, int32_t* rows) {
    const int m = m_, n = n_, steps = m + n;
    int32_t* lowRow = diagLow_.data();
    int32_t* highRow = diagHigh_.data();
    // Only cells that lie on some path from (k0, 0) to (k0 + m, n) can matter.
    for (int d = 0; d <= steps; ++d) {
        lowRow[d] = std::max(k0, k0 + d - n);
        highRow[d] = std::min(k0 + m, k0 + d);
    }
    if (boundA != nullptr) {
        for (int d = 0; d <= steps; ++d) {
            lowRow[d] = std::max(lowRow[d], std::min(boundA[d], boundB[d]));
            highRow[d] = std::min(highRow[d], std::max(boundA[d], boundB[d]));
        }
    }

    double* prev = accA_.data() + 1;  // index -1 is the sentinel below row 0
    double* cur = accB_.data() + 1;
    prev[k0] = SpanCost(k0, 0);
    diagBase_[0] = 0;
    pred_[0] = 0;
    size_t base = 1;
    for (int d = 1; d <= steps; ++d) {
        const int low = lowRow[d], high = highRow[d];
        const int prevLow = lowRow[d - 1], prevHigh = highRow[d - 1];
        // Both ends move by at most one row per diagonal, so two sentinels fence the previous
        // diagonal's cells off from stale values.
        assert(low <= high && low >= prevLow && low <= prevLow + 1 && high >= prevHigh &&
               high <= prevHigh + 1);
        prev[prevLow - 1] = kUnreached;
        prev[prevHigh + 1] = kUnreached;
        diagBase_[d] = base;
        const int count = high - low + 1;
        const int u = n - (k0 + d) + low;  // upper index (n - column) of the first cell
        RelaxDiagonal(count, lx_.data() + low, ly_.data() + low, lz_.data() + low, ux_.data() + u,
                      uy_.data() + u, uz_.data() + u, prev + low - 1, prev + low, cur + low,
                      pred_.data() + base);
        base += count;
        std::swap(prev, cur);
    }
    const double cost = prev[k0 + m];

    int r = k0 + m;
    rows[steps] = r;
    for (int d = steps; d >= 1; --d) {
        r -= pred_[diagBase_[d] + (r - lowRow[d])];
        rows[d - 1] = r;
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
