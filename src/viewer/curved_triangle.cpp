/*
 * Builds a cubic point-normal patch from a triangle's corners and corner normals, then gives
 * points and shading normals on a regular grid over it. The constructor works out the edge control
 * points, the centre and the mid-edge normals once. At sends grid points on the border to OnEdge
 * and blends everything else with the full cubic and quadratic weights. Edge values are always
 * computed from the end that sorts first by position, so two triangles that share an edge with the
 * same corner data go through the same floating-point steps for it.
 */
#include "viewer/curved_triangle.h"

#include <cmath>
#include <tuple>

namespace tessaly {
namespace {

Vec3f operator+(const Vec3f& a, const Vec3f& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3f operator-(const Vec3f& a, const Vec3f& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3f operator*(float s, const Vec3f& a) {
    return {s * a.x, s * a.y, s * a.z};
}
float Dot(const Vec3f& a, const Vec3f& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3f Cross(const Vec3f& a, const Vec3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The unit vector, or zero for a vector too short to have a direction.
Vec3f Unit(const Vec3f& a) {
    const float length = std::sqrt(Dot(a, a));
    return length > 1e-12f ? (1.0f / length) * a : Vec3f{};
}
// Orders positions by x, then y, then z. It only has to pick the same end of an edge for every
// triangle.
bool Before(const Vec3f& a, const Vec3f& b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
}

}  // namespace

CurvedTriangle::CurvedTriangle(const TriangleCorners& corners) {
    const Vec3f face = Unit(Cross(corners.position[1] - corners.position[0],
                                  corners.position[2] - corners.position[0]));
    for (int a = 0; a < 3; ++a) {
        p_[a] = corners.position[a];
        n_[a] = Unit(corners.normal[a]);
        // A corner whose normal was zero or too short shades with the face normal. Its zero n_
        // still leaves that corner's control points unlifted.
        shade_[a] = Dot(n_[a], n_[a]) > 0 ? n_[a] : face;
    }
    Vec3f sum;
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            if (a == b) continue;
            const Vec3f edge = p_[b] - p_[a];
            // Equal y gives no lift, so both control points sit at the thirds of the straight edge
            // and the cubic is that segment. For example, p_a = (0,0,0) and p_b = (3,0,0) give
            // (1,0,0). A zero n_a gives the same.
            const float lift = p_[a].y == p_[b].y ? 0.0f : Dot(edge, n_[a]);
            // One third of the way along the edge, moved onto the tangent plane at a by removing
            // the edge's component along n_a.
            control_[a][b] = (1.0f / 3.0f) * (2.0f * p_[a] + p_[b] - lift * n_[a]);
            sum = sum + control_[a][b];
            if (a < b) {
                // Worked out from the edge's first end in position order, as its neighbour does.
                const bool forward = !Before(p_[b], p_[a]);
                const int from = forward ? a : b;
                const int to = forward ? b : a;
                const Vec3f d = p_[to] - p_[from];
                const float length2 = Dot(d, d);
                const Vec3f both = shade_[from] + shade_[to];
                // Subtracting v d reflects the sum of the two shading normals in the plane
                // perpendicular to the edge. A zero-length edge takes v = 0.
                const float v = length2 > 0 ? 2.0f * Dot(d, both) / length2 : 0.0f;
                const Vec3f mid = Unit(both - v * d);
                // Where the reflection vanishes, the plain sum is used, or zero if that vanishes
                // too.
                edgeNormal_[a][b] = edgeNormal_[b][a] = Dot(mid, mid) > 0 ? mid : Unit(both);
            }
        }
    }
    // e is the mean of the six edge control points. The centre is moved past it by half its
    // distance from the centroid v.
    const Vec3f e = (1.0f / 6.0f) * sum;
    const Vec3f v = (1.0f / 3.0f) * (p_[0] + p_[1] + p_[2]);
    centre_ = e + 0.5f * (e - v);
}

void CurvedTriangle::OnEdge(int from, int to, int steps, int segments, Vec3f& position,
                            Vec3f& normal) const {
    // Counts steps from the lower end, so both neighbours evaluate the same point the same way.
    // With 4 segments, step 1 from the higher end becomes step 3 from the lower one.
    if (Before(p_[to], p_[from])) {
        std::swap(from, to);
        steps = segments - steps;
    }
    const float u = static_cast<float>(steps) / static_cast<float>(segments);
    const float v = static_cast<float>(segments - steps) / static_cast<float>(segments);
    position = (v * v * v) * p_[from] + (3 * v * v * u) * control_[from][to] +
               (3 * v * u * u) * control_[to][from] + (u * u * u) * p_[to];
    normal =
        Unit((v * v) * shade_[from] + (2 * u * v) * edgeNormal_[from][to] + (u * u) * shade_[to]);
}

void CurvedTriangle::At(int i, int j, int segments, Vec3f& position, Vec3f& normal) const {
    // Corner 1, at (segments, 0), is caught here first. The edge 1-2 below counts its steps j from
    // corner 1.
    if (j == 0) return OnEdge(0, 1, i, segments, position, normal);
    if (i == 0) return OnEdge(0, 2, j, segments, position, normal);
    if (i + j == segments) return OnEdge(1, 2, j, segments, position, normal);
    const float n = static_cast<float>(segments);
    const float a = static_cast<float>(segments - i - j) / n;
    const float b = static_cast<float>(i) / n;
    const float c = static_cast<float>(j) / n;
    position = (a * a * a) * p_[0] + (b * b * b) * p_[1] + (c * c * c) * p_[2] +
               (3 * a * a * b) * control_[0][1] + (3 * a * b * b) * control_[1][0] +
               (3 * b * b * c) * control_[1][2] + (3 * b * c * c) * control_[2][1] +
               (3 * c * c * a) * control_[2][0] + (3 * c * a * a) * control_[0][2] +
               (6 * a * b * c) * centre_;
    normal = Unit((a * a) * shade_[0] + (b * b) * shade_[1] + (c * c) * shade_[2] +
                  (2 * a * b) * edgeNormal_[0][1] + (2 * b * c) * edgeNormal_[1][2] +
                  (2 * c * a) * edgeNormal_[2][0]);
}

}  // namespace tessaly
