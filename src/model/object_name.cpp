#include "model/object_name.h"

#include <algorithm>
#include <cstring>

namespace tessaly {
namespace {

bool Printable(uint8_t c) {
    return c >= 0x20 && c < 0x7F;
}

}  // namespace

uint8_t ObjectName::Clean() {
    uint8_t* text = bytes_.data() + 1;
    constexpr size_t kTextBytes = kSize - 1;
    text[kTextBytes - 1] = 0;
    for (size_t i = 0; i < kTextBytes; ++i) {
        if (!Printable(text[i])) text[i] = 0;
    }
    // The length counts from the first zero that is not the very first text byte, so a name whose
    // first byte was dropped still gets the length of what followed it.
    size_t firstZero = 1;
    while (text[firstZero] != 0) ++firstZero;
    const size_t end = static_cast<size_t>(std::find(text, text + kTextBytes, 0) - text);
    std::fill(text + end, text + kTextBytes, 0);
    return static_cast<uint8_t>(firstZero + 1);
}

void ObjectName::Set(std::string_view text) {
    bytes_.fill(0);
    const size_t n = std::min(text.size(), kSize - 1);
    std::memcpy(bytes_.data() + 1, text.data(), n);
    bytes_[0] = Clean();
}

ObjectName ObjectName::FromFileBytes(const std::array<uint8_t, kSize>& bytes) {
    ObjectName name;
    name.bytes_ = bytes;
    name.Clean();
    return name;
}

std::string_view ObjectName::Text() const {
    const char* text = reinterpret_cast<const char*>(bytes_.data() + 1);
    return std::string_view(text, std::strlen(text));
}

}  // namespace tessaly
