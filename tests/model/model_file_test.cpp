/*
 * Checks that a surface model survives being written to and read back from its binary file. The
 * tests cover round trips, the byte offsets of written fields, older versions and format levels,
 * and refusal of damaged input. FillTwoObjects builds a fixture whose settings all differ from
 * their defaults, SavedTwoObjects writes it with SaveAll, and LoadBytes reads bytes back through a
 * BinaryReader. Most tests patch bytes between writing and reading, at offsets built from
 * kHeaderSize and kRecordSize. Unknown versions go to the message sink and throw QMBadFileType,
 * while other damage throws FileError and must leave the target model untouched.
 */
#include "model/model_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <span>

#include <unistd.h>

#include "base/binary_reader.h"
#include "base/binary_writer.h"
#include "base/message_sink.h"
#include "model/surface_model.h"

namespace tessaly {
namespace {

// Header offsets at the current version: int16 version at 0, int16 kept value at 2, int16 format
// level at 4, four 4-byte values at 6 to 21 and the int32 object count at 22, so 2 + 2 + 2 + 16 +
// 4 = 26 bytes.
constexpr size_t kHeaderSize = 26;  // version 78: version, kept value, level, 4 values, count
// Size of one object record at format level 2; level 0 records are one byte shorter because they
// lack the leading needsRebuild byte.
constexpr size_t kRecordSize = 2642;

// Views the string's bytes without copying, so the string must outlive every reader built on the
// span.
std::span<const std::byte> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()};
}

