/*
 * Checks that the tessellator's fast path cuts polygons into exactly the triangles its general
 * GLU-based path gives, and that MonotoneTriangulator run alone takes the same polygons.
 * FastPathCheck feeds each polygon to a tessellator with the fast path, to one with it switched
 * off, and to the triangulator alone, then compares the three results. Fixed cases pin down which
 * shapes are taken or declined. RandomPolygons then supplies tens of thousands of seeded band
 * patches and small arbitrary polygons, and a least share of them must go through the fast path.
 */
#include "surface/monotone_triangulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "surface/tessellator.h"

namespace tessaly {
namespace {

// Runs polygons through the tessellator with and without its fast path and through the fast
// path alone, and checks that both tessellators agree to the triangle.
class FastPathCheck {
  public:
    // With its fast path off, glu_ always cuts the general way and serves as the reference.
    FastPathCheck() { glu_.UseFastPath(false); }

    // Returns whether the fast path took the polygon.
    bool Agrees(const std::vector<TessVertex>& polygon) {
        // Both outputs start with an unrelated triangle, so the comparison also catches a path
        // that clears or overwrites what the vector held; the returned counts cover only appended
        // triangles.
        std::vector<SurfaceTriangle> fast = {earlier_};
        std::vector<SurfaceTriangle> glu = {earlier_};
        const size_t fastCount = fast_.TessellatePolygon(polygon, fast);
        const size_t gluCount = glu_.TessellatePolygon(polygon, glu);
        EXPECT_EQ(fastCount, gluCount);
        EXPECT_EQ(fast, glu) << Describe(polygon);
        std::vector<SurfaceTriangle> alone;
        // Alone, the triangulator must add as many triangles as the fast path did when it takes
        // the polygon, and none when it declines.
        const bool taken = alone_.Triangulate(polygon, alone);
        EXPECT_EQ(alone.size(), taken ? fastCount : 0u);
        return taken;
    }

    static std::string Describe(const std::vector<TessVertex>& polygon) {
        std::string text;
        for (const TessVertex& v : polygon) {
            text +=
                testing::PrintToString(v.position) + " #" + std::to_string(v.vertexIndex) + "\n";
        }
        return text;
    }

  private:
    const SurfaceTriangle earlier_{{7, 8, 9}, kBottomCap, 1};
    Tessellator fast_;
    Tessellator glu_;
    MonotoneTriangulator alone_;
};

TessVertex Corner(double x, double y, int32_t index, double z = 0) {
    return {{x, y, z}, index, static_cast<uint8_t>(index % 3), 10 + index};
}

// Corners are numbered 0, 1, 2, ... in list order.
std::vector<TessVertex> Corners(const std::vector<std::array<double, 2>>& points) {
    std::vector<TessVertex> polygon;
    for (const auto& [x, y] : points) {
        polygon.push_back(Corner(x, y, static_cast<int32_t>(polygon.size())));
    }
    return polygon;
}

TEST(MonotoneTriangulatorTest, TakesBandPatchesAndLeavesDoubtfulPolygonsToGlu) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 2>> points;
        bool taken;
    };
    // Taken shapes are triangles and patches whose corners sit on two lines of constant y, one
    // chain per line. Declined ones include a needle, collinear or zero-height corners, crossing
    // chains, a chain doubling back and corners on a third level.
    const Case cases[] = {
        {"quadrilateral patch", {{0, 0}, {2, 0}, {2, 3}, {0.5, 3}}, true},
        {"the same clockwise", {{0.5, 3}, {2, 3}, {2, 0}, {0, 0}}, true},
        {"patch with B ahead of A", {{0, 0}, {1, 0}, {1, -2}, {-4, -2}}, true},
        {"A runs on, B stays", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}, true},
        {"B runs on, A steps once", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-2, 1}}, true},
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"repeated corners", {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}}, true},
        {"plain triangle", {{0, 0}, {5, 1}, {2, 4}}, true},
        {"needle triangle", {{0, 0}, {1e6, 1}, {2e6, 0.5}}, false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"flat patch (h = 0)", {{0, 0}, {1, 0}, {1, 0}, {0.5, 0}}, false},
        {"bow tie", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, false},
        {"chains crossing", {{0, 0}, {3, 0}, {3, 1}, {4, 1}}, false},
        {"A chain folding back", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, false},
        {"three levels", {{0, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}}, false},
        {"two corners", {{0, 0}, {1, 1}}, false},
    };
    FastPathCheck check;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(check.Agrees(Corners(c.points)), c.taken);
    }
    // Corners off the plane z = const, or out of the sensible range, go to GLU too.
    auto tilted = Corners({{0, 0}, {2, 0}, {2, 3}, {0.5, 3}});
    tilted[2].position[2] = 1;
    EXPECT_FALSE(check.Agrees(tilted));
    auto huge = Corners({{0, 0}, {2, 0}, {2, 3}, {0.5, 3}});
    huge[1].position[0] = 1e120;
    EXPECT_FALSE(check.Agrees(huge));
}

// Random polygons shaped as the band lays its patches out (A from x = 0 rightward on y = 0, B
// from A's end leftward on y = h), with repeated corners, tiny and huge steps, both orientations
// and any first corner; and small arbitrary polygons, many of them on a coarse grid so that
// corners repeat and line up.
class RandomPolygons {
  public:
    explicit RandomPolygons(uint64_t seed) : random_(seed) {}

