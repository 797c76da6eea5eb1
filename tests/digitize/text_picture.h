#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "digitize/dib_device.h"
#include "digitize/slice_image.h"

namespace tessaly::testing {

// A small picture drawn as rows of characters, top row first, each character standing for a
// colour: '#' a dark red, '.' a pale background, others as the legend says.
class TextPicture {
  public:
    explicit TextPicture(const std::vector<std::string>& rows,
                         const std::map<char, RgbPixel>& legend = {});
    // width x height of one colour.
    TextPicture(int width, int height, RgbPixel colour);

    int Width() const { return width_; }
    int Height() const { return height_; }
    void Set(int x, int y, RgbPixel colour);
    // The pixels as a slice image holds them: blue-green-red rows bottom-up, padded to 4 bytes.
    BgrPictureView View() const { return {width_, height_, stride_, bits_.data()}; }
    // The same pixels as a 24-bit BMP file.
    std::string Bmp() const;

  private:
    int width_ = 0;
    int height_ = 0;
    size_t stride_ = 0;
    std::vector<uint8_t> bits_;
};

inline constexpr RgbPixel kInk = {150, 30, 40};
inline constexpr RgbPixel kPaper = {235, 225, 205};

// Rows of a picture with a filled disc of '#' on '.': pixel centres within the radius.
std::vector<std::string> DiscRows(int width, int height, double cx, double cy, double radius);

}  // namespace tessaly::testing
