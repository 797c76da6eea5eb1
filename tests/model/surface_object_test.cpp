/*
 * Checks SurfaceObject on its own: setter limits, the two factory paths, copying a mesh from a
 * traced contour, smoothing, the orientation check and depth ranges under a view matrix. Each test
 * builds a small mesh by hand, so the expected vertices, triangle orders and depths can be worked
 * out directly.
 */
#include "model/surface_object.h"

#include <gtest/gtest.h>

#include "base/message_sink.h"
#include "contour/contour_object.h"

namespace tessaly {
namespace {

TEST(SurfaceObjectTest, SettersClampAsTheDialogExpects) {
    SurfaceObject object;
    // Opacity is clamped only from above, at 100; negative values are stored as given.
    const std::pair<int16_t, int16_t> opacity[] = {{150, 100}, {100, 100}, {40, 40}, {-5, -5}};
    for (const auto& [in, stored] : opacity) {
        object.SetOpacity(in);
        EXPECT_EQ(object.Opacity(), stored) << in;
    }
    // Shininess is likewise capped at 128 and never raised from below.
    const std::pair<int16_t, int16_t> shininess[] = {{200, 128}, {128, 128}, {7, 7}, {-1, -1}};
    for (const auto& [in, stored] : shininess) {
        object.SetShininess(in);
        EXPECT_EQ(object.Shininess(), stored) << in;
    }
    // A repeat count of 0 is stored as 1.0, while fractions such as 2.5 are kept.
    object.SetXRepeats(0);
    object.SetYRepeats(2.5);
    EXPECT_EQ(object.XRepeats(), 1.0);
    EXPECT_EQ(object.YRepeats(), 2.5);

    // Each 0 to 255 channel is divided by 255, so 51 gives 0.2.
    object.SetColor(255, 0, 51);
    EXPECT_FLOAT_EQ(object.colour[0], 1.0f);
    EXPECT_FLOAT_EQ(object.colour[1], 0.0f);
    EXPECT_FLOAT_EQ(object.colour[2], 0.2f);

    // The path is cut to 1023 characters.
    object.SetTexturePath(std::string(2000, 'p'));
    EXPECT_EQ(object.TexturePath().size(), 1023u);
    object.SetTextureFileText("");
    EXPECT_EQ(object.TextureFileText(), "");
}

TEST(SurfaceObjectTest, EmptyAndContourObjectsStartDifferently) {
    // The arguments are the first triangle, the last triangle and the object number.
    const auto empty = SurfaceObject::CreateEmpty(3, 9, 5);
    EXPECT_EQ(empty->Name(), "( unnamed )");
    EXPECT_EQ(empty->firstTriangle, 3);
    EXPECT_EQ(empty->lastTriangle, 9);
    EXPECT_EQ(empty->objectNumber, 5);
    EXPECT_EQ(empty->needsRebuild, 0);
    EXPECT_EQ(empty->texturingEnabled, 1u);
    EXPECT_EQ(empty->modified, 1);
    EXPECT_EQ(empty->Opacity(), 100);
    EXPECT_EQ(empty->visible, 1);
    EXPECT_EQ(empty->lighting, 1);
    EXPECT_EQ(empty->wireframe, 0);
    EXPECT_EQ(empty->colour, (std::array<float, 3>{1, 1, 1}));
    EXPECT_FALSE(empty->TextureReady());

    CContourObject traced;
    traced.name = "liver";
    traced.colour = {0.5f, 0.25f, 0.125f};
    traced.colourFlags = kPackedMagenta;
    RecordingMessages messages;
    // A traced object keeps its name, its colour, and its colourFlags as colourCode. Unlike an
    // empty one, it is marked for rebuild and starts with texturing off.
    const auto built = SurfaceObject::CreateFromContour(traced, messages);
    EXPECT_EQ(built->Name(), "liver");
    EXPECT_EQ(built->colour, traced.colour);
    EXPECT_EQ(built->colourCode, kPackedMagenta);
    EXPECT_EQ(built->needsRebuild, 1);
    EXPECT_EQ(built->texturingEnabled, 0u);
    EXPECT_TRUE(messages.told.empty());

    traced.name = "";
    // An empty name becomes "( unnamed )" and records one message.
    const auto unnamed = SurfaceObject::CreateFromContour(traced, messages);
    EXPECT_EQ(unnamed->Name(), "( unnamed )");
    EXPECT_EQ(messages.told, std::vector<std::string>{"object is unnamed"});
}

TEST(SurfaceObjectTest, TakeMeshCopiesTheBuiltMesh) {
    CContourObject traced;
    traced.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    traced.mesh.triangles = {{{0, 1, 2}, kSideTriangle, 3}};
    traced.mesh.ComputeNormals();
    traced.mesh.ComputeBounds();
    traced.mesh.markerTriangles = {0};
    SurfaceObject object;
    // Every part of the mesh is copied, the marker list and bounds included.
    object.TakeMesh(traced);
    EXPECT_EQ(object.mesh.vertices, traced.mesh.vertices);
    EXPECT_EQ(object.mesh.triangles, traced.mesh.triangles);
    EXPECT_EQ(object.mesh.normals, traced.mesh.normals);
    EXPECT_EQ(object.mesh.bounds, traced.mesh.bounds);
    EXPECT_EQ(object.mesh.markerTriangles, traced.mesh.markerTriangles);
}

TEST(SurfaceObjectTest, SmoothingMovesSideVerticesInXAndZOnly) {
    SurfaceObject object;
    object.mesh.vertices = {{0, 0, 0}, {10, 0, 0}, {0, 10, 10}, {50, 0, 50}, {70, 5, 70}};
    // Vertex 3 is used only by a cap, vertex 4 by nothing.
    object.mesh.triangles = {{{0, 1, 2}, kSideTriangle, 0}, {{0, 1, 3}, kBottomCap, 0}};
    // The expected numbers match moving each side-triangle vertex by one tenth of its summed
    // differences to the other two corners, using positions from before the step. For example,
    // vertex 1's x becomes 10 + 0.1 * ((0 - 10) + (0 - 10)) = 8. y never changes, and vertices
    // that belong to no side triangle stay put.
    object.Smooth();
    const std::vector<Vec3f> expected = {
        {1, 0, 1}, {8, 0, 1}, {1, 10, 8}, {50, 0, 50}, {70, 5, 70}};
    ASSERT_EQ(object.mesh.vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(object.mesh.vertices[i].x, expected[i].x) << i;
        EXPECT_EQ(object.mesh.vertices[i].y, expected[i].y) << i;
        EXPECT_FLOAT_EQ(object.mesh.vertices[i].z, expected[i].z) << i;
    }
}

TEST(SurfaceObjectTest, OrientationCheckTurnsTheTriangleAtTheLeftmostVertex) {
    // Triangle 1 holds the leftmost vertex (3); triangle 2 lies flat in y and does not count,
    // although its vertex 6 lies further left.
    const std::vector<Vec3f> vertices = {{5, 0, 0}, {6, 0, 1}, {6, 1, 0}, {1, 0, 0}, {2, 0, 5},
                                         {2, 5, 0}, {0, 7, 0}, {3, 7, 1}, {3, 7, 2}};
    struct Case {
        SurfaceTriangle candidate;
        SurfaceTriangle expected;
    };
    const Case cases[] = {
        {{{3, 4, 5}}, {{3, 4, 5}}},  // normal points to -x: kept
        {{{3, 5, 4}}, {{5, 3, 4}}},  // normal points to +x, like the vertex: turned
    };
    for (const Case& c : cases) {
        SurfaceObject object;
        object.mesh.vertices = vertices;
        // For candidate {3, 4, 5}, the edges (1, 0, 5) and (1, 5, 0) cross to (-25, 5, 5), which
        // points to -x. The reversed order points to +x and is fixed by swapping its first two
        // corners, while the other triangles are left untouched.
        object.mesh.triangles = {{{0, 1, 2}}, c.candidate, {{6, 7, 8}}};
        object.CheckOrientation();
        EXPECT_EQ(object.mesh.triangles[0], (SurfaceTriangle{{0, 1, 2}}));
        EXPECT_EQ(object.mesh.triangles[1], c.expected);
        EXPECT_EQ(object.mesh.triangles[2], (SurfaceTriangle{{6, 7, 8}}));
    }
}

TEST(SurfaceObjectTest, DepthRangesWidenWithCornersOrTriangleCorners) {
    SurfaceObject object;
    object.mesh.vertices = {{0, 0, 2}, {1, 0, 3}, {0, 1, 4}, {0, 0, 100}};  // 3 is in no triangle
    object.mesh.triangles = {{{0, 1, 2}}};
    object.mesh.ComputeBounds(0, 3);
    // A column-major matrix whose only effect is a -10 shift in z, so each depth is z - 10.
    std::array<double, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -10, 1};
    double farthest = 1e8, nearest = -1e8;
    // The bounds cover vertices 0 to 2 only, with z from 2 to 4, so the box corners give -8 as
    // farthest and -6 as nearest; vertex 3 at z 100 would give 90.
    object.DepthRangeOfCorners(m, farthest, nearest);
    EXPECT_EQ(farthest, -8);
    EXPECT_EQ(nearest, -6);
    farthest = 1e8;
    nearest = -1e8;
    // Only vertices used by triangles count, so vertex 3 is skipped and the range is again -8 to
    // -6.
    object.DepthRangeOfVertices(m, farthest, nearest);
    EXPECT_EQ(farthest, -8);
    EXPECT_EQ(nearest, -6);
    // A running range is only ever widened.
    farthest = -20;
    nearest = 0;
    object.DepthRangeOfVertices(m, farthest, nearest);
    EXPECT_EQ(farthest, -20);
    EXPECT_EQ(nearest, 0);
}

}  // namespace
}  // namespace tessaly
