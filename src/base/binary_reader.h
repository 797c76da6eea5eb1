#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "base/errors.h"

namespace tessaly {

// Reads little-endian fields from a file held in memory. Every read is checked against the bytes
// left, so a truncated or hostile file ends in a FileError naming the file, never in a read past
// the end or an allocation larger than the file could fill.
class BinaryReader {
  public:
    BinaryReader(std::span<const std::byte> data, std::string fileName)
        : data_(data), fileName_(std::move(fileName)) {}

    size_t Position() const { return pos_; }
    size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    const std::string& FileName() const { return fileName_; }

    uint8_t ReadByte() { return Read<uint8_t>("a byte"); }
    int16_t ReadInt16() { return Read<int16_t>("a 16-bit integer"); }
    int32_t ReadInt32() { return Read<int32_t>("a 32-bit integer"); }
    uint32_t ReadUint32() { return Read<uint32_t>("a 32-bit integer"); }
    float ReadFloat32() { return Read<float>("a number"); }
    double ReadFloat64() { return Read<double>("a number"); }

    void ReadBytes(void* target, size_t count) {
        Need(count, "data");
        if (count == 0) return;
        std::memcpy(target, data_.data() + pos_, count);
        pos_ += count;
    }
    // The next count bytes, checked as one block, for fast loops over fixed-size records.
    const std::byte* Take(size_t count) {
        Need(count, "data");
        const std::byte* at = data_.data() + pos_;
        pos_ += count;
        return at;
    }
    void Skip(size_t count) {
        Need(count, "data");
        pos_ += count;
    }

    // A NUL-terminated string of at most maxChars characters (the terminator must come within
    // maxChars + 1 bytes).
    std::string ReadCString(size_t maxChars = 2047);

    // Checks a stored item count: it must not be negative and the bytes left must be able to hold
    // that many items of at least minItemBytes each. Returns the count.
    size_t CheckCount(int64_t count, size_t minItemBytes, std::string_view what) const;

    [[noreturn]] void Fail(std::string_view problem) const;

  private:
    void Need(size_t count, std::string_view what) const {
        if (count > Remaining()) FailTruncated(what);
    }
    [[noreturn]] void FailTruncated(std::string_view what) const;

    template <typename T>
    T Read(std::string_view what) {
        Need(sizeof(T), what);
        T value;
        std::memcpy(&value, data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return value;  // this program only runs on little-endian machines
    }

    std::span<const std::byte> data_;
    std::string fileName_;
    size_t pos_ = 0;
};

}  // namespace tessaly
