#include "viewer/scene_renderer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "viewer/viewer_fixture.h"

namespace tessaly::testing {
namespace {

// Lit colours are compared within this many levels per channel (of 255): the rasteriser
// interpolates the lighting of the corners, which differs from the centre's by about one level.
constexpr int kTolerance = 3;

constexpr RgbPixel kBlack = {0, 0, 0};

int CountLit(const FramePixels& frame) {
    int count = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) count += frame.At(x, y) == kBlack ? 0 : 1;
    }
    return count;
}

// Near and far of a perspective projection in OpenGL column order.
std::pair<double, double> NearFar(const std::array<double, 16>& p) {
    return {p[14] / (p[10] - 1), p[14] / (p[10] + 1)};
}

double EyeZ(const std::array<double, 16>& m, const Vec3f& v) {
    return m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14];
}

using SceneRendererTest = ViewerTest;

TEST_F(SceneRendererTest, BlackBackgroundAndALitObjectInItsColour) {
    Add(FlatSquare(0, 0, 0, 10, {0.4f, 0.6f, 0.2f}));
    const FramePixels frame = Render();
    EXPECT_EQ(frame.At(0, 0), kBlack);
    EXPECT_EQ(frame.At(kWidth - 1, kHeight - 1), kBlack);
    // Light 0 shines almost straight at the square (n.l = 0.996 at the centre), and the global
    // ambient adds 0.05 of the colour.
    const auto [x, y] = PixelOf({0, 0, 0});
    const double light = 0.05 + 540 / std::sqrt(50.0 * 50 + 540 * 540);
    const RgbPixel expected = {static_cast<uint8_t>(std::lround(0.4 * light * 255)),
                               static_cast<uint8_t>(std::lround(0.6 * light * 255)),
                               static_cast<uint8_t>(std::lround(0.2 * light * 255))};
    EXPECT_TRUE(NearColour(frame.At(x, y), expected, kTolerance));
    EXPECT_EQ(model.ObjectAt(0).objectNumber, 0);
}

TEST_F(SceneRendererTest, HiddenAndUnlitObjects) {
    SurfaceObject& square = Add(FlatSquare(0, 0, 0, 10, {0.4f, 0.6f, 0.2f}));
    square.lighting = 0;
    FramePixels frame = Render();
    auto [x, y] = PixelOf({0, 0, 0});
    EXPECT_TRUE(NearColour(frame.At(x, y), {102, 153, 51}, 1)) << "unlit: the colour as it is";

    square.visible = 0;
    frame = Render();
    EXPECT_EQ(CountLit(frame), 0);
}

TEST_F(SceneRendererTest, TranslucentObjectsBlendOverTheOpaqueOnes) {
    // The translucent square lies in front and comes first in the list; it must still be drawn
    // after the opaque one, or the opaque one would fail the depth test behind it.
    SurfaceObject& glass = Add(FlatSquare(0, 0, -5, 10, {0, 1, 0}));
    glass.SetOpacity(50);
    Add(FlatSquare(0, 0, 5, 10, {1, 0, 0}));
    const FramePixels frame = Render();
    const auto [x, y] = PixelOf({0, 0, -5});
    EXPECT_TRUE(NearColour(frame.At(x, y), {128, 128, 0}, kTolerance));
}

TEST_F(SceneRendererTest, TranslucentObjectsLeaveTheDepthBufferAlone) {
    // Both at 99: the farther one, drawn second, still blends over the nearer one.
    SurfaceObject& nearer = Add(FlatSquare(0, 0, -5, 10, {0, 1, 0}));
    SurfaceObject& farther = Add(FlatSquare(0, 0, 5, 10, {0, 0, 1}));
    nearer.SetOpacity(99);
    farther.SetOpacity(99);
    const FramePixels frame = Render();
    const auto [x, y] = PixelOf({0, 0, 0});
    const RgbPixel p = frame.At(x, y);
    EXPECT_GT(p.blue, 240);
    EXPECT_LT(p.green, 10);
}

