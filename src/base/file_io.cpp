/*
 * Reads, maps and atomically replaces files, and turns every failure into a FileError that carries
 * the path and the system's errno text. MapFile maps non-empty regular files read-only and
 * otherwise falls back to ReadWholeFile. FileContents therefore owns either a mapping to unmap or
 * a vector that data_ points into. AtomicFileWriter opens a uniquely named temporary file beside
 * the target, and Write appends to it. Commit flushes, closes and renames it over the target;
 * Abandon, called on failure or on destruction, closes and deletes the unfinished temporary.
 */
#include "base/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "base/errors.h"

namespace tessaly {
namespace {

// Reads errno, so it must be called before anything else can change it.
std::string SystemError(const std::filesystem::path& path, std::string_view what) {
    return path.string() + ": " + std::string(what) + " (" + std::strerror(errno) + ")";
}

// Closes the descriptor unless it was handed back with Release.
class OwnedFd {
  public:
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    // Leaves -1 behind, so the destructor closes nothing.
    int Release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

}  // namespace

std::vector<std::byte> ReadWholeFile(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    if (!file) throw FileError(SystemError(path, "cannot open file"));
    // The size comes from seeking to the end; ftell returns -1 on failure.
    if (std::fseek(file.get(), 0, SEEK_END) != 0) throw FileError(SystemError(path, "cannot read"));
    const long size = std::ftell(file.get());
    if (size < 0) throw FileError(SystemError(path, "cannot read"));
    std::rewind(file.get());
    std::vector<std::byte> data(static_cast<size_t>(size));
    // An empty file skips fread; a short read, such as from a file that shrank, is an error.
    if (size > 0 && std::fread(data.data(), 1, data.size(), file.get()) != data.size()) {
        throw FileError(SystemError(path, "cannot read"));
    }
    return data;
}

FileContents::~FileContents() {
    Release();
}

// Starts from the default members and reuses the move assignment.
FileContents::FileContents(FileContents&& other) noexcept {
    *this = std::move(other);
}

FileContents& FileContents::operator=(FileContents&& other) noexcept {
    if (this != &other) {
        Release();
        copy_ = std::move(other.copy_);
        mapped_ = std::exchange(other.mapped_, false);
        size_ = std::exchange(other.size_, 0);
        // After the vector move, copy_.data() is the same buffer the other object used. A mapping
        // pointer is taken over, and the other object is left empty so its destructor unmaps
        // nothing.
        data_ = mapped_ ? std::exchange(other.data_, nullptr) : copy_.data();
        other.data_ = nullptr;
    }
    return *this;
}

void FileContents::Release() {
    // Only a mapping is unmapped; a copy is freed by clear.
    if (mapped_ && size_ > 0) ::munmap(const_cast<std::byte*>(data_), size_);
    mapped_ = false;
    data_ = nullptr;
    size_ = 0;
    copy_.clear();
}

FileContents MapFile(const std::filesystem::path& path) {
    FileContents contents;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(SystemError(path, "cannot open file"));
    OwnedFd guard(fd);
    struct stat info {};
    // Empty files, non-regular files and a failed fstat all fall through to reading. info is
    // zero-filled, so a failed fstat does not count as a folder below.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        void* map =
            ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        // If mmap fails, the file is read into memory instead.
        if (map != MAP_FAILED) {
            contents.data_ = static_cast<const std::byte*>(map);
            contents.size_ = static_cast<size_t>(info.st_size);
            contents.mapped_ = true;
            return contents;
        }
    }
    if (S_ISDIR(info.st_mode)) throw FileError(path.string() + ": is a folder, not a file");
    contents.copy_ = ReadWholeFile(path);
    contents.data_ = contents.copy_.data();
    contents.size_ = contents.copy_.size();
    return contents;
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path) : path_(path) {
    // A fresh name beside the target; open() applies the user's umask to 0666 as for any file.
    static std::atomic<unsigned> counter{0};
    // The process id plus a process-wide counter keeps names apart. O_EXCL rejects an existing
    // name, and the next counter value is tried, up to 100 times; any other error stops at once.
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_ =
            path.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    // errno still comes from the last failed open.
    if (fd_ < 0) throw FileError(SystemError(path, "cannot create file"));
}

AtomicFileWriter::~AtomicFileWriter() {
    Abandon();
}

void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) ::close(fd_);
    // temp_ is empty after a successful Commit, so the renamed file is never unlinked.
    if (!temp_.empty()) ::unlink(temp_.c_str());
    fd_ = -1;
    temp_.clear();
}

void AtomicFileWriter::Fail(std::string_view what) {
    // The message is built first because close and unlink in Abandon may change errno.
    const std::string message = SystemError(path_, what);
    Abandon();
    throw FileError(message);
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0) throw FileError(path_.string() + ": the file is closed");
    size_t written = 0;
    // write may accept fewer bytes than asked, so the loop continues from where it stopped; EINTR
    // retries.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("cannot write file");
        }
        written += static_cast<size_t>(n);
    }
}

void AtomicFileWriter::Commit() {
    if (fd_ < 0) throw FileError(path_.string() + ": the file is closed");
    // The data reaches the disk before the rename makes it visible under the target name.
    if (::fsync(fd_) != 0) Fail("cannot write file");
    // fd_ is cleared before close, so Abandon does not close it a second time after a failed
    // close.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) Fail("cannot write file");
    if (::rename(temp_.c_str(), path_.c_str()) != 0) Fail("cannot replace file");
    temp_.clear();
}

void WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    AtomicFileWriter file(path);
    file.Write(bytes);
    file.Commit();
}

// Only backslashes change. Example: "a\\b.xdv" becomes "a/b.xdv".
std::filesystem::path NativePath(std::string_view storedPath) {
    std::string path(storedPath);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return std::filesystem::path(path);
}

std::string SafeFileName(std::string_view objectName) {
    std::string name(objectName);
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) c = '_';
    }
    // Examples: "" becomes "_", ".." becomes "_..", and "a/b" becomes "a_b".
    if (name.empty() || name == "." || name == "..") name = "_" + name;
    return name;
}

}  // namespace tessaly
