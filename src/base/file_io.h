#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// The whole file in memory. Throws FileError naming the file when it cannot be read.
std::vector<std::byte> ReadWholeFile(const std::filesystem::path& path);

// A file's bytes, mapped into memory when the file allows it (no copy), read otherwise.
class FileContents {
  public:
    FileContents() = default;
    ~FileContents();
    FileContents(FileContents&& other) noexcept;
    FileContents& operator=(FileContents&& other) noexcept;
    FileContents(const FileContents&) = delete;
    FileContents& operator=(const FileContents&) = delete;

    std::span<const std::byte> Bytes() const { return {data_, size_}; }
    operator std::span<const std::byte>() const { return Bytes(); }
    size_t Size() const { return size_; }

  private:
    friend FileContents MapFile(const std::filesystem::path& path);
    void Release();
    const std::byte* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
    std::vector<std::byte> copy_;
};

// The whole file for reading, without copying it where the system can map it. Throws FileError.
FileContents MapFile(const std::filesystem::path& path);

// A file written piece by piece to a temporary file beside the target, which takes the
// target's place only on Commit, once everything is on disk. Destroyed without Commit (an error,
// an exception), it removes the temporary file and leaves any earlier file as it was. Throws
// FileError naming the target.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(const std::filesystem::path& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    void Commit();

  private:
    [[noreturn]] void Fail(std::string_view what);
    void Abandon();

    std::filesystem::path path_;
    std::string temp_;
    int fd_ = -1;
};

// Writes the bytes to a temporary file beside the target, flushes it to disk and renames it over
// the target, so that a failed write leaves any earlier file intact. Throws FileError.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The path as this machine spells it: stored paths from other machines may use backslashes.
std::filesystem::path NativePath(std::string_view storedPath);

// A file name made from an object name: path separators and other characters a file name
// cannot hold become "_", so that a name never writes outside the chosen folder.
std::string SafeFileName(std::string_view objectName);

}  // namespace tessaly
