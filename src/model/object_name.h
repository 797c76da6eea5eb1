#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaly {

// An object's name as model files hold it: 256 bytes, a length byte followed by at most 254
// printable ASCII characters and a NUL. Everything that reads a name goes by the NUL-terminated
// text; the length byte is only carried so that a file read and written again stays the same.
class ObjectName {
  public:
    static constexpr size_t kSize = 256;
    static constexpr size_t kMaxChars = kSize - 2;

    ObjectName() = default;
    explicit ObjectName(std::string_view text) { Set(text); }

    // Copies at most 255 bytes, cuts the text at the first byte that is not printable ASCII and
    // sets the length byte from where the text ends.
    void Set(std::string_view text);

    // A name as stored in a file: the text is cleaned as in Set, the length byte kept as read.
    static ObjectName FromFileBytes(const std::array<uint8_t, kSize>& bytes);

    std::string_view Text() const;
    std::string Str() const { return std::string(Text()); }
    bool Empty() const { return bytes_[1] == 0; }
    uint8_t LengthByte() const { return bytes_[0]; }
    const std::array<uint8_t, kSize>& Bytes() const { return bytes_; }

    friend bool operator==(const ObjectName&, const ObjectName&) = default;

  private:
    // Zeroes every byte that is not printable ASCII and everything after the first zero, and
    // returns one more than the text index of the first zero after index 0.
    uint8_t Clean();

    std::array<uint8_t, kSize> bytes_{};
};

}  // namespace tessaly