// Reads a T at a byte offset through memcpy, so odd offsets such as 259 work; the value is taken
// in host byte order, and the offset is not range-checked.
template <typename T>
T At(const std::string& bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// Overwrites sizeof(T) bytes in place; the caller must keep offset + sizeof(T) within the string,
// because nothing here checks it.
template <typename T>
void Put(std::string& bytes, size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// Two objects with every stored setting away from its default. The first has a cap lying in the
// section y = 0, a side triangle and a marker triangle.
void FillTwoObjects(SurfaceModel& model) {
    model.Resize(2);
    SurfaceObject& a = model.ObjectAt(0);
    a.SetName("left lung");
    a.colour = {0.25f, 0.5f, 0.75f};
    a.SetTexturePath("/data/skin.bmp");
    a.SetTextureFileText("skin.bmp");
    a.SetXRepeats(2);
    a.SetYRepeats(3);
    a.propertiesDialogOpen = 1;
    a.texturingEnabled = 0;
    a.SetShininess(64);
    a.SetOpacity(40);
    a.carriedValue = 0xDEADBEEF;
    a.visible = 0;
    a.lighting = 0;
    a.wireframe = 1;
    a.carriedByte = 0x5A;
    a.needsRebuild = 1;
    // Vertex 4 belongs to no triangle, yet it still counts in the bounds, which is why the stored
    // xmax is 9.
    a.mesh.vertices = {{0, 0, 0}, {4, 0, 0}, {0, 0, 4}, {2, 5, 2}, {9, 9, 9}};
    // Triangle 0 lies flat at y = 0, so it reloads as kBottomCap whatever kind it had. The codes 7
    // are not written and read back as kFileTriangleCode, while kMarkerCode returns through the
    // marker list.
    a.mesh.triangles = {{{0, 1, 2}, kTopCap, 7},
                        {{0, 1, 3}, kSideTriangle, 7},
                        {{1, 2, 3}, kSideTriangle, kMarkerCode}};
    a.ComputeNormals();
    a.ComputeBounds();

    SurfaceObject& b = model.ObjectAt(1);
    b.SetName("heart");
    b.SetColor(255, 0, 0);
    b.mesh.vertices = {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}};
    b.mesh.triangles = {{{0, 1, 2}, kSideTriangle, 3}};
    b.ComputeNormals();
    b.ComputeBounds();
}

// Writes at the default format level 2, the layout that all the offset arithmetic in this file
// assumes.
std::string SavedTwoObjects() {
    SurfaceModel model;
    FillTwoObjects(model);
    BinaryWriter out;
    model.SaveAll(out);
    return out.TakeBytes();
}

// The name given to the reader is the one that FileError messages quote.
SurfaceModel LoadBytes(const std::string& bytes, RecordingMessages& messages) {
    SurfaceModel model;
    BinaryReader in(AsBytes(bytes), "test.xdf");
    model.Load(in, messages);
    return model;
}

TEST(ModelFileTest, SavedObjectsComeBackWithTheirSettingsAndMesh) {
    SurfaceModel original;
    FillTwoObjects(original);
    RecordingMessages messages;
    const SurfaceModel loaded = LoadBytes(SavedTwoObjects(), messages);
    // A clean file produces no messages at all.
    EXPECT_TRUE(messages.told.empty());
    ASSERT_EQ(loaded.ObjectCount(), 2);
    EXPECT_EQ(loaded.formatLevel, 2);
    for (int i = 0; i < 2; ++i) {
        const SurfaceObject& was = original.ObjectAt(i);
        const SurfaceObject& is = loaded.ObjectAt(i);
        EXPECT_EQ(is.Name(), was.Name());
        // Every loaded object points back at the model that owns it and is numbered by its
        // position.
        EXPECT_EQ(is.Model(), &loaded);
        EXPECT_EQ(is.objectNumber, i);
        EXPECT_EQ(is.colour, was.colour);
        EXPECT_EQ(is.TexturePath(), was.TexturePath());
        EXPECT_EQ(is.TextureFileText(), was.TextureFileText());
        EXPECT_EQ(is.XRepeats(), was.XRepeats());
        EXPECT_EQ(is.YRepeats(), was.YRepeats());
        EXPECT_EQ(is.propertiesDialogOpen, was.propertiesDialogOpen);
        EXPECT_EQ(is.texturingEnabled, was.texturingEnabled);
        EXPECT_EQ(is.Shininess(), was.Shininess());
        EXPECT_EQ(is.Opacity(), was.Opacity());
        EXPECT_EQ(is.carriedValue, was.carriedValue);
        EXPECT_EQ(is.visible, was.visible);
        EXPECT_EQ(is.lighting, was.lighting);
        EXPECT_EQ(is.wireframe, was.wireframe);
        EXPECT_EQ(is.carriedByte, was.carriedByte);
        EXPECT_EQ(is.needsRebuild, was.needsRebuild);
        EXPECT_EQ(is.mesh.bounds, was.mesh.bounds);
        EXPECT_EQ(is.mesh.vertices, was.mesh.vertices);
        EXPECT_EQ(is.mesh.normals, was.mesh.normals);
        ASSERT_EQ(is.mesh.triangles.size(), was.mesh.triangles.size());
        for (size_t t = 0; t < is.mesh.triangles.size(); ++t) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(is.mesh.triangles[t].v[c], was.mesh.triangles[t].v[c]);
            }
        }
    }
    // Kind and code are not stored: flat-in-y triangles come back as kind 1, the rest as 0, all
    // with code 4 except the marker.
    const auto& triangles = loaded.ObjectAt(0).mesh.triangles;
    EXPECT_EQ(triangles[0].kind, kBottomCap);
    EXPECT_EQ(triangles[1].kind, kSideTriangle);
    EXPECT_EQ(triangles[0].code, kFileTriangleCode);
    EXPECT_EQ(triangles[1].code, kFileTriangleCode);
    EXPECT_EQ(triangles[2].code, kMarkerCode);
    // The marker list is rebuilt from the triangles that carry kMarkerCode, here only index 2.
    EXPECT_EQ(loaded.ObjectAt(0).mesh.markerTriangles, std::vector<int32_t>{2});
    EXPECT_EQ(loaded.ObjectAt(1).mesh.triangles[0].code, kFileTriangleCode);
}

