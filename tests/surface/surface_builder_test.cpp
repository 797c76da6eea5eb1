/*
 * Checks SurfaceBuilder::Build on small hand-made objects. Each test fills numbered section slots
 * of chosen slices and builds them into the object's mesh. It then checks triangle counts,
 * triangle kinds and codes, vertices, normals, bounds and the texts recorded by RecordingMessages.
 * Tests that loop over the third Build argument rebuild the same object each time. IsClosed and
 * EnclosedVolume check that a built stack of outlines forms a watertight surface of the right
 * volume.
 */
#include "surface/surface_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

namespace tessaly {
namespace {

// Gives n points evenly spaced round (cx, cy), rounded to whole pixels; Circle(100, 100, 20, 12)
// starts at (120, 100).
std::vector<ContourPoint> Circle(double cx, double cy, double r, int n) {
    std::vector<ContourPoint> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.push_back({static_cast<int32_t>(std::lround(cx + r * std::cos(a))),
                          static_cast<int32_t>(std::lround(cy + r * std::sin(a))), 0});
    }
    return points;
}

class SurfaceBuilderTest : public ::testing::Test {
  protected:
    // Heights are slice number times the 4.0 spacing, so slices 1 and 2 give the bounds 4 to 8
    // checked below; the 400 pixel height is what flips marker y.
    SurfaceBuilderTest() {
        series.imageHeight = 400;
        series.imageWidth = 400;
        series.pixelSize = 0.5f;
        series.sliceSpacing = 4.0f;
    }

    // CountCode builds on this to tell which slot pairing made each band.
    std::vector<int32_t> Codes() const {
        std::vector<int32_t> codes;
        for (const SurfaceTriangle& t : object.mesh.triangles) codes.push_back(t.code);
        return codes;
    }
    size_t CountCode(int32_t code) const {
        const auto codes = Codes();
        return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
    }

