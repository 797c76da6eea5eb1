/*
 * Tests the patch subcommand. It reads a text file of records and applies them to the objects
 * loaded from the listed contour files, then writes every object to --out-dir. The expectations
 * show the record layout: object number, slice, section, point count, then that many x y pairs. A
 * record that cannot be applied, or a bad command line, stops the call before any file is written.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "cli/cli_test_support.h"
#include "contour/contour_file.h"
#include "test_support.h"

namespace tessaly {
namespace {

using testing::CliResult;
using testing::RunCli;
using testing::SamplePath;

TEST(PatchCliTest, WritesEveryObjectWithThePatchApplied) {
    testing::TempDir dir;
    const std::string patch = (dir / "fix.txt").string();
    // The first record replaces the first section of slice 3 (held at index 2) in the second
    // object, nucleus, with three points. The second record is for a third object that none of the
    // files hold, so an unnamed object is created with one point in the marker section of slice
    // 13.
    testing::WriteFileText(patch, "2 3 1 3 10 10 20 10 20 20\n3 13 20 1 40 41\n");
    const QmvVector before = LoadXdvFile(SamplePath("nucleus.xdv"));
    const CliResult result = RunCli({"patch", patch, "--out-dir", dir.Path().string(),
                                     SamplePath("vessel.xdv"), SamplePath("nucleus.xdv")});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("nucleus.xdv"), std::string::npos) << result.out;

    const QmvVector nucleus = LoadXdvFile(dir / "nucleus.xdv");
    ASSERT_EQ(nucleus.ObjectCount(), 1);
    const CContourSlice& slice = nucleus.objects[0].slices.at(2);
    EXPECT_EQ(slice.sections[0].points,
              (std::vector<ContourPoint>{{10, 10, 2}, {20, 10, 2}, {20, 20, 2}}));
    // Sections the patch does not name are left as they were.
    EXPECT_EQ(slice.sections[1], before.objects[0].slices.at(2).sections[1]);
    EXPECT_EQ(LoadXdvFile(dir / "vessel.xdv").objects[0].slices,
              LoadXdvFile(SamplePath("vessel.xdv")).objects[0].slices);
    // The created object has no name, so its file takes the "( unnamed )" placeholder.
    const QmvVector created = LoadXdvFile(dir / "( unnamed ).xdv");
    ASSERT_EQ(created.ObjectCount(), 1);
    EXPECT_EQ(created.objects[0].slices.at(12).sections[kMarkerSlot].points,
              (std::vector<ContourPoint>{{40, 41, 2}}));
}

TEST(PatchCliTest, RefusesMalformedPatchesAndBadCommandLines) {
    testing::TempDir dir;
    const std::string patch = (dir / "fix.txt").string();
    testing::WriteFileText(patch, "1 1 1 2\n5 5\n6");
    const std::string out = dir.Path().string();
    const CliResult refused = RunCli({"patch", patch, "--out-dir", out, SamplePath("vessel.xdv")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("fix.txt, line 1: the record announces 2 points"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "vessel.xdv"));

    // vessel has 13 slices, so slice 14 is refused unless --slices raises the count to at least
    // 14.
    testing::WriteFileText(patch, "1 14 1 1 5 5");
    EXPECT_NE(RunCli({"patch", patch, "--out-dir", out, SamplePath("vessel.xdv")})
                  .err.find("slice 14 is beyond the series' 13 slices"),
              std::string::npos);
    EXPECT_EQ(RunCli({"patch", patch, "--out-dir", out, "--slices", "14", SamplePath("vessel.xdv")})
                  .status,
              0);

    // Leaving out --out-dir, or leaving out the contour files, or asking for zero slices is a
    // usage error. A patch file that cannot be read is status 1.
    EXPECT_EQ(RunCli({"patch", patch, SamplePath("vessel.xdv")}).status, 2);
    EXPECT_EQ(RunCli({"patch", patch, "--out-dir", out}).status, 2);
    EXPECT_EQ(RunCli({"patch", patch, "--out-dir", out, "--slices", "0", SamplePath("vessel.xdv")})
                  .status,
              2);
    EXPECT_EQ(
        RunCli({"patch", (dir / "none.txt").string(), "--out-dir", out, SamplePath("vessel.xdv")})
            .status,
        1);
}

}  // namespace
}  // namespace tessaly
