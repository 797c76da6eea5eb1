#include "surface/tiling_sweep.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TESSALY_SWEEP_X86 1
#endif

namespace tessaly {

namespace {

// Start value of every cell. Infinity rather than a large finite number, so that any real cost,
// however large the units, is below it and every searched cell gets a predecessor.
constexpr double kUnreached = std::numeric_limits<double>::infinity();

// W cells at a time: a plain double for one lane, GNU vector types for more. The vector types
// are generic, so the same code becomes SSE2 or AVX2 instructions depending on the function it
// is inlined into. Values move in and out through memcpy and references only, so no vector is
// ever passed by value across a function boundary.
template <int W>
struct LaneType;
template <>
struct LaneType<1> {
    using type = double;
};

inline void StoreFromAbove(uint8_t* p, bool takeLeft) {
    *p = takeLeft ? 0 : 1;
}

#if defined(TESSALY_SWEEP_X86)
typedef double Double2 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));
template <>
struct LaneType<2> {
    using type = Double2;
};
template <>
struct LaneType<4> {
    using type = Double4;
};

// fromAbove bytes for each "viaLeft < viaAbove" lane mask: byte i is 0 when bit i is set.
template <typename Word, int kLanes>
constexpr std::array<Word, 1 << kLanes> FromAboveBytes() {
    std::array<Word, 1 << kLanes> table{};
    for (int mask = 0; mask < (1 << kLanes); ++mask) {
        Word bytes = 0;
        for (int lane = 0; lane < kLanes; ++lane) {
            if (!((mask >> lane) & 1)) bytes |= Word{1} << (8 * lane);
        }
        table[mask] = bytes;
    }
    return table;
}

// Lane masks (all ones where viaLeft < viaAbove) to one fromAbove byte per lane.
template <typename Mask>
[[gnu::always_inline]] inline void StoreFromAbove(uint8_t* p, const Mask& takeLeft) {
    constexpr int kLanes = sizeof(Mask) / sizeof(double);
    using Word = std::conditional_t<kLanes == 2, uint16_t, uint32_t>;
    static constexpr auto kBytes = FromAboveBytes<Word, kLanes>();
    int bits = 0;
    for (int half = 0; half < kLanes / 2; ++half) {
        __m128d m;
        std::memcpy(&m, reinterpret_cast<const char*>(&takeLeft) + sizeof m * half, sizeof m);
        bits |= _mm_movemask_pd(m) << (2 * half);
    }
    std::memcpy(p, &kBytes[bits], sizeof(Word));
}
#endif

// Squared distances of W pairs of positions, lower[j], lower[j + ls], lower[j + 2 ls] against
// the same of upper. The same operations in the same order for every W, so a span has one cost
// whichever kernel meets it; no kernel enables FMA.
template <int W>
[[gnu::always_inline]] inline void Spans(const double* lower, const double* upper, size_t ls,
                                         size_t us, typename LaneType<W>::type& w) {
    using D = typename LaneType<W>::type;
    D lx, ly, lz, ux, uy, uz;
    std::memcpy(&lx, lower, sizeof lx);
    std::memcpy(&ly, lower + ls, sizeof ly);
    std::memcpy(&lz, lower + 2 * ls, sizeof lz);
    std::memcpy(&ux, upper, sizeof ux);
    std::memcpy(&uy, upper + us, sizeof uy);
    std::memcpy(&uz, upper + 2 * us, sizeof uz);
    const D dx = lx - ux, dy = ly - uy, dz = lz - uz;
    w = dx * dx + dy * dy + dz * dz;
}

// One diagonal of count cells. For the j-th cell (r, c), above[j] and above[j + 1] are the
// accumulated costs of (r - 1, c) and (r, c - 1). Works on whole vectors, so it may read and
// write up to W - 1 entries past the diagonal.
template <int W>
[[gnu::always_inline]] inline void RelaxCells(int count, const double* lower, const double* upper,
                                              size_t ls, size_t us, const double* above,
                                              double* out, uint8_t* fromAbove) {
    using D = typename LaneType<W>::type;
    for (int j = 0; j < count; j += W) {
        D w, fromUp, fromLeft;
        Spans<W>(lower + j, upper + j, ls, us, w);
        std::memcpy(&fromUp, above + j, sizeof fromUp);
        std::memcpy(&fromLeft, above + j + 1, sizeof fromLeft);
        const D viaAbove = fromUp + w;
        const D viaLeft = fromLeft + w;
        // The step along L, tried first, keeps the cell on an exact tie.
        const auto takeLeft = viaLeft < viaAbove;
        const D best = takeLeft ? viaLeft : viaAbove;
        std::memcpy(out + j, &best, sizeof best);
        StoreFromAbove(fromAbove + j, takeLeft);
    }
}

template <int W>
[[gnu::always_inline]] inline double Sweep(const DiagonalSweep& s) {
    // Everything in locals: the byte stores below may alias any memory, s included.
    const int k0 = s.k0, m = s.m, n = s.n, steps = m + n;
    const size_t ls = s.lowerStride, us = s.upperStride;
    const double* const lowerPositions = s.lower;
    const double* const upperPositions = s.upper;
    const int32_t* const boundA = s.boundA;
    const int32_t* const boundB = s.boundB;
    uint8_t* const fromAbove = s.fromAbove;
    ptrdiff_t* const offset = s.offset;
    double* prev = s.prev;
    double* cur = s.cur;

    typename LaneType<W>::type start;
    Spans<W>(lowerPositions + k0, upperPositions + n, ls, us, start);
    std::memcpy(prev + k0, &start, sizeof(double));
    offset[0] = -k0;
    fromAbove[0] = 0;
    ptrdiff_t base = 1;
    int prevLow = k0, prevHigh = k0;
    for (int d = 1; d <= steps; ++d) {
        // Only cells that lie on some path from (k0, 0) to (k0 + m, n) can matter.
        int low = std::max(k0, k0 + d - n);
        int high = std::min(k0 + m, k0 + d);
        if (boundA != nullptr) {
            low = std::max(low, std::min(boundA[d], boundB[d]));
            high = std::min(high, std::max(boundA[d], boundB[d]));
        }
        // Both ends move by at most one row per diagonal, so two sentinels fence the previous
        // diagonal's cells off from stale values.
        assert(low <= high && low >= prevLow && low <= prevLow + 1 && high >= prevHigh &&
               high <= prevHigh + 1);
        prev[prevLow - 1] = kUnreached;
        prev[prevHigh + 1] = kUnreached;
        offset[d] = base - low;
        const int count = high - low + 1;
        RelaxCells<W>(count, lowerPositions + low, upperPositions + (n - (k0 + d) + low), ls, us,
                      prev + low - 1, cur + low, fromAbove + base);
        base += count;
        std::swap(prev, cur);
        prevLow = low;
        prevHigh = high;
    }
    return prev[k0 + m];
}

double SweepPortable(const DiagonalSweep& s) {
    return Sweep<1>(s);
}

#if defined(TESSALY_SWEEP_X86)
double SweepSse2(const DiagonalSweep& s) {
    return Sweep<2>(s);
}
__attribute__((target("avx2"))) double SweepAvx2(const DiagonalSweep& s) {
    return Sweep<4>(s);
}
#endif

}  // namespace

SweepFn PickSweep(TilingKernel kernel) {
    if (kernel == TilingKernel::kPortable) return SweepPortable;
#if defined(TESSALY_SWEEP_X86)
    if (__builtin_cpu_supports("avx2")) return SweepAvx2;
    return SweepSse2;
#else
    return SweepPortable;
#endif
}

}  // namespace tessaly
