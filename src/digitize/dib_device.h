#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tessaly {

// One entry of a logical palette.
struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;

    bool operator==(const PaletteEntry&) const = default;
};

// A 24-bit picture in the uniform form, borrowed: blue, green, red, rows bottom-up, `stride`
// bytes from one row to the next.
struct BgrPictureView {
    int width = 0;
    int height = 0;
    size_t stride = 0;
    const uint8_t* bits = nullptr;
};

struct DibRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const DibRect&) const = default;
};

// A picture in the form a screen takes: 0xFFRRGGBB words, rows top-down, no padding.
struct DeviceBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

// The drawing surface a bitmap is painted on; the window layer implements it.
class DibDevice {
  public:
    virtual ~DibDevice() = default;
    // Makes the palette the surface's own (in the background when asked) and returns the number
    // of entries it realized.
    virtual int SelectPalette(std::span<const PaletteEntry> palette, bool background) = 0;
    // Stretches the source rectangle of the picture (in picture pixels, row 0 at the top) onto
    // the destination rectangle, copying the pixels; false when the surface could not do it.
    virtual bool StretchPicture(const BgrPictureView& picture, const DibRect& source,
                                const DibRect& destination) = 0;
};

}  // namespace tessaly
