#pragma once

#include <filesystem>
#include <string>

#include "contour/qmv_vector.h"

namespace tessaly {

// The plain-text listing of a whole contour set, for other programs: series values, then every
// object, slice and section slot with its points. CR LF line ends.
std::string FormatAsciiContours(const QmvVector& set);
void SaveAsciiContours(const std::filesystem::path& path, const QmvVector& set);

}  // namespace tessaly
