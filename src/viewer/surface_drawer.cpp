/*
 * Sends a mesh's triangles to fixed-function OpenGL, either as the shaded surface or as
 * contour-coloured triangles. It honours marker hiding, selection names and clip-volume culling.
 * Draw clamps the range, then takes one of two paths. DrawStored indexes the mesh's own vertex
 * arrays in a single glDrawElements call, with copied cap corners appended behind them. DrawCurved
 * subdivides each triangle into a grid through AddCurved and sends the pieces in batches through
 * Flush. The member vectors are scratch storage reused from call to call, and ComputeOutcodes must
 * fill outcodes_ in the same call before any Outside test reads it.
 */
#include "viewer/surface_drawer.h"

#include <algorithm>

#include "viewer/curved_triangle.h"

namespace tessaly {
namespace {

// Floats and the array pointers hand OpenGL the address of x and rely on y and z following with no
// padding; a Vec3f of any other size stops the build here instead of drawing skewed data.
static_assert(sizeof(Vec3f) == 3 * sizeof(GLfloat), "vertex arrays read Vec3f as three floats");

// Curved triangles go out in batches of about this many corners.
constexpr size_t kBatchCorners = 3 * 16384;

const GLfloat* Floats(const Vec3f& v) {
    return &v.x;
}

// A marker triangle drops out only while showMarkers is false; triangles with every other code are
// kept.
bool Skipped(const SurfaceTriangle& t, const SurfaceDrawOptions& options) {
    return !options.showMarkers && t.code == kMarkerCode;
}

// [start, end) inside the list; end = -1 means all.
void ClampRange(const TriangleMesh& mesh, int& start, int& end) {
    // Start is clamped into 0..count, and a negative or too large end becomes count. For example,
    // with 10 triangles, start 12 and end -1 become 10 and 10, and the loops then run zero times.
    const int count = static_cast<int>(mesh.triangles.size());
    start = std::clamp(start, 0, count);
    if (end < 0 || end > count) end = count;
}

// Immediate mode is used where each triangle needs its own glPushName or colour. Each normal is
// set before its vertex because glVertex takes the normal currently in effect.
void DrawImmediate(const TriangleCorners& c) {
    glBegin(GL_TRIANGLES);
    for (int k = 0; k < 3; ++k) {
        glNormal3fv(Floats(c.normal[k]));
        glVertex3fv(Floats(c.position[k]));
    }
    glEnd();
}

// This scope guard enables the vertex and normal arrays and switches them off again on every way
// out of the scope, so later drawing code does not inherit the client state.
class ClientArrays {
  public:
    ClientArrays() {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    ~ClientArrays() {
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
    ClientArrays(const ClientArrays&) = delete;
    ClientArrays& operator=(const ClientArrays&) = delete;
};

const GLfloat kContourColours[16][3] = {
    {0, 1, 0}, {1, 0, 0}, {0, 0, 1},       {1, 0, 1},
    {0, 1, 1}, {1, 1, 0}, {0.75, 0, 0.75}, {0, 0.7, 0.7},  // codes 0 to 7, and again for 8 to 15
    {0, 1, 0}, {1, 0, 0}, {0, 0, 1},       {1, 0, 1},
    {0, 1, 1}, {1, 1, 0}, {0.75, 0, 0.75}, {0, 0.7, 0.7},
};

}  // namespace

// A null result tells the caller to leave the current colour in effect, as DrawContourColours
// does.
const GLfloat* SurfaceDrawer::ContourColour(int32_t code) {
    return code >= 0 && code < 16 ? kContourColours[code] : nullptr;
}

int SurfaceDrawer::Draw(const TriangleMesh& mesh, int start, int end,
                        const SurfaceDrawOptions& options) {
    ClampRange(mesh, start, end);
    // A segments value of 1 or less draws the stored triangles.
    return options.segments > 1 ? DrawCurved(mesh, start, end, options)
                                : DrawStored(mesh, start, end, options);
}

int SurfaceDrawer::DrawStored(const TriangleMesh& mesh, int start, int end,
                              const SurfaceDrawOptions& options) {
    int drawn = 0;
    TriangleCorners corners;
    const bool cull = options.skipOutsideClipVolume;
    // Outcodes come from the matrices current at this moment, so the selection projection has to
    // be in place before the call.
    if (cull) ComputeOutcodes(mesh.vertices);
    if (options.pickNames != nullptr) {
        for (int i = start; i < end; ++i) {
            const SurfaceTriangle& t = mesh.triangles[i];
            if (Skipped(t, options) || !CornersOf(mesh, t, false, corners)) continue;
            ++drawn;
            // The name is taken before the cull test. Every triangle that passes the marker and
            // vertex checks therefore uses up a name whether or not it is sent, and its name does
            // not depend on the view.
            const auto name = static_cast<GLuint>((*options.pickNames)++);
            // outcodes_ can be indexed by t.v here because CornersOf has already rejected
            // out-of-range vertex numbers.
            if (cull && Outside(t)) continue;
            glPushName(name);
            DrawImmediate(corners);
            glPopName();
        }
        return drawn;
    }

    // Side triangles index the mesh's own vertices; caps carry the normal (0, 1, 0) and get
    // corners of their own after the mesh's.
    const size_t vertexCount = mesh.vertices.size();
    // Clearing keeps the capacity from earlier frames, so later draws seldom reallocate.
    positions_.clear();
    normals_.clear();
    indices_.clear();
    indices_.reserve(3 * static_cast<size_t>(end - start));
    for (int i = start; i < end; ++i) {
        const SurfaceTriangle& t = mesh.triangles[i];
        if (Skipped(t, options)) continue;
        // Caps cannot share mesh vertices because their normal differs, so their corners are
        // indexed after the vertexCount mesh vertices that are copied in front of them later. With
        // 100 mesh vertices, the first cap gets indices 100, 101 and 102.
        if (t.kind == kBottomCap || t.kind == kTopCap) {
            if (!CornersOf(mesh, t, false, corners)) continue;
            ++drawn;
            if (cull && Outside(t)) continue;
            for (int k = 0; k < 3; ++k) {
                indices_.push_back(static_cast<GLuint>(vertexCount + positions_.size()));
                positions_.push_back(corners.position[k]);
                normals_.push_back(corners.normal[k]);
            }
        } else {
            // The unsigned cast turns negative numbers into huge values, so one comparison per
            // corner rejects both negative and too large vertex numbers.
            if (static_cast<uint32_t>(t.v[0]) >= vertexCount ||
                static_cast<uint32_t>(t.v[1]) >= vertexCount ||
                static_cast<uint32_t>(t.v[2]) >= vertexCount) {
                continue;
            }
            ++drawn;
            if (cull && Outside(t)) continue;
            indices_.insert(indices_.end(),
                            {static_cast<GLuint>(t.v[0]), static_cast<GLuint>(t.v[1]),
                             static_cast<GLuint>(t.v[2])});
        }
    }
    // With no indices there is no array setup and no draw call.
    if (indices_.empty()) return 0;

    const Vec3f* positions = mesh.vertices.data();
    const Vec3f* normals = mesh.normals.data();
    // The mesh's arrays are passed directly only when no cap corners were added and there is
    // exactly one normal per vertex. Otherwise the mesh vertices are copied in front of the cap
    // corners so that both kinds of index address one array, and missing normals become zero
    // vectors.
    if (!positions_.empty() || mesh.normals.size() != vertexCount) {
        positions_.insert(positions_.begin(), mesh.vertices.begin(), mesh.vertices.end());
        if (mesh.normals.size() == vertexCount) {
            normals_.insert(normals_.begin(), mesh.normals.begin(), mesh.normals.end());
        } else {
            normals_.insert(normals_.begin(), vertexCount, Vec3f{});
        }
        positions = positions_.data();
        normals = normals_.data();
    }
    ClientArrays arrays;
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glNormalPointer(GL_FLOAT, 0, normals);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_INT,
                   indices_.data());
    return drawn;
}

int SurfaceDrawer::DrawCurved(const TriangleMesh& mesh, int start, int end,
                              const SurfaceDrawOptions& options) {
    int drawn = 0;
    TriangleCorners corners;
    positions_.clear();
    normals_.clear();
    // The guard keeps client arrays enabled across every Flush in the loop and the final one.
    ClientArrays arrays;
    for (int i = start; i < end; ++i) {
        const SurfaceTriangle& t = mesh.triangles[i];
        if (Skipped(t, options) || !CornersOf(mesh, t, false, corners)) continue;
        // Markers are little pyramids, not part of the surface: they stay as they are.
        const int segments = t.code == kMarkerCode ? 1 : options.segments;
        // When picking, each triangle's pieces are flushed alone so they sit under that triangle's
        // name. Otherwise pieces pile up until at least kBatchCorners corners are buffered, so one
        // batch can exceed that by one triangle's pieces.
        if (options.pickNames != nullptr) {
            glPushName(static_cast<GLuint>((*options.pickNames)++));
            AddCurved(corners, segments);
            Flush();
            glPopName();
        } else {
            AddCurved(corners, segments);
            if (positions_.size() >= kBatchCorners) Flush();
        }
        ++drawn;
    }
    // This sends whatever the last partial batch holds.
    Flush();
    return drawn;
}

void SurfaceDrawer::AddCurved(const TriangleCorners& corners, int segments) {
    // One segment copies the three corners unchanged; this is how markers pass through uncurved.
    if (segments <= 1) {
        positions_.insert(positions_.end(), corners.position.begin(), corners.position.end());
        normals_.insert(normals_.end(), corners.normal.begin(), corners.normal.end());
        return;
    }
    const CurvedTriangle curved(corners);
    const int n = segments;
    // The grid has (n + 1)(n + 2) / 2 points; for n = 2, rows of 3, 2 and 1 give 6.
    gridPositions_.resize(static_cast<size_t>((n + 1) * (n + 2) / 2));
    gridNormals_.resize(gridPositions_.size());
    // Grid point (i, j), i + j <= n, row by row in j.
    auto at = [n](int i, int j) { return static_cast<size_t>(j * (n + 1) - j * (j - 1) / 2 + i); };
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i + j <= n; ++i) {
            // Each grid point is evaluated once and then shared by the small triangles that meet
            // there.
            curved.At(i, j, n, gridPositions_[at(i, j)], gridNormals_[at(i, j)]);
        }
    }
    auto emit = [&](size_t a, size_t b, size_t c) {
        for (size_t k : {a, b, c}) {
            positions_.push_back(gridPositions_[k]);
            normals_.push_back(gridNormals_[k]);
        }
    };
    // Both kinds of small triangle keep the winding of corners 0, 1, 2.
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i + j < n; ++i) {
            emit(at(i, j), at(i + 1, j), at(i, j + 1));
            if (i + j + 1 < n) emit(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
}

void SurfaceDrawer::ComputeOutcodes(const std::vector<Vec3f>& vertices) {
    GLdouble modelview[16];
    GLdouble projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // Both matrices are column-major as OpenGL returns them, element (r, c) at c * 4 + r; m maps
    // model coordinates straight to clip coordinates.
    double m[16];  // projection x modelview, column order
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += projection[k * 4 + r] * modelview[c * 4 + k];
            m[c * 4 + r] = sum;
        }
    }
    outcodes_.resize(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vec3f& v = vertices[i];
        double clip[4];
        for (int r = 0; r < 4; ++r)
            clip[r] = m[r] * v.x + m[4 + r] * v.y + m[8 + r] * v.z + m[12 + r];
        const double w = clip[3];
        // Each plane of the volume is a half-space; three corners beyond one plane put the
        // whole triangle beyond it.
        outcodes_[i] =
            static_cast<uint8_t>((clip[0] < -w) | (clip[0] > w) << 1 | (clip[1] < -w) << 2 |
                                 (clip[1] > w) << 3 | (clip[2] < -w) << 4 | (clip[2] > w) << 5);
    }
}

