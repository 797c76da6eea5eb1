#include "surface/tiling_sweep.h"

#include <algorithm>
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

// Lane masks (all ones where viaLeft < viaAbove) to one fromAbove byte per lane. Multiplying by
// 1 + 2^7 + 2^14 + 2^21 puts bit i at bit 8i, where no other copy lands, and the xor turns
// "left" into "above".
template <typename Mask>
[[gnu::always_inline]] inline void StoreFromAbove(uint8_t* p, const Mask& takeLeft) {
    constexpr int kLanes = sizeof(Mask) / sizeof(double);
    static_assert(kLanes == 2 || kLanes == 4);
    using Word = std::conditional_t<kLanes == 2, uint16_t, uint32_t>;
    constexpr uint32_t kSpread = kLanes == 2 ? 0x81u : 0x204081u;
    constexpr uint32_t kOnes = kLanes == 2 ? 0x0101u : 0x01010101u;
    uint32_t bits = 0;
    for (int half = 0; half < kLanes / 2; ++half) {
        __m128d m;
        std::memcpy(&m, reinterpret_cast<const char*>(&takeLeft) + sizeof m * half, sizeof m);
        bits |= static_cast<uint32_t>(_mm_movemask_pd(m)) << (2 * half);
    }
    const Word bytes = static_cast<Word>(((bits * kSpread) & kOnes) ^ kOnes);
    std::memcpy(p, &bytes, sizeof bytes);
}
#endif

// Squared distances of W pairs of positions, lower[j], lower[j + stride], lower[j + 2 stride]
// against the same of upper, with stride for both. The same operations in the same order for
// every W, so a span has one cost whichever kernel meets it.
template <int W>
[[gnu::always_inline]] inline void Spans(const double* lower, const double* upper, size_t stride,
                                         typename LaneType<W>::type& w) {
    using D = typename LaneType<W>::type;
    D lx, ly, lz, ux, uy, uz;
    std::memcpy(&lx, lower, sizeof lx);
    std::memcpy(&ly, lower + stride, sizeof ly);
    std::memcpy(&lz, lower + 2 * stride, sizeof lz);
    std::memcpy(&ux, upper, sizeof ux);
    std::memcpy(&uy, upper + stride, sizeof uy);
    std::memcpy(&uz, upper + 2 * stride, sizeof uz);
    const D dx = lx - ux, dy = ly - uy, dz = lz - uz;
    w = dx * dx + dy * dy + dz * dz;
}

