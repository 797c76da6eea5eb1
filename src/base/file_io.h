#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// The whole file in memory. Throws FileError naming the file when it cannot be read.
std::vector<std::byte> ReadWholeFile(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside the target, flushes it to disk and renames it over
// the target, so that a failed write leaves any earlier file intact. Throws FileError.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The path as this machine spells it: stored paths from other machines may use backslashes.
std::filesystem::path NativePath(std::string_view storedPath);

}  // namespace tessaly
