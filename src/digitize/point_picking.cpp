/*
 * Geometry behind the point tools, all in image pixels and squared distances. It finds the nearest
 * point among a slice's sections and the segment of an outline that a click falls on, with the
 * projected point. It also erases points by rectangle.
 */
#include "digitize/point_picking.h"

#include <algorithm>
#include <cmath>

namespace tessaly {
namespace {

// In floating point so that far-off points from a file cannot overflow; exact for every
// coordinate a picture can have.
double SquaredDistance(int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const auto dx = static_cast<double>(x1 - x0);
    const auto dy = static_cast<double>(y1 - y0);
    return dx * dx + dy * dy;
}

}  // namespace

PickedPoint PickNearestPoint(const CContourSlice& slice, int currentSection, int x, int y,
                             int64_t limit) {
    PickedPoint best;
    // Starting at the limit makes the limit strict: only points closer than it replace the best
    // one.
    double bestDistance = static_cast<double>(limit);
    auto scan = [&](int section) {
        if (section < 0 || section >= kSectionSlots) return;
        const std::vector<ContourPoint>& points = slice.sections[section].points;
        for (size_t i = 0; i < points.size(); ++i) {
            const double d = SquaredDistance(x, y, points[i].x, points[i].y);
            if (d < bestDistance) {
                bestDistance = d;
                // The distance is stored truncated, but the comparison used the exact value.
                best = {section, static_cast<int>(i), static_cast<int64_t>(d)};
            }
        }
    };
    scan(currentSection);
    // The current section was scanned first, so its point stays on equal distances. It is skipped
    // here to avoid a second scan.
    for (int section = kContourSlots; section < kSectionSlots; ++section) {
        if (section != currentSection) scan(section);
    }
    return best;
}

PointInsertion FindPointInsertion(const std::vector<ContourPoint>& points, int x, int y,
                                  int64_t limit) {
    PointInsertion best;
    // Only a first ceiling; the caller's limit is applied after the loop.
    double bestDistance = 1000000;
    double bestT = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const ContourPoint& p = points[i];
        const ContourPoint& q = points[i + 1];
        // Edges are included, so an exactly horizontal segment accepts only clicks on its own row.
        if (x < std::min(p.x, q.x) || x > std::max(p.x, q.x) || y < std::min(p.y, q.y) ||
            y > std::max(p.y, q.y)) {
            continue;
        }
        const double lengthSquared = SquaredDistance(p.x, p.y, q.x, q.y);
        // A segment of two equal points has no direction and would divide by zero.
        if (lengthSquared == 0) continue;
        const double a = SquaredDistance(x, y, p.x, p.y);
        const double b = SquaredDistance(x, y, q.x, q.y);
        const double length = std::sqrt(lengthSquared);
        // The law of cosines gives the click's distance along p to q. Example: p (0,0), q (10,0),
        // click (4,3) give a 25, b 45 and length 10. The projection is (100 + 25 - 45) / 20 = 4,
        // so d = 25 - 16 = 9 and t = 0.4.
        const double projection = (lengthSquared + a - b) / (2 * length);
        const double d = std::trunc(a - projection * projection);
        if (d < bestDistance) {
            bestDistance = d;
            best.after = static_cast<int>(i);
            // A click inside the bounding box cannot project beyond either end of the segment, so
            // t lies in 0..1.
            bestT = projection / length;
        }
    }
    if (!best.Found() || bestDistance >= static_cast<double>(limit)) return {};
    const ContourPoint& p = points[best.after];
    const ContourPoint& q = points[best.after + 1];
    // Adding 0.5 before truncation rounds; the example's new point becomes (4, 0).
    best.point = {TruncateToInt(p.x + bestT * (q.x - p.x) + 0.5),
                  TruncateToInt(p.y + bestT * (q.y - p.y) + 0.5), 0};
    best.distance = static_cast<int64_t>(bestDistance);
    return best;
}

size_t ErasePointsInRectangle(std::vector<ContourPoint>& points, int left, int top, int right,
                              int bottom) {
    // Right and bottom edges are excluded; std::erase_if keeps the remaining order and returns the
    // count.
    const auto removed = std::erase_if(points, [&](const ContourPoint& p) {
        return left <= p.x && p.x < right && top <= p.y && p.y < bottom;
    });
    return static_cast<size_t>(removed);
}

}  // namespace tessaly
