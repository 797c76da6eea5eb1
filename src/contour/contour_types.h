#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tessaly {

inline constexpr int kSectionSlots = 20;  // per slice
inline constexpr int kContourSlots = 16;  // slots 0..15 are outlines; 16..19 are point sets
inline constexpr int kMarkerSlot = 19;

// Image pixels, x to the right and y downward from the top-left pixel. In the point-set slots the
// type byte is the marker size in pixels.
struct ContourPoint {
    int32_t x = 0;
    int32_t y = 0;
    uint8_t type = 0;
    friend bool operator==(const ContourPoint&, const ContourPoint&) = default;
};

// Float to int the way the contour arithmetic truncates, kept defined for values no int holds.
int32_t TruncateToInt(double value);

// A 3 x 3 homogeneous 2D transform, row by row.
struct SliceAdjustment {
    std::array<float, 9> m = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    static SliceAdjustment Identity() { return {}; }
    bool IsIdentity() const { return m == Identity().m; }
    // (m00 x + m01 y + m02, m10 x + m11 y + m12), each truncated to an integer.
    void Apply(int32_t x, int32_t y, int32_t& outX, int32_t& outY) const;
    SliceAdjustment operator*(const SliceAdjustment& right) const;
    friend bool operator==(const SliceAdjustment&, const SliceAdjustment&) = default;
};

struct IntPoint3 {
    int64_t x = 0, y = 0, z = 0;
    friend bool operator==(const IntPoint3&, const IntPoint3&) = default;
};

// One outline on one slice, closed implicitly from the last point to the first.
struct CContourSection {
    std::vector<ContourPoint> points;
    int32_t firstVertex = -1;
    int32_t lastVertex = 0;
    int16_t pointCount = 0;  // as the older file format stored it
    uint8_t endFlag = 0;     // 0 continues, 1 object starts here, 2 object ends here

    bool Empty() const { return points.empty(); }
    // Mean of the points; an empty section lies far away so that it never wins a nearest search.
    IntPoint3 Centroid() const;
    // Closed perimeter in pixels.
    double Perimeter() const;
    // Twice the signed shoelace area; callers take the absolute value and halve it. Summed in
    // 64 bits so that large outlines on large pictures do not wrap.
    int64_t DoubledArea() const;
    friend bool operator==(const CContourSection&, const CContourSection&) = default;
};

struct CContourSlice {
    std::array<CContourSection, kSectionSlots> sections;
    SliceAdjustment adjustment;
    std::array<uint8_t, 8> depth{};  // carried by the older file format only

    // Empty when all outline slots 0..15 are empty; the point-set slots do not count.
    bool Empty() const;
    friend bool operator==(const CContourSlice&, const CContourSlice&) = default;
};

}  // namespace tessaly
