/*
 * Checks the automatic contour tool on small pictures drawn as text rows. GrowRegion collects the
 * pixels joined to a seed through any of eight neighbours whose colour lies strictly closer to the
 * seed's colour than a threshold. WalkBorder traces the outer border of that region clockwise from
 * its first horizontal pair and reports how the walk ended, ThinBorder keeps every nth border
 * pixel, and FindAutoContour chains these steps from a loaded BMP and a seed. A plain queue fill
 * serves as the reference for the scanline fill on random pictures.
 */
#include "digitize/auto_contour.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <set>
#include <utility>

#include "digitize/picture_fixtures.h"
#include "digitize/text_picture.h"

namespace tessaly {

// Lets googletest print PixelPoint as (x, y) in failure messages. It is found by
// argument-dependent lookup, so it lives in the type's namespace.
void PrintTo(const PixelPoint& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}

namespace {

using testing::DiscRows;
using testing::kInk;
using testing::TempFolder;
using testing::TextPicture;
using Points = std::vector<PixelPoint>;
using Outcome = BorderWalk::Outcome;

// Equals WandThreshold(kWandSensitivity), the tool's default threshold.
constexpr int kThreshold = 30;

// Writes the picture as a BMP file and loads it back. A load failure is recorded without stopping
// the test, and the image is returned either way.
CSliceImage LoadedImage(const TextPicture& picture, const TempFolder& folder) {
    CSliceImage image;
    if (!image.LoadBmp(folder.Write("slice.bmp", picture.Bmp()))) {
        ADD_FAILURE() << image.LastError();
    }
    return image;
}

// The first '#' in raster order.
PixelPoint FirstInk(const std::vector<std::string>& rows) {
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        const size_t x = rows[y].find('#');
        if (x != std::string::npos) return {static_cast<int>(x), y};
    }
    // No '#' anywhere gives {-1, -1}.
    return {-1, -1};
}

RegionMask InkRegion(const std::vector<std::string>& rows) {
    // Seeding at the first ink pixel makes the region the ink blob that contains it.
    return GrowRegion(TextPicture(rows).View(), FirstInk(rows), kThreshold);
}

// The region as a queue over all eight neighbours finds it, pixel by pixel, every pixel compared
// with the seed's colour: the reference the scanline fill must match exactly.
std::set<std::pair<int, int>> QueueRegion(const BgrPictureView& picture, PixelPoint seed,
                                          int threshold) {
    auto colour = [&](int x, int y) {
        // BMP rows are stored bottom-up with bytes in blue, green, red order, so row y is at
        // height - 1 - y and red is p[2].
        const uint8_t* p = picture.bits + picture.stride * (picture.height - 1 - y) + 3 * x;
        return RgbPixel{p[2], p[1], p[0]};
    };
    const RgbPixel s = colour(seed.x, seed.y);
    // Marks each pixel once it is queued, so it is examined at most once even when several
    // neighbours reach it.
    std::vector<uint8_t> mask(static_cast<size_t>(picture.width) * picture.height, 0);
    std::deque<PixelPoint> queue{seed};
    mask[seed.y * picture.width + seed.x] = 1;
    std::set<std::pair<int, int>> region;
    while (!queue.empty()) {
        const PixelPoint p = queue.front();
        queue.pop_front();
        const RgbPixel c = colour(p.x, p.y);
        const double d = std::sqrt(std::pow(c.blue - s.blue, 2) + std::pow(c.green - s.green, 2) +
                                   std::pow(c.red - s.red, 2));
        // A distance equal to the threshold is rejected. Rejected pixels stay marked, but their
        // neighbours are not queued from them.
        if (!(d < threshold)) continue;
        region.insert({p.x, p.y});
        for (int i = p.x - 1; i <= p.x + 1; ++i) {
            for (int j = p.y - 1; j <= p.y + 1; ++j) {
                if (i < 0 || j < 0 || i >= picture.width || j >= picture.height) continue;
                if (mask[j * picture.width + i] != 0) continue;
                mask[j * picture.width + i] = 1;
                queue.push_back({i, j});
            }
        }
    }
    return region;
}

// Gathers the mask into a set so it can be compared with the reference and with the border.
std::set<std::pair<int, int>> MaskPixels(const RegionMask& region) {
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < region.Height(); ++y) {
        for (int x = 0; x < region.Width(); ++x) {
            if (region.Contains(x, y)) pixels.insert({x, y});
        }
    }
    return pixels;
}

