/*
 * Reads and writes the binary model file: a header of version, kept value, format level, four
 * header values and an object count, then for each object a fixed record followed by its vertex,
 * triangle, normal and, at format level 2 and above, marker-triangle arrays. Every stored count is
 * checked against the bytes still unread before anything is allocated. Load and ReadGeometry build
 * their result apart and take it over only when the whole read has succeeded. The save functions
 * renumber the objects and set the current version before writing through record and geometry
 * writers that mirror the readers.
 */
#include "model/model_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "base/binary_reader.h"
#include "base/binary_writer.h"
#include "base/file_io.h"
#include "base/message_sink.h"
#include "model/surface_model.h"
#include "model/surface_object.h"

namespace tessaly {
namespace {

static_assert(sizeof(Vec3f) == 12, "vertices and normals are read and written as whole arrays");

// Four uint32 header values.
constexpr size_t kHeaderValuesSize = 16;
// 1024 triangles of three int32 corners: a 12 KiB buffer.
constexpr size_t kTriangleChunk = 1024;
constexpr size_t kReservedNameSize = 256;
// The smallest object entry: a record and three empty arrays.
constexpr size_t kMinObjectEntry = ObjectRecordSize(0) + 3 * 4;

std::string ObjectLabel(const SurfaceObject& object) {
    return "object " + std::to_string(object.objectNumber) + " \"" + object.Name() + "\"";
}

// A stored item count, checked against what the rest of the file can hold.
size_t ReadCount(BinaryReader& in, size_t itemBytes, const std::string& what,
                 const SurfaceObject& object) {
    // The count itself needs four bytes.
    if (in.Remaining() < 4) in.Fail("file ends inside " + ObjectLabel(object));
    const int32_t count = in.ReadInt32();
    if (count < 0) {
        in.Fail(ObjectLabel(object) + ": negative " + what + " " + std::to_string(count));
    }
    // Dividing the bytes left avoids overflowing count * itemBytes: with 100 bytes left and
    // 12-byte items, any count above 8 is refused.
    if (static_cast<size_t>(count) > in.Remaining() / itemBytes) {
        in.Fail(ObjectLabel(object) + ": " + what + " " + std::to_string(count) +
                " is more than the rest of the file holds");
    }
    return static_cast<size_t>(count);
}

// Whole arrays in one copy (an empty vector may have no storage at all to copy from or to).
template <typename T>
void ReadArray(BinaryReader& in, size_t count, std::vector<T>& items) {
    items.resize(count);
    if (count > 0) in.ReadBytes(items.data(), count * sizeof(T));
}

template <typename T>
void WriteArray(BinaryWriter& out, const std::vector<T>& items) {
    // Count, then raw bytes: the layout ReadCount and ReadArray expect.
    out.WriteInt32(static_cast<int32_t>(items.size()));
    if (!items.empty()) out.WriteBytes(items.data(), items.size() * sizeof(T));
}

// A fixed text field: up to the first NUL, and never past maxChars.
std::string ReadTextField(BinaryReader& in, size_t size, size_t maxChars) {
    std::string field(size, '\0');
    in.ReadBytes(field.data(), size);
    // c_str ends the string, so strlen stops at the first NUL or at size; maxChars then caps the
    // length.
    field.resize(std::min(std::strlen(field.c_str()), maxChars));
    return field;
}

// Triangles pass through a small buffer (the file stores 12 of the 20 bytes a triangle takes).
// Every corner must name a vertex; kind 1 marks the triangles lying flat in one section.
void ReadTriangles(BinaryReader& in, size_t count, TriangleMesh& mesh,
                   const SurfaceObject& object) {
    // The vertices must already be in mesh, since every corner is checked against them.
    const size_t vertexCount = mesh.vertices.size();
    mesh.triangles.resize(count);
    std::array<int32_t, 3 * kTriangleChunk> corners;
    for (size_t start = 0; start < count; start += kTriangleChunk) {
        const size_t n = std::min(kTriangleChunk, count - start);
        in.ReadBytes(corners.data(), 3 * n * sizeof(int32_t));
        bool bad = false;
        for (size_t i = 0; i < 3 * n; ++i) {
            // As uint32 a negative corner becomes huge, so one compare covers both ends: -1 reads
            // as 4294967295, never below vertexCount.
            bad |= static_cast<uint64_t>(static_cast<uint32_t>(corners[i])) >= vertexCount;
        }
        if (bad) {
            // The first bad corner is searched for only when the chunk has failed, for the
            // message.
            const size_t i = static_cast<size_t>(
                std::find_if(corners.begin(), corners.begin() + 3 * n,
                             [&](int32_t v) { return v < 0 || size_t(v) >= vertexCount; }) -
                corners.begin());
            in.Fail(ObjectLabel(object) + ": triangle " + std::to_string(start + i / 3) +
                    " names vertex " + std::to_string(corners[i]) + ", but the object has " +
                    std::to_string(vertexCount) + " vertices");
        }
        for (size_t k = 0; k < n; ++k) {
            SurfaceTriangle& t = mesh.triangles[start + k];
            std::memcpy(t.v, &corners[3 * k], sizeof t.v);
            // Kind comes from the geometry: three corners at one y make a cap. Code is reset here;
            // ReadGeometry marks the marker triangles afterwards.
            const float y = mesh.vertices[t.v[0]].y;
            const bool flat = mesh.vertices[t.v[1]].y == y && mesh.vertices[t.v[2]].y == y;
            t.kind = flat ? kBottomCap : kSideTriangle;
            t.code = kFileTriangleCode;
        }
    }
}

void WriteHeader(const SurfaceModel& model, BinaryWriter& out, int32_t objectCount) {
    // Same order as Load reads; kept value and format level are read back only when the version is
    // kModelFileVersion, which the save functions set before calling this.
    out.WriteInt16(model.version);
    out.WriteInt16(model.keptValue);
    out.WriteInt16(model.formatLevel);
    for (uint32_t value : model.headerValues) out.WriteUint32(value);
    out.WriteInt32(objectCount);
}

size_t GeometrySize(const SurfaceObject& object) {
    const TriangleMesh& m = object.mesh;
    // 16 bytes for the four counts, 12 per vertex, triangle and normal, and 4 per marker index; it
    // only sizes the reservation.
    return 16 + 12 * (m.vertices.size() + m.triangles.size() + m.normals.size()) +
           4 * m.markerTriangles.size();
}

}  // namespace

std::vector<int32_t> MarkerTriangleList(const TriangleMesh& mesh) {
    std::vector<int32_t> list;
    // Indices in ascending order, the list ReadGeometry turns back into codes.
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        if (mesh.triangles[i].code == kMarkerCode) list.push_back(static_cast<int32_t>(i));
    }
    return list;
}