    QmvVector series;
    CContourObject object;
    RecordingMessages messages;
    // Members are built in declaration order, so messages exists before the builder that is given
    // it.
    SurfaceBuilder builder{messages};
};

// One outline with end flag 1 and no neighbour slice gives only a bottom cap.
TEST_F(SurfaceBuilderTest, SingleTracedSliceGetsCapsOnly) {
    object.SliceAt(3).sections[0].points = Circle(100, 100, 20, 12);
    object.slices[3].sections[0].endFlag = 1;
    builder.Build(object, series);
    ASSERT_EQ(object.mesh.triangles.size(), 10u);  // a fan over 12 corners
    for (const SurfaceTriangle& t : object.mesh.triangles) EXPECT_EQ(t.kind, kBottomCap);
    EXPECT_TRUE(messages.told.empty());
}

// The band has 16 + 16 = 32 triangles, all coded with slot 5; no end flags are set, so no caps are
// added.
TEST_F(SurfaceBuilderTest, SameSlotOnBothSlicesIsOneStitch) {
    for (int s : {1, 2}) object.SliceAt(s).sections[5].points = Circle(100, 100, 20, 16);
    builder.Build(object, series, 0);
    EXPECT_EQ(object.mesh.triangles.size(), 32u);
    EXPECT_EQ(CountCode(5), 32u);
    EXPECT_TRUE(messages.told.empty());
    EXPECT_EQ(object.mesh.normals.size(), object.mesh.vertices.size());
    EXPECT_FLOAT_EQ(object.mesh.bounds.ymin, 4.0f);
    EXPECT_FLOAT_EQ(object.mesh.bounds.ymax, 8.0f);
}

// Slot 2 below has no slot 2 above, so it pairs with slot 0 above and the band takes the higher
// number, 2.
TEST_F(SurfaceBuilderTest, LoneSlotFindsItsPartnerAboveWithTheHigherSlotNumber) {
    object.SliceAt(1).sections[2].points = Circle(100, 100, 20, 16);
    object.SliceAt(2).sections[0].points = Circle(102, 100, 20, 16);
    builder.Build(object, series, 0);
    EXPECT_EQ(object.mesh.triangles.size(), 32u);
    EXPECT_EQ(CountCode(2), 32u);
}

// Mode 0 tiles each lower outline against the whole upper one, giving 12 + 24 = 36 triangles per
// band.
TEST_F(SurfaceBuilderTest, PassBJoinsTwoOutlinesIntoOne) {
    object.SliceAt(1).sections[0].points = Circle(80, 100, 15, 12);
    object.slices[1].sections[1].points = Circle(140, 100, 15, 12);
    object.SliceAt(2).sections[0].points = Circle(110, 100, 40, 24);
    builder.Build(object, series, 0);
    // t.0 with s.0 (code 0), then t.0 with s.1 as a join (code 1).
    EXPECT_EQ(CountCode(0), 36u);
    EXPECT_EQ(CountCode(1), 36u);
    EXPECT_TRUE(messages.told.empty());
}

// The mirror case: one lower outline against two upper ones.
TEST_F(SurfaceBuilderTest, PassBSplitFromBelow) {
    object.SliceAt(1).sections[0].points = Circle(110, 100, 40, 24);
    object.SliceAt(2).sections[0].points = Circle(80, 100, 15, 12);
    object.slices[2].sections[3].points = Circle(140, 100, 15, 12);
    builder.Build(object, series, 0);
    EXPECT_EQ(CountCode(0), 36u);
    EXPECT_EQ(CountCode(3), 36u);  // t.3 with s.0, slot number max(3, 0)
}

// End flag 2 keeps the lower outline from opening a band in every mode, leaving only top-cap
// triangles.
TEST_F(SurfaceBuilderTest, EndingOutlineStartsNoBand) {
    for (int s : {1, 2}) object.SliceAt(s).sections[0].points = Circle(100, 100, 20, 12);
    object.slices[1].sections[0].endFlag = 2;
    for (int mode : {0, 1, 2}) {
        builder.Build(object, series, mode);
        for (const SurfaceTriangle& t : object.mesh.triangles) EXPECT_EQ(t.kind, kTopCap) << mode;
    }
}

// Mode 2 merges the two lower outlines into one record that is tiled once: 26 + 24 = 50 triangles,
// all with code 0.
TEST_F(SurfaceBuilderTest, PassAJoinsABranchIntoItsNeighboursRecord) {
    object.SliceAt(1).sections[0].points = Circle(80, 100, 15, 12);
    object.slices[1].sections[1].points = Circle(140, 100, 15, 12);
    object.SliceAt(2).sections[0].points = Circle(110, 100, 40, 24);
    builder.Build(object, series, 2);
    // One tiling of the merged lower record (12 + 1 + 12 + 1 entries) against 24 upper points.
    EXPECT_EQ(CountCode(0), 26u + 24u);
    EXPECT_EQ(object.mesh.triangles.size(), 50u);
    EXPECT_TRUE(messages.told.empty());
}

// In mode 1 each unpaired outline is reported and no triangles are made; reported section numbers
// are the slot index plus one.
TEST_F(SurfaceBuilderTest, PassAReportsABranchWithNoPartner) {
    object.SliceAt(1).sections[1].points = Circle(80, 100, 15, 12);
    object.SliceAt(2).sections[0].points = Circle(110, 100, 40, 24);
    object.name = "gland";
    builder.Build(object, series, 1);
    // The lower branch finds no paired outline on its own slice, nor does the upper one.
    EXPECT_EQ(messages.told, (std::vector<std::string>{
                                 "Possible incomplete split/join on gland at Slice 1, Section 2",
                                 "Possible incomplete split/join on gland at Slice 2, Section 1"}));
    EXPECT_TRUE(object.mesh.triangles.empty());
}

// Each marker point (x, y, size) becomes four base corners and an apex joined by four side
// triangles with no base, so two markers give 10 vertices and 8 triangles.
TEST_F(SurfaceBuilderTest, MarkersBecomeOpenPyramids) {
    series.sliceNumberOffset = 1;
    object.SliceAt(2).sections[19].points = {{100, 50, 4}};
    object.slices[2].sections[16].points = {{10, 10, 2}};
    builder.Build(object, series);
    ASSERT_EQ(object.mesh.vertices.size(), 10u);
    ASSERT_EQ(object.mesh.triangles.size(), 8u);
    EXPECT_EQ(object.mesh.markerTriangles, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Slot 16 comes first. The marker at (10, 10) size 2: centre (10, 390) flipped.
    const auto& v = object.mesh.vertices;
    EXPECT_EQ(v[0], (Vec3f{5.0f, 12.0f, 194.0f}));  // (x, y - g)
    EXPECT_EQ(v[1], (Vec3f{6.0f, 12.0f, 195.0f}));  // (x + g, y)
    EXPECT_EQ(v[4], (Vec3f{5.0f, 11.0f, 195.0f}));  // apex lowered by g * pixel size
    // Side triangles run from one corner back to the previous one and up to the apex, vertex 4;
    // the fourth triangle closes the ring from 0 to 3.
    const SurfaceTriangle& first = object.mesh.triangles[0];
    EXPECT_EQ(first.v[0], 1);
    EXPECT_EQ(first.v[1], 0);
    EXPECT_EQ(first.v[2], 4);
    EXPECT_EQ(first.code, kMarkerCode);
    EXPECT_EQ(object.mesh.triangles[3].v[0], 0);
    EXPECT_EQ(object.mesh.triangles[3].v[1], 3);
    // Building again gives the same mesh rather than piling up marker vertices.
    builder.Build(object, series);
    EXPECT_EQ(object.mesh.vertices.size(), 10u);
    EXPECT_EQ(object.mesh.markerTriangles.size(), 8u);
}

// Each case is built as a fresh, capped two-slice object in every mode; only index validity and
// one normal per vertex are checked.
TEST_F(SurfaceBuilderTest, AwkwardOutlinesBuildWithoutHarm) {
    struct Case {
        const char* name;
        std::vector<ContourPoint> lower;
        std::vector<ContourPoint> upper;
    };
    const Case cases[] = {
        {"one point each", {{5, 5}}, {{6, 6}}},
        {"one point under a circle", {{100, 100}}, Circle(100, 100, 30, 20)},
        {"two points each", {{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}},
        {"bow tie", {{0, 0}, {20, 20}, {20, 0}, {0, 20}}, Circle(10, 10, 10, 12)},
        {"very different sizes", Circle(200, 200, 150, 300), Circle(200, 200, 2, 6)},
        {"thousands of points", Circle(200, 200, 180, 3000), Circle(201, 199, 170, 2500)},
    };
    for (const Case& c : cases) {
        for (int mode : {0, 1, 2}) {
            CContourObject o;
            o.SliceAt(1).sections[0].points = c.lower;
            o.SliceAt(2).sections[0].points = c.upper;
            o.slices[1].sections[0].endFlag = 1;
            o.slices[2].sections[0].endFlag = 2;
            builder.Build(o, series, mode);
            EXPECT_TRUE(o.mesh.IndicesValid()) << c.name << " mode " << mode;
            EXPECT_EQ(o.mesh.normals.size(), o.mesh.vertices.size());
        }
    }
}

// SliceAt only creates an empty slice 5.
TEST_F(SurfaceBuilderTest, ObjectWithOnlyEmptySlicesGivesNothing) {
    object.SliceAt(5);
    builder.Build(object, series, 2);
    EXPECT_TRUE(object.mesh.triangles.empty());
    EXPECT_TRUE(object.mesh.vertices.empty());
}

// Every edge shared by exactly two triangles.
bool IsClosed(const TriangleMesh& mesh) {
    std::map<std::pair<int32_t, int32_t>, int> edges;
    for (const SurfaceTriangle& t : mesh.triangles) {
        for (int k = 0; k < 3; ++k) {
            const int32_t a = t.v[k];
            const int32_t b = t.v[(k + 1) % 3];
            ++edges[{std::min(a, b), std::max(a, b)}];
        }
    }
    return std::all_of(edges.begin(), edges.end(), [](const auto& e) { return e.second == 2; });
}

// The enclosed volume of a closed mesh. The triangles are first brought into one consistent
// winding (neighbours run their shared edge in opposite directions), since bands and caps need
// not agree on it; a mesh that cannot be so oriented gives -1.
double EnclosedVolume(const TriangleMesh& mesh) {
    const size_t n = mesh.triangles.size();
    // Maps each undirected edge to the triangles sharing it.
    std::map<std::pair<int32_t, int32_t>, std::vector<size_t>> byEdge;
    for (size_t i = 0; i < n; ++i) {
        const auto& v = mesh.triangles[i].v;
        for (int k = 0; k < 3; ++k) {
            byEdge[{std::min(v[k], v[(k + 1) % 3]), std::max(v[k], v[(k + 1) % 3])}].push_back(i);
        }
    }
    std::vector<std::array<int32_t, 3>> oriented(n);
    std::vector<bool> seen(n, false);
    auto runs = [](const std::array<int32_t, 3>& t, int32_t a, int32_t b) {
        for (int k = 0; k < 3; ++k) {
            if (t[k] == a && t[(k + 1) % 3] == b) return true;
        }
        return false;
    };
    // Flood fill: each start triangle keeps its winding, and every neighbour is set to run the
    // shared edge a→b the other way.
    for (size_t start = 0; start < n; ++start) {
        if (seen[start]) continue;
        const auto& v0 = mesh.triangles[start].v;
        oriented[start] = {v0[0], v0[1], v0[2]};
        seen[start] = true;
        std::vector<size_t> stack{start};
        while (!stack.empty()) {
            const size_t i = stack.back();
            stack.pop_back();
            const auto t = oriented[i];
            for (int k = 0; k < 3; ++k) {
                const int32_t a = t[k];
                const int32_t b = t[(k + 1) % 3];
                for (size_t j : byEdge[{std::min(a, b), std::max(a, b)}]) {
                    if (j == i) continue;
                    const auto& w = mesh.triangles[j].v;
                    std::array<int32_t, 3> candidate = {w[0], w[1], w[2]};
                    // Swapping two corners reverses the winding.
                    if (runs(candidate, a, b)) std::swap(candidate[0], candidate[1]);
                    if (seen[j]) {
                        // An already fixed neighbour that also runs a→b cannot agree with it, so
                        // the mesh cannot be oriented.
                        if (runs(oriented[j], a, b)) return -1;
                        continue;
                    }
                    oriented[j] = candidate;
                    seen[j] = true;
                    stack.push_back(j);
                }
            }
        }
    }
    double sum = 0;
    for (const auto& t : oriented) {
        const Vec3f& a = mesh.vertices[t[0]];
        const Vec3f& b = mesh.vertices[t[1]];
        const Vec3f& c = mesh.vertices[t[2]];
        // Signed volume of the tetrahedron from the origin, a · (b × c) / 6; these sum to the
        // enclosed volume of a consistently wound closed surface.
        sum += (static_cast<double>(a.x) * (b.y * c.z - b.z * c.y) -
                static_cast<double>(a.y) * (b.x * c.z - b.z * c.x) +
                static_cast<double>(a.z) * (b.x * c.y - b.y * c.x)) /
               6.0;
    }
    // The absolute value hides which winding the fill chose.
    return std::fabs(sum);
}

TEST_F(SurfaceBuilderTest, StackOfCirclesIsAClosedSurfaceOfTheRightVolume) {
    const auto circle = Circle(200, 200, 60, 48);
    for (int s = 2; s <= 9; ++s) object.SliceAt(s).sections[0].points = circle;
    object.slices[2].sections[0].endFlag = 1;
    object.slices[9].sections[0].endFlag = 2;
    // Halving DoubledArea gives square pixels, and 0.25 = 0.5² converts them to mesh units; the
    // height is 7 gaps × 4.0 = 28.
    const double area = std::llabs(object.slices[2].sections[0].DoubledArea()) * 0.5 * 0.25;
    const double expected = area * 7 * 4.0;
    for (int mode : {0, 1, 2}) {
        builder.Build(object, series, mode);
        EXPECT_TRUE(IsClosed(object.mesh)) << "mode " << mode;
        EXPECT_NEAR(EnclosedVolume(object.mesh), expected, expected * 0.005) << "mode " << mode;
    }
    EXPECT_TRUE(messages.told.empty());
}

}  // namespace
}  // namespace tessaly