// A walk's path must be made of region pixels, each one step (of eight) from the one before.
void ExpectConnectedPathInRegion(const BorderWalk& walk, const RegionMask& region) {
    for (size_t k = 0; k < walk.path.size(); ++k) {
        const PixelPoint p = walk.path[k];
        EXPECT_TRUE(region.Contains(p.x, p.y)) << "point " << k;
        // Only a closed walk must step from its last point back to the first.
        if (walk.outcome != Outcome::kClosed && k + 1 == walk.path.size()) break;
        const PixelPoint q = walk.path[(k + 1) % walk.path.size()];
        EXPECT_LE(std::abs(p.x - q.x), 1) << "after point " << k;
        EXPECT_LE(std::abs(p.y - q.y), 1) << "after point " << k;
        EXPECT_FALSE(p == q) << "point " << k;
    }
}

TEST(AutoContourTest, UniformPictureIsWalkedClockwiseAlongItsFrame) {
    TempFolder folder;
    // A 4 by 3 picture of one colour, so every pixel joins the region.
    const CSliceImage image = LoadedImage(TextPicture(4, 3, {90, 120, 60}), folder);
    // Density 1 keeps every border pixel: the 10 of the 12 that are not (1,1) or (2,1), starting
    // at the top-left corner and running along the top first.
    const AutoContour every = FindAutoContour(image, {2, 1}, {.density = 1});
    EXPECT_TRUE(every.ReplacesSection());
    EXPECT_EQ(every.border, Outcome::kClosed);
    EXPECT_EQ(every.regionPixels, 12u);
    EXPECT_EQ(
        every.points,
        (Points{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}}));
    // With the default density only every 35th border pixel is kept: the first one.
    EXPECT_EQ(FindAutoContour(image, {3, 2}, {}).points, (Points{{0, 0}}));
}

TEST(AutoContourTest, TwoByTwoBlockGivesItsCornersClockwiseFromTheTopLeft) {
    TempFolder folder;
    const CSliceImage image = LoadedImage(TextPicture({
                                              "......",
                                              "......",
                                              "...##.",
                                              "...##.",
                                              "......",
                                          }),
                                          folder);
    // Seeded at the block's lower right pixel; the corners run clockwise with y pointing down.
    const AutoContour contour = FindAutoContour(image, {4, 3}, {.density = 1});
    EXPECT_EQ(contour.regionPixels, 4u);
    EXPECT_EQ(contour.points, (Points{{3, 2}, {4, 2}, {4, 3}, {3, 3}}));
}

TEST(AutoContourTest, DistanceToTheSeedColourMustStayStrictlyBelowTheThreshold) {
    const RgbPixel seed = {100, 100, 100};
    struct Case {
        RgbPixel neighbour;
        int sensitivity;
        bool accepted;
    };
    // Sensitivity 70, 69 and 100 give thresholds 30, 31 and 0. A neighbour at (18,24) is sqrt(324
    // + 576) = 30 away, so it fails at 30 and passes at 31.
    const Case cases[] = {
        {{130, 100, 100}, 70, false},   // distance exactly 30
        {{129, 100, 100}, 70, true},    //
        {{100, 100, 70}, 70, false},    //
        {{118, 124, 100}, 70, false},   // 18, 24: exactly 30 again
        {{117, 124, 100}, 70, true},    //
        {{118, 124, 100}, 69, true},    // threshold 31
        {{100, 100, 100}, 100, false},  // threshold 0 takes not even the seed
    };
    for (const Case& c : cases) {
        TextPicture picture({"s", "n"}, {{'s', seed}, {'n', c.neighbour}});
        const RegionMask region = GrowRegion(picture.View(), {0, 0}, WandThreshold(c.sensitivity));
        EXPECT_EQ(region.Contains(0, 1), c.accepted)
            << int{c.neighbour.red} << " " << int{c.neighbour.green} << " " << int{c.neighbour.blue}
            << " at sensitivity " << c.sensitivity;
        // At sensitivity 100 even the seed, at distance 0, is not below threshold 0.
        EXPECT_EQ(region.Contains(0, 0), c.sensitivity < 100);
    }
}

TEST(AutoContourTest, EveryPixelIsComparedWithTheSeedNotWithItsNeighbour) {
    // Steps of 10 are each small, but the fourth one lies 30 from the seed.
    TextPicture picture({"abcde"}, {{'a', {100, 100, 100}},
                                    {'b', {110, 100, 100}},
                                    {'c', {120, 100, 100}},
                                    {'d', {130, 100, 100}},
                                    {'e', {120, 100, 100}}});
    // Pixels a to d lie 0, 10, 20 and 30 from the seed, so d fails. e is only 20 away but can be
    // reached only through d.
    const RegionMask region = GrowRegion(picture.View(), {0, 0}, kThreshold);
    EXPECT_EQ(MaskPixels(region), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));
}

