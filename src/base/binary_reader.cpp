/*
 * Holds the out-of-line parts of BinaryReader: NUL-terminated text, stored-count checks, and
 * FileErrors that name the file and the current byte offset.
 */
#include "base/binary_reader.h"

namespace tessaly {

std::string BinaryReader::ReadCString(size_t maxChars) {
    // The search covers maxChars + 1 bytes, so the NUL may be the last of them. Example: maxChars
    // 3 accepts "abc\0".
    const size_t limit = std::min(Remaining(), maxChars + 1);
    const auto* start = reinterpret_cast<const char*>(data_.data() + pos_);
    const void* nul = std::memchr(start, '\0', limit);
    if (nul == nullptr) {
        // The data ended within the allowed length, so the text was cut off rather than being too
        // long.
        if (limit == Remaining() && Remaining() <= maxChars) FailTruncated("a text");
        Fail("a text is longer than " + std::to_string(maxChars) + " characters");
    }
    const size_t length = static_cast<const char*>(nul) - start;
    std::string text(start, length);
    // Moves past the NUL as well.
    pos_ += length + 1;
    return text;
}

size_t BinaryReader::CheckCount(int64_t count, size_t minItemBytes, std::string_view what) const {
    if (count < 0) Fail("negative " + std::string(what) + " " + std::to_string(count));
    // Dividing the bytes left avoids overflow from multiplying. Example: 100 bytes left at 8 bytes
    // per item allows a count of at most 12.
    if (minItemBytes > 0 && static_cast<uint64_t>(count) > Remaining() / minItemBytes) {
        Fail(std::string(what) + " " + std::to_string(count) + " is more than the " +
             std::to_string(Remaining()) + " bytes left can hold");
    }
    return static_cast<size_t>(count);
}

void BinaryReader::Fail(std::string_view problem) const {
    throw FileError(fileName_ + ": " + std::string(problem) + " (at byte " + std::to_string(pos_) +
                    ")");
}

void BinaryReader::FailTruncated(std::string_view what) const {
    Fail("file ends too early, while reading " + std::string(what));
}

}  // namespace tessaly
