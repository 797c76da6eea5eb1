/*
 * Tests the wand subcommand, which traces the edge of the region around a clicked pixel in a BMP
 * picture and prints the edge as "x y" pairs. The fixture draws a filled disc from text rows,
 * where '#' is ink, and writes it as a picture. The tests then compare the printed points with the
 * edge pixels worked out from those rows. --density thins the output, --sensitivity widens or
 * narrows what counts as the region, and bad requests print nothing on the out stream.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <utility>

#include "cli/cli.h"
#include "cli/cli_test_support.h"
#include "digitize/text_picture.h"
#include "test_support.h"

namespace tessaly {
namespace {

using testing::CliResult;
using testing::RunCli;
using testing::SamplePath;

// Reads integer pairs until the first one that fails to parse; empty text gives no points.
std::vector<std::pair<int, int>> ParsePoints(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::pair<int, int>> points;
    int x = 0;
    int y = 0;
    while (in >> x >> y) points.emplace_back(x, y);
    return points;
}

class WandCliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rows_ = testing::DiscRows(32, 26, 15.2, 12.7, 7.5);
        testing::WriteFileText(disc_, testing::TextPicture(rows_).Bmp());
    }
    // Outside the 32 x 26 picture counts as no ink, so disc pixels on the picture's border would
    // count as edge.
    bool Ink(int x, int y) const {
        return x >= 0 && y >= 0 && x < 32 && y < 26 && rows_[y][x] == '#';
    }

    testing::TempDir dir_;
    std::string disc_ = (dir_ / "disc.bmp").string();
    std::vector<std::string> rows_;
};

// With density 1 every edge pixel is printed. The edge is every ink pixel with at least one of its
// four neighbours not ink.
TEST_F(WandCliTest, PrintsTheDiscEdgeClockwiseFromItsTopLeft) {
    const CliResult every = RunCli({"wand", disc_, "--at", "15,12", "--density", "1"});
    ASSERT_EQ(every.status, 0) << every.err;
    const auto points = ParsePoints(every.out);
    std::set<std::pair<int, int>> edge;
    for (int y = 0; y < 26; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (Ink(x, y) && !(Ink(x - 1, y) && Ink(x + 1, y) && Ink(x, y - 1) && Ink(x, y + 1)))
                edge.insert({x, y});
        }
    }
    using PixelSet = std::set<std::pair<int, int>>;
    // Equal sets plus equal sizes means each edge pixel appears exactly once.
    EXPECT_EQ(PixelSet(points.begin(), points.end()), edge);
    ASSERT_EQ(points.size(), edge.size());
    // The walk starts at the left of the first row holding two ink pixels side by side. The next
    // point is one step right, which is clockwise with y running down.
    int top = 0;
    while (rows_[top].find("##") == std::string::npos) ++top;
    EXPECT_EQ(points.front(), std::make_pair(static_cast<int>(rows_[top].find("##")), top));
    EXPECT_EQ(points[1], std::make_pair(points.front().first + 1, top));

    // The defaults keep every 35th.
    const auto sparse = ParsePoints(RunCli({"wand", disc_, "--at", "15,12"}).out);
    // (n + 34) / 35 rounds n / 35 up: points 0, 35, 70 and so on are kept, so 36 edge pixels would
    // give 2.
    EXPECT_EQ(sparse.size(), (edge.size() + 34) / 35);
    EXPECT_EQ(sparse.front(), points.front());
    // The background round the disc is walked along the picture frame: 112 pixels, of which
    // numbers 0, 35, 70 and 105 are kept.
    const auto frame = ParsePoints(RunCli({"wand", disc_, "--at=0,0", "--sensitivity", "1"}).out);
    // Going clockwise round the frame: index 35 is the fourth pixel down the right column, (31,
    // 4). Index 70 is 13 pixels along the bottom from x = 30, (17, 25). Index 105 is 17 pixels up
    // the left column from y = 24, (0, 7).
    EXPECT_EQ(frame, (std::vector<std::pair<int, int>>{{0, 0}, {31, 4}, {17, 25}, {0, 7}}));
    // Full sensitivity takes not even the clicked pixel.
    const CliResult none = RunCli({"wand", disc_, "--at", "15,12", "--sensitivity", "100"});
    EXPECT_EQ(none.status, 0);
    EXPECT_TRUE(none.out.empty());
}

// Bad option values are usage errors (status 2). A point outside the picture, or a picture that
// cannot be opened, is status 1. In every case the out stream stays empty.
TEST_F(WandCliTest, RefusesBadRequests) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {{"wand", disc_}, 2, "--at X,Y is required"},
        {{"wand", disc_, "--at", "15;12"}, 2, "--at needs X,Y"},
        {{"wand", disc_, "--at", "15,"}, 2, "--at needs X,Y"},
        {{"wand", disc_, "--at", "1,2", "--sensitivity", "0"}, 2, "between 1 and 100"},
        {{"wand", disc_, "--at", "1,2", "--density", "51"}, 2, "between 1 and 50"},
        {{"wand", "--at", "1,2"}, 2, "exactly one picture"},
        {{"wand", disc_, "--at", "32,3"}, 1, "32,3 lies outside the 32 x 26 picture"},
        {{"wand", disc_, "--at", "-1,3"}, 1, "lies outside"},
        {{"wand", (dir_ / "none.bmp").string(), "--at", "1,2"}, 1, "none.bmp: cannot open"},
    };
    for (const Case& c : cases) {
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.status, c.status) << c.args.back();
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
}

// A region one pixel high has no enclosed edge to walk. The call still succeeds, and the reason
// goes to err.
TEST_F(WandCliTest, ThinRegionGivesNoPointsAndSaysWhy) {
    const std::string line = (dir_ / "line.bmp").string();
    testing::WriteFileText(line, testing::TextPicture({"....", "####", "...."}).Bmp());
    const CliResult result = RunCli({"wand", line, "--at", "2,1", "--density", "1"});
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.out.empty());
    EXPECT_NE(result.err.find("too thin"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace tessaly
