#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "digitize/bmp_format.h"

namespace tessaly::testing {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes the bytes to a file of that name in the folder and returns its path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string ReadBytes(const std::filesystem::path& path);

// The fields of a BMP file, written out byte by byte by BuildBmp.
struct BmpFields {
    uint32_t headerSize = 40;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 24;
    uint32_t compression = kBmpRgb;
    uint32_t sizeImage = 0;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> masks;  // after a 40-byte header, or inside a larger one
    std::vector<RgbQuad> colorTable;
    std::vector<uint8_t> pixels;        // as stored in the file
    std::optional<uint32_t> bitOffset;  // default: right after the colour table
};
std::string BuildBmp(const BmpFields& fields);

// A JPEG made with the library's compressor from rows top-down: red, green, blue bytes per
// pixel, one grey byte per pixel, or four CMYK bytes per pixel.
struct JpegRecipe {
    int width = 0;
    int height = 0;
    bool grey = false;
    bool cmyk = false;
    bool progressive = false;
    int quality = 100;
    std::vector<uint8_t> pixels;
};
std::string EncodeJpeg(const JpegRecipe& fields);

// A smooth colour picture of the size, rows top-down, red-green-blue.
std::vector<uint8_t> GradientRgb(int width, int height);

}  // namespace tessaly::testing
