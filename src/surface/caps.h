#pragma once

#include "contour/contour_object.h"
#include "surface/tessellator.h"

namespace tessaly {

// Closes the outline in slot `slot` of slice `slice` with a flat cap when its end flag says the
// object starts (1) or ends (2) there; other flags, empty slots and slots out of range add
// nothing. The cap of an ending outline runs the other way round, so that the top and bottom caps
// face opposite ways. The triangles (kind = end flag, code = slot) join object.mesh.triangles and
// name the outline's own vertices, so the vertex list must have been built.
void BuildCap(CContourObject& object, int slice, int slot, Tessellator& tessellator);

}  // namespace tessaly
