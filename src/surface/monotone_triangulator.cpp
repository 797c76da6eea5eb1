#include "surface/monotone_triangulator.h"

#include <cmath>
#include <limits>

#include "surface/tessellator.h"

namespace tessaly {
namespace {

// Coordinates are taken only within these magnitudes (or exactly zero), so that no product of
// two differences in the tests below can underflow or overflow.
constexpr double kLargest = 1e100;
constexpr double kSmallest = 1e-100;

bool Sensible(double c) {
    const double m = std::fabs(c);
    return std::isfinite(c) && m <= kLargest && (m == 0 || m >= kSmallest);
}

}  // namespace

bool MonotoneTriangulator::Triangulate(std::span<const TessVertex> polygon,
                                       std::vector<SurfaceTriangle>& target) {
    if (!Project(polygon)) return false;
    if (!IsTwoLinePolygon() && !IsSturdyTriangle()) return false;
    CutEars();

    // GLU hands out the triangle left over first and then the cut ones, last cut first, each
    // from the corner its face record points at; a triangle takes kind and code from its third
    // corner.
    const auto emit = [&](const std::array<int, 3>& c) {
        const TessVertex& third = polygon[corners_[c[2]].source];
        target.push_back({{polygon[corners_[c[0]].source].vertexIndex,
                           polygon[corners_[c[1]].source].vertexIndex, third.vertexIndex},
                          third.kind,
                          third.code});
    };
    const size_t start = target.size();
    try {
        emit(last_);
        for (auto it = cuts_.rbegin(); it != cuts_.rend(); ++it) emit(*it);
    } catch (...) {
        target.resize(start);  // all of the polygon or none of it, as on the GLU path
        throw;
    }
    return true;
}

bool MonotoneTriangulator::Project(std::span<const TessVertex> polygon) {
    const size_t n = polygon.size();
    if (n < 3 || n > static_cast<size_t>(std::numeric_limits<int>::max() / 2)) return false;
    // In a plane z = const GLU's own normal points along z, and it projects to s = x, t = +-y.
    const double z = polygon[0].position[2];
    double area = 0;  // twice the signed area, summed the way GLU checks the orientation
    double magnitude = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto& p = polygon[i].position;
        const auto& q = polygon[i + 1 < n ? i + 1 : 0].position;
        if (!Sensible(p[0]) || !Sensible(p[1]) || !std::isfinite(p[2]) || p[2] != z) return false;
        const double term = (p[0] - q[0]) * (p[1] + q[1]);
        area += term;
        magnitude += std::fabs(term);
    }
    // GLU sums the same terms in an order of its own; only a sign that no order of summation
    // can flip is trusted.
    const double slack = 4.0 * static_cast<double>(n + 8) * std::numeric_limits<double>::epsilon();
    if (!(std::fabs(area) > slack * magnitude)) return false;

    const double sign = area > 0 ? 1.0 : -1.0;
    // GLU first merges runs of repeated corners into one, each run keeping its first corner;
    // only a run through the polygon's first two corners keeps the second one (the order in which
    // GLU happens to visit its edges).
    const auto same = [&](size_t i, size_t j) {
        return polygon[i].position[0] == polygon[j].position[0] &&
               polygon[i].position[1] == polygon[j].position[1];
    };
    const auto before = [n](size_t i) { return i > 0 ? i - 1 : n - 1; };
    size_t givesWay = n;  // the first corner of the run through corners 0 and 1, if there is one
    if (same(0, 1)) {
        givesWay = 0;
        while (same(givesWay, before(givesWay))) {
            givesWay = before(givesWay);
            if (givesWay == 1) return false;  // all corners the same
        }
    }
    corners_.clear();
    for (size_t i = 0; i < n; ++i) {
        const bool first = !same(i, before(i));
        if ((first && i != givesWay) || (i == 1 && givesWay < n)) {
            corners_.push_back(
                {polygon[i].position[0], sign * polygon[i].position[1], static_cast<int>(i)});
        }
    }
    return corners_.size() >= 3;
}

