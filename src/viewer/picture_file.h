#pragma once

#include <filesystem>
#include <string>

#include "digitize/pixel_buffer.h"
#include "viewer/gl_context.h"

namespace tessaly {

// The 3D view's picture as a BMP file: 24 bits, rows bottom-up padded to 4 bytes, the real file
// size in the file header and 2952 pixels per metre (75 dpi) both ways. bgrRows holds the rows
// in that layout.
std::string EncodeViewPicture(int width, int height, PixelBuffer bgrRows);

// Reads the frame (width x height from the bottom left) of the context, made current for the
// call, and writes it as a BMP through a temporary file. Throws FileError when the file cannot
// be written (an earlier file of that name stays as it was) or the size is not a picture.
void SavePicture(GlContext& context, int width, int height, const std::filesystem::path& path);

}  // namespace tessaly