void SurfaceDrawer::Flush() {
    // Flush relies on the caller's ClientArrays having enabled the arrays. Clearing afterwards
    // starts the next batch empty.
    if (positions_.empty()) return;
    glVertexPointer(3, GL_FLOAT, 0, positions_.data());
    glNormalPointer(GL_FLOAT, 0, normals_.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(positions_.size()));
    positions_.clear();
    normals_.clear();
}

int SurfaceDrawer::DrawContourColours(const TriangleMesh& mesh, int start, int end,
                                      const SurfaceDrawOptions& options) {
    ClampRange(mesh, start, end);
    int drawn = 0;
    TriangleCorners corners;
    const bool cull = options.skipOutsideClipVolume;
    if (cull) ComputeOutcodes(mesh.vertices);
    for (int i = start; i < end; ++i) {
        const SurfaceTriangle& t = mesh.triangles[i];
        // keepWinding true leaves bottom caps in their stored corner order.
        if (Skipped(t, options) || !CornersOf(mesh, t, true, corners)) continue;
        ++drawn;
        // As in DrawStored, the name is taken before culling; the 0 used when not picking is never
        // pushed.
        const GLuint name = options.pickNames != nullptr ? (*options.pickNames)++ : 0;
        if (cull && Outside(t)) continue;
        // The colour is set outside glBegin and glEnd and carries on to the following triangles
        // when the code has no colour.
        if (const GLfloat* colour = ContourColour(t.code)) glColor3fv(colour);
        if (options.pickNames != nullptr) glPushName(name);
        DrawImmediate(corners);
        if (options.pickNames != nullptr) glPopName();
    }
    return drawn;
}

}  // namespace tessaly
