/*
 * Helpers shared by tests. TempDir owns a fresh folder and removes it when destroyed. Whole-file
 * binary read and write throw std::runtime_error on failure. Also provided are text-to-bytes
 * conversion and a short description of where two byte strings differ.
 */
#include "test_support.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace tessaly::testing {

TempDir::TempDir() {
    std::random_device random;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false for a name that already exists, so a taken name is retried
    // with a new one, up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path_ = base / ("tessaly-test-" + std::to_string(random()));
        if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing; failures are ignored.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFileText(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::byte> AsBytes(std::string_view text) {
    const auto* data = reinterpret_cast<const std::byte*>(text.data());
    return std::vector<std::byte>(data, data + text.size());
}

// Gives an empty string when the two are equal; otherwise "abc" and "abd" give "sizes 3 and 3,
// first difference at byte 2".
std::string FirstDifference(std::string_view a, std::string_view b) {
    if (a == b) return "";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at byte " + std::to_string(i);
}

std::filesystem::path SourceDir() {
    return TESSALY_SOURCE_DIR;
}

}  // namespace tessaly::testing
