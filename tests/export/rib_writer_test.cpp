/*
 * Tests FormatRib, RibPictureName and ExportRib. The RIB text is a fixed header ending in a
 * Translate along z that depends on the model bounds, then one PointsPolygons line per object,
 * hidden ones included, then WorldEnd. The picture named in the Display line is derived from the
 * scene path.
 */
#include "export/rib_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/message_sink.h"
#include "export/export_fixtures.h"
#include "test_support.h"

namespace tessaly {
namespace {

using testing::CrLfLines;
using testing::FillModel;
using testing::ObjectData;
using Lines = std::vector<std::string>;

// The thirteen fixed header lines. Only the Translate distance changes with the model.
Lines Header(const std::string& translate) {
    return {"##RenderMan RIB-Structure 1.0",
            "version 3.03",
            "Display \"/scenes/model.tif\" \"file\" \"rgba\"",
            "Format 640 480 1",
            "CropWindow 0 1 0 1",
            "ScreenWindow -1.33 1.33 -1 1",
            "ShadingInterpolation \"smooth\"",
            "Projection \"perspective\" \"fov\" [30]",
            "WorldBegin",
            "LightSource \"distantlight\" 1 \"intensity\" [1] \"lightcolor\" [1 1 1] \"position\" "
            "[0 50 -500]",
            "LightSource \"ambientlight\" 2 \"intensity\" [0.1]",
            "Surface \"plastic\"",
            "Translate 0 0 " + translate};
}

TEST(RibWriterTest, TwoObjectsWholeFileHiddenOnesIncluded) {
    // One vertex, no triangles, not visible.
    ObjectData hidden{{{1.5f, -2, 1e-7f}}, {}, false};  // no triangles, one vertex
    SurfaceModel model;
    FillModel(model, {testing::Square(0.25f, 100, 3), hidden});
    // Bounds x 0.25..10.25, y -2..102, z 1e-7..3: d = 2 * 104 + (3 - 1e-7) / 2.
    Lines expected = Header("209.5");
    expected.push_back(
        "PointsPolygons [3 3 ] [0 1 2 0 2 3 ] "
        "P [0.25 100 3 10.25 100 3 10.25 102 3 0.25 102 3 ]");
    // The hidden object still gets its line, with empty count and index lists.
    expected.push_back("PointsPolygons [] [] P [1.5 -2 1e-07 ]");
    expected.push_back("WorldEnd");
    EXPECT_EQ(CrLfLines(FormatRib(model, "/scenes/model.rib")), expected);
}

TEST(RibWriterTest, EveryKindInStoredOrderAndMissingVerticesLeftOut) {
    ObjectData object = testing::Square(0, 0, 0);
    // Cap and side kinds and the marker code do not matter to the output. {0, 1, 9} and {-2, 0, 1}
    // name vertices outside 0..3 and are left out.
    object.triangles = {{{3, 1, 0}, kBottomCap, 1},
                        {{0, 1, 9}},
                        {{2, 3, 1}, kSideTriangle, kMarkerCode},
                        {{-2, 0, 1}}};
    SurfaceModel model;
    FillModel(model, {object});
    const Lines lines = CrLfLines(FormatRib(model, "/scenes/model.rib"));
    // 13 header lines, one object line and WorldEnd.
    ASSERT_EQ(lines.size(), 15u);
    EXPECT_EQ(lines[13].substr(0, 36), "PointsPolygons [3 3 ] [3 1 0 2 3 1 ]");
}

TEST(RibWriterTest, EmptyModelHasTheFixedLinesOnly) {
    // Bounds as a new model leaves them: minima 10,000,000 and maxima -1.
    SurfaceModel model;
    model.ComputeModelBounds();
    // With no objects every span is -1 - 10,000,000 = -10,000,001, and 2 * span + span / 2 =
    // -25,000,002.5, written in the short form -2.5e+07.
    Lines expected = Header("-2.5e+07");
    expected.push_back("WorldEnd");
    EXPECT_EQ(CrLfLines(FormatRib(model, "/scenes/model.rib")), expected);
}

TEST(RibWriterTest, PictureIsNeverTheSceneFile) {
    // A ".rib" extension becomes ".tif", in either case, and a path without an extension gets
    // ".tif" added. A dot in a directory name is not taken as an extension, and a scene already
    // ending in ".tif" gets a second ".tif", so the picture never overwrites the scene.
    const std::pair<std::filesystem::path, std::filesystem::path> cases[] = {
        {"/a/scene.rib", "/a/scene.tif"},
        {"/a/scene", "/a/scene.tif"},
        {"/a/b.c/scene.RIB", "/a/b.c/scene.tif"},
        {"/a/picture.tif", "/a/picture.tif.tif"},
    };
    for (const auto& [rib, picture] : cases) EXPECT_EQ(RibPictureName(rib), picture) << rib;

    SurfaceModel model;
    // Quotes and backslashes in the path are escaped with a backslash inside the Display string.
    const Lines lines = CrLfLines(FormatRib(model, "/a/say \"hi\"\\x.rib"));
    EXPECT_EQ(lines[2], R"(Display "/a/say \"hi\"\\x.tif" "file" "rgba")");
}

TEST(RibWriterTest, ExportWritesTheFileOrTellsWhy) {
    testing::TempDir dir;
    SurfaceModel model;
    FillModel(model, {testing::Square(0, 0, 0)});
    RecordingMessages messages;
    ASSERT_TRUE(ExportRib(model, dir / "out.rib", messages));
    EXPECT_EQ(testing::ReadFileText(dir / "out.rib"), FormatRib(model, dir / "out.rib"));
    EXPECT_FALSE(ExportRib(model, dir / "missing" / "out.rib", messages));
    EXPECT_EQ(messages.told, (Lines{"could not open file, no save done"}));
    // Besides the message told to the user, one diagnostic is recorded.
    EXPECT_EQ(messages.diagnostics.size(), 1u);
}

}  // namespace
}  // namespace tessaly
