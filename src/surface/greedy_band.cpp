#include "surface/greedy_band.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tessaly {
namespace {

constexpr int kLookAhead = 25;
constexpr std::array<double, 7> kSmoothingWeights = {0.1, 0.1, 0.1, 0.4, 0.1, 0.1, 0.1};

struct Point3 {
    double x = 0, y = 0, z = 0;
};

double Distance(const Vec3f& from, const Vec3f& to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    const double dz = static_cast<double>(to.z) - from.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Each point's x and z become a weighted mean of its cyclic neighbourhood i-3..i+3, which keeps
// single jagged pixels from deciding the pairing; y stays.
std::vector<Point3> SmoothOutline(const std::vector<Vec3f>& vertices, VertexRange range) {
    const int n = range.Count();
    std::vector<Point3> smoothed(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Point3& out = smoothed[i];
        out.x = 0;
        out.z = 0;
        for (int k = 0; k < 7; ++k) {
            const int at = ((i + k - 3) % n + n) % n;
            const Vec3f& v = vertices[static_cast<size_t>(range.first) + at];
            out.x += kSmoothingWeights[k] * v.x;
            out.z += kSmoothingWeights[k] * v.z;
        }
        out.y = vertices[static_cast<size_t>(range.first) + i].y;
    }
    return smoothed;
}

struct Box {
    double minX = std::numeric_limits<double>::max();
    double maxX = std::numeric_limits<double>::lowest();
    double minZ = std::numeric_limits<double>::max();
    double maxZ = std::numeric_limits<double>::lowest();
};

Box BoxOf(const std::vector<Point3>& points) {
    Box box;
    for (const Point3& p : points) {
        box.minX = std::min(box.minX, p.x);
        box.maxX = std::max(box.maxX, p.x);
        box.minZ = std::min(box.minZ, p.z);
        box.maxZ = std::max(box.maxZ, p.z);
    }
    return box;
}

void Shift(std::vector<Point3>& points, double dx, double dz) {
    for (Point3& p : points) {
        p.x -= dx;
        p.z -= dz;
    }
}

// Steps one point forward or backward within the cyclic range.
int32_t Next(VertexRange range, int32_t v) {
    return v == range.last ? range.first : v + 1;
}
int32_t Previous(VertexRange range, int32_t v) {
    return v == range.first ? range.last : v - 1;
}

// Lays out the patch between pairs `from` and `to` flat: A from `from.a` forward to `to.a` on the
// line y = 0 at its running arc length, then B from `to.b` backward to `from.b` on the line
// y = h, running back from A's length. `once` makes both chains run once around (a single pair).
void BuildPatch(const std::vector<Vec3f>& vertices, VertexRange a, VertexRange b,
                Correspondence from, Correspondence to, bool once, double h, int32_t slot,
                std::vector<TessVertex>& polygon) {
    polygon.clear();
    double length = 0;
    int32_t v = from.a;
    polygon.push_back({{0, 0, 0}, v, kSideTriangle, slot});
    do {
        const int32_t next = Next(a, v);
        length += Distance(vertices[v], vertices[next]);
        v = next;
        polygon.push_back({{length, 0, 0}, v, kSideTriangle, slot});
    } while (v != to.a);

    v = to.b;
    polygon.push_back({{length, h, 0}, v, kSideTriangle, slot});
    if (!once && v == from.b) return;
    do {
        const int32_t next = Previous(b, v);
        length -= Distance(vertices[v], vertices[next]);
        v = next;
        polygon.push_back({{length, h, 0}, v, kSideTriangle, slot});
    } while (v != from.b);
}

}  // namespace

VertexRange VertexRange::Of(const CContourSection& section) {
    if (section.Empty() || section.firstVertex < 0) return {};
    return {section.firstVertex,
            section.firstVertex + static_cast<int32_t>(section.points.size()) - 1};
}

std::vector<int32_t> NearestPointMap(const std::vector<Vec3f>& vertices, VertexRange a,
                                     VertexRange b) {
    std::vector<Point3> smoothA = SmoothOutline(vertices, a);
    std::vector<Point3> smoothB = SmoothOutline(vertices, b);
    const Box boxA = BoxOf(smoothA);
    const Box boxB = BoxOf(smoothB);
    // Centre B's box on A's; the shift is whole model units.
    const double cx =
        std::trunc(boxB.minX + ((boxB.maxX - boxB.minX) - (boxA.maxX - boxA.minX)) / 2);
    const double cz =
        std::trunc(boxB.minZ + ((boxB.maxZ - boxB.minZ) - (boxA.maxZ - boxA.minZ)) / 2);
    Shift(smoothA, boxA.minX, boxA.minZ);
    Shift(smoothB, cx, cz);

    std::vector<int32_t> map(smoothA.size());
    for (size_t i = 0; i < smoothA.size(); ++i) {
        const Point3& p = smoothA[i];
        double best = std::numeric_limits<double>::infinity();
        size_t nearest = 0;
        for (size_t j = 0; j < smoothB.size(); ++j) {
            const double dx = smoothB[j].x - p.x;
            const double dy = smoothB[j].y - p.y;
            const double dz = smoothB[j].z - p.z;
            const double d = dx * dx + dy * dy + dz * dz;
            if (d < best) {
                best = d;
                nearest = j;
            }
        }
        map[i] = b.first + static_cast<int32_t>(nearest);
    }
    return map;
}

std::vector<Correspondence> GreedyCorrespondence(VertexRange a, const std::vector<int32_t>& map,
                                                 MessageSink& messages) {
    std::vector<Correspondence> list;
    if (a.Empty() || map.size() != static_cast<size_t>(a.Count())) return list;

    const auto [lowest, highest] = std::minmax_element(map.begin(), map.end());
    const int64_t nB = static_cast<int64_t>(*highest) - *lowest + 1;
    const int64_t origin = map.front();
    // Position along B, counted from the partner of A's first point.
    const auto position = [&](int32_t v) { return ((v + nB - origin) % nB + nB) % nB; };
    const auto partner = [&](int32_t aIndex) { return map[static_cast<size_t>(aIndex - a.first)]; };

    list.push_back({a.first, partner(a.first)});
    for (int32_t at = a.first + 1; at <= a.last;) {
        const int64_t d = position(list.back().b);
        const int candidates = static_cast<int>(std::min<int64_t>(kLookAhead, a.last - at + 1));
        int chosen = 0;
        int64_t best = position(partner(at));
        int64_t cost = best;
        for (int m = 1; m < candidates; ++m) {
            const int64_t c = position(partner(at + m));
            if (c >= d && c < best && m + c < cost) {
                chosen = m;
                best = c;
                cost = m + c;
            }
        }
        if (best < 0) messages.Tell("Should not see this (greedy match)");
        if (best >= d) list.push_back({at + chosen, partner(at + chosen)});
        at += chosen + 1;
    }
    return list;
}

void StitchGreedyBand(TriangleMesh& mesh, VertexRange upper, VertexRange lower, int32_t slot,
                      Tessellator& tessellator, MessageSink& messages) {
    const VertexRange a = upper;
    const VertexRange b = lower;
    if (a.Empty() || b.Empty()) return;
    if (a.Count() == 1 && b.Count() == 1) return;
    const std::vector<Vec3f>& vertices = mesh.vertices;
    const auto inside = [&](VertexRange r) {
        return static_cast<size_t>(r.last) < vertices.size();
    };
    if (!inside(a) || !inside(b)) return;

    const std::vector<Correspondence> list =
        GreedyCorrespondence(a, NearestPointMap(vertices, a, b), messages);
    if (list.empty()) return;

    const double h = static_cast<double>(vertices[list.front().a].y) - vertices[list.front().b].y;
    const size_t n = list.size();
    std::vector<TessVertex> polygon;
    for (size_t j = 0; j < n; ++j) {
        BuildPatch(vertices, a, b, list[j], list[(j + 1) % n], n == 1, h, slot, polygon);
        tessellator.TessellatePolygon(polygon, mesh.triangles);
    }
}

}  // namespace tessaly
