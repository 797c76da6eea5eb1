/*
 * Writes, reads and builds per-slice adjustment matrices. After two header bytes the file holds
 * fixed 40-byte records, each a 32-bit slice number and nine floats in index order, so its length
 * alone gives the record count. The transform is composed with SliceAdjustment's product, the
 * rightmost step acting first.
 */
#include "contour/adjustment_file.h"

#include <algorithm>
#include <cmath>

#include "base/binary_writer.h"
#include "base/file_io.h"

namespace tessaly {
namespace {

constexpr size_t kRecordBytes = 4 + 9 * 4;

SliceAdjustment Translation(float x, float y) {
    SliceAdjustment t;
    t.m[2] = x;
    t.m[5] = y;
    return t;
}

}  // namespace

std::string FormatAdjustments(const AdjustmentMap& adjustments) {
    BinaryWriter out;
    out.Reserve(2 + adjustments.size() * kRecordBytes);
    out.WriteByte(0x55);
    out.WriteByte(0x00);
    for (const auto& [slice, adjustment] : adjustments) {
        out.WriteInt32(slice);
        for (float v : adjustment.m) out.WriteFloat32(v);
    }
    return out.TakeBytes();
}

void SaveAdjustments(const std::filesystem::path& path, const AdjustmentMap& adjustments) {
    WriteFileAtomically(path, FormatAdjustments(adjustments));
}

void ReadAdjustments(BinaryReader& in, AdjustmentMap& adjustments) {
    in.Skip(2);
    // The header bytes are skipped unchecked. After them, 80 bytes make two records and 81 bytes
    // are refused.
    if (in.Remaining() % kRecordBytes != 0) {
        in.Fail("the file length does not fit whole records of " + std::to_string(kRecordBytes) +
                " bytes");
    }
    // Records go into a copy that replaces the caller's map only after the last one is read, so a
    // read that throws partway changes nothing. A slice number given twice keeps its last matrix.
    AdjustmentMap read = adjustments;
    while (!in.AtEnd()) {
        SliceAdjustment& adjustment = read[in.ReadInt32()];
        for (float& v : adjustment.m) v = in.ReadFloat32();
    }
    adjustments = std::move(read);
}

void LoadAdjustmentsFile(const std::filesystem::path& path, AdjustmentMap& adjustments) {
    const FileContents data = MapFile(path);
    BinaryReader in(data, path.string());
    ReadAdjustments(in, adjustments);
}

SliceAdjustment BuildSliceTransform(double angle, double dx, double dy, int imageWidth,
                                    int imageHeight) {
    SliceAdjustment result;
    const float cx = static_cast<float>(imageWidth) / 2.0f;
    const float cy = static_cast<float>(imageHeight) / 2.0f;
    if (angle != 0) {
        SliceAdjustment rotation;
        const auto c = static_cast<float>(std::cos(-angle));
        const auto s = static_cast<float>(std::sin(-angle));
        rotation.m = {c, -s, 0, s, c, 0, 0, 0, 1};
        result = Translation(cx, cy) * rotation * Translation(-cx, -cy);
    }
    // For a 640 x 480 picture g is 0.04, so dx = 1000 shifts x by 40 and dy = 1000 shifts y by
    // -40.
    const double g = std::max(imageWidth, imageHeight) * 0.0000625;
    return Translation(static_cast<float>(g * dx), static_cast<float>(-g * dy)) * result;
}

}  // namespace tessaly