TEST(ModelFileTest, WrittenFieldsSitAtTheirOffsets) {
    const std::string bytes = SavedTwoObjects();
    // Header checks: version 78, format level 2 at offset 4, header value 1 at 6 + 4 = 10, and the
    // object count at 22.
    EXPECT_EQ(At<int16_t>(bytes, 0), 78);
    EXPECT_EQ(At<int16_t>(bytes, 4), 2);
    EXPECT_EQ(At<float>(bytes, 10), 5.934118f);
    EXPECT_EQ(At<int32_t>(bytes, 22), 2);
    // The record of object 0 starts right after the 26-byte header, and the offsets below are
    // relative to it.
    const size_t r = kHeaderSize;
    EXPECT_EQ(At<uint8_t>(bytes, r), 1);       // needsRebuild
    EXPECT_EQ(At<int16_t>(bytes, r + 1), 0);   // object number
    // The length byte is 10 for the nine characters of "left lung", one more than the text. The
    // 256-byte name field runs from r + 3 to r + 258, so the colour starts at r + 259.
    EXPECT_EQ(At<uint8_t>(bytes, r + 3), 10);  // name length byte
    EXPECT_EQ(bytes.substr(r + 4, 10), std::string("left lung\0", 10));
    EXPECT_EQ(At<float>(bytes, r + 259), 0.25f);
    EXPECT_EQ(bytes.substr(r + 271, 256), std::string(256, '\0'));  // reserved name
    // The texture path field spans r + 527 to r + 1550 (1024 bytes), so the two repeat doubles
    // follow at r + 1551 and r + 1559.
    EXPECT_EQ(bytes.substr(r + 527, 15), std::string("/data/skin.bmp\0", 15));
    EXPECT_EQ(At<double>(bytes, r + 1551), 2.0);
    EXPECT_EQ(At<double>(bytes, r + 1559), 3.0);
    EXPECT_EQ(At<uint8_t>(bytes, r + 1567), 1);  // dialog open
    // texturingEnabled was set to 0 and takes four bytes.
    EXPECT_EQ(At<uint32_t>(bytes, r + 1568), 0u);
    EXPECT_EQ(bytes.substr(r + 1572, 9), std::string("skin.bmp\0", 9));
    // The second text field ends at r + 2595; shininess and opacity are int16 values right after
    // it.
    EXPECT_EQ(At<int16_t>(bytes, r + 2596), 64);
    EXPECT_EQ(At<int16_t>(bytes, r + 2598), 40);
    EXPECT_EQ(At<uint32_t>(bytes, r + 2600), 0xDEADBEEFu);
    EXPECT_EQ(At<int32_t>(bytes, r + 2612), 1);   // wireframe
    // xmax is 9 because the unused vertex {9, 9, 9} is included in the bounds.
    EXPECT_EQ(At<float>(bytes, r + 2621), 9.0f);  // xmax
    // carriedByte is the last byte of the record at r + 2641, one before kRecordSize.
    EXPECT_EQ(At<uint8_t>(bytes, r + 2641), 0x5A);
    // The geometry of object 0 follows its record: an int32 vertex count, then 12 bytes per
    // vertex.
    const size_t g = r + kRecordSize;
    EXPECT_EQ(At<int32_t>(bytes, g), 5);
    // Vertex 3 is {2, 5, 2}: skip the count (4), three vertices (36) and its x (4) to reach its y.
    EXPECT_EQ(At<float>(bytes, g + 4 + 12 * 3 + 4), 5.0f);  // y of vertex 3
    // The triangle count sits after the five vertices; each triangle takes 12 bytes, three int32
    // indices.
    const size_t t = g + 4 + 5 * 12;
    EXPECT_EQ(At<int32_t>(bytes, t), 3);
    // Triangle 1 is {0, 1, 3}: skip the count, triangle 0 and two indices to reach v2.
    EXPECT_EQ(At<int32_t>(bytes, t + 4 + 12 + 8), 3);  // v2 of triangle 1
    // After the triangles come an int32 count and five 12-byte entries, one per vertex, then the
    // marker list: count 1 and index 2.
    const size_t m = t + 4 + 3 * 12 + 4 + 5 * 12;
    EXPECT_EQ(At<int32_t>(bytes, m), 1);
    EXPECT_EQ(At<int32_t>(bytes, m + 4), 2);
}

