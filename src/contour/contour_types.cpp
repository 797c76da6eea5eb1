/*
 * Numeric helpers for contour geometry: a saturating conversion to int, 3x3 matrix application and
 * product, and per-section centroid, perimeter and doubled signed area over the closed point loop.
 */
#include "contour/contour_types.h"

#include <cmath>
#include <limits>

namespace tessaly {

int32_t TruncateToInt(double value) {
    // NaN gives 0 and values past the int32 range clamp to its ends. The rest truncate toward
    // zero, so -2.7 gives -2.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

void SliceAdjustment::Apply(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // Points act as column vectors (x, y, 1), with m[2] and m[5] as the shift.
    outX = TruncateToInt(m[0] * fx + m[1] * fy + m[2]);
    outY = TruncateToInt(m[3] * fx + m[4] * fy + m[5]);
}

SliceAdjustment SliceAdjustment::operator*(const SliceAdjustment& right) const {
    SliceAdjustment result;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            float sum = 0;
            // A row-major product, so in a * b the right matrix acts first on a point.
            for (int k = 0; k < 3; ++k) sum += m[r * 3 + k] * right.m[k * 3 + c];
            result.m[r * 3 + c] = sum;
        }
    }
    return result;
}

IntPoint3 CContourSection::Centroid() const {
    if (points.empty()) return {10000000, 1000000, 0};
    int64_t sx = 0;
    int64_t sy = 0;
    for (const ContourPoint& p : points) {
        sx += p.x;
        sy += p.y;
    }
    const auto n = static_cast<int64_t>(points.size());
    return {sx / n, sy / n, 0};
}

double CContourSection::Perimeter() const {
    const size_t n = points.size();
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const ContourPoint& a = points[i];
        // The modulo closes the loop back to the first point, so one point gives 0.
        const ContourPoint& b = points[(i + 1) % n];
        const double dx = static_cast<double>(b.x) - a.x;
        const double dy = static_cast<double>(b.y) - a.y;
        sum += std::sqrt(dx * dx + dy * dy);
    }
    return sum;
}

int64_t CContourSection::DoubledArea() const {
    const size_t n = points.size();
    int64_t sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const ContourPoint& a = points[i];
        const ContourPoint& b = points[(i + 1) % n];
        // The square (0,0), (2,0), (2,2), (0,2) gives 8, twice its area, and the reverse order
        // gives -8. 64-bit products keep large coordinates from overflowing.
        sum += static_cast<int64_t>(a.x) * b.y - static_cast<int64_t>(b.x) * a.y;
    }
    return sum;
}

bool CContourSlice::Empty() const {
    // Only the first kContourSlots slots decide emptiness.
    for (int i = 0; i < kContourSlots; ++i) {
        if (!sections[i].Empty()) return false;
    }
    return true;
}

}  // namespace tessaly
