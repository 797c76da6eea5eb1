/*
 * Builds the inputs for the picture tests: a temporary folder per test, BMP files assembled field
 * by field with BinaryWriter, JPEG files compressed by libjpeg into memory, and a gradient picture
 * to feed the compressor. The builders return bytes as std::string, and TempFolder::Write turns
 * those into files for the loaders under test.
 */
#include "digitize/picture_fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "base/binary_writer.h"

namespace tessaly::testing {

TempFolder::TempFolder() {
    // The process id and a process-wide counter give each folder a name unique across parallel
    // test processes and across folders in one process.
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("tessaly-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempFolder::Write(const std::string& name, const std::string& bytes) const {
    const std::filesystem::path path = path_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The stream state is checked after the write, so a failed open and a failed write both raise
    // an exception.
    if (!out) throw std::runtime_error("cannot write test file " + path.string());
    return path;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps the bytes unchanged on every platform.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string BuildBmp(const BmpFields& s) {
    // Only a 40-byte header is followed by separate mask fields; larger headers hold the masks
    // inside themselves, so the colour table follows the header directly.
    const bool masksAfterHeader = s.headerSize == 40;
    const uint32_t tableStart =
        14 + s.headerSize + (masksAfterHeader ? 4 * static_cast<uint32_t>(s.masks.size()) : 0);
    // Without an explicit bitOffset, the pixels start after the colour table: a 40-byte header
    // with two colours gives 14 + 40 + 8 = 62.
    const uint32_t offset =
        s.bitOffset.value_or(tableStart + 4 * static_cast<uint32_t>(s.colorTable.size()));
    BinaryWriter w;
    w.WriteByte('B');
    w.WriteByte('M');
    // The file size field and the reserved field are left at zero.
    w.WriteUint32(0);
    w.WriteUint32(0);
    w.WriteUint32(offset);
    w.WriteUint32(s.headerSize);
    w.WriteInt32(s.width);
    w.WriteInt32(s.height);
    w.WriteInt16(1);
    w.WriteInt16(static_cast<int16_t>(s.bitCount));
    w.WriteUint32(s.compression);
    w.WriteUint32(s.sizeImage);
    w.WriteInt32(2835);
    w.WriteInt32(2835);
    w.WriteUint32(s.clrUsed);
    w.WriteUint32(0);
    if (masksAfterHeader) {
        for (uint32_t m : s.masks) w.WriteUint32(m);
    } else {
        // Larger headers carry the red, green, blue (and alpha) masks first, then other fields.
        for (size_t i = 0; i < 4; ++i) w.WriteUint32(i < s.masks.size() ? s.masks[i] : 0);
        // Four masks end at byte 56 of the header; the rest of a larger header is zero-filled.
        for (uint32_t i = 56; i < s.headerSize; ++i) w.WriteByte(0);
    }
    for (const RgbQuad& q : s.colorTable) w.WriteBytes(&q, 4);
    std::string bytes = w.TakeBytes();
    // Zero-pads or cuts back what was written so that the pixels begin exactly at offset, even
    // when bitOffset points inside the header.
    if (bytes.size() < offset) bytes.resize(offset, '\0');
    bytes.resize(offset);
    bytes.append(s.pixels.begin(), s.pixels.end());
    return bytes;
}

std::string EncodeJpeg(const JpegRecipe& s) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = s.width;
    c.image_height = s.height;
    // grey wins over cmyk when both are set; pixels must hold width x height x this many bytes.
    c.input_components = s.grey ? 1 : s.cmyk ? 4 : 3;
    c.in_color_space = s.grey ? JCS_GRAYSCALE : s.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&c);
    // TRUE keeps the quantisation table values within the baseline range.
    jpeg_set_quality(&c, s.quality, TRUE);
    // Full colour resolution keeps small test pictures close to their input.
    for (int i = 0; i < c.num_components; ++i) {
        c.comp_info[i].h_samp_factor = 1;
        c.comp_info[i].v_samp_factor = 1;
    }
    if (s.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    const size_t rowBytes = static_cast<size_t>(s.width) * c.input_components;
    while (c.next_scanline < c.image_height) {
        // libjpeg takes non-const rows, hence the cast; the compressor only reads them.
        JSAMPROW row = const_cast<uint8_t*>(s.pixels.data()) + rowBytes * c.next_scanline;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The buffer filled through jpeg_mem_dest is copied out before the compressor is destroyed and
    // the buffer freed.
    std::string bytes(reinterpret_cast<const char*>(out), outSize);
    jpeg_destroy_compress(&c);
    std::free(out);
    return bytes;
}

std::vector<uint8_t> GradientRgb(int width, int height) {
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
            // Red rises from 0 at the left edge to 255 at the right, green from top to bottom;
            // max(1, ...) keeps a single column or row from dividing by zero. For width 64, x = 32
            // gives 255 * 32 / 63 = 129.
            p[0] = static_cast<uint8_t>(255 * x / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>(255 * y / std::max(1, height - 1));
            p[2] = static_cast<uint8_t>(128);
        }
    }
    return rgb;
}

}  // namespace tessaly::testing
