#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "digitize/bmp_format.h"
#include "digitize/pixel_buffer.h"

namespace tessaly {

// What a BMP file holds, as stored: the header reduced to its 40-byte form, the colour masks of
// a 16- or 32-bit picture, the colour table and the pixel bits (compressed or not, in the
// file's row order).
struct BmpContents {
    BitmapInfoHeader header;
    ColorMasks masks{};  // those in force: from the file for bit fields, else the fixed ones
    std::vector<RgbQuad> colorTable;
    PixelBuffer bits;
    uint32_t imageSize = 0;
};

// A BMP that cannot be read. `what()` names the file and the problem; `userText` is the
// message box text where the program has a fixed one ("Read error", "invalid bitmap format"),
// or empty when the detailed text is the message.
class BmpReadError : public FileError {
  public:
    BmpReadError(const std::string& detail, std::string_view userText)
        : FileError(detail), userText(userText) {}
    std::string userText;
};

// Reads a BMP that starts at the stream's current position. Every size and offset is checked
// against the bytes the stream holds and against kMaxPicturePixels before anything is
// allocated for it. Throws BmpReadError.
BmpContents ReadBmpContents(std::istream& in, std::string_view fileName);

// The number of colour table entries a header announces: colours-used when it is set, else
// the full table of an indexed picture, else none.
uint32_t ColorTableEntriesFor(const BitmapInfoHeader& header);

}  // namespace tessaly
