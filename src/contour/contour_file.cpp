/*
 * Reads and writes contour sets in two binary layouts through BinaryReader and BinaryWriter. The
 * .xdv reader checks each count against the bytes left before allocating. The writer emits the
 * same fields in the same order, always with every section slot. The .qmv reader turns a
 * one-object layout, whose slices are spaced by the slice step from the first picture number, into
 * slices indexed by picture number. The load helpers read into a new set, so a throw leaves the
 * caller nothing partial.
 */
#include "contour/contour_file.h"

#include <algorithm>
#include <cstring>

#include "base/binary_writer.h"
#include "base/file_io.h"

namespace tessaly {
namespace {

// Smallest bytes each stored item takes, for checking counts against the bytes left.
constexpr size_t kXdvPointBytes = 9;
// Vertex indices, 16-bit count, end flag and the 32-bit point count: 4+4+2+1+4.
constexpr size_t kXdvSectionBytes = 15;
// Nine matrix floats and the section count: 36+4.
constexpr size_t kXdvSliceBytes = 40;
// Three colour floats, at least the name's terminator, and the slice count: 12+1+4.
constexpr size_t kXdvObjectBytes = 17;
constexpr size_t kQmvPointBytes = 10;
// Three bytes per slot, the end flag and 16-bit point count each slot reads.
constexpr size_t kQmvSliceBytes = 8 + kSectionSlots * 3;

void ReadXdvPoints(BinaryReader& in, CContourSection& section) {
    const size_t count = in.CheckCount(in.ReadInt32(), kXdvPointBytes, "point count");
    // The checked count bounds the block taken here. Each point is then copied from it with x, y
    // and type at offsets 0, 4 and 8.
    const std::byte* raw = in.Take(count * kXdvPointBytes);
    section.points.resize(count);
    for (ContourPoint& p : section.points) {
        std::memcpy(&p.x, raw, 4);
        std::memcpy(&p.y, raw + 4, 4);
        p.type = static_cast<uint8_t>(raw[8]);
        raw += kXdvPointBytes;
    }
}

void ReadXdvSlice(BinaryReader& in, CContourSlice& slice) {
    for (float& v : slice.adjustment.m) v = in.ReadFloat32();
    const int32_t sections = in.ReadInt32();
    // Slots past the stored count keep the defaults of the freshly made slice.
    if (sections < 0 || sections > kSectionSlots) {
        in.Fail("a slice holds " + std::to_string(sections) + " sections; at most " +
                std::to_string(kSectionSlots) + " are allowed");
    }
    in.CheckCount(sections, kXdvSectionBytes, "section count");
    for (int i = 0; i < sections; ++i) {
        CContourSection& section = slice.sections[i];
        section.firstVertex = in.ReadInt32();
        section.lastVertex = in.ReadInt32();
        // This stored count is kept as read; the list's size comes from the 32-bit count
        // ReadXdvPoints reads next.
        section.pointCount = in.ReadInt16();
        section.endFlag = in.ReadByte();
        ReadXdvPoints(in, section);
    }
}

void ReadXdvObject(BinaryReader& in, CContourObject& object) {
    for (float& c : object.colour) c = in.ReadFloat32();
    object.name = in.ReadCString(kMaxStringChars);
    const int32_t stored = in.ReadInt32();
    // Refused before any slice is allocated, since every slice up to the count costs memory
    // whether or not it holds points.
    if (stored > kMaxSliceIndex + 1) {
        in.Fail("slice count " + std::to_string(stored) + " is more than this program handles");
    }
    const size_t slices = in.CheckCount(stored, kXdvSliceBytes, "slice count");
    object.slices.assign(slices, CContourSlice{});
    for (CContourSlice& slice : object.slices) ReadXdvSlice(in, slice);
}

void ApplyLegacyColourCode(CContourObject& object, int16_t code) {
    struct Entry {
        int16_t code;
        int32_t flags;
    };
    static constexpr Entry kColours[] = {{0x1, 0x000001},   {0x20, 0x000100},  {0x21, 0x000101},
                                         {0x400, 0x010000}, {0x401, 0x010001}, {0x420, 0x010100}};
    object.colourCode = code;
    // A code not in the table gives 0x010101, so colour becomes {1, 1, 1}.
    object.colourFlags = 0x010101;
    for (const Entry& e : kColours) {
        if (e.code == code) object.colourFlags = e.flags;
    }
    object.colour = {(object.colourFlags & 0x010000) ? 1.0f : 0.0f,
                     (object.colourFlags & 0x000100) ? 1.0f : 0.0f,
                     (object.colourFlags & 0x000001) ? 1.0f : 0.0f};
}

void WriteXdvObject(BinaryWriter& out, const CContourObject& object) {
    for (float c : object.colour) out.WriteFloat32(c);
    out.WriteCString(object.name);
    out.WriteInt32(object.SliceCount());
    for (const CContourSlice& slice : object.slices) {
        for (float v : slice.adjustment.m) out.WriteFloat32(v);
        // Every slot is written, empty or not, so a slice takes 40 bytes plus 15 per slot before
        // its points.
        out.WriteInt32(kSectionSlots);
        for (const CContourSection& section : slice.sections) {
            out.WriteInt32(section.firstVertex);
            out.WriteInt32(section.lastVertex);
            out.WriteInt16(section.pointCount);
            out.WriteByte(section.endFlag);
            out.WriteInt32(static_cast<int32_t>(section.points.size()));
            char* raw = out.Extend(section.points.size() * kXdvPointBytes);
            for (const ContourPoint& p : section.points) {
                std::memcpy(raw, &p.x, 4);
                std::memcpy(raw + 4, &p.y, 4);
                raw[8] = static_cast<char>(p.type);
                raw += kXdvPointBytes;
            }
        }
    }
}

}  // namespace

void ReadXdv(BinaryReader& in, QmvVector& set) {
    set.fileVersion = in.ReadInt16();
    // Only the current version carries the flag and reserved word. For others both are zeroed, so
    // no adjustment path is read.
    if (set.fileVersion == kContourFileVersion) {
        set.adjustmentPathFlag = in.ReadInt16();
        set.reserved = in.ReadInt16();
    } else {
        set.adjustmentPathFlag = 0;
        set.reserved = 0;
    }
    set.adjustmentPath = set.adjustmentPathFlag >= 1 ? in.ReadCString(kMaxStringChars) : "";
    set.sliceStep = in.ReadInt16();
    set.sliceSpacing = in.ReadFloat32();
    set.imageFieldWidth = in.ReadFloat32();
    set.pixelSize = in.ReadFloat32();
    char folder[kSeriesFolderBytes];
    in.ReadBytes(folder, sizeof folder);
    const auto* nul = static_cast<const char*>(std::memchr(folder, '\0', sizeof folder));
    // The folder is a fixed 256-byte field whose text ends at its first NUL.
    if (nul == nullptr) in.Fail("the series folder is not terminated within 256 bytes");
    set.seriesFolder.assign(folder, static_cast<size_t>(nul - folder));
    set.seriesText = in.ReadCString(kMaxStringChars);
    set.imageFileName = in.ReadCString(kMaxStringChars);
    set.imageExtension = in.ReadCString(kMaxStringChars);
    set.imageBaseName = in.ReadCString(kMaxStringChars);
    set.firstImageNumber = in.ReadInt32();
    set.sliceNumberOffset = in.ReadInt32();
    const size_t objects = in.CheckCount(in.ReadInt32(), kXdvObjectBytes, "object count");
    set.objects.assign(objects, CContourObject{});
    for (CContourObject& object : set.objects) ReadXdvObject(in, object);
}

void ReadQmv(BinaryReader& in, QmvVector& set) {
    set.fileVersion = in.ReadInt16();
    uint8_t name[256];
    in.ReadBytes(name, sizeof name);
    // The name is length-prefixed: the first byte gives the count of characters that follow, at
    // most 255.
    const std::string imageName(reinterpret_cast<const char*>(name + 1), name[0]);
    set.imageFileName = imageName;
    set.seriesText = imageName;
    set.imageExtension = FileTypeOf(imageName);
    // The last four characters are dropped, so "cell012.tif" gives "cell012", from which
    // SplitTrailingNumber fills the base name and first image number.
    const std::string_view stem =
        std::string_view(imageName).substr(0, imageName.size() >= 4 ? imageName.size() - 4 : 0);
    SplitTrailingNumber(stem, set.imageBaseName, set.firstImageNumber);

    set.sliceStep = in.ReadInt16();
    set.objects.assign(1, CContourObject{});
    CContourObject& object = set.objects.front();
    ApplyLegacyColourCode(object, in.ReadInt16());
    set.sliceSpacing = in.ReadFloat32();
    set.imageFieldWidth = in.ReadFloat32();
    set.pixelSize = in.ReadFloat32();
    const int16_t storedSlices = in.ReadInt16();
    const size_t sliceCount = in.CheckCount(storedSlices, kQmvSliceBytes, "slice count");
    // The loop below advances by the step, so a step below one is refused whenever there are
    // slices.
    if (sliceCount > 0 && set.sliceStep < 1) {
        in.Fail("slice step " + std::to_string(set.sliceStep) + " is not positive");
    }
    // For first number 5, step 2 and 3 slices, size is 11: slices 5, 7 and 9 are read and the
    // others stay empty.
    const int64_t size =
        int64_t{set.sliceStep} * static_cast<int64_t>(sliceCount) + set.firstImageNumber;
    if (size > kMaxSliceIndex + 1) {
        in.Fail("slice numbers up to " + std::to_string(size) +
                " are more than this program handles");
    }
    object.slices.assign(static_cast<size_t>(std::max<int64_t>(size, 0)), CContourSlice{});
    for (int64_t n = set.firstImageNumber; n < size; n += set.sliceStep) {
        CContourSlice& slice = object.slices[static_cast<size_t>(n)];
        in.ReadBytes(slice.depth.data(), slice.depth.size());
        for (CContourSection& section : slice.sections) {
            section.endFlag = in.ReadByte();
            // A negative stored count counts as zero before the byte check.
            section.pointCount = std::max<int16_t>(in.ReadInt16(), 0);
            section.points.resize(in.CheckCount(section.pointCount, kQmvPointBytes, "point count"));
            for (ContourPoint& p : section.points) {
                p.x = in.ReadInt32();
                p.y = in.ReadInt32();
                p.type = in.ReadByte();
                in.ReadByte();  // spare
            }
        }
    }
    set.sliceNumberOffset = 0;
}

std::string FormatXdv(const QmvVector& set, const std::vector<int>& objectIndices) {
    BinaryWriter out;
    out.WriteInt16(set.fileVersion);
    // Files of other versions carry neither the flag nor the path, as the reader expects.
    if (set.fileVersion == kContourFileVersion) {
        out.WriteInt16(set.adjustmentPathFlag);
        out.WriteInt16(set.reserved);
        if (set.adjustmentPathFlag >= 1) out.WriteCString(set.adjustmentPath);
    }
    out.WriteInt16(set.sliceStep);
    out.WriteFloat32(set.sliceSpacing);
    out.WriteFloat32(set.imageFieldWidth);
    out.WriteFloat32(set.pixelSize);
    out.WriteFixedText(set.seriesFolder, kSeriesFolderBytes);
    out.WriteCString(set.seriesText);
    out.WriteCString(set.imageFileName);
    out.WriteCString(set.imageExtension);
    out.WriteCString(set.imageBaseName);
    out.WriteInt32(set.firstImageNumber);
    out.WriteInt32(set.sliceNumberOffset);
    // The reserve is only an estimate from the bytes written so far, the object count and each
    // object's fixed, slice, slot and point bytes; it does not change the output.
    size_t size = out.Bytes().size() + 4;
    for (int i : objectIndices) {
        const CContourObject& object = set.objects.at(i);
        size += kXdvObjectBytes + object.name.size() +
                object.slices.size() * (kXdvSliceBytes + kSectionSlots * (kXdvSectionBytes + 4)) +
                object.PointCount() * kXdvPointBytes;
    }
    out.Reserve(size);
    out.WriteInt32(static_cast<int32_t>(objectIndices.size()));
    for (int i : objectIndices) WriteXdvObject(out, set.objects.at(i));
    return out.TakeBytes();
}

void SaveXdv(const std::filesystem::path& path, QmvVector& set,
             const std::vector<int>& objectIndices) {
    // Stamping the caller's set first makes FormatXdv always write the flag, the reserved word and
    // the adjustment path.
    set.fileVersion = kContourFileVersion;
    set.adjustmentPathFlag = 1;
    WriteFileAtomically(path, FormatXdv(set, objectIndices));
}

QmvVector LoadXdvFile(const std::filesystem::path& path) {
    const FileContents data = MapFile(path);
    BinaryReader in(data, path.string());
    QmvVector set;
    ReadXdv(in, set);
    return set;
}

QmvVector LoadQmvFile(const std::filesystem::path& path) {
    const FileContents data = MapFile(path);
    BinaryReader in(data, path.string());
    QmvVector set;
    ReadQmv(in, set);
    return set;
}

}  // namespace tessaly
