#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "contour/contour_types.h"
#include "model/mesh.h"

namespace tessaly {

class QmvVector;

inline constexpr const char* kUnnamedObject = "( unnamed )";

// One named traced object: its outlines slice by slice (indexed by image number) and, while the
// surface builder works on it, its triangle mesh.
class CContourObject {
  public:
    std::array<float, 3> colour = {0.8f, 0.8f, 0.8f};
    int16_t colourCode = 0;     // from older contour files
    int32_t colourFlags = 0;    // bit 16 red, bit 8 green, bit 0 blue
    int32_t surfacingMode = 0;  // 0, 1 or 2
    std::string name = kUnnamedObject;
    std::vector<CContourSlice> slices;
    bool modified = false;
    TriangleMesh mesh;

    int SliceCount() const { return static_cast<int>(slices.size()); }

    // The smallest slice index above s whose slice is not empty, or the slice count.
    int NextNonEmptySlice(int s) const;
    int FirstNonEmptySlice() const { return NextNonEmptySlice(-1); }

    // Grows the slice sequence so that it covers slice index s.
    CContourSlice& SliceAt(int s);

    // Rebuilds mesh.vertices from every traced outline point in model coordinates and records
    // each section's first and last vertex.
    void BuildVertexList(const QmvVector& series);

    // Converts every point (all twenty slots) from the older format's normalised units, where the
    // larger picture side spans 16000 units and the shorter one is centred, to pixels.
    void ConvertFromNormalised(int imageWidth, int imageHeight);

    // Copies colour, name, flags and all slices with their points; the mesh stays as it is.
    void CopyContoursFrom(const CContourObject& other);

    // Total number of points over all slices and slots.
    size_t PointCount() const;
};

}  // namespace tessaly
