/*
 * Works over an object's slices, indexed by picture number, and their section slots. It finds
 * non-empty slices and grows the slice list. It numbers mesh vertices per section, converts older
 * normalised points to pixels, copies contours and counts points.
 */
#include "contour/contour_object.h"

#include "contour/qmv_vector.h"

namespace tessaly {

int CContourObject::NextNonEmptySlice(int s) const {
    const int count = SliceCount();
    // Starting at max(s + 1, 0) lets FirstNonEmptySlice pass -1. With no later points the count,
    // one past the last index, comes back.
    for (int i = std::max(s + 1, 0); i < count; ++i) {
        if (!slices[i].Empty()) return i;
    }
    return count;
}

CContourSlice& CContourObject::SliceAt(int s) {
    // Grows with empty slices and never shrinks, so SliceAt(9) on three slices gives ten.
    if (s >= SliceCount()) slices.resize(static_cast<size_t>(s) + 1);
    return slices[s];
}

void CContourObject::BuildVertexList(const QmvVector& series) {
    mesh.vertices.clear();
    mesh.vertices.reserve(PointCount());
    for (int s = 0; s < SliceCount(); ++s) {
        for (int i = 0; i < kContourSlots; ++i) {
            CContourSection& section = slices[s].sections[i];
            if (section.Empty()) continue;
            // Vertices of a section are contiguous, so lastVertex - firstVertex + 1 is its point
            // count. Only the first kContourSlots slots are numbered; skipped sections keep old
            // indices.
            section.firstVertex = static_cast<int32_t>(mesh.vertices.size());
            for (const ContourPoint& p : section.points) {
                mesh.vertices.push_back(series.ModelPoint(s, p.x, p.y));
            }
            section.lastVertex = static_cast<int32_t>(mesh.vertices.size()) - 1;
        }
    }
}

void CContourObject::ConvertFromNormalised(int imageWidth, int imageHeight) {
    const int w = imageWidth;
    const int h = imageHeight;
    const double scale = std::max(w, h) * 0.0000625;
    // For 640 x 480, scale is 0.04 and oy is 80, so (8000, 8000) becomes (320, 240).
    const int ox = w < h ? (h - w) / 2 : 0;
    const int oy = w < h ? 0 : (w - h) / 2;
    for (CContourSlice& slice : slices) {
        for (CContourSection& section : slice.sections) {
            for (ContourPoint& p : section.points) {
                p.x = TruncateToInt(scale * p.x + 0.5 - ox);
                p.y = TruncateToInt(scale * p.y + 0.5 - oy);
            }
        }
    }
}

void CContourObject::CopyContoursFrom(const CContourObject& other) {
    colour = other.colour;
    colourCode = other.colourCode;
    colourFlags = other.colourFlags;
    surfacingMode = other.surfacingMode;
    name = other.name;
    modified = other.modified;
    slices = other.slices;
}

size_t CContourObject::PointCount() const {
    size_t count = 0;
    for (const CContourSlice& slice : slices) {
        for (const CContourSection& section : slice.sections) count += section.points.size();
    }
    return count;
}

}  // namespace tessaly
