#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly::testing {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

std::string ReadFileText(const std::filesystem::path& path);
void WriteFileText(const std::filesystem::path& path, std::string_view bytes);
std::vector<std::byte> AsBytes(std::string_view text);

// For comparing binary files in tests without printing them: "" when equal, otherwise the sizes
// and the first byte offset where they differ.
std::string FirstDifference(std::string_view a, std::string_view b);

// The project's source folder, for the bundled sample.
std::filesystem::path SourceDir();

}  // namespace tessaly::testing
