/*
 * Formats doubles through std::to_chars, in general notation with six significant digits.
 */
#include "base/text_format.h"

#include <charconv>

namespace tessaly {

std::string FormatNumber(double value) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

}  // namespace tessaly
