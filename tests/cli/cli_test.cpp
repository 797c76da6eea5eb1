/*
 * Runs the command-line front end in-process through RunCli and checks three things: the exit
 * status, what is written to the out and err streams, and which files appear on disk, for the
 * info, convert, ascii and volume subcommands. The statuses follow one rule: 0 on success, 1 when
 * a file cannot be read or written, and 2 for a bad command line. Inputs are either files of the
 * bundled sample series or files built byte by byte in a TempDir, so each test cleans up after
 * itself. One test also starts the built program through std::system to confirm that the same
 * statuses reach the shell.
 */
#include "cli/cli.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "base/binary_writer.h"
#include "cli/cli_test_support.h"
#include "contour/ascii_writer.h"
#include "contour/contour_file.h"
#include "test_support.h"

namespace tessaly {
namespace {

using testing::CliResult;
using testing::RunCli;
using testing::SamplePath;

using testing::ReadFileText;
using testing::TempDir;
using testing::WriteFileText;

TEST(CliTest, UsageErrorsExitWithTwo) {
    EXPECT_EQ(RunCli({}).status, 2);
    EXPECT_EQ(RunCli({"frobnicate"}).status, 2);
    // A subcommand given without any file is a usage error, just like an unknown subcommand or an
    // unknown option.
    EXPECT_EQ(RunCli({"info"}).status, 2);
    EXPECT_EQ(RunCli({"info", "--bogus", "x.xdv"}).status, 2);
    EXPECT_EQ(RunCli({"ascii", SamplePath("vessel.xdv")}).status, 2);  // no -o
    EXPECT_EQ(RunCli({"convert", SamplePath("vessel.xdv")}).status, 2);
    // "12" has no "x" and no height, so the size is refused before the input file is even looked
    // at; that is why the missing a.qmv does not matter here.
    EXPECT_EQ(RunCli({"convert", "--image-size", "12", "a.qmv", "-o", "b.xdv"}).status, 2);
    // Of all these calls, only --help succeeds.
    EXPECT_EQ(RunCli({"--help"}).status, 0);
}

// One info call may mix contour and adjustment files, and each is described in turn on the out
// stream.
TEST(CliTest, InfoSummarisesTheSample) {
    const CliResult result = RunCli(
        {"info", SamplePath("vessel.xdv"), SamplePath("nucleus.xdv"), SamplePath("sample.adj")});
    ASSERT_EQ(result.status, 0) << result.err;
    for (const char* expected :
         {"contour file", "slice spacing: 0.05", "pixel size: 0.01", "image base name: section",
          "object \"vessel\"", "traced slices: 12", "outlines: 19", "marker points: 4",
          "adjustment file", "slice 9"}) {
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected;
    }
    // With --json the listing is an array of objects, and the colour is printed as its three
    // floats.
    const CliResult json = RunCli({"info", "--json", SamplePath("nucleus.xdv")});
    ASSERT_EQ(json.status, 0);
    EXPECT_EQ(json.out.front(), '[');
    EXPECT_NE(json.out.find("\"name\":\"nucleus\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"colour\":[0.25,0.6,0.95]"), std::string::npos) << json.out;
}

TEST(CliTest, InfoRefusesMalformedFilesWithTheirNames) {
    TempDir dir;
    const std::string good = ReadFileText(SamplePath("vessel.xdv"));
    BinaryWriter tooManySections;
    // Copies the good file up to the first section count of the first slice: the name "vessel" and
    // its NUL are 7 bytes, the slice count is 4 and the nine-float matrix is 36. Then 21 sections
    // are announced where at most 20 are read.
    tooManySections.WriteBytes(good.data(), good.find("vessel") + 7 + 4 + 36);
    tooManySections.WriteInt32(21);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated.xdv", good.substr(0, good.size() / 2)},
        {"no-nul.xdv", std::string("\x4d\x00\x01\x00\x00\x00", 6) + std::string(2100, 'p')},
        {"sections.xdv", tooManySections.TakeBytes()},
        {"count.xdv",
         good.substr(0, good.find("vessel") - 16) + std::string("\xff\xff\xff\x7f", 4)},
        {"short.adj", std::string("\x55\x00\x01\x00\x00", 5)},
        {"empty.qmv", ""},
        {"picture.png", "not a file type"},
    };
    // A refused file must fail with status 1 and must be named on err, so the user knows which of
    // several files is bad.
    for (const Case& c : cases) {
        WriteFileText(dir / c.name, c.bytes);
        const CliResult result = RunCli({"info", (dir / c.name).string()});
        EXPECT_EQ(result.status, 1) << c.name;
        EXPECT_NE(result.err.find(c.name), std::string::npos) << result.err;
    }
    // The good files of the same call are still described.
    const CliResult mixed =
        RunCli({"info", (dir / "truncated.xdv").string(), SamplePath("vessel.xdv")});
    EXPECT_EQ(mixed.status, 1);
    EXPECT_NE(mixed.out.find("object \"vessel\""), std::string::npos);
}

// Reading and saving a version-77 file must change nothing; FirstDifference gives an empty string
// when the two texts match.
TEST(CliTest, ConvertOfAVersion77FileReproducesItByteForByte) {
    TempDir dir;
    for (const char* name : {"vessel.xdv", "nucleus.xdv"}) {
        const auto out = dir / name;
        ASSERT_EQ(RunCli({"convert", SamplePath(name), "-o", out.string()}).status, 0);
        EXPECT_EQ(testing::FirstDifference(ReadFileText(out), ReadFileText(SamplePath(name))), "")
            << name;
    }
}

// With --out-dir, convert writes one file per object. The slash in "left/lobe" becomes "_" in the
// file name, while the name stored inside the file keeps it.
TEST(CliTest, ConvertOneFilePerObjectNamedAfterIt) {
    TempDir dir;
    QmvVector set;
    set.objects.resize(2);
    set.objects[0].name = "left/lobe";
    set.objects[1].name = "right";
    SaveXdv(dir / "both.xdv", set, {0, 1});
    std::filesystem::create_directory(dir / "out");
    const CliResult result =
        RunCli({"convert", (dir / "both.xdv").string(), "--out-dir", (dir / "out").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(LoadXdvFile(dir / "out" / "left_lobe.xdv").objects.at(0).name, "left/lobe");
    EXPECT_EQ(LoadXdvFile(dir / "out" / "right.xdv").objects.at(0).name, "right");
}

// Builds an older .qmv file by hand. Its image name is a length-prefixed 256-byte field holding
// "c1.bmp", so the picture number is 1 and the object is named "c". The file has one slice record,
// which lands at slice 1.
TEST(CliTest, ConvertOlderFileNeedsAndUsesTheImageSize) {
    TempDir dir;
    BinaryWriter w;
    w.WriteInt16(3);
    uint8_t name[256] = {6, 'c', '1', '.', 'b', 'm', 'p'};
    w.WriteBytes(name, sizeof name);
    w.WriteInt16(1);         // step
    w.WriteInt16(0x400);     // red
    w.WriteFloat32(2.0f);    // spacing
    w.WriteFloat32(320.0f);  // field width
    w.WriteFloat32(9.0f);    // pixel size, recomputed
    w.WriteInt16(1);         // slices: slice 1 only
    // This 8-byte field is the slice record's depth text, which the reader keeps as it is.
    w.WriteBytes("        ", 8);
    // Every slice record holds 20 sections: an end-flag byte and an int16 point count. Only the
    // first section carries a point, made of two int32 coordinates, a byte and a spare byte.
    for (int i = 0; i < 20; ++i) {
        w.WriteByte(0);
        w.WriteInt16(i == 0 ? 1 : 0);
        if (i == 0) {
            w.WriteInt32(8000);
            w.WriteInt32(8000);
            w.WriteByte(0);
            w.WriteByte(0);
        }
    }
    WriteFileText(dir / "c.qmv", w.TakeBytes());
    const auto out = (dir / "c.xdv").string();
    // Converting an older file needs the picture size; without it the call is refused as a usage
    // error, and the message names the option.
    const CliResult refused = RunCli({"convert", (dir / "c.qmv").string(), "-o", out});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("--image-size"), std::string::npos);

    const CliResult result =
        RunCli({"convert", "--image-size", "640x480", (dir / "c.qmv").string(), "-o", out});
    ASSERT_EQ(result.status, 0) << result.err;
    const QmvVector set = LoadXdvFile(out);
    // The pixel size is recomputed from the field width and the given width: 320 / 640 = 0.5. The
    // stored 9.0 is not used.
    EXPECT_EQ(set.pixelSize, 0.5f);
    ASSERT_EQ(set.ObjectCount(), 1);
    EXPECT_EQ(set.objects[0].name, "c");
    EXPECT_EQ(set.objects[0].colour, (std::array<float, 3>{1, 0, 0}));
    // The stored 8000, 8000 lands at 320, 240, half of each picture dimension.
    EXPECT_EQ(set.objects[0].slices.at(1).sections[0].points.at(0), (ContourPoint{320, 240, 0}));
}

TEST(CliTest, AsciiLoadsFilesAsResumeDoes) {
    TempDir dir;
    std::filesystem::copy(SamplePath("vessel.xdv"), dir / "vessel.xdv");
    // A second file titled like an object already loaded is skipped with a message.
    std::filesystem::copy(SamplePath("nucleus.xdv"), dir / "vessel2.xdv");
    std::filesystem::copy(SamplePath("nucleus.xdv"), dir / "nucleus.xdv");
    const auto out = dir / "all.txt";
    const CliResult result =
        RunCli({"ascii", "-o", out.string(), (dir / "vessel.xdv").string(),
                (dir / "vessel2.xdv").string(), (dir / "nucleus.xdv").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // vessel2.xdv holds "nucleus", so nucleus.xdv is skipped: its title names a loaded object.
    EXPECT_NE(result.err.find("An object named nucleus is already loaded; skipping file"),
              std::string::npos)
        << result.err;

    // Expected content: vessel's own series plus the one object of nucleus.xdv. The third file
    // adds nothing.
    QmvVector expected = LoadXdvFile(SamplePath("vessel.xdv"));
    expected.objects.push_back(LoadXdvFile(SamplePath("nucleus.xdv")).objects[0]);
    EXPECT_EQ(ReadFileText(out), FormatAsciiContours(expected));
    // The text uses CRLF line ends, and vessel keeps the 13 slices of its series.
    EXPECT_NE(ReadFileText(out).find("ObjectCount= 2\r\nvessel\r\nSliceCount= 13\r\n"),
              std::string::npos);
}

// One unreadable file fails the whole ascii call, and the output file is never created.
TEST(CliTest, AsciiFailsWithoutWritingWhenAFileCannotBeRead) {
    TempDir dir;
    WriteFileText(dir / "bad.xdv", "xx");
    const auto out = dir / "out.txt";
    const CliResult result =
        RunCli({"ascii", "-o", out.string(), SamplePath("vessel.xdv"), (dir / "bad.xdv").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Could not load file!"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Runs the real binary, whose path the build supplies as TESSALY_CLI_PATH. WEXITSTATUS takes the
// exit code out of the wait status that std::system returns.
TEST(CliTest, TheProgramItselfReportsExitStatus) {
    const std::string command =
        std::string(TESSALY_CLI_PATH) + " info " + SamplePath("vessel.xdv") + " > /dev/null";
    EXPECT_EQ(WEXITSTATUS(std::system(command.c_str())), 0);
    const std::string bad =
        std::string(TESSALY_CLI_PATH) + " info /nonexistent.xdv > /dev/null 2>&1";
    EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 1);
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

// Builds a two-slice box whose measures are easy to check by hand, then reads the table that
// volume writes next to the input file.
TEST(CliVolumeTest, ReportsTheMeasuresOfKnownOutlines) {
    testing::TempDir dir;
    QmvVector set;
    set.sliceSpacing = 2.0f;
    set.sliceStep = 1;
    // Field width 50 over a 100-pixel image gives 0.5 units per pixel, so the 20-pixel square
    // sides are 10 units long.
    set.imageFieldWidth = 50.0f;  // 100 pixels wide: pixel size 0.5
    set.objects.resize(1);
    set.objects[0].name = "box";
    for (int s : {1, 2}) {
        set.objects[0].SliceAt(s).sections[0].points = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    }
    // The first section is marked with end flag 1 and the last with 2; the expected surface area
    // below includes both caps.
    set.objects[0].slices[1].sections[0].endFlag = 1;
    set.objects[0].slices[2].sections[0].endFlag = 2;
    SaveXdv(dir / "box.xdv", set, {0});
    const CliResult result =
        RunCli({"volume", "--table", "--image-size", "100x80", (dir / "box.xdv").string()});
    ASSERT_EQ(result.status, 0) << result.err;
    // Squares of 10 x 10 units: perimeter 40, area 100; each a prism 2 high; both ends capped.
    EXPECT_EQ(testing::ReadFileText(dir / "box_vol.txt"),
              "Slice\tsection\tperimeter\tarea\r\n1\t1\t40\t100\r\n2\t1\t40\t100\r\n"
              "Volume = \t400\tSurface Area = \t360\r\n\r\n");
    // If the output folder does not exist, the call fails with status 1 and reports that nothing
    // was saved.
    const CliResult unwritable =
        RunCli({"volume", "--out-dir", (dir / "absent").string(), (dir / "box.xdv").string()});
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("no save done"), std::string::npos);
}

}  // namespace
}  // namespace tessaly