// All corners on two lines t = const, one run of the outline on each: the lower run going right
// and the upper one going left, strictly. Such a polygon is convex and every test GLU makes on it
// compares exact values or multiplies nonzero differences, so no rounding can sway it.
bool MonotoneTriangulator::IsTwoLinePolygon() const {
    const int n = static_cast<int>(corners_.size());
    double low = corners_[0].t;
    double high = corners_[0].t;
    for (const Corner& c : corners_) {
        if (c.t < low) low = c.t;
        if (c.t > high) high = c.t;
    }
    if (!(low < high)) return false;
    int changes = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& c = corners_[i];
        const Corner& d = corners_[i + 1 < n ? i + 1 : 0];
        if (c.t != low && c.t != high) return false;
        if (c.t != d.t) {
            ++changes;
        } else if (c.t == low ? !(c.s < d.s) : !(c.s > d.s)) {
            return false;
        }
    }
    return changes == 2;
}

// A triangle whose every corner is clearly pointed, so that its sides cannot be mistaken for
// crossing or touching.
bool MonotoneTriangulator::IsSturdyTriangle() const {
    if (corners_.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        const Corner& a = corners_[i];
        const Corner& b = corners_[(i + 1) % 3];
        const Corner& c = corners_[(i + 2) % 3];
        const double ux = b.s - a.s, uy = b.t - a.t;
        const double vx = c.s - a.s, vy = c.t - a.t;
        const double cross = ux * vy - uy * vx;
        if (!(cross * cross > 1e-12 * (ux * ux + uy * uy) * (vx * vx + vy * vy))) return false;
    }
    return true;
}

bool MonotoneTriangulator::Less(int u, int v) const {
    const Corner& a = corners_[u];
    const Corner& b = corners_[v];
    return a.s < b.s || (a.s == b.s && a.t <= b.t);
}

// The sign of where v lies against the line from u to w, computed exactly as GLU does so that
// collinear corners tie the same way.
double MonotoneTriangulator::EdgeSign(int u, int v, int w) const {
    const Corner& a = corners_[u];
    const Corner& b = corners_[v];
    const Corner& c = corners_[w];
    const double gapL = b.s - a.s;
    const double gapR = c.s - b.s;
    if (gapL + gapR > 0) return (b.t - c.t) * gapL + (b.t - a.t) * gapR;
    return 0;
}

// Cuts off triangle (a, b, c), listed from its first corner; `removed` leaves the outline.
void MonotoneTriangulator::Cut(int a, int b, int c, int removed) {
    cuts_.push_back({a, b, c});
    next_[prev_[removed]] = next_[removed];
    prev_[next_[removed]] = prev_[removed];
}

// GLU's triangulation of one monotone region, on the outline as a ring of corners. An edge is
// named by its first corner: edge e runs from e to next_[e]. `up` leaves the rightmost corner
// along the upper chain, `lo` reaches it along the lower chain, and both walk left.
void MonotoneTriangulator::CutEars() {
    const int n = static_cast<int>(corners_.size());
    next_.resize(n);
    prev_.resize(n);
    for (int i = 0; i < n; ++i) {
        next_[i] = i + 1 < n ? i + 1 : 0;
        prev_[i] = i > 0 ? i - 1 : n - 1;
    }
    cuts_.clear();

    int right = 0;
    for (int i = 1; i < n; ++i) {
        if (Less(right, i)) right = i;
    }
    int up = right;
    int lo = prev_[right];
    // With no cut the triangle keeps the face record GLU's sweep left it, which starts at the
    // rightmost corner; every cut moves the record to the far side of the new diagonal.
    int start = right;
    while (next_[up] != lo) {
        if (Less(next_[up], lo)) {
            // The upper chain reaches further left: cut ears off the lower chain.
            while (next_[lo] != up) {
                const int v = next_[lo];
                const int w = next_[v];
                if (!(Less(w, v) || EdgeSign(lo, v, w) <= 0)) break;
                Cut(w, lo, v, v);
                start = lo;
            }
            lo = prev_[lo];
        } else {
            while (next_[lo] != up) {
                const int before = prev_[up];
                if (!(Less(before, up) || EdgeSign(next_[up], up, before) >= 0)) break;
                Cut(next_[up], before, up, up);
                start = before;
                up = before;
            }
            up = next_[up];
        }
    }
    // What is left is a fan round the leftmost corner, lo.
    while (next_[next_[lo]] != up) {
        const int v = next_[lo];
        const int w = next_[v];
        Cut(w, lo, v, v);
        start = lo;
    }
    last_ = {start, next_[start], next_[next_[start]]};
}

}  // namespace tessaly
