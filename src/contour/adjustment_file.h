#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "base/binary_reader.h"
#include "contour/contour_types.h"

namespace tessaly {

using AdjustmentMap = std::map<int32_t, SliceAdjustment>;

// ".adj" files: two header bytes, then records of a slice number and nine matrix values up to the
// end of the file.
std::string FormatAdjustments(const AdjustmentMap& adjustments);
void SaveAdjustments(const std::filesystem::path& path, const AdjustmentMap& adjustments);

// Reads every record into the map; entries for slices the file does not mention stay. A file
// whose length does not fit whole records is refused before anything changes (FileError).
void ReadAdjustments(BinaryReader& in, AdjustmentMap& adjustments);
void LoadAdjustmentsFile(const std::filesystem::path& path, AdjustmentMap& adjustments);

// The transform the alignment view builds: a rotation by -angle (radians) about the picture
// centre, then a shift of (g dx, -g dy) with g one sixteen-thousandth of the larger side.
SliceAdjustment BuildSliceTransform(double angle, double dx, double dy, int imageWidth,
                                    int imageHeight);

}  // namespace tessaly
