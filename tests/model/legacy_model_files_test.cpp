/*
 * Tests SurfaceModel::LoadFast and LoadFacets on two older model formats. FastFile::Bytes writes a
 * binary file of counts, per-object settings, shared triangle and vertex tables, per-object
 * triangle ranges, colour codes and trailing names. The loader cuts each object's triangles and
 * vertices out of the shared tables and appends the objects after those already in the model.
 * FacetBlock builds text files of FACETS blocks. Malformed input throws FileError naming the file
 * and leaves the model as it was. A path that cannot be opened gives false without any message.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "base/binary_reader.h"
#include "base/binary_writer.h"
#include "base/message_sink.h"
#include "model/surface_model.h"

namespace tessaly {
namespace {

// A view onto the string's own storage, valid only while the string lives and is unchanged.
std::span<const std::byte> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()};
}

// --- fast model files

struct FastObject {
    // One-based range of this object's triangles in the shared triangle table. last below first
    // gives an empty object.
    int32_t first = 1;
    int32_t last = 1;
    // Decoded to a packed colour as FastFileColourCodes lists.
    int16_t colourCode = 1024;
    std::string name = "obj";
    // Raw values as stored. The loader limits them: 200 reads back as 128 and 150 as 100.
    int16_t shininess = 10;
    int16_t opacity = 90;
};

struct FastFile {
    int16_t version = 61;
    std::vector<FastObject> objects;
    std::vector<std::array<int32_t, 3>> triangles;
    std::vector<std::array<int16_t, 3>> vertices;

    // The header is two 16-bit fields, two 32-bit counts and five floats, 32 bytes in all. The
    // 22-byte field brings this to 54 bytes before the per-object tables, which is the offset
    // FastFileDiagnostics cuts at.
    std::string Bytes() const {
        BinaryWriter out;
        out.WriteInt16(version);
        out.WriteInt16(static_cast<int16_t>(objects.size()));
        out.WriteInt32(static_cast<int32_t>(vertices.size()));
        out.WriteInt32(static_cast<int32_t>(triangles.size()));
        out.WriteFloat32(0.7f);
        for (float f : {1.0f, 2.0f, 3.0f, 4.0f}) out.WriteFloat32(f);
        // Version 57 files have no 22-byte field, so everything after it moves up by 22 bytes.
        if (version != 57) out.WriteFixedText("", 22);
        for (const FastObject& o : objects) out.WriteInt16(o.shininess);
        for (const FastObject& o : objects) out.WriteInt16(o.opacity);
        for (const auto& t : triangles) {
            for (int32_t v : t) out.WriteInt32(v);
        }
        for (const auto& v : vertices) {
            for (int16_t c : v) out.WriteInt16(c);
        }
        for (const FastObject& o : objects) {
            out.WriteInt32(o.first);
            out.WriteInt32(o.last);
        }
        // One 16-bit -1 per triangle.
        for (size_t i = 0; i < triangles.size(); ++i) out.WriteInt16(-1);
        for (const FastObject& o : objects) out.WriteInt16(o.colourCode);
        for (size_t i = 0; i < objects.size(); ++i) {
            // Six 32-bit values and a 16-bit value per object. Object i's k-th value is 100i + k,
            // so the first object's legacyValues[5] reads 5 and the second object's 16-bit value
            // reads 1.
            for (int32_t k = 0; k < 6; ++k) out.WriteInt32(100 * static_cast<int32_t>(i) + k);
            out.WriteInt16(static_cast<int16_t>(i));
        }
        for (const FastObject& o : objects) {
            // Each name is preceded by a blank and CR LF and has no terminator, so the last name
            // runs to the end of the file.
            out.WriteBytes(" \r\n", 3);
            out.WriteBytes(o.name.data(), o.name.size());
        }
        return out.TakeBytes();
    }
};

// Two objects: the first takes triangle 1 (vertices 1..3), the second triangles 2..3 (3..6).
FastFile TwoFastObjects() {
    FastFile file;
    file.objects = {{1, 1, 1024, "lung", 10, 90}, {2, 3, 7, "marker", 200, 150}};
    file.triangles = {{1, 2, 3}, {3, 4, 5}, {4, 6, 5}};
    file.vertices = {{10, 3, 20}, {20, 3, 20}, {10, 4, 30}, {30, 5, 30}, {40, 6, 40}, {30, 7, 50}};
    return file;
}

void LoadFastBytes(SurfaceModel& model, const std::string& bytes, RecordingMessages& messages) {
    BinaryReader in(AsBytes(bytes), "legacy.qmf");
    model.LoadFast(in, messages);
}

TEST(LegacyModelFilesTest, FastFileObjectsAreCutFromTheSharedTables) {
    SurfaceModel model;
    // The object already present stays at index 0, and the two loaded objects follow at 1 and 2.
    model.Resize(1);
    RecordingMessages messages;
    LoadFastBytes(model, TwoFastObjects().Bytes(), messages);
    EXPECT_TRUE(messages.diagnostics.empty());
    ASSERT_EQ(model.ObjectCount(), 3);
    EXPECT_EQ(model.FileName(), "legacy.qmf");  // the model had no file name yet

    const SurfaceObject& lung = model.ObjectAt(1);
    EXPECT_EQ(lung.Name(), "lung");
    EXPECT_EQ(lung.objectNumber, 1);
    EXPECT_EQ(lung.Model(), &model);
    EXPECT_EQ(lung.firstTriangle, 1);
    EXPECT_EQ(lung.lastTriangle, 1);
    EXPECT_EQ(lung.colourCode, kPackedRed);
    EXPECT_EQ(lung.colour, (std::array<float, 3>{1, 0, 0}));
    EXPECT_EQ(lung.Shininess(), 10);
    EXPECT_EQ(lung.Opacity(), 90);
    // Version 61 stores y divided by 32.
    EXPECT_EQ(lung.mesh.vertices, (std::vector<Vec3f>{{10, 96, 20}, {20, 96, 20}, {10, 128, 30}}));
    EXPECT_EQ(lung.mesh.normals.size(), 3u);
    EXPECT_EQ(lung.legacyValues[5], 5);

    const SurfaceObject& marker = model.ObjectAt(2);
    // Triangles 2..3 name table vertices 3 to 6, so the object keeps those four, renumbered from
    // 0.
    ASSERT_EQ(marker.mesh.vertices.size(), 4u);  // table entries 3..6
    EXPECT_EQ(marker.mesh.vertices[0], (Vec3f{10, 128, 30}));
    ASSERT_EQ(marker.mesh.triangles.size(), 2u);
    EXPECT_EQ(marker.mesh.triangles[0].v[0], 1);  // turned by the orientation check
    EXPECT_EQ(marker.mesh.triangles[1].v[1], 3);
    EXPECT_EQ(marker.mesh.triangles[1].code, kFileTriangleCode);
    // y spans 4 * 32 = 128 to 7 * 32 = 224.
    EXPECT_EQ(marker.mesh.bounds, (BoundingBox{10, 40, 128, 224, 30, 50}));
    // Code 7 matches no colour and falls back to white.
    EXPECT_EQ(marker.colourCode, kPackedWhite);
    EXPECT_EQ(marker.Shininess(), 128);
    EXPECT_EQ(marker.Opacity(), 100);
    EXPECT_EQ(marker.legacyShort, 1);
    EXPECT_EQ(model.markerObject, 2);

    EXPECT_EQ(model.legacyObjectCount, 2);
    EXPECT_EQ(model.legacyVertexCount, 6);
    EXPECT_EQ(model.legacyTriangleCount, 3);
    EXPECT_EQ(BitsFloat(model.legacyValue), 0.7f);
    EXPECT_EQ(BitsFloat(model.headerValues[3]), 4.0f);
    EXPECT_EQ(model.bounds.xmax, 40);  // the model bounds are recomputed
    EXPECT_EQ(model.bounds.zmin, 20);
}

TEST(LegacyModelFilesTest, FastFileVersion57HasNoBoundsAndNoScaling) {
    FastFile file = TwoFastObjects();
    // With version 57, y stays as stored: 3 rather than 96.
    file.version = 57;
    SurfaceModel model;
    model.SetFileName("first.qmf");
    model.Resize(1);
    RecordingMessages messages;
    LoadFastBytes(model, file.Bytes(), messages);
    EXPECT_EQ(model.ObjectAt(1).mesh.vertices[0], (Vec3f{10, 3, 20}));
    // A model that already has a file name keeps it.
    EXPECT_EQ(model.FileName(), "first.qmf");
}

TEST(LegacyModelFilesTest, FastFileColourCodes) {
    const std::pair<int16_t, int32_t> codes[] = {
        {1, kPackedBlue},       {32, kPackedGreen},    {33, kPackedCyan}, {1024, kPackedRed},
        {1025, kPackedMagenta}, {1056, kPackedYellow}, {0, kPackedWhite}, {2, kPackedWhite}};
    FastFile file;
    // Range 1..0 is empty, so no triangles or vertices are needed.
    for (const auto& [code, packed] : codes) file.objects.push_back({1, 0, code, "o"});
    SurfaceModel model;
    RecordingMessages messages;
    LoadFastBytes(model, file.Bytes(), messages);
    ASSERT_EQ(model.ObjectCount(), static_cast<int>(std::size(codes)));
    for (int i = 0; i < model.ObjectCount(); ++i) {
        const SurfaceObject& object = model.ObjectAt(i);
        EXPECT_EQ(object.colourCode, codes[i].second) << codes[i].first;
        // 1, 32 and 1024 act as bits: 33 = 32 + 1 gives green and blue, which is cyan, and each
        // colour component is 1 exactly where its bit is set.
        EXPECT_EQ(object.colour[0], (codes[i].second & kPackedRed) ? 1.0f : 0.0f);
        EXPECT_EQ(object.colour[1], (codes[i].second & kPackedGreen) ? 1.0f : 0.0f);
        EXPECT_EQ(object.colour[2], (codes[i].second & kPackedBlue) ? 1.0f : 0.0f);
        EXPECT_TRUE(object.mesh.vertices.empty());  // an empty triangle range
    }
}

TEST(LegacyModelFilesTest, MalformedFastFilesAreRefusedAndTheModelKept) {
    const std::string good = TwoFastObjects().Bytes();
    auto withTriangle = [](std::array<int32_t, 3> t) {
        FastFile file = TwoFastObjects();
        file.triangles[1] = t;
        return file.Bytes();
    };
    // Replaces the second object's triangle range.
    auto withRange = [](int32_t first, int32_t last) {
        FastFile file = TwoFastObjects();
        file.objects[1].first = first;
        file.objects[1].last = last;
        return file.Bytes();
    };
    std::string negative = good;
    const int32_t minusOne = -1;
    // Overwrites the 32-bit vertex count that follows the two 16-bit header fields.
    std::memcpy(negative.data() + 4, &minusOne, 4);  // vertex count
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const Case cases[] = {
        {"vertex number 0", withTriangle({0, 4, 5}), "names vertex 0, outside 1..6"},
        {"vertex number past the table", withTriangle({3, 7, 5}), "names vertex 7, outside 1..6"},
        {"range before the table", withRange(0, 2), "takes triangles 0..2 of a table of 3"},
        {"range past the table", withRange(2, 4), "takes triangles 2..4 of a table of 3"},
        {"negative count", negative, "negative vertex count -1"},
        {"truncated header", good.substr(0, 20), "ends inside the header"},
        {"truncated vertex table", good.substr(0, 60 + 36 + 20), "ends inside the vertex table"},
    };
    for (const Case& c : cases) {
        SurfaceModel model;
        model.Resize(1);
        RecordingMessages messages;
        try {
            LoadFastBytes(model, c.bytes, messages);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const FileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("legacy.qmf"), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
        // After any refusal the model keeps its single object, no file name is taken over, and no
        // legacy counts are set.
        EXPECT_EQ(model.ObjectCount(), 1) << c.what;
        EXPECT_EQ(model.FileName(), "") << c.what;
        EXPECT_EQ(model.legacyVertexCount, 0) << c.what;
    }
}

TEST(LegacyModelFilesTest, FastFileDiagnostics) {
    // Shininess values cut short.
    const std::string bytes = TwoFastObjects().Bytes();
    SurfaceModel model;
    RecordingMessages messages;
    // Cutting at 54 + 2 bytes leaves only the first object's shininess. The load throws and notes
    // where it stopped.
    EXPECT_THROW(LoadFastBytes(model, bytes.substr(0, 54 + 2), messages), FileError);
    EXPECT_EQ(messages.diagnostics, std::vector<std::string>{" failed after shininess"});

    // Names missing at the end: noted, and the objects keep their default names.
    FastFile file = TwoFastObjects();
    file.objects[1].name = "";
    std::string noNames = file.Bytes();
    // The second name is empty, so removing the last three bytes ends the file right after "lung".
    noNames.resize(noNames.size() - 3);  // the blank before the missing name
    RecordingMessages late;
    // The same model is reused, left empty by the refused load above, and this load succeeds with
    // a diagnostic.
    LoadFastBytes(model, noNames, late);
    EXPECT_EQ(late.diagnostics, std::vector<std::string>{" Had eof at this point"});
    ASSERT_EQ(model.ObjectCount(), 2);
    EXPECT_EQ(model.ObjectAt(0).Name(), "lung");
    EXPECT_EQ(model.ObjectAt(1).Name(), "( unnamed )");
}

TEST(LegacyModelFilesTest, UnreadableFilesReportFailureQuietly) {
    SurfaceModel model;
    RecordingMessages messages;
    EXPECT_FALSE(model.LoadFast("/nonexistent/dir/a.qmf", messages));
    EXPECT_FALSE(model.LoadFacets("/nonexistent/dir/a.fct", messages));
    EXPECT_TRUE(messages.told.empty());
    EXPECT_TRUE(messages.diagnostics.empty());
    EXPECT_EQ(model.ObjectCount(), 0);
}

// --- facet files

std::string CountLine(int count) {
    // Characters 1..7 and those after 27 do not count.
    std::string field = std::to_string(count);
    // The count sits right-aligned in characters 8 to 27, with 19 blanks before "3". The 9999999
    // before it and the 55 after it would change the number if they were read.
    return "9999999" + std::string(20 - field.size(), ' ') + field + "55\n";
}

std::string FacetBlock(const std::string& name, const std::string& vertices, int vertexCount,
                       const std::string& triangles, int triangleCount) {
    // The lines are FACETS, a skipped line, the vertex count, the triangle count, the NAME line,
    // another skipped line, then the vertex numbers and the triangle indices.
    return "FACETS\nskipped\n" + CountLine(vertexCount) + CountLine(triangleCount) +
           "NAME: " + name + ";\nskipped\n" + vertices + triangles;
}

bool LoadFacetText(SurfaceModel& model, const std::string& text, RecordingMessages& messages) {
    // "shape.fct" is the name the loader uses in its error messages.
    return model.LoadFacets(AsBytes(text), "shape.fct", messages);
}

TEST(LegacyModelFilesTest, FacetFileScalesAndSwapsTheAxes) {
    const std::string text = "GRAFIX\n" +
                             FacetBlock("brain", "1.5 2.0 3.0\n0 0 0\n 1 1\n1\n", 3, "0 1 2\n", 1) +
                             "ENDFIL\n";
    SurfaceModel model;
    RecordingMessages messages;
    ASSERT_TRUE(LoadFacetText(model, text, messages));
    ASSERT_EQ(model.ObjectCount(), 1);
    const SurfaceObject& object = model.ObjectAt(0);
    EXPECT_EQ(object.Name(), "brain");
    // Each coordinate is multiplied by 50 and y and z are swapped: (1.5, 2, 3) becomes (75, 150,
    // 100).
    EXPECT_EQ(object.mesh.vertices, (std::vector<Vec3f>{{75, 150, 100}, {0, 0, 0}, {50, 50, 50}}));
    ASSERT_EQ(object.mesh.triangles.size(), 1u);
    EXPECT_EQ(object.mesh.triangles[0], (SurfaceTriangle{{0, 1, 2}, kSideTriangle, 4}));
    EXPECT_EQ(object.mesh.normals.size(), 3u);
    EXPECT_EQ(object.firstTriangle, 0);
    EXPECT_EQ(object.lastTriangle, 0);
    EXPECT_EQ(object.colourCode, kPackedRed);
    EXPECT_EQ(object.colour, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(object.Model(), &model);
    EXPECT_EQ(model.bounds.xmax, 75);
    EXPECT_EQ(messages.told,
              (std::vector<std::string>{
                  "first x 75.000000 150.000000 100.000000, last vertex 50.000000 50.000000 "
                  "50.000000",
                  "triangle size is 1", "lastObject 0 first is 0 1 2, last is 0 1 2"}));
}

TEST(LegacyModelFilesTest, FacetCountsComeFromCharacters8To27) {
    std::string vertices;
    // The last vertex is index 1233, which the triangle uses to check that all 1234 were read.
    for (int i = 0; i < 1234; ++i) vertices += std::to_string(i) + " 0 1\n";
    const std::string text = "GRAFIX\n" + FacetBlock("many", vertices, 1234, "0 1 1233\n", 1);
    SurfaceModel model;
    RecordingMessages messages;
    ASSERT_TRUE(LoadFacetText(model, text, messages));
    EXPECT_EQ(model.ObjectAt(0).mesh.vertices.size(), 1234u);
}

TEST(LegacyModelFilesTest, EveryFacetBlockIsRead) {
    std::string text = "GRAFIX\r\n" + FacetBlock("a", "0 0 0 1 0 0 0 1 0\n", 3, "0 1 2\n", 1) +
                       FacetBlock("b", "0 0 0 1 0 0 0 0 1 1 1 1\n", 4, "0 1 2 1 2 3\n", 2) +
                       "ENDFIL\r\n";
    // Text files from other systems end their lines with CR LF.
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
        if (text[at - 1] != '\r') text.insert(at, "\r");
    }
    SurfaceModel model;
    model.Resize(1);
    RecordingMessages messages;
    ASSERT_TRUE(LoadFacetText(model, text, messages));
    ASSERT_EQ(model.ObjectCount(), 3);
    EXPECT_EQ(model.ObjectAt(1).Name(), "a");
    EXPECT_EQ(model.ObjectAt(2).Name(), "b");
    // Numbering continues after the object already in the model.
    EXPECT_EQ(model.ObjectAt(2).objectNumber, 2);
    EXPECT_EQ(model.ObjectAt(2).mesh.triangles.size(), 2u);
    EXPECT_EQ(messages.told.back(), "lastObject 2 first is 0 1 2, last is 1 2 3");
}

TEST(LegacyModelFilesTest, MalformedFacetFilesAreRefusedAndTheModelKept) {
    const std::string good = "0 0 0 1 0 0 0 1 0\n";
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"index out of range", "GRAFIX\n" + FacetBlock("a", good, 3, "0 1 3\n", 1),
         "line 9: triangle 0 of object \"a\" names vertex 3, but the object has 3 vertices"},
        {"ends inside vertices", "GRAFIX\n" + FacetBlock("a", "0 0 0 1 0\n", 3, "", 1),
         "file ends inside the vertices"},
        {"not a number", "GRAFIX\n" + FacetBlock("a", "0 0 0 1 x 0 0 1 0\n", 3, "0 1 2", 1),
         "\"x\" in the vertices is not a number"},
        {"ends inside the block", "GRAFIX\nFACETS\nskipped\n" + CountLine(3),
         "file ends before the triangle count"},
        {"negative count", "GRAFIX\nFACETS\nskipped\n" + CountLine(3) + "       -2\n",
         "negative triangle count -2"},
        // The second object is bad: the first must not stay behind either.
        {"second block bad",
         "GRAFIX\n" + FacetBlock("a", good, 3, "0 1 2\n", 1) + FacetBlock("b", good, 3, "", 1),
         "file ends inside the triangles"},
    };
    for (const Case& c : cases) {
        SurfaceModel model;
        model.Resize(1);
        RecordingMessages messages;
        try {
            LoadFacetText(model, c.text, messages);
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const FileError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("shape.fct"), std::string::npos) << message;
            EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
        }
        EXPECT_EQ(model.ObjectCount(), 1) << c.what;
    }

    SurfaceModel model;
    RecordingMessages messages;
    // A file that does not start with the exact GRAFIX line, or is empty, gives false without any
    // message and adds nothing.
    EXPECT_FALSE(LoadFacetText(model, "GRAFIXX\nFACETS\n", messages));
    EXPECT_FALSE(LoadFacetText(model, "", messages));
    EXPECT_EQ(model.ObjectCount(), 0);
    EXPECT_TRUE(messages.told.empty());
}

}  // namespace
}  // namespace tessaly
