/*
 * Tests picking on scenes drawn by the ViewerTest fixture. Pick returns the list index of the
 * nearest object under a pixel, or -1 for background, and with per-triangle naming it numbers the
 * drawn triangles across objects instead. Picking leaves the model's one-frame depth-fit request
 * alone, and Unproject maps a pixel back to a point on the surface. NearestHitName is tested on
 * its own, with hand-made hit buffers. Each Pick call here follows a Render of the same model.
 */
#include "viewer/picking.h"

#include <gtest/gtest.h>

#include <vector>

#include "viewer/viewer_fixture.h"

namespace tessaly::testing {
namespace {

using PickingTest = ViewerTest;

TEST_F(PickingTest, PickGivesTheObjectUnderThePixelOrNothing) {
    Add(FlatSquare(-6, 0, 0, 5, {1, 0, 0}));
    Add(FlatSquare(6, 0, 0, 5, {0, 1, 0}));
    Render();
    // The squares reach 5 from their centres at x = -6 and 6, so they cover x from -11 to -1 and
    // from 1 to 11; these points lie inside them and the origin lies in the gap.
    const auto [leftX, leftY] = PixelOf({-6, 2, 0});
    const auto [rightX, rightY] = PixelOf({6, -2, 0});
    EXPECT_EQ(Pick(context, renderer, model, View(), leftX, leftY), 0);
    EXPECT_EQ(Pick(context, renderer, model, View(), rightX, rightY), 1);
    const auto [gapX, gapY] = PixelOf({0, 0, 0});
    EXPECT_EQ(Pick(context, renderer, model, View(), gapX, gapY), -1);
    EXPECT_EQ(Pick(context, renderer, model, View(), 0, 0), -1);
}

TEST_F(PickingTest, TheNearestObjectWinsWhateverTheListOrder) {
    for (const bool nearFirst : {true, false}) {
        model.Clear();
        // Both squares cover the middle pixel, and the one at z = -5 is nearer, so the expected
        // index is its place in the list: 0 when added first, 1 otherwise.
        auto nearer = FlatSquare(0, 0, -5, 5, {1, 0, 0});
        auto farther = FlatSquare(0, 0, 5, 5, {0, 1, 0});
        Add(nearFirst ? std::move(nearer) : std::move(farther));
        Add(nearFirst ? FlatSquare(0, 0, 5, 5, {0, 1, 0}) : FlatSquare(0, 0, -5, 5, {1, 0, 0}));
        Render();
        EXPECT_EQ(Pick(context, renderer, model, View(), kWidth / 2, kHeight / 2),
                  nearFirst ? 0 : 1);
    }
}

TEST_F(PickingTest, PerTriangleNamingNumbersTheDrawnTrianglesAcrossObjects) {
    // Square triangles: 0 is below the diagonal (x > y), 1 above it. Hidden markers take no
    // number.
    SurfaceObject& first = Add(FlatSquare(-6, 0, 0, 5, {1, 0, 0}));
    // The marker triangle goes ahead of the square's own two, so with markers hidden the numbering
    // must skip it rather than give it 0.
    first.mesh.triangles.insert(first.mesh.triangles.begin(),
                                SurfaceTriangle{{0, 1, 2}, kSideTriangle, kMarkerCode});
    Add(FlatSquare(6, 0, 0, 5, {0, 1, 0}));
    model.showMarkers = 0;
    model.perTriangleNaming = 1;
    struct Case {
        Vec3f point;
        int name;
    };
    // The first square's triangles are named 0 (where x minus the centre's x exceeds y) and 1; the
    // second square's continue as 2 and 3, e.g. (8, -2) is 2 to the right of its centre and 2
    // below, so it is 2.
    const Case cases[] = {{{-4, -2, 0}, 0}, {{-8, 2, 0}, 1}, {{8, -2, 0}, 2}, {{4, 2, 0}, 3}};
    // A finer level of detail cuts the flat squares into flat pieces: the names stay.
    for (const int level : {0, 4}) {
        model.SetLevelOfDetailAll(level);
        Render();
        // Two squares with two triangles each give 4 names, the hidden marker not counted.
        EXPECT_EQ(model.pickName, 4) << "a normal frame counts the names out too";
        for (const Case& c : cases) {
            const auto [x, y] = PixelOf(c.point);
            EXPECT_EQ(Pick(context, renderer, model, View(), x, y), c.name)
                << c.point.x << " level " << level;
        }
        EXPECT_EQ(Pick(context, renderer, model, View(), 0, 0), -1);
    }
}

TEST_F(PickingTest, UnprojectFindsThePointOnTheSurface) {
    Add(FlatSquare(0, 0, 0, 10, {1, 1, 1}));
    Render();
    // Picking draws with a projection of its own; it neither stores matrices nor fits depth.
    model.depthFitRequest = 1;
    EXPECT_EQ(Pick(context, renderer, model, View(), kWidth / 2, kHeight / 2), 0);
    EXPECT_EQ(model.depthFitRequest, 1);
    for (const Vec3f& target : {Vec3f{3, -4, 0}, Vec3f{-7, 6, 0}}) {
        const auto [x, y] = PixelOf(target);
        const Vec3f p = Unproject(context, model, x, y);
        // A pixel spans about 0.18 model units here.
        EXPECT_NEAR(p.x, target.x, 0.2);
        EXPECT_NEAR(p.y, target.y, 0.2);
        // The square lies in z = 0, so depth read back must land within 0.02 of it.
        EXPECT_NEAR(p.z, 0, 0.02);
    }
}

TEST(NearestHitNameTest, SmallestMinimumDepthWins) {
    struct Case {
        const char* what;
        std::vector<GLuint> buffer;
        int hits;
        int name;
    };
    // Each record holds a name count, a minimum and a maximum depth, then that many names. In the
    // last case the second record claims 3 names where only 1 is left, so the walk stops and 7
    // stands.
    const Case cases[] = {
        {"no hits", {}, 0, -1},
        {"one record", {1, 500, 900, 7}, 1, 7},
        {"nearer later record", {1, 500, 900, 7, 1, 300, 400, 4}, 2, 4},
        {"tie keeps the earlier", {1, 300, 900, 7, 1, 300, 400, 4}, 2, 7},
        {"first of several names", {2, 100, 900, 5, 6}, 1, 5},
        {"record without names passed over", {0, 10, 20, 1, 300, 400, 4}, 2, 4},
        {"record cut short ends the walk", {1, 500, 900, 7, 3, 100, 200, 4}, 2, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(NearestHitName(c.buffer, c.hits), c.name) << c.what;
}

}  // namespace
}  // namespace tessaly::testing
