#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tessaly {

// Collects little-endian fields in memory; the caller hands the bytes to WriteFileAtomically.
class BinaryWriter {
  public:
    void WriteByte(uint8_t v) { Put(v); }
    void WriteInt16(int16_t v) { Put(v); }
    void WriteInt32(int32_t v) { Put(v); }
    void WriteUint32(uint32_t v) { Put(v); }
    void WriteFloat32(float v) { Put(v); }
    void WriteFloat64(double v) { Put(v); }
    void WriteBytes(const void* data, size_t count) {
        bytes_.append(static_cast<const char*>(data), count);
    }
    // The characters and one NUL.
    void WriteCString(std::string_view text) {
        bytes_.append(text);
        bytes_.push_back('\0');
    }
    // A fixed-size text field: the text (cut to size - 1), NUL, zeros up to size.
    void WriteFixedText(std::string_view text, size_t size) {
        const size_t n = std::min(text.size(), size - 1);
        bytes_.append(text.substr(0, n));
        bytes_.append(size - n, '\0');
    }
    // Room for count bytes at the end, for fast loops over fixed-size records.
    char* Extend(size_t count) {
        const size_t at = bytes_.size();
        bytes_.resize(at + count);
        return bytes_.data() + at;
    }
    void Reserve(size_t count) { bytes_.reserve(count); }

    const std::string& Bytes() const { return bytes_; }
    std::string TakeBytes() { return std::move(bytes_); }

  private:
    template <typename T>
    void Put(T v) {
        char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        bytes_.append(raw, sizeof(T));
    }
    std::string bytes_;
};

}  // namespace tessaly
