/*
 * Checks the DXF text writer and the file export against exact line lists and parsed corner
 * coordinates. Expected files are built from fixed header, table-end and tail groups around LAYER
 * entries and 3DFACE entities, and CrLfLines splits the output so that a wrong line ending also
 * fails. The numbers show each model vertex (x, y, z) written as drawing (x, z, y) divided by 500,
 * with the model box centre subtracted first under Centring::kAtOrigin. Layers are named by object
 * position counting from 1, and hidden objects are skipped without renumbering the rest.
 */
#include "export/dxf_writer.h"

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

const Lines kHead = {
    "999", "DXF export from Ostrakelda", "0", "SECTION", "2", "TABLES", "0", "TABLE", "2", "LAYER",
    "0"};
const Lines kTableEnd = {"ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"};
const Lines kTail = {"0", "ENDSEC", "0", "EOF"};

Lines Concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Group codes run 10/20/30 to 13/23/33, and c % 3 picks the value, so the fourth corner repeats
// the first.
Lines Face(const std::string& layer, const Lines& x, const Lines& y, const Lines& z) {
    Lines face = {"0", "3DFACE", "8", layer};
    for (int c = 0; c < 4; ++c) {
        const std::string corner = std::to_string(c);
        face.insert(face.end(),
                    {"1" + corner, x[c % 3], "2" + corner, y[c % 3], "3" + corner, z[c % 3]});
    }
    return face;
}

// The drawing's X, Y and Z of every 3DFACE corner, in file order.
std::vector<std::array<double, 3>> Corners(const Lines& lines) {
    std::vector<std::array<double, 3>> corners;
    // A corner starts at a two-character code beginning with '1' whose value is followed by a code
    // beginning with '2'; X, Y and Z sit at offsets 1, 3 and 5, so the loop stops five lines short
    // of the end.
    for (size_t i = 0; i + 5 < lines.size(); ++i) {
        if (lines[i].size() == 2 && lines[i][0] == '1' && lines[i + 2][0] == '2') {
            corners.push_back(
                {std::stod(lines[i + 1]), std::stod(lines[i + 3]), std::stod(lines[i + 5])});
        }
    }
    return corners;
}

TEST(DxfWriterTest, OneTriangleWholeFile) {
    SurfaceModel model;
    // Vertex (500, 0, 0) gives X 1, and vertex (0, 1000, 250) gives Y 0.5 from z and Z 2 from y.
    FillModel(model, {{{{0, 0, 0}, {500, 0, 0}, {0, 1000, 250}}, {{{0, 1, 2}}}}});
    const Lines expected = Concat({kHead,
                                   {"LAYER", "2", "1", "0"},
                                   kTableEnd,
                                   Face("1", {"0", "1", "0"}, {"0", "0", "0.5"}, {"0", "0", "2"}),
                                   kTail});
    EXPECT_EQ(CrLfLines(FormatDxf(model, Centring::kAsPlaced)), expected);
}

TEST(DxfWriterTest, WithoutVisibleObjectsOnlyTheFrame) {
    // With nothing to draw, both sections are still written, only empty.
    const Lines frame = Concat({kHead, kTableEnd, kTail});
    SurfaceModel empty;
    EXPECT_EQ(CrLfLines(FormatDxf(empty, Centring::kAtOrigin)), frame);

    SurfaceModel hidden;
    ObjectData square = testing::Square(0, 0, 0);
    square.visible = false;
    FillModel(hidden, {square});
    EXPECT_EQ(CrLfLines(FormatDxf(hidden, Centring::kAsPlaced)), frame);
}

TEST(DxfWriterTest, HiddenObjectKeepsTheOthersNumbers) {
    SurfaceModel model;
    ObjectData hidden = testing::Square(100, 0, 0);
    hidden.visible = false;
    FillModel(model, {testing::Square(0, 0, 0), hidden, testing::Square(0, 500, 0)});
    const Lines lines = CrLfLines(FormatDxf(model, Centring::kAsPlaced));

    // Two layer entries of four lines each follow the header; object 2 is hidden, so names 1 and 3
    // appear.
    const Lines layers(lines.begin() + kHead.size(), lines.begin() + kHead.size() + 8);
    EXPECT_EQ(layers, (Lines{"LAYER", "2", "1", "0", "LAYER", "2", "3", "0"}));
    std::vector<std::string> faceLayers;
    for (size_t i = 0; i + 3 < lines.size(); ++i) {
        if (lines[i] == "3DFACE") faceLayers.push_back(lines[i + 2]);
    }
    EXPECT_EQ(faceLayers, (Lines{"1", "1", "3", "3"}));
    // Object 3's second triangle (0, 2, 3): y = 500 and 502 become drawing Z 1 and 1.004.
    const auto corners = Corners(lines);
    // Two shown squares, two triangles each, four corners per triangle: 16 corners, and index 12
    // starts the fourth triangle.
    ASSERT_EQ(corners.size(), 16u);
    EXPECT_EQ(corners[12], (std::array<double, 3>{0, 0, 1}));
    EXPECT_EQ(corners[13], (std::array<double, 3>{0.02, 0, 1.004}));
    EXPECT_EQ(corners[14], (std::array<double, 3>{0, 0, 1.004}));
    EXPECT_EQ(corners[15], corners[12]);
}

