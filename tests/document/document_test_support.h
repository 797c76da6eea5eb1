#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "contour/qmv_vector.h"

namespace tessaly::testing {

// A uniform 24-bit BMP picture of the given size.
void WriteTestBmp(const std::filesystem::path& path, int width, int height);

// A square outline of n x n pixels with its top-left corner at (x, y).
std::vector<ContourPoint> SquareOutline(int x, int y, int n);

}  // namespace tessaly::testing