// --- object record and geometry

void SurfaceObject::ReadRecord(BinaryReader& in) {
    const int level = FormatLevel();
    // The whole record is checked first, so a short file leaves the object as it was.
    if (in.Remaining() < ObjectRecordSize(level)) {
        in.Fail("file ends inside the record of object " + std::to_string(objectNumber));
    }
    // Only records of level 1 or more hold this byte; ObjectRecordSize(level) must agree.
    if (level >= 1) needsRebuild = in.ReadByte();
    objectNumber = in.ReadInt16();
    std::array<uint8_t, ObjectName::kSize> nameBytes;
    in.ReadBytes(nameBytes.data(), nameBytes.size());
    name_ = ObjectName::FromFileBytes(nameBytes);
    for (float& c : colour) c = in.ReadFloat32();
    // 256 bytes passed over; WriteRecord fills them with an empty text.
    in.Skip(kReservedNameSize);
    // Cut at the first NUL and at kTextureTextSize - 1 characters.
    texturePath_ = ReadTextField(in, kTextureTextSize, kTextureTextSize - 1);
    xRepeats_ = in.ReadFloat64();
    yRepeats_ = in.ReadFloat64();
    propertiesDialogOpen = in.ReadByte();
    texturingEnabled = in.ReadUint32();
    textureFileText_ = ReadTextField(in, kTextureTextSize, kTextureTextSize - 1);
    shininess_ = in.ReadInt16();
    opacity_ = in.ReadInt16();
    carriedValue = in.ReadUint32();
    visible = in.ReadInt32();
    lighting = in.ReadInt32();
    wireframe = in.ReadInt32();
    textureLoaded = in.ReadByte();
    BoundingBox& b = mesh.bounds;
    for (float* f : {&b.xmin, &b.xmax, &b.ymin, &b.ymax, &b.zmin, &b.zmax}) *f = in.ReadFloat32();
    carriedByte = in.ReadByte();
}

