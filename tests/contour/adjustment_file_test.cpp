/*
 * Tests the adjustment file. It is a two-byte header followed by one record per slice, each record
 * an int32 slice number and nine float32 values of that slice's matrix. FormatAdjustments writes
 * records in slice order. ReadAdjustments merges what it reads into a map that may already hold
 * entries, and leaves the map untouched when it refuses the bytes. BuildSliceTransform turns a
 * rotation and a shift into such a matrix about the picture centre.
 */
#include "contour/adjustment_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/binary_writer.h"
#include "test_support.h"

namespace tessaly {
namespace {

using testing::AsBytes;

// The name "series.adj" is the one a refused read would report.
void ReadBytes(const std::string& bytes, AdjustmentMap& map) {
    const auto data = AsBytes(bytes);
    BinaryReader in(data, "series.adj");
    ReadAdjustments(in, map);
}

// An identity matrix (indices 0, 4 and 8 are 1) with the x shift in m[2].
std::string Record(int32_t slice, float shift) {
    BinaryWriter w;
    w.WriteInt32(slice);
    for (int i = 0; i < 9; ++i) w.WriteFloat32(i == 2 ? shift : (i % 4 == 0 ? 1.0f : 0.0f));
    return w.TakeBytes();
}

// An empty map is written as the header alone. Reading that header adds nothing and removes
// nothing already in the map.
TEST(AdjustmentFileTest, EmptyMapIsTwoBytesAndReadingItChangesNothing) {
    const std::string bytes = FormatAdjustments({});
    EXPECT_EQ(bytes, std::string("\x55\x00", 2));
    AdjustmentMap map;
    map[3].m[2] = 4;
    ReadBytes(bytes, map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[3].m[2], 4);
}

TEST(AdjustmentFileTest, RecordsInSliceOrderAndLaterRecordsWin) {
    AdjustmentMap map;
    map[9].m[2] = 9;
    map[2].m[2] = 2;
    EXPECT_EQ(FormatAdjustments(map), std::string("\x55\x00", 2) + Record(2, 2) + Record(9, 9));

    AdjustmentMap read;
    read[1].m[5] = 1;  // not mentioned by the file: stays
    // Two records for slice 5: the second one is the value kept.
    ReadBytes(std::string("\x55\x00", 2) + Record(5, 1) + Record(5, 2), read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[5].m[2], 2);
    EXPECT_EQ(read[1].m[5], 1);
}

TEST(AdjustmentFileTest, PartialRecordsAreRefusedAndChangeNothing) {
    AdjustmentMap map;
    map[1].m[2] = 1;
    const AdjustmentMap before = map;
    const std::string good = std::string("\x55\x00", 2) + Record(5, 3);
    // A lone header byte, a record one byte short, and one stray byte after a whole record must
    // all throw, and the map must compare equal to its earlier copy.
    for (const std::string& bytes :
         {std::string("\x55", 1), good.substr(0, good.size() - 1), good + "x"}) {
        EXPECT_THROW(ReadBytes(bytes, map), FileError);
        EXPECT_EQ(map, before);
    }
}

TEST(AdjustmentFileTest, SaveAndLoadRoundTrip) {
    testing::TempDir dir;
    AdjustmentMap map;
    // Negative slice numbers and full matrices must survive a save and load.
    map[-2].m = {0.5f, 1, 2, 3, 4, 5, 6, 7, 8};
    map[40].m[5] = -3.25f;
    SaveAdjustments(dir / "a.adj", map);
    AdjustmentMap back;
    LoadAdjustmentsFile(dir / "a.adj", back);
    EXPECT_EQ(back, map);
}

TEST(AdjustmentFileTest, SliceTransformShiftsAndTurnsAboutTheCentre) {
    // 640 x 480: g = 0.04, so a shift of (100, 50) units is (4, -2) pixels.
    const SliceAdjustment shift = BuildSliceTransform(0, 100, 50, 640, 480);
    int32_t x = 0;
    int32_t y = 0;
    shift.Apply(10, 10, x, y);
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 8);
    // A quarter turn keeps the centre and turns by minus the angle.
    const SliceAdjustment turn = BuildSliceTransform(std::numbers::pi / 2, 0, 0, 640, 480);
    EXPECT_NEAR(turn.m[2] + turn.m[0] * 320 + turn.m[1] * 240, 320, 1e-3);
    EXPECT_NEAR(turn.m[5] + turn.m[3] * 320 + turn.m[4] * 240, 240, 1e-3);
    EXPECT_NEAR(turn.m[1], 1, 1e-6);  // (x, y) -> (y, -x) about the centre
    EXPECT_NEAR(turn.m[3], -1, 1e-6);
}

}  // namespace
}  // namespace tessaly
