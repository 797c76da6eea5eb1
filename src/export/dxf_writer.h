#pragma once

#include <filesystem>
#include <string>

#include "export/export_support.h"

namespace tessaly {

class MessageSink;
class SurfaceModel;

// The visible objects as an ASCII drawing of 3DFACE entities, one a triangle, on one layer an
// object named by its 1-based number. The model's section axis (y) becomes the drawing's Z axis
// and lengths are scaled by 0.002. CR LF line ends.
std::string FormatDxf(const SurfaceModel& model, Centring centring);

// Writes that drawing to path. False, after telling the user, when the file cannot be written;
// an earlier file at path is then left as it was.
bool ExportDxf(const SurfaceModel& model, const std::filesystem::path& path, Centring centring,
               MessageSink& messages);

}  // namespace tessaly
