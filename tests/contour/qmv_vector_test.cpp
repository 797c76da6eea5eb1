/*
 * Checks the series container and its contour objects: splitting a slice image path into a base
 * name and a trailing number, the file name helpers, lazily created per-slice adjustments, and
 * turning contour points into mesh vertices with an inclusive index range per section. It also
 * covers walking to the next non-empty slice and mapping normalised coordinates into a picture.
 * The vertex tests share one fixture of two slices that hold outlines and a marker.
 */
#include "contour/qmv_vector.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

TEST(QmvVectorTest, SetImageNameSplitsTrailingDigits) {
    struct Case {
        const char* path;
        const char* extension;
        const char* base;
        int32_t first;
        int32_t offset;
    };
    // Trailing digits become firstImageNumber ("042" gives 42) and are cut from the base along
    // with the extension. A title with no digits starts at 1 with offset 1, and an all-digit title
    // leaves the base empty.
    const Case cases[] = {
        {"C:\\scans\\rat042.BMP", "BMP", "C:\\scans\\rat", 42, 0},
        {"/data/slice7.jpg", "jpg", "/data/slice", 7, 0},
        {"/data/overview.jpg", "jpg", "/data/overview", 1, 1},  // no digits: start at 1
        {"12.bmp", "bmp", "", 12, 0},
    };
    for (const Case& c : cases) {
        QmvVector set;
        set.SetImageName(c.path, c.extension);
        EXPECT_EQ(set.imageFileName, c.path);
        EXPECT_EQ(set.imageBaseName, c.base) << c.path;
        EXPECT_EQ(set.firstImageNumber, c.first) << c.path;
        EXPECT_EQ(set.sliceNumberOffset, c.offset) << c.path;
    }
    QmvVector set;
    set.SetImageName("/x/a12.BMP", "BMP");
    // The extension is kept lowercased, and slice paths are built from the base, the number and
    // that extension.
    EXPECT_EQ(set.imageExtension, "bmp");
    EXPECT_EQ(set.SliceImagePath(13), "/x/a13.bmp");
}

TEST(QmvVectorTest, FileNameParts) {
    // FileTypeOf returns the last three characters lowercased, dot or not, so "photo.jpeg" gives
    // "peg".
    EXPECT_EQ(FileTypeOf("a/b/heart.XDV"), "xdv");
    EXPECT_EQ(FileTypeOf("photo.jpeg"), "peg");
    EXPECT_EQ(FileTypeOf("model_xdf"), "xdf");  // the character before is not looked at
    // FolderOf cuts at the last slash or backslash and drops it; with neither, the result is
    // empty.
    EXPECT_EQ(FolderOf("C:\\data\\heart.xdv"), "C:\\data");
    EXPECT_EQ(FolderOf("/data/heart.xdv"), "/data");
    EXPECT_EQ(FolderOf("heart.xdv"), "");
    EXPECT_EQ(FileTitleOf("C:\\data\\heart.xdv"), "heart");
    EXPECT_EQ(FileTitleOf("/data/heart.xdv"), "heart");
}

TEST(QmvVectorTest, AdjustmentLookupCreatesOnlyWhenAskedTo) {
    QmvVector set;
    // AdjustmentOf only reads, and answers identity for a slice that has none; AdjustmentFor
    // inserts an entry and returns it for writing.
    EXPECT_TRUE(set.AdjustmentOf(3).IsIdentity());
    EXPECT_TRUE(set.adjustments.empty());
    set.AdjustmentFor(3).m[2] = 5;
    EXPECT_EQ(set.adjustments.size(), 1u);
    EXPECT_EQ(set.AdjustmentOf(3).m[2], 5);
}

class VertexListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The picture is 100 pixels high, so y flips to 100 - y. The pixel size 0.5 scales x and
        // y, and 2.0 scales the slice number.
        set.imageHeight = 100;
        set.imageWidth = 200;
        set.pixelSize = 0.5f;
        set.sliceSpacing = 2.0f;
        set.objects.resize(1);
        CContourObject& object = set.objects[0];
        object.SliceAt(2).sections[0].points = {{10, 20}, {30, 20}, {30, 40}};
        object.SliceAt(2).sections[3].points = {{1, 1}};
        object.SliceAt(5).sections[1].points = {{0, 0}, {8, 0}};
        object.SliceAt(5).sections[kMarkerSlot].points = {{7, 7, 3}};  // not a vertex
    }
    QmvVector set;
};

