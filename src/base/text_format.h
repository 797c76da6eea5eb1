#pragma once

#include <string>

namespace tessaly {

// Six significant digits, the shorter of fixed and exponent notation (C's %g), always with a
// decimal point whatever the user's locale.
std::string FormatNumber(double value);

// The line end of every text file this program writes.
inline constexpr const char* kLineEnd = "\r\n";

}  // namespace tessaly