TEST_F(SceneRendererTest, MarkersShowOnlyWhileTheyAreOn) {
    for (const bool contourInformation : {false, true}) {
        model.Clear();
        SurfaceObject& marker = Add(FlatSquare(0, 0, 0, 10, {1, 1, 1}, kMarkerCode));
        marker.showContourInformation = contourInformation ? 1 : 0;
        model.showMarkers = 1;
        EXPECT_GT(CountLit(Render()), 0) << contourInformation;
        model.showMarkers = 0;
        EXPECT_EQ(CountLit(Render()), 0) << contourInformation;
    }
}

TEST_F(SceneRendererTest, ContourInformationOutlinesInTheCodesColours) {
    // Squares in a row, outlined in their codes' colours; a code outside 0 to 15 keeps the colour
    // of the triangle before. The object is hidden: contour information shows anyway.
    struct Case {
        int32_t code;
        RgbPixel colour;
    };
    const Case cases[] = {{1, {255, 0, 0}},    {10, {0, 0, 255}},   {3, {255, 0, 255}},
                          {12, {0, 255, 255}}, {5, {255, 255, 0}},  {40, {255, 255, 0}},
                          {6, {191, 0, 191}},  {15, {0, 178, 178}}, {8, {0, 255, 0}}};
    auto object = SurfaceObject::CreateEmpty(0, 0, 0);
    const float half = 2.5f;
    for (size_t i = 0; i < std::size(cases); ++i) {
        auto square =
            FlatSquare(static_cast<float>(i) * 7.0f, 0, 0, half, {1, 1, 1}, cases[i].code);
        const auto base = static_cast<int32_t>(object->mesh.vertices.size());
        for (const Vec3f& v : square->mesh.vertices) object->mesh.vertices.push_back(v);
        for (SurfaceTriangle t : square->mesh.triangles) {
            for (int32_t& v : t.v) v += base;
            object->mesh.triangles.push_back(t);
        }
    }
    object->mesh.ComputeNormals();
    object->mesh.ComputeBounds();
    object->showContourInformation = 1;
    object->visible = 0;
    object->lighting = 0;
    Add(std::move(object));
    const FramePixels frame = Render();

    for (size_t i = 0; i < std::size(cases); ++i) {
        const float cx = static_cast<float>(i) * 7.0f;
        const auto [left, top] = PixelOf({cx - half, -half, 0});
        const auto [right, bottom] = PixelOf({cx + half, half, 0});
        int outline = 0;
        for (int y = top - 1; y <= bottom + 1; ++y) {
            for (int x = left - 1; x <= right + 1; ++x) {
                const RgbPixel p = frame.At(x, y);
                if (p == kBlack) continue;
                ++outline;
                ASSERT_TRUE(NearColour(p, cases[i].colour, 1)) << "code " << cases[i].code;
            }
        }
        EXPECT_GT(outline, 20) << "code " << cases[i].code;
        // Outlines only: the inside of each triangle stays black.
        const auto [x, y] = PixelOf({cx + half / 2, -half / 4, 0});
        EXPECT_EQ(frame.At(x, y), kBlack) << "code " << cases[i].code;
    }
}