// One diagonal of count cells. For the j-th cell (r, c), above[j] and above[j + 1] are the
// accumulated costs of (r - 1, c) and (r, c - 1). Works on whole vectors, so it may read and
// write up to W - 1 entries past the diagonal.
template <int W>
[[gnu::always_inline]] inline void RelaxCells(int count, const double* lower, const double* upper,
                                              size_t stride, const double* above, double* out,
                                              uint8_t* fromAbove) {
    using D = typename LaneType<W>::type;
    for (int j = 0; j < count; j += W) {
        D w, fromUp, fromLeft;
        Spans<W>(lower + j, upper + j, stride, w);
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

// Where a sweep keeps the previous diagonal's costs when they fit in a few lanes: nowhere for
// the scalar and two-lane kernels, which always go through memory.
struct NoWindow {
    static constexpr int kCells = 0;
    explicit NoWindow(double) {}
    bool Holds() const { return false; }
    double First() const { return 0; }
    void Fill(const double*, int) {}
    void Spill(double*) const {}
    void Relax(int, int, const double*, const double*, size_t, uint8_t*) {}
};

template <int W>
struct WindowFor {
    using type = NoWindow;
};

#if defined(TESSALY_SWEEP_X86)
typedef int64_t Mask4 __attribute__((vector_size(32)));

// Up to four costs of one diagonal kept in a register, from the diagonal's lowest row on, with
// kUnreached past its band. On narrow stretches of a search each diagonal needs the one just
// computed; through memory, its loads would straddle the vector stores just made, which the
// store buffer cannot forward, and every diagonal would wait for them to reach the cache.
class RegisterWindow {
  public:
    static constexpr int kCells = 4;

    [[gnu::always_inline]] explicit RegisterWindow(double start)
        : acc_(Double4{} + kUnreached), holds_(true) {
        acc_[0] = start;
    }
    [[gnu::always_inline]] bool Holds() const { return holds_; }
    [[gnu::always_inline]] double First() const { return acc_[0]; }
    // Takes over a diagonal of count cells that RelaxCells stored from `row` on.
    [[gnu::always_inline]] void Fill(const double* row, int count) {
        std::memcpy(&acc_, row, sizeof acc_);
        acc_ = kLane < count ? acc_ : Double4{} + kUnreached;
        holds_ = true;
    }
    // Hands the costs back to memory, from `row` on, for RelaxCells.
    [[gnu::always_inline]] void Spill(double* row) {
        std::memcpy(row, &acc_, sizeof acc_);
        holds_ = false;
    }
    // The next diagonal: count cells from a lowest row `shift` (0 or 1) rows past the held one's.
    // Same operations as RelaxCells.
    [[gnu::always_inline]] void Relax(int shift, int count, const double* lower,
                                      const double* upper, size_t stride, uint8_t* fromAbove) {
        const Double4 unreached = Double4{} + kUnreached;
        // Cell j's candidates sit in lanes j + shift - 1 (above) and j + shift (left).
        const Double4 down = __builtin_shufflevector(acc_, unreached, 4, 0, 1, 2);
        const Double4 up = __builtin_shufflevector(acc_, unreached, 1, 2, 3, 4);
        const Mask4 shifted = (Mask4{} + shift) != 0;
        const Double4 fromUp = shifted ? acc_ : down;
        const Double4 fromLeft = shifted ? up : acc_;
        Double4 w;
        Spans<4>(lower, upper, stride, w);
        const Double4 viaAbove = fromUp + w;
        const Double4 viaLeft = fromLeft + w;
        const auto takeLeft = viaLeft < viaAbove;
        const Double4 best = takeLeft ? viaLeft : viaAbove;
        acc_ = kLane < count ? best : unreached;
        StoreFromAbove(fromAbove, takeLeft);
    }

  private:
    static constexpr Mask4 kLane = {0, 1, 2, 3};
    Double4 acc_;
    bool holds_;
};

template <>
struct WindowFor<4> {
    using type = RegisterWindow;
};
#endif

template <int W>
[[gnu::always_inline]] inline double Sweep(const DiagonalSweep& s) {
    // Everything in locals: the byte stores below may alias any memory, s included.
    const int k0 = s.k0, m = s.m, n = s.n, steps = m + n;
    const size_t stride = s.stride;
    const double* const lowerPositions = s.lower;
    const double* const upperPositions = s.upper;
    const int32_t* const boundA = s.boundA;
    const int32_t* const boundB = s.boundB;
    uint8_t* const fromAbove = s.fromAbove;
    ptrdiff_t* const offset = s.offset;
    double* prev = s.prev;
    double* cur = s.cur;

    typename LaneType<W>::type start;
    Spans<W>(lowerPositions + k0, upperPositions + n, stride, start);
    std::memcpy(prev + k0, &start, sizeof(double));
    using Window = typename WindowFor<W>::type;
    Window window(prev[k0]);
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
        // Both ends move by at most one row per diagonal, which the sentinels and the window
        // shift rely on.
        assert(low <= high && low >= prevLow && low <= prevLow + 1 && high >= prevHigh &&
               high <= prevHigh + 1);
        offset[d] = base - low;
        const int count = high - low + 1;
        const double* lower = lowerPositions + low;
        const double* upper = upperPositions + (n - (k0 + d) + low);
        if (window.Holds()) {
            if (count <= Window::kCells) {
                window.Relax(low - prevLow, count, lower, upper, stride, fromAbove + base);
            } else {
                window.Spill(prev + prevLow);
            }
        }
        if (!window.Holds()) {
            // Two sentinels fence the previous diagonal's cells off from stale values.
            prev[prevLow - 1] = kUnreached;
            prev[prevHigh + 1] = kUnreached;
            RelaxCells<W>(count, lower, upper, stride, prev + low - 1, cur + low, fromAbove + base);
            std::swap(prev, cur);
            if (count <= Window::kCells) window.Fill(prev + low, count);
        }
        base += count;
        prevLow = low;
        prevHigh = high;
    }
    return window.Holds() ? window.First() : prev[k0 + m];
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
    if (kernel == TilingKernel::kTwoLanes) return SweepSse2;
    if (__builtin_cpu_supports("avx2")) return SweepAvx2;
    return SweepSse2;
#else
    return SweepPortable;
#endif
}

}  // namespace tessaly
