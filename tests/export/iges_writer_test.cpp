/*
 * Tests FormatIges, IgesTriangleCount and ExportIges by rebuilding the expected IGES text record
 * by record and comparing it with the writer's lines. Pad, Right and Global lay fields into
 * 80-column records, with the section letter in column 73 and a seven-digit sequence number after
 * it. FrameHead gives the start and global lines, two fixed entities follow as constants, and
 * SurfaceParameters gives the eight parameter records of each triangle's surface entity.
 * ExpectLayout checks the column and section layout of any output, whatever its content. The cases
 * cover hidden objects, numbering across objects, centring, huge coordinates, long file names and
 * refused writes.
 */
#include "export/iges_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "base/message_sink.h"
#include "export/export_fixtures.h"
#include "test_support.h"

namespace tessaly {
namespace {

using testing::CrLfLines;
using testing::FillModel;
using testing::ObjectData;
using Lines = std::vector<std::string>;

const std::filesystem::path kPath = "/data/out.igs";

// Only lengthens the text. A field already wider than columns comes back uncut, so an overlong
// field shows up as a broken 80-column record rather than being hidden.
std::string Pad(std::string text, size_t columns) {
    if (text.size() < columns) text.append(columns - text.size(), ' ');
    return text;
}

// Right-aligns value in width columns with fill, so Right(7, 7, '0') gives "0000007". The min
// keeps the pad count at zero when the digits are wider than width, and then the digits simply
// overrun.
std::string Right(int64_t value, int width, char fill = ' ') {
    const std::string digits = std::to_string(value);
    return std::string(width - std::min<int>(width, digits.size()), fill) + digits;
}

// 70 data columns, two blanks, 'G' in column 73 and a seven-digit sequence make the 80 columns.
std::string Global(const std::string& text, int sequence) {
    return Pad(text, 70) + "  G" + Right(sequence, 7);
}

Lines FrameHead(const std::string& path) {
    // The name is written as a counted string: "/data/out.igs" has 13 characters, giving
    // "13H/data/out.igs,".
    const std::string name = std::to_string(path.size()) + "H" + path + ",";
    return {std::string(72, ' ') + "S      1",
            Global("1H,,1H;,13HNot specified,", 1),
            Global(name, 2),
            Global("10HOstrakelda,10HOstrakelda,", 3),
            Global("32,38,6,308,15,", 4),
            Global("13HNot specified,", 5),
            Global("1.0D0,10,2HCM,1,0.01D0,13H980225.181641,", 6),
            Global("1D-006,", 7),
            Global("200D0,", 8),
            Global("13HNot specified,", 9),
            Global("13HNot specified,", 10),
            Global("10,0,13H980225.181641;", 11)};
}

// These are two directory entries of two lines each (D1 to D4). The second field of each first
// line points to that entity's parameter line, 1 and 2, and those parameter lines point back to D1
// and D3.
const Lines kFixedDirectory = {
    "     314       1       0       0       0       0       0       000000200D      1",
    "     314       0       1       1       0       0       0   COLOR       0D      2",
    "     406       2       0       0       1       0       0       000000300D      3",
    "     406       0      -1       1       3       0       0LEVELDEF       0D      4"};

const Lines kFixedParameters = {
    "314,0.0,0.0,0.0,20HRGB(   0,   0,   0 );" + std::string(20, ' ') + "     0000001P      1",
    "406,2,1,7HDefault;  " + std::string(40, ' ') + "     0000003P      2"};

// 65 data columns, a seven-digit pointer back to the directory, 'P' and the sequence number. The
// fixed entities take D1 to D4 and P1 to P2, so triangle k's directory entry starts at 2k+3 and
// its parameters at 8k-5: for k = 3 these are D9 and P19.
std::string Parameter(const std::string& data, int64_t k, int64_t sequence) {
    return Pad(data, 65) + Right(2 * k + 3, 7, '0') + "P" + Right(sequence, 7);
}

// The eight parameter lines of triangle k with the given control-point texts.
Lines SurfaceParameters(int64_t k, const std::string& p0, const std::string& p1,
                        const std::string& p2) {
    // Lines four to seven hold the control points, with the third corner written twice.
    const std::string data[8] = {"128,1,1,1,1,0,0,1,0,0,0.0D0,0.0D0,1.0D0,",
                                 "1.0D0,0.0D0,0.0D0,1.0D0,",
                                 "1.0D0,1.0D0,1.0D0,1.0D0,1.0D0,",
                                 p0,
                                 p1,
                                 p2,
                                 p2,
                                 "0.0D0,1.0D0,0.0D0,1.0D0;"};
    Lines lines;
    for (int i = 0; i < 8; ++i) lines.push_back(Parameter(data[i], k, 8 * k - 5 + i));
    return lines;
}

// Every line 80 columns with its section letter in column 73, the sections in order and each
// numbered from 1, and the terminate line counting them.
void ExpectLayout(const Lines& lines) {
    // Sections must appear in the order of this string: s may stay or grow, but never fall back.
    const std::string order = "SGDPT";
    int counts[5] = {};
    size_t section = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_EQ(line.size(), 80u) << "line " << i + 1 << ": " << line;
        const size_t s = order.find(line[72]);
        ASSERT_NE(s, std::string::npos) << "line " << i + 1;
        ASSERT_GE(s, section) << "line " << i + 1;
        section = s;
        // Each section numbers its own lines from 1, so the count kept for that letter is the
        // expected sequence.
        EXPECT_EQ(line.substr(73), Right(++counts[s], 7)) << "line " << i + 1;
    }
    // Exactly one terminate line, and it comes last since T is last in the order.
    ASSERT_EQ(counts[4], 1);
    // The terminate line gives each earlier section's line count as its letter plus seven
    // zero-padded digits.
    EXPECT_EQ(lines.back().substr(0, 32),
              "S" + Right(counts[0], 7, '0') + "G" + Right(counts[1], 7, '0') + "D" +
                  Right(counts[2], 7, '0') + "P" + Right(counts[3], 7, '0'));
}

Lines Concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(IgesWriterTest, WithoutVisibleObjectsOnlyTheFixedEntities) {
    // 1 start line, 11 global lines, 4 directory lines and 2 parameter lines.
    const std::string terminate = Pad("S0000001G0000011D0000004P0000002", 72) + "T      1";
    const Lines expected =
        Concat({FrameHead(kPath), kFixedDirectory, kFixedParameters, {terminate}});
    SurfaceModel empty;
    EXPECT_EQ(CrLfLines(FormatIges(empty, kPath, Centring::kAtOrigin)), expected);

    // A model whose only object is hidden writes the same text as an empty one, even under a
    // different centring, because no triangle is written.
    SurfaceModel hidden;
    ObjectData square = testing::Square(0, 0, 0);
    square.visible = false;
    FillModel(hidden, {square});
    const Lines lines = CrLfLines(FormatIges(hidden, kPath, Centring::kAsPlaced));
    EXPECT_EQ(lines, expected);
    ExpectLayout(lines);
}

TEST(IgesWriterTest, OneTriangleWholeFile) {
    SurfaceModel model;
    // Triangle 1 gets directory lines D5 and D6, points to P3 and spans 8 parameter lines, so P
    // ends at 10. Each corner is written as x, z, y with two decimals: (1.5, 2.25, -3) becomes
    // "1.50D0,-3.00D0,2.25D0,".
    FillModel(model, {{{{1.5f, 2.25f, -3}, {10, 0, 0}, {0, 1000, 250}}, {{{0, 1, 2}}}}});
    const Lines expected = Concat(
        {FrameHead(kPath),
         kFixedDirectory,
         {"     128       3       0       0       1       0       0       000000000D      5",
          "     128       0      -1       8       1       0       0  Bs Srf       0D      6"},
         kFixedParameters,
         SurfaceParameters(1, "1.50D0,-3.00D0,2.25D0,", "10.00D0,0.00D0,0.00D0,",
                           "0.00D0,250.00D0,1000.00D0,"),
         {Pad("S0000001G0000011D0000006P0000010", 72) + "T      1"}});
    const Lines lines = CrLfLines(FormatIges(model, kPath, Centring::kAsPlaced));
    EXPECT_EQ(lines, expected);
    ExpectLayout(lines);
}

TEST(IgesWriterTest, TrianglesNumberedAcrossVisibleObjects) {
    SurfaceModel model;
    ObjectData hidden = testing::Square(100, 0, 0);
    hidden.visible = false;
    // The second triangle names vertex 5 of a three-vertex object and is not written. That leaves
    // the square's two triangles plus this one, with the hidden square giving none.
    ObjectData third{{{7, 8, 9}, {1, 2, 3}, {4, 5, 6}}, {{{2, 0, 1}}, {{0, 1, 5}}}};
    FillModel(model, {testing::Square(0, 0, 0), hidden, third});
    ASSERT_EQ(IgesTriangleCount(model), 3);
    const Lines lines = CrLfLines(FormatIges(model, kPath, Centring::kAsPlaced));
    ExpectLayout(lines);
    // S, 11 G, 4 + 6 D, 2 + 24 P, T.
    ASSERT_EQ(lines.size(), 49u);
    // Indices 0 to 11 are S and G, and 12 to 15 the fixed directory entries, so indices 20 and 21
    // are the third triangle's D9 and D10, pointing to P19.
    EXPECT_EQ(lines[20],
              "     128      19       0       0       1       0       0       000000000D      9");
    EXPECT_EQ(lines[21],
              "     128       0      -1       8       1       0       0  Bs Srf       0D     10");
    // Parameters start at index 22, and after two fixed lines and two triangles of eight lines
    // each, triangle 3 fills indices 40 to 47.
    const Lines third3(lines.begin() + 40, lines.begin() + 48);
    // Triangle {2, 0, 1} takes vertices (4,5,6), (7,8,9) and (1,2,3) in that order, each with y
    // and z swapped.
    EXPECT_EQ(third3, SurfaceParameters(3, "4.00D0,6.00D0,5.00D0,", "7.00D0,9.00D0,8.00D0,",
                                        "1.00D0,3.00D0,2.00D0,"));
}

TEST(IgesWriterTest, CentringMovesTheBoxCentreToTheOrigin) {
    SurfaceModel model;
    // The box spans x 0..1000, y 0..200 and z 0..50, so its centre (500, 100, 25) is subtracted
    // from every vertex.
    FillModel(model, {{{{0, 0, 0}, {1000, 200, 50}, {0, 200, 0}}, {{{0, 1, 2}}}}});
    const Lines lines = CrLfLines(FormatIges(model, kPath, Centring::kAtOrigin));
    // Vertex (0,0,0) becomes (-500,-100,-25) and is written x, z, y. Indices 23 to 25 hold the
    // first triangle's three control points.
    EXPECT_EQ(lines[23].substr(0, 30), Pad("-500.00D0,-25.00D0,-100.00D0,", 30));
    EXPECT_EQ(lines[24].substr(0, 30), Pad("500.00D0,25.00D0,100.00D0,", 30));
    EXPECT_EQ(lines[25].substr(0, 30), Pad("-500.00D0,-25.00D0,100.00D0,", 30));
}

TEST(IgesWriterTest, HugeCoordinatesKeepTheColumns) {
    SurfaceModel model;
    // -2^127, 2^43 and 2^44: the last two either side of where two decimals stop fitting.
    FillModel(model, {{{{-0x1p127f, 0x1p44f, 0x1p43f}, {0, 0, 0}, {1, 1, 1}}, {{{0, 1, 2}}}}});
    const Lines lines = CrLfLines(FormatIges(model, kPath, Centring::kAsPlaced));
    ExpectLayout(lines);
    // 2^43, in the z place, still gets two decimals, while 2^44, in the y place, switches to a
    // mantissa and exponent. The three fields together stay within the 65 data columns.
    EXPECT_EQ(lines[23].substr(0, 65),
              Pad("-1.70141183D+38,8796093022208.00D0,1.75921860D+13,", 65));
}

TEST(IgesWriterTest, LongFileNamesContinueOnFurtherGlobalLines) {
    // Path lengths whose name parameter ("<n>H<path>,") takes 70, 71, 74 and 205 columns.
    for (size_t length : {66u, 67u, 70u, 200u}) {
        SCOPED_TRACE(length);
        // The path has exactly length characters: a slash, length-5 letters and ".igs".
        const std::string path = "/" + std::string(length - 5, 'a') + ".igs";
        const std::string name = std::to_string(length) + "H" + path + ",";
        SurfaceModel model;
        FillModel(model, {testing::Square(0, 0, 0)});
        const Lines lines = CrLfLines(FormatIges(model, path, Centring::kAsPlaced));
        ExpectLayout(lines);
        size_t end = 1;
        std::string globals;  // the data columns of the global section, joined
        // Joins the 72 data columns of every global line in order, so the name can be found across
        // line breaks.
        for (; lines[end][72] == 'G'; ++end) globals += lines[end].substr(0, 72);
        // The first global line holds the two delimiter parameters, so the name starts at offset
        // 72, the start of the second global line.
        EXPECT_EQ(globals.substr(72, name.size()), name);
        // A name of up to 70 columns fits one ordinary global line, leaving the section at 11
        // lines.
        if (name.size() <= 70) {
            EXPECT_EQ(lines[2], Global(name, 2));
            EXPECT_EQ(end - 1, 11u);
        } else {
            // Longer names fill whole 72-column lines, using ceil(size / 72) of them: 71 columns
            // takes 1 line (11 in all), 74 takes 2 and 205 takes 3.
            EXPECT_EQ(end - 1, 10 + (name.size() + 71) / 72);
        }
        // However far the name runs on, the last global line still ends with the same closing
        // parameters.
        EXPECT_EQ(lines[end - 1].substr(0, 22), "10,0,13H980225.181641;");
    }
}

TEST(IgesWriterTest, ExportWritesTheFileOrTellsWhy) {
    testing::TempDir dir;
    SurfaceModel model;
    FillModel(model, {testing::Square(0, 0, 0)});
    RecordingMessages messages;
    ASSERT_TRUE(ExportIges(model, dir / "out.igs", Centring::kAsPlaced, messages));
    EXPECT_EQ(testing::ReadFileText(dir / "out.igs"),
              FormatIges(model, dir / "out.igs", Centring::kAsPlaced));
    // The directory "missing" does not exist, so opening fails, and one message is told.
    EXPECT_FALSE(ExportIges(model, dir / "missing" / "out.igs", Centring::kAsPlaced, messages));
    EXPECT_EQ(messages.told, (Lines{"could not open file, no save done"}));
}

TEST(IgesWriterTest, TooManyTrianglesForSevenDigitSequenceNumbers) {
    testing::TempDir dir;
    SurfaceModel model;
    FillModel(model, {{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {}}});
    // Every triangle names valid vertices, so all kIgesMaxTriangles + 1 of them count.
    model.ObjectAt(0).mesh.triangles.assign(kIgesMaxTriangles + 1, SurfaceTriangle{{0, 1, 2}});
    RecordingMessages messages;
    EXPECT_FALSE(ExportIges(model, dir / "big.igs", Centring::kAsPlaced, messages));
    EXPECT_EQ(messages.told, (Lines{"too many triangles for an IGES file, no save done"}));
    // The count is checked before any file is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "big.igs"));
    EXPECT_THROW(FormatIges(model, kPath, Centring::kAsPlaced), std::length_error);
}

}  // namespace
}  // namespace tessaly