TEST(AutoContourTest, DiagonalLinksJoinTheRegionAndGapsDoNot) {
    // The two 2 by 2 blocks and (4,4) join through corners for 9 pixels; (6,5) is two columns from
    // (4,4) and stays out.
    const RegionMask region = InkRegion({
        "##.....",
        "##.....",
        "..##...",
        "..##...",
        "....#..",
        "......#",
    });
    EXPECT_EQ(region.Count(), 9u);
    EXPECT_TRUE(region.Contains(4, 4));
    EXPECT_FALSE(region.Contains(6, 5));
}

TEST(AutoContourTest, InnerHoleIsNotTraced) {
    const std::vector<std::string> filled = {".......", ".#####.", ".#####.", ".#####.",
                                             ".#####.", ".#####.", "......."};
    std::vector<std::string> holed = filled;
    // Removing the centre leaves 24 pixels. The 16 border pixels of the 5 by 5 square form the
    // same path with or without the hole.
    holed[3][3] = '.';
    const RegionMask holedRegion = InkRegion(holed);
    EXPECT_EQ(holedRegion.Count(), 24u);
    const BorderWalk walk = WalkBorder(holedRegion);
    EXPECT_EQ(walk.outcome, Outcome::kClosed);
    EXPECT_EQ(walk.path.size(), 16u);
    EXPECT_EQ(walk.path, WalkBorder(InkRegion(filled)).path);
}

TEST(AutoContourTest, RegionsTooThinToWalkRoundGiveNoPoints) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Outcome outcome;
    };
    // The kNoStart cases are exactly those without two horizontally adjacent pixels; one-row runs
    // do have a start but still end kBackedOut.
    const Case cases[] = {
        {"single pixel", {"...", ".#.", "..."}, Outcome::kNoStart},
        {"vertical line", {".#.", ".#.", ".#.", ".#."}, Outcome::kNoStart},
        {"diagonal line", {"#...", ".#..", "..#.", "...#"}, Outcome::kNoStart},
        {"horizontal run", {".....", ".###.", "....."}, Outcome::kBackedOut},
        {"run along the top edge", {"####", "....", "...."}, Outcome::kBackedOut},
    };
    for (const Case& c : cases) {
        const BorderWalk walk = WalkBorder(InkRegion(c.rows));
        EXPECT_EQ(walk.outcome, c.outcome) << c.name;
        EXPECT_TRUE(walk.path.empty()) << c.name;
    }
}

TEST(AutoContourTest, FilledDiscIsTracedThroughEachOfItsEdgePixelsOnce) {
    for (const double radius : {2.0, 5.5, 20.0}) {
        // An off-centre disc at three radii.
        const auto rows = DiscRows(50, 46, 24.7, 22.2, radius);
        const RegionMask region = InkRegion(rows);
        const BorderWalk walk = WalkBorder(region);
        ASSERT_EQ(walk.outcome, Outcome::kClosed) << radius;
        ExpectConnectedPathInRegion(walk, region);
        // The edge: disc pixels with a pixel outside the disc above, below or beside them.
        std::set<std::pair<int, int>> edge;
        for (const auto& [x, y] : MaskPixels(region)) {
            if (!region.Contains(x - 1, y) || !region.Contains(x + 1, y) ||
                !region.Contains(x, y - 1) || !region.Contains(x, y + 1)) {
                edge.insert({x, y});
            }
        }
        std::set<std::pair<int, int>> visited;
        long long doubledArea = 0;
        for (size_t k = 0; k < walk.path.size(); ++k) {
            const PixelPoint p = walk.path[k];
            const PixelPoint q = walk.path[(k + 1) % walk.path.size()];
            EXPECT_TRUE(visited.insert({p.x, p.y}).second) << radius << ": twice at " << k;
            // Shoelace sum over the closed path; with y pointing down, a positive total means
            // clockwise on screen.
            doubledArea += static_cast<long long>(p.x) * q.y - static_cast<long long>(q.x) * p.y;
        }
        // The walk must visit exactly these edge pixels, and the insert check above catches any
        // pixel visited twice.
        EXPECT_EQ(visited, edge) << radius;
        EXPECT_GT(doubledArea, 0) << radius << ": not clockwise on screen";
        // The path begins at the region's first horizontal pair.
        EXPECT_EQ(walk.path.front(), (*region.FirstHorizontalPair()));
    }
}