TEST(ModelFileTest, RecordSizeFollowsTheFormatLevel) {
    // Level 0 drops the needsRebuild byte; levels 1 and 2 share the 2642-byte size used as
    // kRecordSize.
    for (int16_t level : {0, 1, 2}) {
        SurfaceModel model;
        model.Resize(1);
        model.formatLevel = level;
        BinaryWriter out;
        model.ObjectAt(0).WriteRecord(out);
        EXPECT_EQ(out.Bytes().size(), ObjectRecordSize(level)) << level;
    }
    EXPECT_EQ(ObjectRecordSize(0), 2641u);
    EXPECT_EQ(ObjectRecordSize(1), 2642u);
}

TEST(ModelFileTest, ReadAndWrittenAgainIsTheSameFile) {
    std::string bytes = SavedTwoObjects();
    // Fields the writer would set differently are patched in, to show that the loader keeps them
    // as read rather than recomputing them.
    Put<uint8_t>(bytes, kHeaderSize + 3, 0x33);  // a length byte no writer of ours would choose
    Put<int16_t>(bytes, 2, 1234);                // the kept value
    // Header values are held as raw 32-bit patterns, so even the exact bits of a NaN come back
    // unchanged.
    Put<uint32_t>(bytes, 18, 0x7FC00001u);       // a NaN among the header values
    RecordingMessages messages;
    SurfaceModel model = LoadBytes(bytes, messages);
    BinaryWriter out;
    model.SaveAll(out);
    EXPECT_TRUE(out.Bytes() == bytes);
}

TEST(ModelFileTest, WriterStoresTheTrianglesMarkedAsMarkers) {
    SurfaceModel model;
    FillTwoObjects(model);
    // A list left over from before the triangles were reordered: the codes decide.
    model.ObjectAt(0).mesh.markerTriangles = {0};
    BinaryWriter out;
    model.SaveAll(out);
    RecordingMessages messages;
    const SurfaceModel loaded = LoadBytes(out.Bytes(), messages);
    const auto& triangles = loaded.ObjectAt(0).mesh.triangles;
    // Triangle 0, named in the stale markerTriangles, is not a marker after reload; triangle 2,
    // whose code is kMarkerCode, is.
    EXPECT_EQ(triangles[0].code, kFileTriangleCode);
    EXPECT_EQ(triangles[2].code, kMarkerCode);
}

TEST(ModelFileTest, MarkerIndicesOutsideTheTrianglesAreIgnored) {
    std::string bytes = SavedTwoObjects();
    // Offset of object 0's marker list, found by skipping the header, the record, the vertices,
    // the triangles and the per-vertex block; m + 4 is its one index, 2.
    const size_t m = kHeaderSize + kRecordSize + 4 + 5 * 12 + 4 + 3 * 12 + 4 + 5 * 12;
    Put<int32_t>(bytes, m + 4, 3);  // object 0 has triangles 0..2
    RecordingMessages messages;
    SurfaceModel model = LoadBytes(bytes, messages);
    for (const SurfaceTriangle& t : model.ObjectAt(0).mesh.triangles) {
        // Index 3 is one past the last triangle, so no triangle is marked and all read back with
        // the file code.
        EXPECT_EQ(t.code, kFileTriangleCode);
    }
    // A negative index is ignored too, and replacing the 2 also removes the marker code from
    // triangle 2.
    Put<int32_t>(bytes, m + 4, -1);
    model = LoadBytes(bytes, messages);
    EXPECT_EQ(model.ObjectAt(0).mesh.triangles[2].code, kFileTriangleCode);
}