    // A runs from (0, 0) along y = 0, one corner stands at A's end on y = h, and B then runs back
    // toward smaller x and may pass x = 0. One patch in ten is long, with up to 40 steps per
    // chain.
    std::vector<TessVertex> Patch() {
        const bool long_ = Chance(0.1);
        const int aSteps = Int(1, long_ ? 40 : 3);
        const int bSteps = Int(0, long_ ? 40 : 3);
        // h is whole a quarter of the time, tiny one time in twenty and negative half the time,
        // which reverses the patch's orientation.
        double h = Chance(0.25) ? Int(1, 5) : Real(0.01, 20);
        if (Chance(0.05)) h = Real(1e-9, 1e-3);
        if (Chance(0.5)) h = -h;
        // z, when not zero, is the same for every corner, so the patch stays on one plane z =
        // const.
        const double z = Chance(0.2) ? Real(-10, 10) : 0;
        std::vector<TessVertex> polygon;
        double length = 0;
        polygon.push_back(Corner(0, 0, 0, z));
        for (int i = 0; i < aSteps; ++i) {
            length += Step();
            polygon.push_back(Corner(length, 0, static_cast<int32_t>(polygon.size()), z));
        }
        polygon.push_back(Corner(length, h, static_cast<int32_t>(polygon.size()), z));
        for (int i = 0; i < bSteps; ++i) {
            length -= Step();
            polygon.push_back(Corner(length, h, static_cast<int32_t>(polygon.size()), z));
        }
        Shuffle(polygon);
        return polygon;
    }

    std::vector<TessVertex> PatchWithRepeats() {
        std::vector<TessVertex> polygon = Patch();
        for (int k = Int(1, 4); k > 0; --k) {
            // Each copy gets a fresh vertex index 101..104 and goes just before or after the
            // corner it copies, so equal positions stay next to each other around the cycle.
            const size_t at = static_cast<size_t>(Int(0, static_cast<int>(polygon.size()) - 1));
            TessVertex copy = polygon[at];
            copy.vertexIndex = 100 + k;
            polygon.insert(polygon.begin() + static_cast<long>(at) + Int(0, 1), copy);
        }
        Shuffle(polygon);
        return polygon;
    }

    std::vector<TessVertex> Arbitrary() {
        const int n = Int(3, 6);
        const int grid = Int(0, 2);
        std::vector<TessVertex> polygon;
        for (int i = 0; i < n; ++i) {
            // Grid 0 puts corners on a 4 x 4 integer grid, where they often repeat and line up;
            // grid 1 on a wider integer grid; grid 2 anywhere in a real square.
            double x = grid == 0 ? Int(0, 3) : grid == 1 ? Int(-50, 50) : Real(-10, 10);
            double y = grid == 0 ? Int(0, 3) : grid == 1 ? Int(-50, 50) : Real(-10, 10);
            // One corner in ten copies an earlier corner's position, not necessarily a
            // neighbour's.
            if (i > 0 && Chance(0.1)) {
                const TessVertex& other = polygon[static_cast<size_t>(Int(0, i - 1))];
                x = other.position[0];
                y = other.position[1];
            }
            polygon.push_back(Corner(x, y, i));
        }
        return polygon;
    }

  private:
    // Steps are zero one time in ten, whole from 1 to 3 three times in ten, below 1e-6 one time in
    // ten, and otherwise between 0.01 and 10.
    double Step() {
        const int kind = Int(0, 9);
        if (kind == 0) return 0;  // a repeated point of the outline
        if (kind < 4) return Int(1, 3);
        if (kind == 4) return Real(0, 1e-6);
        return Real(0.01, 10);
    }
    // Reversing flips orientation and rotating picks any first corner, so A need not open the
    // list.
    void Shuffle(std::vector<TessVertex>& polygon) {
        if (Chance(0.25)) std::reverse(polygon.begin(), polygon.end());
        if (Chance(0.25)) {
            std::rotate(polygon.begin(),
                        polygon.begin() + Int(0, static_cast<int>(polygon.size()) - 1),
                        polygon.end());
        }
    }
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double Real(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }

    std::mt19937_64 random_;
};

TEST(MonotoneTriangulatorTest, RandomPolygonsComeOutAsGluCutsThem) {
    struct Family {
        const char* what;
        std::vector<TessVertex> (RandomPolygons::*make)();
        double leastTaken;  // share the fast path must take, so that the comparison means much
    };
    const Family families[] = {
        {"patches", &RandomPolygons::Patch, 0.9},
        {"patches with repeated corners", &RandomPolygons::PatchWithRepeats, 0.9},
        {"arbitrary small polygons", &RandomPolygons::Arbitrary, 0.15},
    };
    constexpr int kPolygons = 20000;
    RandomPolygons random(7);
    FastPathCheck check;
    for (const Family& family : families) {
        SCOPED_TRACE(family.what);
        int taken = 0;
        // The fixed seed gives the same polygons on every run; stopping at the first failure keeps
        // one fault from being reported thousands of times.
        for (int i = 0; i < kPolygons && !HasFailure(); ++i) {
            if (check.Agrees((random.*family.make)())) ++taken;
        }
        EXPECT_GE(taken, family.leastTaken * kPolygons);
    }
}

}  // namespace
}  // namespace tessaly
