#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/binary_reader.h"
#include "base/message_sink.h"
#include "contour/qmv_vector.h"

namespace tessaly {

// Contour files: the current format ".xdv" (read and written) and the older ".qmv" (read only).
// Readers fill a fresh set and throw FileError on anything they cannot accept, so a caller that
// reads into a temporary set keeps its own set unchanged on failure.

// Reads the contour part of an ".xdv" file into set (its objects are replaced). The reader stops
// after the contour part; files of versions before 77 may carry a model part after it.
void ReadXdv(BinaryReader& in, QmvVector& set);

// Reads an older ".qmv" file: the series parameters and one object, in normalised coordinates
// (see CContourObject::ConvertFromNormalised).
void ReadQmv(BinaryReader& in, QmvVector& set);

// The ".xdv" bytes of the given objects of the set (the application saves one object a file).
std::string FormatXdv(const QmvVector& set, const std::vector<int>& objectIndices);

// Writes objects of the set to path through a temporary file. Stamps the set with the current
// version and the adjustment-path flag, as every save does. Throws FileError.
void SaveXdv(const std::filesystem::path& path, QmvVector& set,
             const std::vector<int>& objectIndices);

// Convenience for whole files: throws FileError naming the file.
QmvVector LoadXdvFile(const std::filesystem::path& path);
QmvVector LoadQmvFile(const std::filesystem::path& path);

// Series limits this program accepts from files.
inline constexpr int kMaxStringChars = 2047;
inline constexpr int kSeriesFolderBytes = 256;
// Slices are kept by picture number, so the highest number decides the memory a series takes
// (under a kilobyte a slice); numbers beyond this come only from damaged files.
inline constexpr int kMaxSliceIndex = 100000;

}  // namespace tessaly
