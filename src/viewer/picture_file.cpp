/*
 * Saves the current frame as a BMP. SavePicture reads padded RGB rows from the context and swaps
 * them to BGR. EncodeViewPicture writes those rows through CDib and patches header fields, and the
 * bytes then go to WriteFileAtomically.
 */
#include "viewer/picture_file.h"

#include <GL/gl.h>

#include <cstring>
#include <new>
#include <sstream>
#include <utility>

#include "base/errors.h"
#include "base/file_io.h"
#include "digitize/bmp_format.h"
#include "digitize/dib.h"

namespace tessaly {
namespace {

constexpr int32_t kPixelsPerMetre = 2952;

// Stores value in host byte order at byte offset at, so four bytes must already exist there.
void PutUint32(std::string& bytes, size_t at, uint32_t value) {
    std::memcpy(&bytes[at], &value, sizeof value);
}

}  // namespace

std::string EncodeViewPicture(int width, int height, PixelBuffer bgrRows) {
    // Taken before bgrRows is moved, in 64 bits: width 3 gives a stride of 12 (9 bytes padded to
    // 4), so height 2 makes 24.
    const uint64_t imageSize = Stride24(static_cast<size_t>(width)) * static_cast<uint64_t>(height);
    CDib picture;
    picture.AttachHeader24(width, height, std::move(bgrRows));
    std::ostringstream stream(std::ios::binary);
    if (!picture.WriteBmp(stream)) throw FileError("the picture could not be encoded");
    std::string bytes = std::move(stream).str();
    // A slice written back keeps its header as read; the view's picture states its sizes and
    // resolution, as picture programs expect of a fresh file.
    PutUint32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    // Offsets 20, 24 and 28 into the info header hold the image size and the horizontal and
    // vertical resolution.
    PutUint32(bytes, kBmpFileHeaderSize + 20, static_cast<uint32_t>(imageSize));
    PutUint32(bytes, kBmpFileHeaderSize + 24, kPixelsPerMetre);
    PutUint32(bytes, kBmpFileHeaderSize + 28, kPixelsPerMetre);
    return bytes;
}

void SavePicture(GlContext& context, int width, int height, const std::filesystem::path& path) {
    if (width <= 0 || height <= 0) {
        throw FileError(path.string() + ": the view has no picture to save");
    }
    // Rows are padded to 4 bytes, matching the pack alignment set below, so glReadPixels fills the
    // BMP layout directly.
    const size_t stride = Stride24(static_cast<size_t>(width));
    PixelBuffer bits;
    try {
        bits = AllocatePixels(stride * static_cast<size_t>(height));
    } catch (const std::bad_alloc&) {
        throw FileError(path.string() + ": not enough memory for the picture");
    }
    {
        CurrentContext current(context);
        // The caller's pack settings are saved and restored; row length and skips at 0 read whole
        // rows from the corner.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        // OpenGL returns rows bottom-up, the order BMP stores them in, so no flip is needed.
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bits.get());
        glPopClientAttrib();
    }
    // Red and blue change places: BMP pixels are blue, green, red.
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits.get() + stride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x) std::swap(row[3 * x], row[3 * x + 2]);
    }
    WriteFileAtomically(path, EncodeViewPicture(width, height, std::move(bits)));
}

}  // namespace tessaly
