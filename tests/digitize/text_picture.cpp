/*
 * Builds small test pictures from rows of characters. The result is one blue-green-red buffer,
 * stored bottom-up with each row padded to four bytes; View lends it out and Bmp wraps it as a BMP
 * file. The row constructor first delegates to the solid-colour one to paint everything kPaper,
 * then overwrites only the characters that name another colour. DiscRows draws a disc as such
 * rows.
 */
#include "digitize/text_picture.h"

#include <stdexcept>

#include "digitize/picture_fixtures.h"

namespace tessaly::testing {

// Width comes from the first row, so an empty list gives a 0 by 0 picture and the loops do
// nothing.
TextPicture::TextPicture(const std::vector<std::string>& rows,
                         const std::map<char, RgbPixel>& legend)
    : TextPicture(rows.empty() ? 0 : static_cast<int>(rows.front().size()),
                  static_cast<int>(rows.size()), kPaper) {
    for (int y = 0; y < height_; ++y) {
        if (static_cast<int>(rows[y].size()) != width_) {
            throw std::invalid_argument("picture rows differ in length");
        }
        for (int x = 0; x < width_; ++x) {
            const char c = rows[y][x];
            // The legend is checked first, so it can override '#' and '.'; a plain '.' needs no
            // Set because the background is already kPaper.
            if (const auto it = legend.find(c); it != legend.end()) {
                Set(x, y, it->second);
            } else if (c == '#') {
                Set(x, y, kInk);
            } else if (c != '.') {
                throw std::invalid_argument(std::string("no colour for '") + c + "'");
            }
        }
    }
}

TextPicture::TextPicture(int width, int height, RgbPixel colour)
    : width_(width), height_(height), stride_((3 * static_cast<size_t>(width) + 3) / 4 * 4) {
    // Every pixel byte is overwritten by the loop below, so only the stride padding keeps this
    // fill.
    bits_.assign(stride_ * height_, 0xEE);  // padding that is no colour of the picture
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) Set(x, y, colour);
    }
}

void TextPicture::Set(int x, int y, RgbPixel colour) {
    // Row y counts from the top, so it is stored at row height_-1-y: with height 3, y 0 lands in
    // the last stored row.
    uint8_t* p = bits_.data() + stride_ * (height_ - 1 - y) + 3 * static_cast<size_t>(x);
    p[0] = colour.blue;
    p[1] = colour.green;
    p[2] = colour.red;
}

std::string TextPicture::Bmp() const {
    BmpFields fields;
    fields.width = width_;
    fields.height = height_;
    fields.pixels = bits_;
    return BuildBmp(fields);
}

// Squared distances are compared, so no square root is needed: with centre (2,2) and radius 1,
// (1,1) is 2 away squared and stays '.'.
std::vector<std::string> DiscRows(int width, int height, double cx, double cy, double radius) {
    std::vector<std::string> rows(height, std::string(width, '.'));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) rows[y][x] = '#';
        }
    }
    return rows;
}

}  // namespace tessaly::testing
