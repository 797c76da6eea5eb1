/*
 * Builds a contour object's closed mesh from its slices. Build rebuilds the vertex list and clears
 * the triangles, then walks the non-empty slices in order: it caps each slice, has PairSlices mark
 * every slot of it and the next non-empty slice as paired, joining above or splitting below, and
 * hands those states to one of two passes. TilePassA merges branch outlines into their neighbours'
 * vertex lists and tiles each pair at least cost. StitchPassB stitches greedy bands and clears the
 * upper states it uses up. Marker pyramids are added last, after every band, and normals and
 * bounds are computed over the whole mesh.
 */
#include "surface/surface_builder.h"

#include <algorithm>
#include <cmath>

#include "surface/caps.h"

namespace tessaly {
namespace {

// Centroid coordinates widened to 64 bits so that squared distances are formed in 64-bit
// arithmetic.
struct AlignedCentroid {
    int64_t x = 0;
    int64_t y = 0;
};

// The section's centroid carried into the aligned frame of its slice, in which the vertices lie
// too, so that centroids of differently adjusted slices compare fairly.
AlignedCentroid CentroidOf(const CContourSection& section, const QmvVector& series, int slice) {
    // An empty section skips the alignment and returns its centroid unchanged.
    const IntPoint3 c = section.Centroid();
    if (section.Empty()) return {c.x, c.y};
    int32_t x = 0;
    int32_t y = 0;
    series.AlignedPoint(slice, static_cast<int32_t>(c.x), static_cast<int32_t>(c.y), x, y);
    return {x, y};
}

// Squared, with no root, which is enough for choosing the nearest centroid.
int64_t SquaredDistance(const AlignedCentroid& a, const AlignedCentroid& b) {
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float Distance(const Vec3f& a, const Vec3f& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A section's vertices form one contiguous inclusive range, e.g. first 10 and last 13 give {10,
// 11, 12, 13}; an empty section or one with no vertices assigned (first -1) gives an empty list.
std::vector<int32_t> VertexIndices(const CContourSection& section) {
    std::vector<int32_t> indices;
    if (section.Empty() || section.firstVertex < 0) return indices;
    for (int32_t v = section.firstVertex; v <= section.lastVertex; ++v) indices.push_back(v);
    return indices;
}

}  // namespace

void SurfaceBuilder::Build(CContourObject& object, const QmvVector& series,
                           std::optional<int> mode) {
    // The vertex list is rebuilt first, so that a build never sees stale vertex ranges and
    // repeated builds do not pile up marker vertices.
    object.BuildVertexList(series);
    TriangleMesh& mesh = object.mesh;
    mesh.triangles.clear();
    mesh.normals.clear();
    mesh.markerTriangles.clear();
    // An explicit mode overrides the object's own surfacing mode for this build only.
    const int buildMode = mode.value_or(object.surfacingMode);

    // s jumps straight to the next non-empty slice, so empty slices between two traced ones are
    // bridged by a single band.
    for (int s = object.FirstNonEmptySlice(); s < object.SliceCount();) {
        // Caps run before the break below, so the last non-empty slice gets its caps too.
        for (int i = 0; i < kContourSlots; ++i) BuildCap(object, s, i, tessellator_);
        const int t = object.NextNonEmptySlice(s);
        if (t >= object.SliceCount()) break;
        SlicePair pair;
        pair.s = s;
        pair.t = t;
        PairSlices(object, series, pair);
        // Modes 1 and 2 both take the tiling pass; the tiler itself tells them apart.
        if (buildMode == 1 || buildMode == 2) {
            TilePassA(object, series, pair, buildMode);
        } else {
            StitchPassB(object, series, pair);
        }
        s = t;
    }
    AddMarkers(object, series);
    mesh.ComputeNormals(0, -1);
    mesh.ComputeBounds(0, -1);
}

void SurfaceBuilder::UseFastPaths(bool on) {
    tessellator_.UseFastPath(on);
    // The search choice is passed to every greedy band stitch.
    search_ = on ? NearestSearch::kSorted : NearestSearch::kExhaustive;
}

void SurfaceBuilder::PairSlices(CContourObject& object, const QmvVector&, SlicePair& pair) {
    const auto& lower = object.slices[pair.s].sections;
    const auto& upper = object.slices[pair.t].sections;
    for (int i = 0; i < kContourSlots; ++i) {
        if (lower[i].Empty()) continue;
        // The problem is only reported; the slot is still given a state.
        if (lower[i].firstVertex == -1) messages_.Tell("something wrong with _start");
        // A section with end flag 2 stays kNone and starts no band; otherwise it pairs with the
        // same slot above, or joins above when that slot is empty.
        if (lower[i].endFlag != 2) pair.lower[i] = upper[i].Empty() ? kJoinAbove : kPaired;
    }
    for (int i = 0; i < kContourSlots; ++i) {
        // An upper section with no lower section in its slot splits from below unless its end flag
        // is 1.
        if (upper[i].endFlag != 1 && lower[i].Empty() && !upper[i].Empty()) {
            pair.upper[i] = kSplitBelow;
        }
    }
}

std::optional<int> SurfaceBuilder::NearestSection(
    const CContourObject& object, const QmvVector& series, int fromSlice, int fromSlot, int r,
    int skip, const std::array<uint8_t, kContourSlots>* states) const {
    const AlignedCentroid from =
        CentroidOf(object.slices[fromSlice].sections[fromSlot], series, fromSlice);
    // Strict comparison below: on equal distances the lowest slot wins, and nullopt comes back
    // when no slot qualifies.
    int64_t best = 9999999999LL;
    std::optional<int> nearest;
    for (int j = 0; j < kContourSlots; ++j) {
        const CContourSection& candidate = object.slices[r].sections[j];
        if (j == skip || candidate.Empty()) continue;
        if (states != nullptr && (*states)[j] != kPaired) continue;
        const int64_t distance = SquaredDistance(from, CentroidOf(candidate, series, r));
        if (distance < best) {
            best = distance;
            nearest = j;
        }
    }
    return nearest;
}

void SurfaceBuilder::StitchPassB(CContourObject& object, const QmvVector& series, SlicePair& pair) {
    const auto& lower = object.slices[pair.s].sections;
    const auto& upper = object.slices[pair.t].sections;
    auto stitch = [&](const CContourSection& a, const CContourSection& b, int slot) {
        StitchGreedyBand(object.mesh, VertexRange::Of(a), VertexRange::Of(b), slot, tessellator_,
                         messages_, search_);
    };
    auto nearest = [&](int fromSlice, int fromSlot, int r) {
        const auto j = NearestSection(object, series, fromSlice, fromSlot, r, fromSlot, nullptr);
        if (!j)
            messages_.Tell("Should not see this, out of range distances in nearest_section_above");
        return j;
    };
    for (int i = 0; i < kContourSlots; ++i) {
        if (pair.lower[i] == kPaired) {
            // Each band is stitched with the upper section first and the slot index as its code.
            stitch(upper[i], lower[i], i);
        } else if (pair.lower[i] == kJoinAbove) {
            if (const auto j = nearest(pair.s, i, pair.t)) {
                // A joined band carries the larger of the two slot indices as its code.
                stitch(upper[*j], lower[i], std::max(i, *j));
                // The upper slot is cleared so that, if it was marked kSplitBelow, the second loop
                // does not stitch it again.
                pair.upper[*j] = kNone;
            }
        }
    }
    for (int i = 0; i < kContourSlots; ++i) {
        if (pair.upper[i] != kSplitBelow) continue;
        // Any non-empty lower section other than slot i may be the partner here; no state filter
        // applies.
        if (const auto j = nearest(pair.t, i, pair.s)) stitch(upper[i], lower[*j], std::max(i, *j));
    }
}

void SurfaceBuilder::JoinIntoRecord(const CContourObject& object, const CContourSection& branch,
                                    std::vector<int32_t>& record) const {
    const std::vector<Vec3f>& v = object.mesh.vertices;
    // The record position nearest to any vertex of the branch, then the branch vertex nearest to
    // that record vertex; the merged outline runs round the record and detours round the branch.
    float best = 1000000.0f;
    size_t p = 0;
    for (size_t k = 0; k < record.size(); ++k) {
        for (int32_t b = branch.firstVertex; b <= branch.lastVertex; ++b) {
            const float d = Distance(v[record[k]], v[b]);
            if (d < best) {
                best = d;
                p = k;
            }
        }
    }
    best = 1000000.0f;
    int32_t q = branch.firstVertex;
    for (int32_t b = branch.firstVertex; b <= branch.lastVertex; ++b) {
        const float d = Distance(v[record[p]], v[b]);
        if (d < best) {
            best = d;
            q = b;
        }
    }
    std::vector<int32_t> merged;
    merged.reserve(record.size() + 1 + static_cast<size_t>(branch.lastVertex - branch.firstVertex) +
                   2);
    // The record is rotated to start at p and closed back on record[p], then the branch follows
    // from q round to q again. Example: record {a, b, c, d}, p = 2, branch {10, 11, 12}, q = 11
    // gives c d a b c 11 12 10 11, the nine entries reserved above.
    merged.insert(merged.end(), record.begin() + static_cast<long>(p), record.end());
    merged.insert(merged.end(), record.begin(), record.begin() + static_cast<long>(p) + 1);
    for (int32_t b = q; b <= branch.lastVertex; ++b) merged.push_back(b);
    for (int32_t b = branch.firstVertex; b <= q; ++b) merged.push_back(b);
    record = std::move(merged);
}

void SurfaceBuilder::TilePassA(CContourObject& object, const QmvVector& series, SlicePair& pair,
                               int mode) {
    const auto& lower = object.slices[pair.s].sections;
    const auto& upper = object.slices[pair.t].sections;
    std::array<std::vector<int32_t>, kContourSlots> lowerRecords;
    std::array<std::vector<int32_t>, kContourSlots> upperRecords;
    for (int i = 0; i < kContourSlots; ++i) {
        // An outline that ends the object (end flag 2) starts no band, as in the greedy pass.
        if (pair.lower[i] == kPaired) {
            // Marking the upper slot paired makes its record a valid target when a split-below
            // branch on the upper slice is joined.
            pair.upper[i] = kPaired;
            lowerRecords[i] = VertexIndices(lower[i]);
            upperRecords[i] = VertexIndices(upper[i]);
        }
    }
    auto join = [&](int slice, int i, const std::array<uint8_t, kContourSlots>& states,
                    std::array<std::vector<int32_t>, kContourSlots>& records) {
        // The branch joins a record on its own slice, chosen only among slots marked paired there
        // and never its own slot.
        const auto j = NearestSection(object, series, slice, i, slice, i, &states);
        if (!j) {
            messages_.Tell(
                FormatMessage("Possible incomplete split/join on %s at Slice %d, Section %d",
                              object.name.c_str(), slice, i + 1));
            return;
        }
        // Several branches may join the same record one after another; each merge starts from the
        // record as already extended.
        JoinIntoRecord(object, object.slices[slice].sections[i], records[*j]);
    };
    for (int i = 0; i < kContourSlots; ++i) {
        if (pair.lower[i] == kJoinAbove) join(pair.s, i, pair.lower, lowerRecords);
    }
    for (int i = 0; i < kContourSlots; ++i) {
        if (pair.upper[i] == kSplitBelow) join(pair.t, i, pair.upper, upperRecords);
    }
    for (int i = 0; i < kContourSlots; ++i) {
        // Only paired slots are tiled; the slot index becomes the triangles' contour code.
        if (pair.lower[i] != kPaired) continue;
        tiler_.Tile(object.mesh.vertices, lowerRecords[i], upperRecords[i], mode, i,
                    object.mesh.triangles);
    }
}

void SurfaceBuilder::AddMarkers(CContourObject& object, const QmvVector& series) {
    TriangleMesh& mesh = object.mesh;
    for (int s = 0; s < object.SliceCount(); ++s) {
        // Slice position along the second coordinate, from the slice number plus the series offset
        // times the spacing.
        const float level = static_cast<float>(s + series.sliceNumberOffset) * series.sliceSpacing;
        for (int slot = kContourSlots; slot < kSectionSlots; ++slot) {
            for (const ContourPoint& p : object.slices[s].sections[slot].points) {
                int32_t x = 0;
                int32_t y = 0;
                series.AlignedPoint(s, p.x, p.y, x, y);
                // The point's type gives the pyramid's half-width in pixels: four base corners at
                // ±g on each axis, apex g below the slice level.
                const float g = p.type;
                const float px = series.pixelSize;
                const auto first = static_cast<int32_t>(mesh.vertices.size());
                const float fx = static_cast<float>(x);
                const float fy = static_cast<float>(y);
                mesh.vertices.push_back({fx * px, level, (fy - g) * px});
                mesh.vertices.push_back({(fx + g) * px, level, fy * px});
                mesh.vertices.push_back({fx * px, level, (fy + g) * px});
                mesh.vertices.push_back({(fx - g) * px, level, fy * px});
                mesh.vertices.push_back({fx * px, level - g * px, fy * px});
                const int32_t apex = first + 4;
                // Four side faces, none on the base. Example: first = 100 gives (101, 100, 104),
                // (102, 101, 104), (103, 102, 104), (100, 103, 104).
                for (int k = 0; k < 4; ++k) {
                    SurfaceTriangle triangle;
                    triangle.v[0] = first + (k + 1) % 4;
                    triangle.v[1] = first + k;
                    triangle.v[2] = apex;
                    triangle.kind = kSideTriangle;
                    triangle.code = kMarkerCode;
                    // Recorded before the push, so the stored value is the index of the triangle
                    // about to be added.
                    mesh.markerTriangles.push_back(static_cast<int32_t>(mesh.triangles.size()));
                    mesh.triangles.push_back(triangle);
                }
            }
        }
    }
}

}  // namespace tessaly