TEST(AutoContourTest, WalkEndsOnAwkwardShapes) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Outcome outcome;
    };
    const Case cases[] = {
        {"thick spiral",
         {"############", "############", "##........##", "##.######.##", "##.######.##",
          "##.##..##.##", "##.##..##.##", "##.##.###.##", "##.##......#", "##.#########",
          "##..........", "############"},
         Outcome::kClosed},
        {"thin spiral",
         {"#########", "........#", ".######.#", ".#....#.#", ".#.##.#.#", ".#..#.#.#", ".####.#.#",
          "......#.#", "########."},
         Outcome::kClosed},  // out along one side of the line and back along the other
        {"ring", {"###", "#.#", "###"}, Outcome::kClosed},
        {"comb", {"#########", "#.#.#.#.#", "#.#.#.#.#", "#.#.#.#.#"}, Outcome::kClosed},
        {"region on every picture edge", {"#####", "#...#", "##.##", "#####"}, Outcome::kClosed},
        {"picture corner", {"...", ".##", ".##"}, Outcome::kClosed},
        {"saw teeth", {"#.#.#.#", "#######", ".#.#.#."}, Outcome::kClosed},
        {"diagonal lattice", {"#.#.#.", ".#.#.#", "#.#.#.", "######"}, Outcome::kClosed},
        {"spur left of the start", {"...##", "#####", "...##"}, Outcome::kClosed},
    };
    for (const Case& c : cases) {
        const RegionMask region = InkRegion(c.rows);
        const BorderWalk walk = WalkBorder(region);
        EXPECT_EQ(walk.outcome, c.outcome) << c.name;
        // Every walk, closed or not, must stop below the step bound derived from the picture size.
        EXPECT_LT(walk.steps, BorderWalkStepLimit(region.Width(), region.Height())) << c.name;
        ExpectConnectedPathInRegion(walk, region);
        if (walk.outcome == Outcome::kClosed) {
            EXPECT_EQ(walk.path.front(), *region.FirstHorizontalPair()) << c.name;
        }
    }
}

TEST(AutoContourTest, WalkTakesTheFirstDirectionThatHolds) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Points path;
    };
    // At a one-pixel joint the region lies on both sides of the path. The walk goes out through
    // (2,2) and comes back through it, unlike the disc, whose edge pixels are each visited once.
    const Case cases[] = {
        {"a single-pixel joint is passed twice",
         {"##....", "##....", "..#...", "...##.", "...##."},
         {{0, 0},
          {1, 0},
          {1, 1},
          {2, 2},
          {3, 3},
          {4, 3},
          {4, 4},
          {3, 4},
          {3, 3},
          {2, 2},
          {1, 1},
          {0, 1}}},
        // Up-left is tried before right from the start, and here it leads round the left part
        // back to the start.
        {"up-left of the start comes first",
         {".#..", "#.##", ".#.."},
         {{2, 1}, {1, 0}, {0, 1}, {1, 2}}},
    };
    for (const Case& c : cases) {
        const BorderWalk walk = WalkBorder(InkRegion(c.rows));
        EXPECT_EQ(walk.outcome, Outcome::kClosed) << c.name;
        EXPECT_EQ(walk.path, c.path) << c.name;
    }
}

TEST(AutoContourTest, WalkCutOffByItsBoundEndsUnclosedWithoutPoints) {
    // A bound of 8 steps stops the walk before it closes around the block. The partial path is
    // dropped, and steps shows that the bound was used up.
    const RegionMask region = InkRegion({"####", "####", "####"});
    const BorderWalk cut = WalkBorder(region, 8);
    EXPECT_EQ(cut.outcome, Outcome::kUnclosed);
    EXPECT_TRUE(cut.path.empty());
    EXPECT_EQ(cut.steps, 8u);
    EXPECT_EQ(WalkBorder(region).outcome, Outcome::kClosed);
}

