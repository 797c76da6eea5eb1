#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/surface_model.h"

namespace tessaly::testing {

struct ObjectData {
    std::vector<Vec3f> vertices;
    std::vector<SurfaceTriangle> triangles;
    bool visible = true;
};

// A model of the given objects, their bounds and the model bounds computed as after a load.
void FillModel(SurfaceModel& model, const std::vector<ObjectData>& objects);

// One object with two triangles (0, 1, 2) and (0, 2, 3) over four vertices.
ObjectData Square(float x0, float y0, float z0);

// The lines of a text; fails the calling test when any line does not end with CR LF.
std::vector<std::string> CrLfLines(std::string_view text);

}  // namespace tessaly::testing
