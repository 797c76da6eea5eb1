/*
 * Builds the whole text listing in one string and writes it through WriteFileAtomically. The slice
 * step and the three series floats come first, one per line. Then come each object's name and
 * slice count and, for each slice, its 3x3 matrix row by row and every section slot with its point
 * count and points.
 */
#include "contour/ascii_writer.h"

#include <charconv>

#include "base/file_io.h"
#include "base/text_format.h"

namespace tessaly {
namespace {

void AppendInt(std::string& out, int64_t value) {
    // Twenty-four characters hold any 64-bit value with its sign, so to_chars cannot run out of
    // room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void EndLine(std::string& out) {
    out += kLineEnd;
}

}  // namespace

std::string FormatAsciiContours(const QmvVector& set) {
    std::string out;
    AppendInt(out, set.sliceStep);
    EndLine(out);
    for (float value : {set.sliceSpacing, set.imageFieldWidth, set.pixelSize}) {
        out += FormatNumber(value);
        EndLine(out);
    }
    out += "ObjectCount= ";
    AppendInt(out, set.ObjectCount());
    EndLine(out);
    for (const CContourObject& object : set.objects) {
        out += object.name;
        EndLine(out);
        out += "SliceCount= ";
        AppendInt(out, object.SliceCount());
        EndLine(out);
        for (const CContourSlice& slice : object.slices) {
            out += "Adjustment matrix ";
            EndLine(out);
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 3; ++col) {
                    out += FormatNumber(slice.adjustment.m[row * 3 + col]);
                    out += ' ';
                }
                EndLine(out);
            }
            out += "SectionCount= ";
            // The declared count is always the fixed slot count, and the loop below lists every
            // slot the slice holds, an empty one as "Pointcount= 0".
            AppendInt(out, kSectionSlots);
            EndLine(out);
            for (const CContourSection& section : slice.sections) {
                out += "Pointcount= ";
                AppendInt(out, static_cast<int64_t>(section.points.size()));
                EndLine(out);
                for (const ContourPoint& p : section.points) {
                    AppendInt(out, p.x);
                    out += ' ';
                    AppendInt(out, p.y);
                    EndLine(out);
                }
            }
        }
    }
    return out;
}

void SaveAsciiContours(const std::filesystem::path& path, const QmvVector& set) {
    WriteFileAtomically(path, FormatAsciiContours(set));
}

}  // namespace tessaly
