#pragma once

#include <filesystem>

namespace tessaly {

// What a picture file says of itself before it is brought to the uniform 24-bit form.
struct PictureHeader {
    int width = 0;
    int height = 0;  // negative for a top-down BMP
    int storedBitsPerPixel = 0;
};

// Reads the header of a BMP or JPEG file. Throws FileError when the file is neither or its header
// is cut short; the pixels are not checked here (loading the picture does that).
PictureHeader ProbePicture(const std::filesystem::path& path);

}  // namespace tessaly