// Must match ReadRecord field for field, in size and order, and ObjectRecordSize must count the
// same bytes.
void SurfaceObject::WriteRecord(BinaryWriter& out) const {
    if (FormatLevel() >= 1) out.WriteByte(needsRebuild);
    out.WriteInt16(objectNumber);
    out.WriteBytes(name_.Bytes().data(), ObjectName::kSize);
    for (float c : colour) out.WriteFloat32(c);
    out.WriteFixedText("", kReservedNameSize);
    out.WriteFixedText(texturePath_, kTextureTextSize);
    out.WriteFloat64(xRepeats_);
    out.WriteFloat64(yRepeats_);
    out.WriteByte(propertiesDialogOpen);
    out.WriteUint32(texturingEnabled);
    out.WriteFixedText(textureFileText_, kTextureTextSize);
    out.WriteInt16(shininess_);
    out.WriteInt16(opacity_);
    out.WriteUint32(carriedValue);
    out.WriteInt32(visible);
    out.WriteInt32(lighting);
    out.WriteInt32(wireframe);
    out.WriteByte(textureLoaded);
    const BoundingBox& b = mesh.bounds;
    for (float f : {b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax}) out.WriteFloat32(f);
    out.WriteByte(carriedByte);
}

void SurfaceObject::ReadGeometry(BinaryReader& in) {
    const int level = FormatLevel();
    TriangleMesh read;
    // The bounds come from the record, read just before.
    read.bounds = mesh.bounds;

    const size_t vertexCount = ReadCount(in, sizeof(Vec3f), "vertex count", *this);
    ReadArray(in, vertexCount, read.vertices);

    // Checked at 12 bytes per triangle, the stored size, not the size of SurfaceTriangle.
    const size_t triangleCount = ReadCount(in, 12, "triangle count", *this);
    ReadTriangles(in, triangleCount, read, *this);

    const size_t normalCount = ReadCount(in, sizeof(Vec3f), "normal count", *this);
    ReadArray(in, normalCount, read.normals);

    if (level >= 2) {
        const size_t markerCount = ReadCount(in, 4, "marker-triangle count", *this);
        ReadArray(in, markerCount, read.markerTriangles);
        for (int32_t index : read.markerTriangles) {
            // Marker indices outside the triangle table are ignored: with 5 triangles, a list of 2
            // and 9 marks only triangle 2.
            if (index >= 0 && static_cast<size_t>(index) < triangleCount) {
                read.triangles[index].code = kMarkerCode;
            }
        }
    }

    // The renderer takes one normal per vertex; a file that disagrees gets them recomputed.
    if (read.normals.size() != read.vertices.size()) read.ComputeNormals(0, -1);
    mesh = std::move(read);
}

void SurfaceObject::WriteGeometry(BinaryWriter& out) const {
    WriteArray(out, mesh.vertices);

    // Only the corners are stored: kind is rebuilt from the y values on reading, and code from the
    // marker list.
    out.WriteInt32(static_cast<int32_t>(mesh.triangles.size()));
    std::array<int32_t, 3 * kTriangleChunk> corners;
    for (size_t start = 0; start < mesh.triangles.size(); start += kTriangleChunk) {
        const size_t n = std::min(kTriangleChunk, mesh.triangles.size() - start);
        for (size_t k = 0; k < n; ++k) {
            std::memcpy(&corners[3 * k], mesh.triangles[start + k].v, 3 * sizeof(int32_t));
        }
        out.WriteBytes(corners.data(), 3 * n * sizeof(int32_t));
    }

    WriteArray(out, mesh.normals);

    if (FormatLevel() >= 2) {
        // Built anew from the triangle codes, so it follows the triangles as they stand.
        WriteArray(out, MarkerTriangleList(mesh));
    }
}

// --- whole model files

