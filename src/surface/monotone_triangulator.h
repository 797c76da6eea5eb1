#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "model/mesh.h"

namespace tessaly {

struct TessVertex;

// Triangulates the simple polygons a band is cut into (corners on two parallel lines of the
// polygon's plane, each line holding one run of the outline) and plain triangles without the GLU
// tessellator, yielding the very triangles, in the same order and with the same corner order,
// that GLU yields for them. GLU's monotone-region triangulation is deterministic: it starts at
// the rightmost corner of the polygon (projected onto its plane and turned counter-clockwise),
// cuts ears off the two chains as it moves left and hands the triangles out last-cut first. Doing
// the same on a small array saves building GLU's mesh and priority queue for every patch.
//
// Only polygons whose shape leaves no room for GLU's rounding to decide anything are taken; all
// others are left to GLU.
class MonotoneTriangulator {
  public:
    // Appends the triangles of `polygon` to `target` and returns true when the polygon is one of
    // the shapes above; otherwise returns false and leaves `target` alone.
    bool Triangulate(std::span<const TessVertex> polygon, std::vector<SurfaceTriangle>& target);

  private:
    struct Corner {
        double s = 0;    // position in GLU's projection: s along the plane's first axis
        double t = 0;    // and t across it, signed so that the polygon runs counter-clockwise
        int source = 0;  // position in the polygon handed in
    };

    bool Project(std::span<const TessVertex> polygon);
    bool IsTwoLinePolygon() const;
    bool IsSturdyTriangle() const;
    void CutEars();
    bool Less(int u, int v) const;  // u before v in sweep order (s, then t)
    double EdgeSign(int u, int v, int w) const;
    void Cut(int a, int b, int c, int removed);

    std::vector<Corner> corners_;
    std::vector<int> next_;
    std::vector<int> prev_;
    std::vector<std::array<int, 3>> cuts_;  // triangles in the order they were cut off
    std::array<int, 3> last_ = {0, 0, 0};   // the triangle that remains, from its first corner
};

}  // namespace tessaly
