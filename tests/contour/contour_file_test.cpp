/*
 * Tests the binary contour readers and writers on files built field by field. The files are
 * version 77 .xdv, other .xdv versions, and older .qmv. ReadXdv and ReadQmv fill a QmvVector from
 * a BinaryReader. FormatXdv and SaveXdv write the listed objects back, and reading then writing a
 * version-77 file must give the same bytes. Every count read from a file is checked before it is
 * used, and a refusal throws FileError with the file's name and the reason.
 */
#include "contour/contour_file.h"

#include <gtest/gtest.h>

#include "base/binary_writer.h"
#include "base/errors.h"
#include "test_support.h"

namespace tessaly {
namespace {

using testing::AsBytes;

// A version-77 file laid out field by field, independently of the writer.
std::string HandMadeXdv(int16_t version = 77) {
    BinaryWriter w;
    w.WriteInt16(version);
    // Only version 77 carries the flag, the reserved value and the adjustment path, so a file of
    // any other version goes straight from the version number to the slice step.
    if (version == 77) {
        w.WriteInt16(1);
        w.WriteInt16(7);  // reserved
        w.WriteCString("series.adj");
    }
    w.WriteInt16(2);         // slice step
    w.WriteFloat32(0.5f);    // spacing
    w.WriteFloat32(640.0f);  // field width
    w.WriteFloat32(1.0f);    // pixel size
    // The series folder occupies a fixed 256-byte field; the strings that follow are
    // NUL-terminated.
    w.WriteFixedText("C:\\series", 256);
    w.WriteCString("C:\\series\\img3.bmp");
    w.WriteCString("img3.bmp");
    w.WriteCString("bmp");
    w.WriteCString("img");
    // The first image number; the int32 after it is zero here.
    w.WriteInt32(3);
    w.WriteInt32(0);
    w.WriteInt32(1);  // objects
    w.WriteFloat32(1.0f);
    w.WriteFloat32(0.5f);
    w.WriteFloat32(0.0f);
    w.WriteCString("liver");
    w.WriteInt32(2);  // slices
    for (int s = 0; s < 2; ++s) {
        // Each slice starts with an identity matrix and a section count of 20.
        for (int i = 0; i < 9; ++i) w.WriteFloat32(i % 4 == 0 ? 1.0f : 0.0f);
        w.WriteInt32(20);
        for (int i = 0; i < 20; ++i) {
            // Each section: an int32, a second int32 and an int16, all kept across a round trip,
            // then the end-flag byte. Only slice 1, section 0 gets end flag 1 and two points.
            w.WriteInt32(-1);
            w.WriteInt32(0);
            w.WriteInt16(0);
            w.WriteByte(s == 1 && i == 0 ? 1 : 0);
            const int points = s == 1 && i == 0 ? 2 : 0;
            w.WriteInt32(points);
            for (int p = 0; p < points; ++p) {
                w.WriteInt32(10 + p);
                w.WriteInt32(20 + p);
                w.WriteByte(static_cast<uint8_t>(p));
            }
        }
    }
    return w.TakeBytes();
}

// The name "test.xdv" is what error messages must contain.
QmvVector ReadXdvBytes(const std::string& bytes) {
    const auto data = AsBytes(bytes);
    BinaryReader in(data, "test.xdv");
    QmvVector set;
    ReadXdv(in, set);
    return set;
}

TEST(ContourFileTest, ReadsEveryFieldOfAVersion77File) {
    const QmvVector set = ReadXdvBytes(HandMadeXdv());
    EXPECT_EQ(set.fileVersion, 77);
    EXPECT_EQ(set.reserved, 7);
    EXPECT_EQ(set.adjustmentPath, "series.adj");
    EXPECT_EQ(set.sliceStep, 2);
    EXPECT_EQ(set.sliceSpacing, 0.5f);
    EXPECT_EQ(set.imageFieldWidth, 640.0f);
    EXPECT_EQ(set.seriesFolder, "C:\\series");
    EXPECT_EQ(set.imageBaseName, "img");
    EXPECT_EQ(set.firstImageNumber, 3);
    ASSERT_EQ(set.ObjectCount(), 1);
    const CContourObject& object = set.objects[0];
    EXPECT_EQ(object.name, "liver");
    EXPECT_EQ(object.colour, (std::array<float, 3>{1.0f, 0.5f, 0.0f}));
    ASSERT_EQ(object.SliceCount(), 2);
    const CContourSection& section = object.slices[1].sections[0];
    EXPECT_EQ(section.endFlag, 1);
    EXPECT_EQ(section.points, (std::vector<ContourPoint>{{10, 20, 0}, {11, 21, 1}}));
}

TEST(ContourFileTest, WritingWhatWasReadGivesTheSameBytes) {
    const std::string original = HandMadeXdv();
    const QmvVector set = ReadXdvBytes(original);
    // FormatXdv writes only the objects whose indices are listed, here the single object.
    EXPECT_EQ(testing::FirstDifference(FormatXdv(set, {0}), original), "");
}

TEST(ContourFileTest, OtherVersionsHaveNoAdjustmentPathAndAreStampedWhenSaved) {
    QmvVector set = ReadXdvBytes(HandMadeXdv(76));
    EXPECT_EQ(set.fileVersion, 76);
    EXPECT_EQ(set.adjustmentPathFlag, 0);
    EXPECT_EQ(set.adjustmentPath, "");
    ASSERT_EQ(set.ObjectCount(), 1);
    EXPECT_EQ(set.objects[0].name, "liver");

    testing::TempDir dir;
    // SaveXdv changes the set itself: it stamps version 77 and sets the path flag before writing.
    SaveXdv(dir / "liver.xdv", set, {0});
    EXPECT_EQ(set.fileVersion, 77);
    EXPECT_EQ(set.adjustmentPathFlag, 1);
    const QmvVector back = LoadXdvFile(dir / "liver.xdv");
    EXPECT_EQ(back.fileVersion, 77);
    EXPECT_EQ(back.objects[0].slices, set.objects[0].slices);
}

TEST(ContourFileTest, SeveralObjectsAndAnEmptyNameRoundTrip) {
    QmvVector set;
    set.objects.resize(3);
    set.objects[0].name = "";
    set.objects[1].SliceAt(4).sections[19].points = {{1, 2, 9}};
    // 2047 characters is the longest name the reader takes; the "long string" case below goes over
    // it.
    set.objects[2].name = std::string(2047, 'n');
    const QmvVector back = ReadXdvBytes(FormatXdv(set, {0, 1, 2}));
    ASSERT_EQ(back.ObjectCount(), 3);
    EXPECT_EQ(back.objects[0].name, "");
    EXPECT_EQ(back.objects[1].slices, set.objects[1].slices);
    EXPECT_EQ(back.objects[2].name, set.objects[2].name);
}

TEST(ContourFileTest, EveryTruncationIsRefused) {
    const std::string whole = HandMadeXdv();
    // Cutting the file anywhere short of its end must throw, never crash or return a partial set.
    for (size_t length = 0; length < whole.size(); ++length) {
        EXPECT_THROW(ReadXdvBytes(whole.substr(0, length)), FileError) << length;
    }
}

// Replaces the int32 at a byte offset.
std::string Patched(std::string bytes, size_t offset, int32_t value) {
    // Copies the four bytes of value in the host's byte order.
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

TEST(ContourFileTest, MalformedFilesAreRefusedWithTheReason) {
    const std::string good = HandMadeXdv();
    // The three colour floats (12 bytes) lie between the object count and the name, so the count
    // starts 16 bytes before "liver".
    const size_t objectCountAt = good.find("liver") - 12 - 4;
    // "liver" and its NUL take 6 bytes, so the slice count follows right after.
    const size_t sliceCountAt = good.find("liver") + 6;
    const size_t sectionCountAt = sliceCountAt + 4 + 36;
    // Past the section count (4 bytes) and the first section's two int32, int16 and flag byte (11
    // bytes) is that section's point count.
    const size_t pointCountAt = sectionCountAt + 4 + 11;
    struct Case {
        std::string name;
        std::string bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"negative objects", Patched(good, objectCountAt, -1), "negative object count"},
        {"impossible objects", Patched(good, objectCountAt, 100000000), "bytes left"},
        {"negative slices", Patched(good, sliceCountAt, -5), "negative slice count"},
        {"impossible slices", Patched(good, sliceCountAt, 2000000), "more than"},
        {"21 sections", Patched(good, sectionCountAt, 21), "at most 20"},
        {"negative sections", Patched(good, sectionCountAt, -1), "at most 20"},
        {"impossible points", Patched(good, pointCountAt, 1 << 30), "bytes left"},
        {"negative points", Patched(good, pointCountAt, -3), "negative point count"},
        {"long string", std::string("\x4d\x00\x01\x00\x00\x00", 6) + std::string(3000, 'a'),
         "longer than 2047"},
    };
    for (const Case& c : cases) {
        try {
            ReadXdvBytes(c.bytes);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const FileError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find("test.xdv"), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
        }
    }
}

TEST(ContourFileTest, UnterminatedSeriesFolderIsRefused) {
    std::string bytes = HandMadeXdv();
    const size_t folderAt = bytes.find("C:\\series");
    // Overwrites all 256 bytes of the folder field, so the field has no NUL and the reader must
    // refuse it.
    std::fill(bytes.begin() + static_cast<long>(folderAt),
              bytes.begin() + static_cast<long>(folderAt) + 256, 'x');
    EXPECT_THROW(ReadXdvBytes(bytes), FileError);
}

// An older ".qmv" file, field by field.
std::string HandMadeQmv(const std::string& imageName, int16_t step, int16_t colour, int16_t slices,
                        int16_t pointCount) {
    // An older .qmv file is laid out like this: version 42, a 256-byte image name whose first byte
    // is its length, the step, a colour code, three floats and a slice-record count. Each slice
    // record is an 8-byte depth text and 20 sections, and each section is a flag byte and an int16
    // point count followed by its points.
    BinaryWriter w;
    w.WriteInt16(42);
    uint8_t name[256] = {};
    name[0] = static_cast<uint8_t>(imageName.size());
    std::memcpy(name + 1, imageName.data(), imageName.size());
    w.WriteBytes(name, sizeof name);
    w.WriteInt16(step);
    w.WriteInt16(colour);
    w.WriteFloat32(3.0f);
    w.WriteFloat32(100.0f);
    w.WriteFloat32(0.25f);
    w.WriteInt16(slices);
    for (int s = 0; s < slices; ++s) {
        w.WriteBytes("DEPTHxyz", 8);
        for (int i = 0; i < 20; ++i) {
            w.WriteByte(i == 0 ? 2 : 0);
            w.WriteInt16(i == 0 ? pointCount : 0);
            for (int p = 0; i == 0 && p < pointCount; ++p) {
                // x depends on the slice record and y on the point's index, so the tests can tell
                // where each point came from.
                w.WriteInt32(1000 * (s + 1));
                w.WriteInt32(2000 + p);
                w.WriteByte(5);
                w.WriteByte(0xEE);  // spare
            }
        }
    }
    // Bytes after the last record do not stop the read.
    w.WriteBytes("trailing", 8);
    return w.TakeBytes();
}

QmvVector ReadQmvBytes(const std::string& bytes) {
    const auto data = AsBytes(bytes);
    BinaryReader in(data, "old.qmv");
    QmvVector set;
    ReadQmv(in, set);
    return set;
}

TEST(ContourFileTest, OlderFilePlacesSlicesByImageNumber) {
    // Record i is placed at slice 7 + 3 x i, the picture number taken from "cut07" plus the step.
    // The two records therefore fill slices 7 and 10 of 13, and slice 8 stays empty.
    const QmvVector set = ReadQmvBytes(HandMadeQmv("D:\\cut07.BMP", 3, 0x420, 2, 2));
    EXPECT_EQ(set.fileVersion, 42);
    EXPECT_EQ(set.imageFileName, "D:\\cut07.BMP");
    EXPECT_EQ(set.seriesText, "D:\\cut07.BMP");
    EXPECT_EQ(set.imageExtension, "bmp");
    // The extension is lower-cased, and the base name keeps the folder part.
    EXPECT_EQ(set.imageBaseName, "D:\\cut");
    EXPECT_EQ(set.firstImageNumber, 7);
    EXPECT_EQ(set.sliceNumberOffset, 0);
    EXPECT_EQ(set.sliceStep, 3);
    EXPECT_EQ(set.pixelSize, 0.25f);
    ASSERT_EQ(set.ObjectCount(), 1);
    const CContourObject& object = set.objects[0];
    EXPECT_EQ(object.colour, (std::array<float, 3>{1, 1, 0}));
    EXPECT_EQ(object.colourFlags, 0x010100);
    ASSERT_EQ(object.SliceCount(), 3 * 2 + 7);
    EXPECT_TRUE(object.slices[8].Empty());
    const CContourSection& second = object.slices[10].sections[0];
    EXPECT_EQ(second.endFlag, 2);
    // Coordinates are kept as stored: the second record's x of 1000 x 2 comes back as 2000, with
    // no image-size scaling.
    EXPECT_EQ(second.points, (std::vector<ContourPoint>{{2000, 2000, 5}, {2000, 2001, 5}}));
    EXPECT_EQ(std::string(object.slices[7].depth.begin(), object.slices[7].depth.end()),
              "DEPTHxyz");
}

TEST(ContourFileTest, OlderFileEdgeCases) {
    // No trailing digits: the series starts at slice 0.
    const QmvVector plain = ReadQmvBytes(HandMadeQmv("scan.jpg", 1, 1, 1, 1));
    EXPECT_EQ(plain.firstImageNumber, 0);
    EXPECT_EQ(plain.imageBaseName, "scan");
    EXPECT_EQ(plain.objects[0].colour, (std::array<float, 3>{0, 0, 1}));
    EXPECT_EQ(plain.objects[0].slices[0].sections[0].points.size(), 1u);
    // A negative stored point count is an empty section.
    const QmvVector negative = ReadQmvBytes(HandMadeQmv("scan.jpg", 1, 77, 1, -4));
    EXPECT_TRUE(negative.objects[0].slices[0].sections[0].Empty());
    EXPECT_EQ(negative.objects[0].colour, (std::array<float, 3>{1, 1, 1}));
}

TEST(ContourFileTest, OlderFileMalformed) {
    const std::string good = HandMadeQmv("scan5.bmp", 1, 1, 2, 3);
    // A length of 280 cuts into the first slice's depth text, which starts after the 276-byte
    // header. Taking 20 bytes off the end cuts into the last slice record.
    for (size_t length : {size_t{0}, size_t{100}, size_t{280}, good.size() - 20}) {
        EXPECT_THROW(ReadQmvBytes(good.substr(0, length)), FileError) << length;
    }
    EXPECT_THROW(ReadQmvBytes(HandMadeQmv("scan5.bmp", 0, 1, 2, 3)), FileError);  // step 0
    // Picture number 999999 with step 30000 would need far more slices than the reader allows.
    EXPECT_THROW(ReadQmvBytes(HandMadeQmv("scan999999.bmp", 30000, 1, 2, 0)), FileError);
    // A picture number alone would size the slice records: refused before anything is made.
    EXPECT_THROW(ReadQmvBytes(HandMadeQmv("scan999999.bmp", 1, 1, 0, 0)), FileError);
}

}  // namespace
}  // namespace tessaly