// An old file: no kept value, no format level, records without needsRebuild, no marker lists.
std::string OldFile(int16_t version) {
    SurfaceModel source;
    FillTwoObjects(source);
    // Level 0 makes WriteRecord write 2641-byte records without needsRebuild, as the old versions
    // expect.
    source.formatLevel = 0;
    BinaryWriter out;
    // Neither the kept value nor the format level is written: the header is only the version, the
    // four values and the count.
    out.WriteInt16(version);
    for (uint32_t value : source.headerValues) out.WriteUint32(value);
    out.WriteInt32(2);
    for (int i = 0; i < 2; ++i) {
        source.ObjectAt(i).WriteRecord(out);
        source.ObjectAt(i).WriteGeometry(out);
    }
    return out.TakeBytes();
}

TEST(ModelFileTest, OldVersionsHaveNoLevelFieldsAndNoMarkers) {
    for (int16_t version : {0, 59}) {
        const std::string bytes = OldFile(version);
        EXPECT_EQ(bytes.size(),
                  2 + 16 + 4 + 2 * 2641 + (4 + 60 + 4 + 36 + 4 + 60) + (4 + 36 + 4 + 12 + 4 + 36));
        RecordingMessages messages;
        const SurfaceModel model = LoadBytes(bytes, messages);
        EXPECT_TRUE(messages.told.empty());
        EXPECT_EQ(model.version, version);
        // Fields missing from old files get fixed values: keptValue 0, formatLevel 2, and
        // needsRebuild 0 even though the source set it to 1.
        EXPECT_EQ(model.keptValue, 0);
        EXPECT_EQ(model.formatLevel, 2);
        ASSERT_EQ(model.ObjectCount(), 2);
        EXPECT_EQ(model.ObjectAt(1).Name(), "heart");
        EXPECT_EQ(model.ObjectAt(0).needsRebuild, 0);
        EXPECT_EQ(model.ObjectAt(0).mesh.vertices.size(), 5u);
        // Without marker lists, even the triangle saved with kMarkerCode reads back with the file
        // code.
        EXPECT_EQ(model.ObjectAt(0).mesh.triangles[2].code, kFileTriangleCode);
    }
}

TEST(ModelFileTest, Version59MayEndRightAfterItsVersion) {
    SurfaceModel model;
    model.Resize(3);
    RecordingMessages messages;
    // Only the two-byte version, with no header after it.
    const std::string bytes("\x3B\x00", 2);
    BinaryReader in(AsBytes(bytes), "old.xdf");
    model.Load(in, messages);
    // The three objects set up beforehand are dropped, and no message is recorded.
    EXPECT_EQ(model.ObjectCount(), 0);
    EXPECT_TRUE(messages.told.empty());
}

TEST(ModelFileTest, BadVersionsAreToldAndThrown) {
    struct Case {
        std::string bytes;
        std::string message;
    };
    // Each case pairs rejected input with the single message expected. eof reads 1 when the bytes
    // end before the full header and 0 when enough bytes follow.
    const Case cases[] = {
        {std::string("\x4D\x00", 2) + std::string(40, '\0'),
         "bad file type 77 eof is 0, going to throw an error"},
        {std::string("\x00\x00", 2), "bad file type 0 eof is 1, going to throw an error"},
        {std::string("\x4E\x00\x00\x00\x02\x00", 6),
         "bad file type 78 eof is 1, going to throw an error"},
        {std::string("\x4E", 1), "bad file type 0 eof is 1, going to throw an error"},
    };
    for (const Case& c : cases) {
        SurfaceModel model;
        model.Resize(1);
        // The version is set to 12 so the test can see the loader overwrite it with 78 even while
        // failing.
        model.version = 12;
        RecordingMessages messages;
        BinaryReader in(AsBytes(c.bytes), "bad.xdf");
        EXPECT_THROW(model.Load(in, messages), QMBadFileType);
        EXPECT_EQ(messages.told, std::vector<std::string>{c.message});
        // After the throw the version is 78, but the object list is untouched.
        EXPECT_EQ(model.version, 78);
        EXPECT_EQ(model.ObjectCount(), 1);
    }
}