TEST(DxfWriterTest, CentringMovesTheWholeModelsBoxCentreToTheOrigin) {
    // The hidden object widens the box: centring follows the whole model, not what is shown.
    ObjectData visible{{{0, 0, 0}, {1000, 1000, 1000}, {0, 1000, 0}}, {{{0, 1, 2}}}};
    ObjectData hidden{{{-1000, -1000, -1000}}, {}, false};
    SurfaceModel model;
    FillModel(model, {visible});
    auto corners = Corners(CrLfLines(FormatDxf(model, Centring::kAtOrigin)));
    ASSERT_EQ(corners.size(), 4u);
    // The box centre is (500, 500, 500): vertex (0, 1000, 0) becomes (-500, 500, -500), written as
    // (-1, -1, 1) once y and z swap.
    EXPECT_EQ(corners[0], (std::array<double, 3>{-1, -1, -1}));
    EXPECT_EQ(corners[1], (std::array<double, 3>{1, 1, 1}));
    EXPECT_EQ(corners[2], (std::array<double, 3>{-1, -1, 1}));

    SurfaceModel withHidden;
    FillModel(withHidden, {visible, hidden});
    corners = Corners(CrLfLines(FormatDxf(withHidden, Centring::kAtOrigin)));
    ASSERT_EQ(corners.size(), 4u);
    // The hidden vertex at -1000 moves the box centre to the origin, so vertices are only scaled:
    // 1000 becomes 2.
    EXPECT_EQ(corners[0], (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(corners[1], (std::array<double, 3>{2, 2, 2}));
}

TEST(DxfWriterTest, CentringUsesTheVerticesEvenWhenStoredBoundsDisagree) {
    // Everything below -1: stored bounds would report a maximum of -1.
    SurfaceModel model;
    FillModel(model, {{{{-3000, -3000, -3000}, {-1000, -1000, -1000}, {-3000, -1000, -3000}},
                       {{{0, 1, 2}}}}});
    ASSERT_EQ(model.bounds.xmax, -1.0f);
    const auto corners = Corners(CrLfLines(FormatDxf(model, Centring::kAtOrigin)));
    ASSERT_EQ(corners.size(), 4u);
    // The vertex box runs from -3000 to -1000 around -2000, so the ends land on -2 and 2.
    EXPECT_EQ(corners[0], (std::array<double, 3>{-2, -2, -2}));
    EXPECT_EQ(corners[1], (std::array<double, 3>{2, 2, 2}));
}

TEST(DxfWriterTest, TrianglesNamingMissingVerticesAreLeftOut) {
    SurfaceModel model;
    ObjectData object = testing::Square(0, 0, 0);
    // Two triangles go in after the first: one names vertex 4 of a four-vertex square, the other
    // index -1.
    object.triangles.insert(object.triangles.begin() + 1,
                            {SurfaceTriangle{{0, 1, 4}}, SurfaceTriangle{{-1, 1, 2}}});
    object.triangles.push_back({{1, 2, 3}, kTopCap, kMarkerCode});  // markers are written
    FillModel(model, {object});
    const auto corners = Corners(CrLfLines(FormatDxf(model, Centring::kAsPlaced)));
    // Of five triangles, (0, 1, 2), (0, 2, 3) and the marker (1, 2, 3) are written; corners[4] is
    // vertex 0 opening (0, 2, 3), corners[9] is vertex 2 of the marker.
    ASSERT_EQ(corners.size(), 12u);
    EXPECT_EQ(corners[4], (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(corners[9], (std::array<double, 3>{0.02, 0, 0.004}));
}

TEST(DxfWriterTest, ExportWritesTheTextOrKeepsTheEarlierFile) {
    testing::TempDir dir;
    SurfaceModel model;
    FillModel(model, {testing::Square(0, 0, 0)});
    RecordingMessages messages;
    ASSERT_TRUE(ExportDxf(model, dir / "out.dxf", Centring::kAsPlaced, messages));
    EXPECT_EQ(testing::ReadFileText(dir / "out.dxf"), FormatDxf(model, Centring::kAsPlaced));
    EXPECT_TRUE(messages.told.empty());

    // A folder in the way cannot be replaced; it stays and no temporary file is left.
    std::filesystem::create_directory(dir / "taken.dxf");
    testing::WriteFileText(dir / "taken.dxf" / "keep", "x");
    EXPECT_FALSE(ExportDxf(model, dir / "taken.dxf", Centring::kAsPlaced, messages));
    EXPECT_FALSE(ExportDxf(model, dir / "missing" / "out.dxf", Centring::kAsPlaced, messages));
    // Each failed export tells one message.
    EXPECT_EQ(messages.told,
              (Lines{"could not open file, no save done", "could not open file, no save done"}));
    EXPECT_EQ(testing::ReadFileText(dir / "taken.dxf" / "keep"), "x");
    // Only out.dxf and the taken.dxf folder remain, so neither failure left a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

}  // namespace
}  // namespace tessaly