TEST_F(SceneRendererTest, DepthRangeFollowsVisibleBoxesOrEveryTriangleOnRequest) {
    Add(FlatSquare(0, 0, 0, 10, {1, 1, 1}));
    SurfaceObject& hidden = Add(FlatSquare(0, 0, 60, 4, {1, 1, 1}));
    hidden.visible = 0;

    Render();
    const auto& m = model.modelviewMatrix;
    auto [zNear, zFar] = NearFar(model.projectionMatrix);
    const double squareZ = EyeZ(m, {0, 0, 0});  // the visible square is flat in eye z
    EXPECT_NEAR(zNear, -squareZ - 1, 1e-3);
    EXPECT_NEAR(zFar, 1 - squareZ, 1e-3);

    model.depthFitRequest = 1;
    Render();
    std::tie(zNear, zFar) = NearFar(model.projectionMatrix);
    EXPECT_NEAR(zNear, -squareZ - 1, 1e-3);
    EXPECT_NEAR(zFar, 1 - EyeZ(m, {0, 0, 60}), 1e-2) << "the hidden square counts on request";
    EXPECT_EQ(model.depthFitRequest, 0) << "the request lasts one frame";

    // Nothing visible and no request: the frame's own projection (near 1, far 1,000,000) stays.
    model.ObjectAt(0).visible = 0;
    Render();
    std::tie(zNear, zFar) = NearFar(model.projectionMatrix);
    EXPECT_NEAR(zNear, 1, 1e-3);
    EXPECT_NEAR(zFar, 1'000'000, 50'000) << "far from a single-precision matrix";
}

TEST_F(SceneRendererTest, ViewMatrixAndZoomMoveTheModel) {
    Add(FlatSquare(0, 0, 0, 3, {1, 1, 1}));
    const int still = CountLit(Render());
    // Zooming towards the viewer makes the square larger on the screen.
    const int nearer = CountLit(Render(FrameView::Sized(kWidth, kHeight, kIdentityView, 6.0f)));
    EXPECT_GT(nearer, still * 5 / 4);
    // A view matrix moving it 2 units right (about 37 pixels at this distance) bares the left
    // of the middle.
    EXPECT_NE(Render().At(kWidth / 2 - 25, kHeight / 2), kBlack);
    ViewMatrix moved = kIdentityView;
    moved[12] = 2;
    const FramePixels frame = Render(FrameView::Sized(kWidth, kHeight, moved));
    EXPECT_EQ(frame.At(kWidth / 2 - 25, kHeight / 2), kBlack);
    EXPECT_NE(frame.At(kWidth / 2 + 30, kHeight / 2), kBlack);
}

TEST_F(SceneRendererTest, FinerLevelsOfDetailBendTheSurfaceOutwards) {
    // An octahedron's vertex normals point along the axes; bent along them its outline fills
    // out towards the circle round it.
    auto object = SurfaceObject::CreateEmpty(0, 0, 0);
    TriangleMesh& mesh = object->mesh;
    mesh.vertices = {{10, 0, 0}, {-10, 0, 0}, {0, 10, 0}, {0, -10, 0}, {0, 0, 10}, {0, 0, -10}};
    const int32_t faces[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                 {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (const auto& f : faces) mesh.triangles.push_back({{f[0], f[1], f[2]}});
    mesh.ComputeNormals();
    mesh.ComputeBounds();
    SurfaceObject& solid = Add(std::move(object));
    const int flat = CountLit(Render());
    int previous = flat;
    for (const int level : {2, 4, 8}) {
        solid.levelOfDetail = level;
        const int bent = CountLit(Render());
        EXPECT_GT(bent, previous) << "level " << level;
        previous = bent;
    }
    // The circle through the corners holds pi/2 times the square's area.
    EXPECT_GT(previous, flat * 13 / 10);
    EXPECT_LT(previous, flat * 16 / 10);
}

TEST_F(SceneRendererTest, NonZeroStartIsToldAndDrawingGoesOn) {
    Add(FlatSquare(0, 0, 0, 10, {1, 1, 1}));
    CurrentContext current(context);
    renderer.DrawObject(model, model.ObjectAt(0), 1, -1);
    EXPECT_EQ(messages.told, std::vector<std::string>{"non zero start"});
}

TEST(SortBackToFrontTest, FarthestFirstAndTheMarkerListFollows) {
    TriangleMesh mesh;
    mesh.vertices = {{0, 0, -1}, {0, 0, -5}, {0, 0, -3}};
    // Smallest corner eye z: -1, -5, -3, and one naming a missing vertex, which goes first.
    mesh.triangles = {{{0, 0, 0}}, {{1, 1, 1}}, {{2, 2, 2}}, {{0, 9, 0}}};
    mesh.markerTriangles = {1, 2};
    auto order = [&] {
        std::vector<int32_t> firsts;
        for (const SurfaceTriangle& t : mesh.triangles) firsts.push_back(t.v[1]);
        return firsts;
    };
    std::array<double, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    SortBackToFront(mesh, m);
    EXPECT_EQ(order(), (std::vector<int32_t>{9, 1, 2, 0}));
    EXPECT_EQ(mesh.markerTriangles, (std::vector<int32_t>{1, 2}));
    // Seen from the other side the order turns round.
    m[10] = -1;
    SortBackToFront(mesh, m);
    EXPECT_EQ(order(), (std::vector<int32_t>{9, 0, 2, 1}));
    EXPECT_EQ(mesh.markerTriangles, (std::vector<int32_t>{3, 2}));
}

}  // namespace
}  // namespace tessaly::testing