void SurfaceModel::Load(BinaryReader& in, MessageSink& messages) {
    int16_t fileVersion = 0;
    int16_t fileKept = 0;
    int16_t fileLevel = 0;
    // Every read is guarded by a size check, so a short header leaves complete false instead of
    // failing inside the reader.
    bool complete = in.Remaining() >= 2;
    if (complete) fileVersion = in.ReadInt16();
    if (complete && fileVersion == kModelFileVersion) {
        complete = in.Remaining() >= 4;
        if (complete) {
            fileKept = in.ReadInt16();
            fileLevel = in.ReadInt16();
        }
    }
    const bool atEnd = !complete || in.AtEnd();
    // Known versions are 0, 59 and kModelFileVersion. Version 59 is taken even when nothing
    // follows; the others are refused when unknown or when the file ends after the header.
    // Example: a two-byte file of version 59 loads as an empty model, while one of version 0 is
    // refused as ending after its version.
    const bool known = fileVersion == 0 || fileVersion == 59 || fileVersion == kModelFileVersion;
    if ((!known || atEnd) && fileVersion != 59) {
        messages.Tell(FormatMessage("bad file type %d eof is %d, going to throw an error",
                                    fileVersion, atEnd ? 1 : 0));
        // Only the version changes before the error is thrown.
        version = kModelFileVersion;
        throw QMBadFileType(in.FileName() + ": not a model file (" +
                            (known ? "it ends after its version"
                                   : "unknown version " + std::to_string(fileVersion)) +
                            ")");
    }

    // Read into a model of its own, so that this one stays as it was if the file is bad.
    SurfaceModel read;
    read.version = fileVersion;
    read.keptValue = fileKept;
    read.formatLevel = fileLevel;
    // Header values start as this model's, which a version 59 file ending after its version keeps.
    read.headerValues = headerValues;
    // Files of version 59 may end right after their version: an empty model.
    if (!in.AtEnd()) {
        if (in.Remaining() < kHeaderValuesSize + 4) in.Fail("file ends inside the model header");
        for (uint32_t& value : read.headerValues) value = in.ReadUint32();
        const int32_t count = in.ReadInt32();
        if (count < 0) in.Fail("negative object count " + std::to_string(count));
        // The count must fit the int16 object numbers and the bytes left at kMinObjectEntry per
        // object, both checked before any object is made.
        if (count > std::numeric_limits<int16_t>::max() ||
            static_cast<size_t>(count) > in.Remaining() / kMinObjectEntry) {
            in.Fail("object count " + std::to_string(count) +
                    " is more than the rest of the file holds");
        }
        read.Resize(count);
        for (auto& object : read.objects_) {
            // Record before geometry: ReadGeometry keeps the bounds the record has just read.
            object->ReadRecord(in);
            object->ReadGeometry(in);
        }
    }
    read.RenumberObjects();

    version = read.version;
    keptValue = read.keptValue;
    headerValues = read.headerValues;
    // The model takes the current format level, not the file's.
    formatLevel = kModelFormatLevel;
    objects_ = std::move(read.objects_);
    PointObjectsHere();
}

void SurfaceModel::LoadHeader(BinaryReader& in) {
    int16_t fileKept = 0;
    int16_t fileLevel = 0;
    // Reads only the header, checking sizes before each part and assigning nothing until all of it
    // has been read; the version is not checked against the known ones. The objects are then
    // replaced by a single new one for the caller to read into.
    const auto fail = [&] { in.Fail("file ends inside the model header"); };
    if (in.Remaining() < 2) fail();
    const int16_t fileVersion = in.ReadInt16();
    if (fileVersion == kModelFileVersion) {
        if (in.Remaining() < 4) fail();
        fileKept = in.ReadInt16();
        fileLevel = in.ReadInt16();
    }
    if (in.Remaining() < kHeaderValuesSize + 4) fail();
    std::array<uint32_t, 4> values;
    for (uint32_t& value : values) value = in.ReadUint32();
    in.ReadInt32();  // the object count: the caller reads only the first object

    version = fileVersion;
    keptValue = fileKept;
    formatLevel = fileLevel;
    headerValues = values;
    objects_.clear();
    Resize(1);
}

void SurfaceModel::SaveAll(BinaryWriter& out) {
    // Renumbered first so the stored numbers follow the order of the objects.
    RenumberObjects();
    version = kModelFileVersion;
    // 32 bytes cover the header; the total only sizes the reservation.
    size_t size = 32;
    for (const auto& object : objects_)
        size += ObjectRecordSize(formatLevel) + GeometrySize(*object);
    out.Reserve(out.Bytes().size() + size);
    WriteHeader(*this, out, ObjectCount());
    for (const auto& object : objects_) {
        object->WriteRecord(out);
        object->WriteGeometry(out);
    }
}

void SurfaceModel::SaveObject(BinaryWriter& out, int index) {
    const SurfaceObject& object = ObjectAt(index);
    RenumberObjects();
    version = kModelFileVersion;
    out.Reserve(out.Bytes().size() + 32 + ObjectRecordSize(formatLevel) + GeometrySize(object));
    // The header says one object, so the file loads as a model of that object alone.
    WriteHeader(*this, out, 1);
    object.WriteRecord(out);
    object.WriteGeometry(out);
}

// --- files on disk

void LoadModelFile(SurfaceModel& model, const std::filesystem::path& path, MessageSink& messages) {
    // Errors from reading the file or from Load go on to the caller.
    const std::vector<std::byte> data = ReadWholeFile(path);
    BinaryReader in(data, path.string());
    model.Load(in, messages);
}

void SaveModelFile(SurfaceModel& model, const std::filesystem::path& path) {
    BinaryWriter out;
    model.SaveAll(out);
    // The whole file is built in memory before anything is written to path.
    WriteFileAtomically(path, out.Bytes());
}

void SaveObjectFile(SurfaceModel& model, int index, const std::filesystem::path& path) {
    BinaryWriter out;
    model.SaveObject(out, index);
    WriteFileAtomically(path, out.Bytes());
}

}  // namespace tessaly