TEST(ModelFileTest, MalformedFilesAreRefusedAndTheModelKept) {
    const std::string good = SavedTwoObjects();
    const size_t g0 = kHeaderSize + kRecordSize;         // geometry of object 0
    const size_t t0 = g0 + 4 + 5 * 12;                   // its triangle count
    // Object 0's geometry ends after its triangles (4 + 36), its per-vertex block (4 + 60) and its
    // marker list (4 + 4); object 1's record begins there.
    const size_t second = t0 + 4 + 36 + 4 + 60 + 4 + 4;  // record of object 1
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    // Copies the good file with one int32 overwritten.
    auto patched = [&](size_t offset, int32_t value) {
        std::string bytes = good;
        Put<int32_t>(bytes, offset, value);
        return bytes;
    };
    // Each expected message is a substring of the FileError text. For example, t0 + 4 + 12 + 8 is
    // v2 of triangle 1, whose 3 becomes 99, and second + 2500 falls inside object 1's 2642-byte
    // record.
    const Case cases[] = {
        {"truncated header", good.substr(0, 16), "ends inside the model header"},
        {"negative object count", patched(22, -1), "negative object count -1"},
        {"huge object count", patched(22, 1000000), "object count 1000000 is more than"},
        {"truncated object", good.substr(0, second + 2500), "ends inside the record of object 1"},
        {"truncated geometry", good.substr(0, good.size() - 2),
         "file ends inside object 1 \"heart\""},
        {"negative vertex count", patched(g0, -3),
         "object 0 \"left lung\": negative vertex count -3"},
        {"huge triangle count", patched(t0, INT32_MAX), "triangle count 2147483647 is more"},
        {"vertex index out of range", patched(t0 + 4 + 12 + 8, 99),
         "object 0 \"left lung\": triangle 1 names vertex 99, but the object has 5 vertices"},
        {"negative vertex index", patched(t0 + 4, -1), "triangle 0 names vertex -1"},
    };
    for (const Case& c : cases) {
        SurfaceModel model;
        model.Resize(1);
        model.ObjectAt(0).SetName("keep");
        // The name "keep" and keptValue 7 show that a failed load changes nothing.
        model.keptValue = 7;
        RecordingMessages messages;
        BinaryReader in(AsBytes(c.bytes), "broken.xdf");
        try {
            model.Load(in, messages);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const QMBadFileType& e) {
            // QMBadFileType is reserved for unknown versions; damage after a valid version must
            // raise FileError.
            ADD_FAILURE() << c.what << ": taken for a bad file type: " << e.what();
        } catch (const FileError& e) {
            const std::string message = e.what();
            // Every FileError names the file that was given to the reader.
            EXPECT_NE(message.find("broken.xdf"), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
        ASSERT_EQ(model.ObjectCount(), 1) << c.what;
        EXPECT_EQ(model.ObjectAt(0).Name(), "keep");
        EXPECT_EQ(model.ObjectAt(0).Model(), &model);
        EXPECT_EQ(model.keptValue, 7);
        // Damaged content is reported only through the exception, never through the message sink.
        EXPECT_TRUE(messages.told.empty()) << c.what;
    }
}

TEST(ModelFileTest, NormalsThatDoNotMatchTheVerticesAreRecomputed) {
    SurfaceModel model;
    FillTwoObjects(model);
    const std::vector<Vec3f> computed = model.ObjectAt(1).mesh.normals;
    // A single normal is saved for three vertices; on load the mismatch leads to normals equal to
    // the ones ComputeNormals gave.
    model.ObjectAt(1).mesh.normals.resize(1);
    BinaryWriter out;
    model.SaveAll(out);
    RecordingMessages messages;
    const SurfaceModel loaded = LoadBytes(out.Bytes(), messages);
    EXPECT_EQ(loaded.ObjectAt(1).mesh.normals, computed);
}

TEST(ModelFileTest, ModelPartInsideALargerFile) {
    const std::string contourPart = "contour part bytes";
    const std::string bytes = contourPart + SavedTwoObjects() + "tail";
    BinaryReader in(AsBytes(bytes), "series.xdv");
    // Load starts at the reader's current position and consumes exactly the model part, leaving
    // the 4-byte tail unread.
    in.Skip(contourPart.size());
    SurfaceModel model;
    RecordingMessages messages;
    model.Load(in, messages);
    EXPECT_EQ(model.ObjectCount(), 2);
    EXPECT_EQ(in.Remaining(), 4u);
}

TEST(ModelFileTest, HeaderThenFirstObjectForSynchronising) {
    const std::string bytes = SavedTwoObjects();
    BinaryReader in(AsBytes(bytes), "lung.xdf");
    SurfaceModel model;
    model.Resize(4);
    // LoadHeader reads only the header and leaves the model with one owned object ready to be
    // filled, whatever the file's count.
    model.LoadHeader(in);
    ASSERT_EQ(model.ObjectCount(), 1);
    EXPECT_EQ(model.formatLevel, 2);
    SurfaceObject& object = model.ObjectAt(0);
    EXPECT_EQ(object.Model(), &model);
    // ReadRecord comes before ReadGeometry; after the record alone the mesh is still empty.
    object.ReadRecord(in);
    EXPECT_EQ(object.Name(), "left lung");
    EXPECT_EQ(object.needsRebuild, 1);
    EXPECT_TRUE(object.mesh.vertices.empty());
    object.ReadGeometry(in);
    EXPECT_EQ(object.mesh.vertices.size(), 5u);
    EXPECT_EQ(object.mesh.triangles[2].code, kMarkerCode);
}

TEST(ModelFileTest, SaveObjectWritesOneObject) {
    SurfaceModel model;
    FillTwoObjects(model);
    BinaryWriter out;
    model.SaveObject(out, 1);
    // The written header's count at offset 22 is 1, not the model's 2.
    EXPECT_EQ(At<int32_t>(out.Bytes(), 22), 1);
    RecordingMessages messages;
    const SurfaceModel loaded = LoadBytes(out.Bytes(), messages);
    ASSERT_EQ(loaded.ObjectCount(), 1);
    EXPECT_EQ(loaded.ObjectAt(0).Name(), "heart");
    // The saved object is renumbered 0 on load.
    EXPECT_EQ(loaded.ObjectAt(0).objectNumber, 0);
    BinaryWriter unused;
    EXPECT_THROW(model.SaveObject(unused, 2), std::out_of_range);
}

TEST(ModelFileTest, FilesOnDisk) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("tessaly_model_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    SurfaceModel model;
    FillTwoObjects(model);
    SaveModelFile(model, dir / "all.xdf");
    SaveObjectFile(model, 0, dir / "one.xdf");
    SurfaceModel loaded;
    RecordingMessages messages;
    LoadModelFile(loaded, dir / "all.xdf", messages);
    EXPECT_EQ(loaded.ObjectCount(), 2);
    // Loading into a filled model replaces its objects rather than appending to them.
    LoadModelFile(loaded, dir / "one.xdf", messages);
    EXPECT_EQ(loaded.ObjectCount(), 1);
    EXPECT_THROW(LoadModelFile(loaded, dir / "missing.xdf", messages), FileError);
    // A failed open leaves the previous contents in place.
    EXPECT_EQ(loaded.ObjectCount(), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tessaly
