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
    const Vec3f* outline = vertices.data() + range.first;
    std::vector<Point3> smoothed(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Point3& out = smoothed[i];
        out.x = 0;
        out.z = 0;
        // Wrapping round the outline is only needed near its ends.
        const bool inside = i >= 3 && i + 3 < n;
        for (int k = 0; k < 7; ++k) {
            const int at = inside ? i + k - 3 : ((i + k - 3) % n + n) % n;
            out.x += kSmoothingWeights[k] * outline[at].x;
            out.z += kSmoothingWeights[k] * outline[at].z;
        }
        out.y = outline[i].y;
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

double SquaredDistance(const Point3& from, const Point3& to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    const double dz = to.z - from.z;
    return dx * dx + dy * dy + dz * dz;
}

// For each point of A the position of its nearest point of B, trying every pair; of equally
// near points the first in B's order wins.
void NearestByTrying(const std::vector<Point3>& a, const std::vector<Point3>& b,
                     std::vector<int32_t>& nearest) {
    for (size_t i = 0; i < a.size(); ++i) {
        double best = std::numeric_limits<double>::infinity();
        size_t found = 0;
        for (size_t j = 0; j < b.size(); ++j) {
            const double d = SquaredDistance(a[i], b[j]);
            if (d < best) {
                best = d;
                found = j;
            }
        }
        nearest[i] = static_cast<int32_t>(found);
    }
}

// The same answer from B sorted by x: from A's x the search runs outward both ways and stops on
// each side at the first point whose x distance alone, squared, exceeds the best distance so far.
// Rounding is monotonic, so every point beyond lies at least as far in the very sums compared
// above, and ties are settled by B's order as there. Needs finite coordinates.
void NearestBySweep(const std::vector<Point3>& a, const std::vector<Point3>& b,
                    std::vector<int32_t>& nearest) {
    struct Key {
        double x;
        int32_t j;
    };
    std::vector<Key> sorted(b.size());
    for (size_t j = 0; j < b.size(); ++j) sorted[j] = {b[j].x, static_cast<int32_t>(j)};
    std::sort(sorted.begin(), sorted.end(), [](const Key& u, const Key& v) { return u.x < v.x; });

    const size_t end = sorted.size();
    size_t start = 0;  // the first key at or right of the current A point
    int32_t found = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const Point3& p = a[i];
        // The last point's partner usually lies close by and narrows the search at once.
        double best = SquaredDistance(p, b[static_cast<size_t>(found)]);
        const auto consider = [&](const Key& key) {
            const double dx = key.x - p.x;
            if (dx * dx > best) return false;
            const double d = SquaredDistance(p, b[static_cast<size_t>(key.j)]);
            if (d < best || (d == best && key.j < found)) {
                best = d;
                found = key.j;
            }
            return true;
        };
        // Neighbouring A points lie close together, so the start moves only a little.
        while (start < end && sorted[start].x < p.x) ++start;
        while (start > 0 && !(sorted[start - 1].x < p.x)) --start;
        for (size_t k = start; k < end && consider(sorted[k]); ++k) {
        }
        for (size_t k = start; k > 0 && consider(sorted[k - 1]); --k) {
        }
        nearest[i] = found;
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
                                     VertexRange b, NearestSearch search) {
    std::vector<Point3> smoothA = SmoothOutline(vertices, a);
    std::vector<Point3> smoothB = SmoothOutline(vertices, b);
    const Box boxA = BoxOf(smoothA);
    const Box boxB = BoxOf(smoothB);
    // Centre B's box on A's. The shift is kept exact: cut to whole model units it would throw
    // outlines a fraction of a unit across (pixel sizes of a hundredth are common) off each other.
    const double cx = boxB.minX + ((boxB.maxX - boxB.minX) - (boxA.maxX - boxA.minX)) / 2;
    const double cz = boxB.minZ + ((boxB.maxZ - boxB.minZ) - (boxA.maxZ - boxA.minZ)) / 2;
    Shift(smoothA, boxA.minX, boxA.minZ);
    Shift(smoothB, cx, cz);

    std::vector<int32_t> map(smoothA.size());
    const auto finite = [](const Point3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    // The sweep leans on ordered, finite coordinates; anything else takes the plain search.
    if (search == NearestSearch::kSorted && std::all_of(smoothA.begin(), smoothA.end(), finite) &&
        std::all_of(smoothB.begin(), smoothB.end(), finite)) {
        NearestBySweep(smoothA, smoothB, map);
    } else {
        NearestByTrying(smoothA, smoothB, map);
    }
    for (int32_t& j : map) j += b.first;
    return map;
}

std::vector<Correspondence> GreedyCorrespondence(VertexRange a, const std::vector<int32_t>& map,
                                                 MessageSink& messages) {
    std::vector<Correspondence> list;
    if (a.Empty() || map.size() != static_cast<size_t>(a.Count())) return list;

    const auto [lowest, highest] = std::minmax_element(map.begin(), map.end());
    const int64_t nB = static_cast<int64_t>(*highest) - *lowest + 1;
    const int64_t origin = map.front();
    // Position along B of each A point's partner, counted from the partner of A's first point.
    std::vector<int64_t> positions(map.size());
    for (size_t i = 0; i < map.size(); ++i) positions[i] = ((map[i] + nB - origin) % nB + nB) % nB;
    const auto partner = [&](int32_t aIndex) { return map[static_cast<size_t>(aIndex - a.first)]; };
    const auto position = [&](int32_t aIndex) {
        return positions[static_cast<size_t>(aIndex - a.first)];
    };

    list.push_back({a.first, partner(a.first)});
    int64_t d = position(a.first);  // that of the last pair's B point
    for (int32_t at = a.first + 1; at <= a.last;) {
        const int candidates = static_cast<int>(std::min<int64_t>(kLookAhead, a.last - at + 1));
        int chosen = 0;
        int64_t best = position(at);
        int64_t cost = best;
        // A later candidate needs c >= d, so once m + d reaches the cost none can win.
        for (int m = 1; m < candidates && m + d < cost; ++m) {
            const int64_t c = position(at + m);
            if (c >= d && c < best && m + c < cost) {
                chosen = m;
                best = c;
                cost = m + c;
            }
        }
        if (best < 0) messages.Tell("Should not see this (greedy match)");
        if (best >= d) {
            list.push_back({at + chosen, partner(at + chosen)});
            d = best;
        }
        at += chosen + 1;
    }
    return list;
}

void StitchGreedyBand(TriangleMesh& mesh, VertexRange upper, VertexRange lower, int32_t slot,
                      Tessellator& tessellator, MessageSink& messages, NearestSearch search) {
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
        GreedyCorrespondence(a, NearestPointMap(vertices, a, b, search), messages);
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
