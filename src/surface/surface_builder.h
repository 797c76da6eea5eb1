#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/message_sink.h"
#include "contour/qmv_vector.h"
#include "surface/greedy_band.h"
#include "surface/optimal_tiling.h"
#include "surface/tessellator.h"

namespace tessaly {

// Builds the closed triangle surface of a contour object: caps where the object starts and ends,
// bands between the outlines of neighbouring traced slices (paired slot by slot, branches joined
// to their nearest neighbour), and a small pyramid for every marker point. The mesh is left in
// the object with its normals and bounds, ready to move into the surface object.
//
// One builder can serve many objects; it keeps the tessellator and the tiler's buffers.
class SurfaceBuilder {
  public:
    explicit SurfaceBuilder(MessageSink& messages) : messages_(messages) {}

    // Surfacing mode 1 or 2 pairs with split/join merging and the least-cost tiling; any other
    // mode stitches greedy bands. The object's own mode is used unless one is given.
    void Build(CContourObject& object, const QmvVector& series,
               std::optional<int> mode = std::nullopt);

    // Off, the build searches nearest points exhaustively and hands every polygon to GLU: the
    // same mesh, only slower. It is there to check the fast paths against.
    void UseFastPaths(bool on);

  private:
    // Pairing states of the sixteen slots between two slices.
    enum State : uint8_t { kNone = 0, kPaired = 1, kJoinAbove = 2, kSplitBelow = 3 };
    struct SlicePair {
        int s = 0;
        int t = 0;
        std::array<uint8_t, kContourSlots> lower{};
        std::array<uint8_t, kContourSlots> upper{};
    };

    void PairSlices(CContourObject& object, const QmvVector& series, SlicePair& pair);
    void StitchPassB(CContourObject& object, const QmvVector& series, SlicePair& pair);
    void TilePassA(CContourObject& object, const QmvVector& series, SlicePair& pair, int mode);
    void JoinIntoRecord(const CContourObject& object, const CContourSection& branch,
                        std::vector<int32_t>& record) const;
    void AddMarkers(CContourObject& object, const QmvVector& series);

    // The slot of slice r (other than skip, and among `allowed` when given) whose aligned centroid
    // is nearest to that of section `from` on slice fromSlice.
    std::optional<int> NearestSection(const CContourObject& object, const QmvVector& series,
                                      int fromSlice, int fromSlot, int r, int skip,
                                      const std::array<uint8_t, kContourSlots>* states) const;

    MessageSink& messages_;
    Tessellator tessellator_;
    OptimalTiler tiler_;
    NearestSearch search_ = NearestSearch::kSorted;
};

}  // namespace tessaly
