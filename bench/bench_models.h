#pragma once

#include <cstdint>

#include "model/mesh.h"

namespace tessaly::bench {

// The sheet that makes a model of a million triangles: 501 x 1001 vertices.
inline constexpr int kMillionRows = 501;
inline constexpr int kMillionColumns = 1001;

// A sheet of rows x columns vertices, each placed by vertexAt(row, column), two triangles to a
// cell.
template <typename VertexAt>
void FillSheet(TriangleMesh& mesh, int rows, int columns, VertexAt vertexAt) {
    mesh.vertices.reserve(static_cast<size_t>(rows) * columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) mesh.vertices.push_back(vertexAt(r, c));
    }
    mesh.triangles.reserve(2 * static_cast<size_t>(rows - 1) * (columns - 1));
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const int32_t a = r * columns + c;
            const int32_t b = a + columns;
            mesh.triangles.push_back({{a, a + 1, b}});
            mesh.triangles.push_back({{a + 1, b + 1, b}});
        }
    }
}

}  // namespace tessaly::bench
