#include "surface/caps.h"

#include <algorithm>

namespace tessaly {

void BuildCap(CContourObject& object, int slice, int slot, Tessellator& tessellator) {
    if (slice < 0 || slice >= object.SliceCount() || slot < 0 || slot >= kContourSlots) return;
    const CContourSection& section = object.slices[slice].sections[slot];
    if (section.endFlag != kBottomCap && section.endFlag != kTopCap) return;
    if (section.Empty()) return;
    // Triangles naming vertices that are not there would corrupt the mesh: a section whose
    // vertices were never recorded (or are stale) gets no cap.
    const size_t count = section.points.size();
    if (section.firstVertex < 0 ||
        static_cast<size_t>(section.firstVertex) + count > object.mesh.vertices.size()) {
        return;
    }

    std::vector<TessVertex> polygon;
    polygon.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        const ContourPoint& p = section.points[k];
        polygon.push_back({{static_cast<double>(p.x), 0.0, static_cast<double>(p.y)},
                           section.firstVertex + static_cast<int32_t>(k),
                           section.endFlag,
                           slot});
    }
    if (section.endFlag == kTopCap) std::reverse(polygon.begin(), polygon.end());
    tessellator.TessellatePolygon(polygon, object.mesh.triangles);
}

}  // namespace tessaly