TEST_F(VertexListTest, BuildsFlippedModelCoordinatesAndRecordsRanges) {
    CContourObject& object = set.objects[0];
    object.BuildVertexList(set);
    const auto& v = object.mesh.vertices;
    // Slice 2 gives 3 + 1 points and slice 5 gives 2; the marker adds none.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0], (Vec3f{5.0f, 4.0f, 40.0f}));  // (10, 100 - 20) * 0.5 on slice 2 * 2.0
    // Vertices are (x, slice height, flipped y): (1,1) on slice 2 gives 0.5, 2 x 2.0 and (100 - 1)
    // x 0.5.
    EXPECT_EQ(v[3], (Vec3f{0.5f, 4.0f, 49.5f}));
    EXPECT_EQ(v[5], (Vec3f{4.0f, 10.0f, 50.0f}));
    const auto& s2 = object.slices[2].sections;
    // Ranges are inclusive indices into mesh.vertices in build order. A one-point section has
    // equal ends, and the marker keeps -1.
    EXPECT_EQ(s2[0].firstVertex, 0);
    EXPECT_EQ(s2[0].lastVertex, 2);
    EXPECT_EQ(s2[3].firstVertex, 3);
    EXPECT_EQ(s2[3].lastVertex, 3);
    EXPECT_EQ(object.slices[5].sections[1].firstVertex, 4);
    EXPECT_EQ(object.slices[5].sections[kMarkerSlot].firstVertex, -1);
}

TEST_F(VertexListTest, AppliesTheSeriesAdjustmentAndOffset) {
    set.sliceNumberOffset = 1;
    // The adjustment is found by the raw slice number 2, while z uses 2 + 1, which gives 6.
    set.AdjustmentFor(2).m = {0, -1, 0, 1, 0, 0, 0, 0, 1};  // a quarter turn in the y-up frame
    CContourObject& object = set.objects[0];
    // The turn acts on the flipped point before scaling, so (-80, 10) x 0.5 gives -40 and 5.
    object.BuildVertexList(set);
    // (10, 80) turns to (-80, 10).
    EXPECT_EQ(object.mesh.vertices[0], (Vec3f{-40.0f, 6.0f, 5.0f}));
    EXPECT_EQ(object.mesh.vertices[4], (Vec3f{0.0f, 12.0f, 50.0f}));  // slice 5 not adjusted
}

TEST(ContourObjectTest, SliceWalkingSkipsGapsAndStopsAtTheEnd) {
    CContourObject object;
    // With no slices the walk starts at 0, which is also the slice count.
    EXPECT_EQ(object.FirstNonEmptySlice(), 0);
    object.SliceAt(6);
    object.slices[1].sections[0].points = {{1, 1}};
    object.slices[4].sections[kMarkerSlot].points = {{1, 1}};  // markers only: empty
    object.slices[5].sections[2].points = {{1, 1}};
    EXPECT_EQ(object.FirstNonEmptySlice(), 1);
    EXPECT_EQ(object.NextNonEmptySlice(1), 5);
    // Past the last non-empty slice, and for any start beyond the end, the answer is SliceCount().
    EXPECT_EQ(object.NextNonEmptySlice(5), 7);
    EXPECT_EQ(object.NextNonEmptySlice(100), 7);
    EXPECT_EQ(object.SliceCount(), 7);  // walking created nothing
}

TEST(ContourObjectTest, ConvertFromNormalisedUnits) {
    struct Case {
        int width, height;
        ContourPoint in, out;
    };
    const Case cases[] = {
        // 640 x 480: s = 0.04, the shorter side is centred: oy = 80.
        {640, 480, {8000, 8000}, {320, 240}},
        {640, 480, {0, 2000}, {0, 0}},
        // 300 x 600: s = 0.0375, ox = 150.
        {300, 600, {8000, 8000}, {150, 300}},
        {300, 600, {16000, 0}, {450, 0}},
    };
    for (const Case& c : cases) {
        CContourObject object;
        object.SliceAt(0).sections[kMarkerSlot].points = {c.in};
        // By these cases, the scale is the longer side / 16000, and the centring offset is
        // subtracted on the shorter axis: 8000 x 0.0375 - 150 = 150.
        object.ConvertFromNormalised(c.width, c.height);
        const ContourPoint& p = object.slices[0].sections[kMarkerSlot].points[0];
        EXPECT_EQ(p.x, c.out.x) << c.width << "x" << c.height;
        EXPECT_EQ(p.y, c.out.y) << c.width << "x" << c.height;
    }
}

TEST(ContourObjectTest, NewObjectDefaults) {
    const CContourObject object;
    EXPECT_EQ(object.name, "( unnamed )");
    EXPECT_EQ(object.colour, (std::array<float, 3>{0.8f, 0.8f, 0.8f}));
    EXPECT_EQ(object.surfacingMode, 0);
    EXPECT_TRUE(object.slices.empty());
}

}  // namespace
}  // namespace tessaly