TEST(AutoContourTest, ScanlineFillMatchesThePixelQueueAndPaintsEachPixelOnce) {
    // A fixed seed keeps all 300 rounds reproducible.
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const int width = 1 + static_cast<int>(random() % 40);
        const int height = 1 + static_cast<int>(random() % 40);
        TextPicture picture(width, height, {});
        // Few colours, so that regions of every shape come out.
        const int levels = 2 + static_cast<int>(random() % 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Levels 0, 20, 40 and 60 move red by 20 and green by 10 per level, about 22.4
                // apart. Thresholds above 22 join adjacent levels, but none of the thresholds up
                // to 39 reach levels two apart, about 44.7.
                const auto level = static_cast<uint8_t>(random() % levels * 20);
                picture.Set(x, y, {level, static_cast<uint8_t>(100 + level / 2), 50});
            }
        }
        const PixelPoint seed{static_cast<int>(random() % width),
                              static_cast<int>(random() % height)};
        // Threshold 0 is included, where both fills give an empty region.
        const int threshold = static_cast<int>(random() % 40);
        std::vector<int> painted(static_cast<size_t>(width) * height, 0);
        // The callback receives each painted run [begin, end) on row y. Counting these proves that
        // every region pixel is painted exactly once and no other pixel is painted.
        const RegionMask region =
            GrowRegion(picture.View(), seed, threshold, [&](const PixelRun& run) {
                for (int x = run.begin; x < run.end; ++x) ++painted[run.y * width + x];
            });
        const auto expected = QueueRegion(picture.View(), seed, threshold);
        ASSERT_EQ(MaskPixels(region), expected) << "round " << round;
        EXPECT_EQ(region.Count(), expected.size());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(painted[y * width + x], region.Contains(x, y) ? 1 : 0)
                    << "round " << round << " at " << x << ", " << y;
            }
        }
    }
}

TEST(AutoContourTest, ClickOutsideThePictureOrWithoutPictureChangesNothing) {
    TempFolder folder;
    const CSliceImage image = LoadedImage(TextPicture(5, 4, kInk), folder);
    // Seeds one past the right edge, one past the bottom, and left of the picture.
    for (const PixelPoint seed : {PixelPoint{5, 0}, PixelPoint{0, 4}, PixelPoint{-1, 2}}) {
        const AutoContour contour = FindAutoContour(image, seed, {});
        EXPECT_FALSE(contour.seedInPicture);
        EXPECT_FALSE(contour.ReplacesSection());
        EXPECT_TRUE(contour.points.empty());
    }
    // A default image holds no picture.
    EXPECT_FALSE(FindAutoContour(CSliceImage(), {0, 0}, {}).ReplacesSection());
    // Inside the picture, even a region with no outline replaces the section.
    const AutoContour nothing = FindAutoContour(image, {4, 3}, {.sensitivity = 100});
    EXPECT_TRUE(nothing.ReplacesSection());
    EXPECT_EQ(nothing.regionPixels, 0u);
    EXPECT_TRUE(nothing.points.empty());
}

TEST(AutoContourTest, DensityKeepsEveryNthBorderPixelFromTheFirst) {
    const Points border = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    // Counting from index 0, every 3rd of 7 pixels keeps 0, 3 and 6; n = 7 keeps only the first,
    // and n = 0 keeps all.
    EXPECT_EQ(ThinBorder(border, 3), (Points{{0, 0}, {3, 0}, {6, 0}}));
    EXPECT_EQ(ThinBorder(border, 6), (Points{{0, 0}, {6, 0}}));
    EXPECT_EQ(ThinBorder(border, 7), (Points{{0, 0}}));
    EXPECT_EQ(ThinBorder(border, 0), border);
    EXPECT_TRUE(ThinBorder({}, 35).empty());
}

TEST(AutoContourTest, ViewCoordinatesFollowTheZoom) {
    // View to picture divides by the zoom and truncates, so 101 / 2 = 50.5 gives 50; picture to
    // view multiplies, so 51 x 0.5 = 25.5 gives 25.
    EXPECT_EQ(WandSeedFromView(101, 101, 2.0f), (PixelPoint{50, 50}));
    EXPECT_EQ(WandSeedFromView(7, 9, 0.5f), (PixelPoint{14, 18}));
    EXPECT_EQ(WandPointToView({51, 3}, 2.0f), (PixelPoint{102, 6}));
    EXPECT_EQ(WandPointToView({51, 3}, 0.5f), (PixelPoint{25, 1}));
    // The block side equals the zoom from 1 upward and stays 1 below it.
    const std::pair<float, int> blocks[] = {{0.125f, 1}, {0.5f, 1}, {1.0f, 1}, {2.0f, 2}, {8, 8}};
    for (const auto& [zoom, side] : blocks) EXPECT_EQ(WandPaintBlockSide(zoom), side) << zoom;
    // The default sensitivity gives 30, the threshold the ink helpers above use.
    EXPECT_EQ(WandThreshold(kWandSensitivity), 30);
}

}  // namespace
}  // namespace tessaly
