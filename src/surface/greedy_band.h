#pragma once

#include <cstdint>
#include <vector>

#include "base/message_sink.h"
#include "contour/contour_types.h"
#include "model/mesh.h"
#include "surface/tessellator.h"

namespace tessaly {

// One outline as the contiguous, cyclic run of vertex indices [first, last] of an object's
// vertex list.
struct VertexRange {
    int32_t first = -1;
    int32_t last = -1;

    bool Empty() const { return first < 0 || last < first; }
    int32_t Count() const { return Empty() ? 0 : last - first + 1; }
    // The section's vertices; empty for a section without points or without recorded vertices.
    static VertexRange Of(const CContourSection& section);
};

// A point of outline A and the point of outline B it is joined to.
struct Correspondence {
    int32_t a = 0;
    int32_t b = 0;
    friend bool operator==(const Correspondence&, const Correspondence&) = default;
};

// How NearestPointMap searches: a sweep over B sorted by x, or trying every pair (slow; kept to
// check the sweep against). Both give the same map.
enum class NearestSearch { kSorted, kExhaustive };

// For every point of A in order, the vertex index of the nearest point of B, measured between the
// smoothed outlines once their bounding boxes are centred on each other (so that a shifted or
// resized neighbour still pairs up shape for shape). Ties go to the earlier B point. Both ranges
// must lie within `vertices` and be non-empty.
std::vector<int32_t> NearestPointMap(const std::vector<Vec3f>& vertices, VertexRange a,
                                     VertexRange b, NearestSearch search = NearestSearch::kSorted);

// The pairs along which the band between A and B is cut, starting at A's first point. Walks A
// greedily, looking up to 25 points ahead, and never steps backwards along B: an A point whose
// partner lies behind the last chosen one is skipped. `map` is NearestPointMap(..., a, b).
std::vector<Correspondence> GreedyCorrespondence(VertexRange a, const std::vector<int32_t>& map,
                                                 MessageSink& messages);

// Joins outline `upper` (A) and outline `lower` (B) of mesh.vertices by a band of triangles
// (kind 0, code `slot`) appended to mesh.triangles. Each stretch between two consecutive pairs
// becomes one patch, laid out flat by arc length and tessellated. Does nothing when an outline is
// empty or lies outside the vertex list, or when both are single points.
void StitchGreedyBand(TriangleMesh& mesh, VertexRange upper, VertexRange lower, int32_t slot,
                      Tessellator& tessellator, MessageSink& messages,
                      NearestSearch search = NearestSearch::kSorted);

}  // namespace tessaly
