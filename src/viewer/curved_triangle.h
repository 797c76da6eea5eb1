#pragma once

#include "viewer/triangle_corners.h"

namespace tessaly {

// A triangle bent along its corner normals, for the finer levels of detail: a cubic patch through
// the three corners whose tangent planes there are those of the normals, with normals varying
// quadratically between them (the usual point-normal triangle construction).
//
// An edge whose two ends lie in one section plane (equal y) stays straight: those edges are the
// traced outlines and the caps' borders, so the outlines keep their traced shape and a cap meets
// the bent sides without a gap. Every other edge bends by its two ends alone, so triangles that
// share an edge agree on it point for point.
class CurvedTriangle {
  public:
    explicit CurvedTriangle(const TriangleCorners& corners);

    // The point and unit normal at grid position (i, j) of a triangle cut into `segments`
    // pieces along each edge; (0, 0) is corner 0, (segments, 0) corner 1, (0, segments) corner 2.
    void At(int i, int j, int segments, Vec3f& position, Vec3f& normal) const;

  private:
    void OnEdge(int from, int to, int steps, int segments, Vec3f& position, Vec3f& normal) const;

    Vec3f p_[3];
    Vec3f n_[3];           // unit corner normals, or zero where a corner has none
    Vec3f shade_[3];       // corner normals for shading: the face normal where a corner has none
    Vec3f control_[3][3];  // control_[a][b]: the edge control point next to corner a towards b
    Vec3f centre_;
    Vec3f edgeNormal_[3][3];  // the mid-edge normal of the edge a-b (symmetric)
};

}  // namespace tessaly
