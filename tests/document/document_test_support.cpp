/*
 * Helpers for document tests. WriteTestBmp writes a 24-bit BMP of one fill byte through
 * CSliceImage and throws if writing fails; SquareOutline lists the four corners of a square.
 */
#include "document/document_test_support.h"

#include <cstring>
#include <stdexcept>

#include "digitize/slice_image.h"

namespace tessaly::testing {

void WriteTestBmp(const std::filesystem::path& path, int width, int height) {
    // Three bytes per pixel are rounded up to a multiple of four, e.g. width 10 gives 32.
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    PixelBuffer bits = AllocatePixels(stride * static_cast<size_t>(height));
    std::memset(bits.get(), 0x60, stride * static_cast<size_t>(height));
    CSliceImage image;
    image.AttachHeader24(width, height, std::move(bits));
    if (!image.WriteBmp(path)) throw std::runtime_error("cannot write " + path.string());
}

std::vector<ContourPoint> SquareOutline(int x, int y, int n) {
    return {{x, y, 0}, {x + n, y, 0}, {x + n, y + n, 0}, {x, y + n, 0}};
}

}  // namespace tessaly::testing
