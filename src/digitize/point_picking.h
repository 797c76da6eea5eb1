#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "contour/contour_types.h"

namespace tessaly {

// The searches of the point tools, in image pixels. Every limit is strict: a point at exactly the
// limit is not taken.
inline constexpr int64_t kDragPickLimit = 100;  // squared distance
inline constexpr int64_t kInsertLimit = 25;     // squared distance from the segment's line
inline constexpr int64_t kEraseLimit = 35;      // squared distance

struct PickedPoint {
    int section = -1;  // none found
    int index = -1;
    int64_t distance = 0;  // squared
    bool Found() const { return section >= 0; }
};

// The point nearest to (x, y) with a squared distance below the limit: the current section's
// points first, then those of the point-set slots 16..19. A later point wins only when strictly
// closer, so the first of equal distances stays.
PickedPoint PickNearestPoint(const CContourSlice& slice, int currentSection, int x, int y,
                             int64_t limit);

struct PointInsertion {
    int after = -1;  // the new point goes between points after and after + 1; -1 for none
    ContourPoint point;
    int64_t distance = 0;  // squared distance of the click from the segment's line
    bool Found() const { return after >= 0; }
};

// Where a click at (x, y) inserts a point into an outline: into the segment (the closing one
// excluded) whose bounding box, edges included, holds the click and whose line passes closest,
// when that is below the limit. The new point is the click projected onto the segment, rounded.
PointInsertion FindPointInsertion(const std::vector<ContourPoint>& points, int x, int y,
                                  int64_t limit = kInsertLimit);

// Removes the points with left <= x < right and top <= y < bottom, keeping the order of the
// others; returns how many went.
size_t ErasePointsInRectangle(std::vector<ContourPoint>& points, int left, int top, int right,
                              int bottom);

}  // namespace tessaly
