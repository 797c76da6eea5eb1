#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "export/export_support.h"

namespace tessaly {

class MessageSink;
class SurfaceModel;

// Sequence numbers have seven columns, and every triangle takes eight parameter lines.
inline constexpr int64_t kIgesMaxTriangles = (9999999 - 2) / 8;

inline constexpr std::string_view kIgesTooLargeMessage =
    "too many triangles for an IGES file, no save done";

// The triangles an IGES export of the model writes: those of the visible objects whose corners
// all name vertices.
int64_t IgesTriangleCount(const SurfaceModel& model);

// The visible objects in the fixed 80-column IGES form, every triangle a degree 1 x 1 rational
// B-spline surface whose four control points are its corners with the last one doubled. The
// model's section axis (y) becomes the IGES Z axis; no scaling. path is the file name the global
// section records. Throws std::length_error for more than kIgesMaxTriangles triangles.
std::string FormatIges(const SurfaceModel& model, const std::filesystem::path& path,
                       Centring centring);

// Writes that file to path. False, after telling the user, when the model has too many triangles
// for the format or the file cannot be written; an earlier file at path is then left as it was.
bool ExportIges(const SurfaceModel& model, const std::filesystem::path& path, Centring centring,
                MessageSink& messages);

}  // namespace tessaly
