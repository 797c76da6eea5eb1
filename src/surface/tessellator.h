#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "model/mesh.h"
#include "surface/monotone_triangulator.h"

struct GLUtesselator;

namespace tessaly {

// One corner handed to the tessellator: where it lies in the polygon's plane and which existing
// vertex of the mesh it stands for.
struct TessVertex {
    std::array<double, 3> position = {0, 0, 0};
    int32_t vertexIndex = 0;
    uint8_t kind = kSideTriangle;
    int32_t code = 0;
};

// Cuts simple polygons into triangles whose corners are the polygon's own vertices. Built on the
// platform's GLU tessellator (which needs no GL context) with the odd winding rule and without a
// combine callback, so it never invents vertices: a polygon that crosses itself yields nothing.
// The small patches of a band (and plain triangles) take a fast path that yields exactly what
// GLU yields for them (see MonotoneTriangulator).
class Tessellator {
  public:
    Tessellator();
    ~Tessellator();
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;

    // Tessellates one closed polygon and appends its triangles (corners in emission order, kind
    // and code of the third corner) to `target`. Returns the number of triangles appended: 0 when
    // the tessellator reported an error for this polygon, whatever it had emitted before.
    size_t TessellatePolygon(std::span<const TessVertex> polygon,
                             std::vector<SurfaceTriangle>& target);

    // With the fast path off every polygon goes through GLU; the results are the same, only
    // slower. It is there to check the fast path against.
    void UseFastPath(bool on) { fastPath_ = on; }

  private:
    static void OnVertex(void* vertexData, void* polygonData);
    static void OnError(unsigned int errorCode, void* polygonData);
    void AddCorner(const TessVertex* vertex);

    GLUtesselator* tess_ = nullptr;
    std::vector<SurfaceTriangle>* target_ = nullptr;
    std::array<int32_t, 3> corners_ = {0, 0, 0};
    int corner_ = 0;  // corner counter, modulo 3
    bool failed_ = false;
    std::exception_ptr pending_;  // thrown inside a callback, rethrown once GLU has returned
    bool fastPath_ = true;
    MonotoneTriangulator monotone_;
};

}  // namespace tessaly
