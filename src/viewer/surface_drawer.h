#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <vector>

#include "model/mesh.h"
#include "viewer/triangle_corners.h"

namespace tessaly {

struct SurfaceDrawOptions {
    bool showMarkers = true;  // marker triangles (code 99) are skipped while false
    int segments = 1;         // pieces per edge; 1 draws each triangle as stored
    // When set, every triangle goes out under its own selection name, taken from here and
    // counted on.
    int32_t* pickNames = nullptr;
    // Selection only: triangles drawn as stored (and outlines) that lie wholly outside the clip
    // volume, the picked pixel, are not sent, since they cannot make a hit; they still take
    // their names. Bent triangles can bulge past their corners and are always sent.
    bool skipOutsideClipVolume = false;
};

// Sends an object's triangles to OpenGL in list order, each as a triangle of its own, through
// vertex arrays. The arrays are kept from frame to frame.
class SurfaceDrawer {
  public:
    // Triangles [start, end) as the surface; the number drawn (skipped markers and triangles
    // naming missing vertices not counted).
    int Draw(const TriangleMesh& mesh, int start, int end, const SurfaceDrawOptions& options);
    // Triangles [start, end) with the stored winding, coloured by their contour codes (the
    // colour in effect stays for codes outside 0 to 15); the caller sets the polygon mode.
    int DrawContourColours(const TriangleMesh& mesh, int start, int end,
                           const SurfaceDrawOptions& options);

    // The colour of contour codes 0 to 15.
    static const GLfloat* ContourColour(int32_t code);

  private:
    int DrawStored(const TriangleMesh& mesh, int start, int end, const SurfaceDrawOptions& options);
    int DrawCurved(const TriangleMesh& mesh, int start, int end, const SurfaceDrawOptions& options);
    void AddCurved(const TriangleCorners& corners, int segments);
    void Flush();
    // Marks every vertex with the clip planes (of the current matrices) it lies beyond.
    void ComputeOutcodes(const std::vector<Vec3f>& vertices);
    bool Outside(const SurfaceTriangle& t) const {
        return (outcodes_[t.v[0]] & outcodes_[t.v[1]] & outcodes_[t.v[2]]) != 0;
    }

    std::vector<Vec3f> positions_;
    std::vector<Vec3f> normals_;
    std::vector<GLuint> indices_;
    std::vector<Vec3f> gridPositions_;
    std::vector<Vec3f> gridNormals_;
    std::vector<uint8_t> outcodes_;
};

}  // namespace tessaly
