/*
 * Builds a SurfaceModel from plain object data, provides a flat 10 by 2 square object, and splits
 * exported text into lines while failing the calling test on bad line endings.
 */
#include "export/export_fixtures.h"

#include <gtest/gtest.h>

namespace tessaly::testing {

void FillModel(SurfaceModel& model, const std::vector<ObjectData>& objects) {
    // Object i of the list becomes model object i; each object's bounds follow its mesh, and the
    // model bounds are computed once all objects are filled.
    model.Resize(static_cast<int>(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i) {
        SurfaceObject& object = model.ObjectAt(static_cast<int>(i));
        object.mesh.vertices = objects[i].vertices;
        object.mesh.triangles = objects[i].triangles;
        object.visible = objects[i].visible ? 1 : 0;
        object.ComputeBounds();
    }
    model.ComputeModelBounds();
}

ObjectData Square(float x0, float y0, float z0) {
    ObjectData square;
    square.vertices = {{x0, y0, z0}, {x0 + 10, y0, z0}, {x0 + 10, y0 + 2, z0}, {x0, y0 + 2, z0}};
    square.triangles = {{{0, 1, 2}}, {{0, 2, 3}}};
    return square;
}

std::vector<std::string> CrLfLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        // Text after the last CR LF is reported and dropped from the result.
        if (end == std::string_view::npos) {
            ADD_FAILURE() << "text ends without CR LF: " << text.substr(start);
            break;
        }
        const std::string_view line = text.substr(start, end - start);
        // A lone CR or LF inside a line fails the test, yet the line is still kept.
        if (line.find_first_of("\r\n") != std::string_view::npos) {
            ADD_FAILURE() << "stray CR or LF in line " << lines.size() + 1;
        }
        lines.emplace_back(line);
        start = end + 2;
    }
    return lines;
}

}  // namespace tessaly::testing
