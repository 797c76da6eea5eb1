#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "digitize/dib.h"

namespace tessaly {

struct RgbPixel {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const RgbPixel&) const = default;
};

enum class PictureFormat { kNone, kBmp, kJpeg };

// The loader a picture goes to by its extension (without the dot), compared exactly after
// lower-casing: "jpg" is a JPEG, "bmp" a BMP, anything else (also "jpeg") neither.
PictureFormat PictureFormatOf(std::string_view extension);
PictureFormat PictureFormatOfPath(const std::filesystem::path& path);

// The picture of one slice (or the calibration picture or an object's texture), always held in
// the uniform form once loaded: 24 bits blue-green-red, rows bottom-up, each padded to 4 bytes.
class CSliceImage : public CDib {
  public:
    CSliceImage() = default;
    explicit CSliceImage(MessageSink* messages) : CDib(messages) {}

    // Loads a BMP of any common layout and brings it to the uniform form. The image is empty
    // afterwards when this fails.
    bool LoadBmp(const std::filesystem::path& path);
    // Loads a colour or greyscale JPEG. A failed load leaves the previous picture in place.
    bool LoadJpeg(const std::filesystem::path& path);
    // LoadJpeg or LoadBmp by the path's extension; false for any other extension.
    bool LoadPicture(const std::filesystem::path& path);

    // The colour at a row (0 at the top) and column; (0, 0, 0) outside the picture, and with the
    // message "void?" while the image is empty.
    RgbPixel GetPixel(int row, int column) const {
        if (empty_) {
            Tell("void?");
            return {};
        }
        if (row < 0 || row >= height_ || column < 0 || column >= width_) return {};
        const uint8_t* p = Bits() + stride_ * (height_ - row - 1) + 3 * static_cast<size_t>(column);
        return {p[2], p[1], p[0]};
    }

    // Frees everything and marks the image empty (it then reports 1600 x 1600).
    void Reset();
    void Empty() override;

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerPixel() const { return bytesPerPixel_; }
    bool IsEmpty() const { return empty_; }
    // Bytes from one row to the next in Bits(); 0 while empty.
    size_t Stride() const { return stride_; }
    // The pixels in the uniform form; no bits while empty.
    BgrPictureView Picture() const {
        return empty_ ? BgrPictureView{} : BgrPictureView{width_, height_, stride_, Bits()};
    }

  private:
    void TakeLoaded();

    int width_ = 600;
    int height_ = 600;
    int bytesPerPixel_ = 3;
    bool empty_ = true;
    size_t stride_ = 0;
};

}  // namespace tessaly
