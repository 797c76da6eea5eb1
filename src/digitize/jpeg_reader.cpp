#include "digitize/jpeg_reader.h"

#include <algorithm>
#include <csetjmp>
#include <string>
#include <vector>

// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include "base/errors.h"

namespace tessaly {
namespace {

static_assert(JCS_EXTENSIONS, "the decoder must deliver blue-green-red rows");

struct ErrorManager {
    jpeg_error_mgr pub;  // first, so that the library's pointer is also ours
    std::jmp_buf jump;
    bool pixelsComplete;
    char message[JMSG_LENGTH_MAX + 96];
};

struct ProgressMonitor {
    jpeg_progress_mgr pub;  // first, as above
    int maxScans;
};

ErrorManager& ErrorsOf(j_common_ptr cinfo) {
    return *reinterpret_cast<ErrorManager*>(cinfo->err);
}

[[noreturn]] void OnFatalError(j_common_ptr cinfo) {
    ErrorManager& err = ErrorsOf(cinfo);
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE) {
        // The library's way of saying that its memory limit was reached.
        const long limit = cinfo->mem->max_memory_to_use;
        if (limit >= (1L << 20)) {
            std::snprintf(err.message, sizeof err.message,
                          "decoding needs more than the %ld MB of working memory allowed",
                          limit >> 20);
        } else {
            std::snprintf(err.message, sizeof err.message,
                          "decoding needs more than the %ld bytes of working memory allowed",
                          limit);
        }
    } else {
        (*cinfo->err->format_message)(cinfo, err.message);
    }
    std::longjmp(err.jump, 1);
}

bool IsCorruptionWarning(int code) {
    switch (code) {
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
            return true;
        default:
            return false;
    }
}

// The library only warns about damaged or missing data and fills the rest of the picture with
// grey; a picture like that is no slice to trace on, so such a warning ends the decoding unless
// every row has already arrived. Other warnings and trace messages are dropped.
void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && IsCorruptionWarning(cinfo->err->msg_code) && !ErrorsOf(cinfo).pixelsComplete) {
        OnFatalError(cinfo);
    }
}

void OnProgress(j_common_ptr cinfo) {
    const int maxScans = reinterpret_cast<ProgressMonitor*>(cinfo->progress)->maxScans;
    const int scans = reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number;
    if (scans > maxScans) {
        ErrorManager& err = ErrorsOf(cinfo);
        std::snprintf(err.message, sizeof err.message, "more than %d progressive scans", maxScans);
        std::longjmp(err.jump, 1);
    }
}

// Everything the decoding touches lives here, outside the frame that jumps back, so nothing
// with a destructor is skipped by the jump and nothing is left indeterminate by it.
struct Decoder {
    jpeg_decompress_struct cinfo{};  // zeroed, so destroying it is safe at any stage
    ErrorManager err{};
    ProgressMonitor progress{};
    std::vector<unsigned char> data;  // the whole file
    DecodedPicture picture;

    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() { jpeg_destroy_decompress(&cinfo); }
};

void PixelLimitMessage(Decoder& d, uint64_t maxPixels) {
    const auto& c = d.cinfo;
    if (maxPixels % 1'000'000 == 0) {
        std::snprintf(d.err.message, sizeof d.err.message,
                      "the picture of %u x %u pixels is larger than the limit of %llu megapixels",
                      c.image_width, c.image_height,
                      static_cast<unsigned long long>(maxPixels / 1'000'000));
    } else {
        std::snprintf(d.err.message, sizeof d.err.message,
                      "the picture of %u x %u pixels is larger than the limit of %llu pixels",
                      c.image_width, c.image_height, static_cast<unsigned long long>(maxPixels));
    }
}

std::vector<unsigned char> ReadRest(std::FILE* file, std::string_view fileName) {
    std::vector<unsigned char> data;
    const long start = std::ftell(file);
    if (start >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (end > start) data.reserve(static_cast<size_t>(end - start));
        std::fseek(file, start, SEEK_SET);
    }
    unsigned char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        data.insert(data.end(), chunk, chunk + n);
    if (std::ferror(file)) throw FileError(std::string(fileName) + ": cannot read the file");
    return data;
}

// False when the decoding failed, with the reason in d.err.message.
bool Run(Decoder& d, const JpegLimits& limits) {
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = OnFatalError;
    d.err.pub.emit_message = OnMessage;
    if (setjmp(d.err.jump)) return false;

    jpeg_create_decompress(&d.cinfo);
    d.cinfo.mem->max_memory_to_use = limits.maxDecoderMemory;
    d.progress.pub.progress_monitor = OnProgress;
    d.progress.maxScans = limits.maxScans;
    d.cinfo.progress = &d.progress.pub;
    // From memory rather than through stdio: with the whole file in the buffer the decoder
    // always takes its fast Huffman path, which needs some kilobytes of data ahead.
    jpeg_mem_src(&d.cinfo, d.data.data(), static_cast<unsigned long>(d.data.size()));
    jpeg_read_header(&d.cinfo, TRUE);
    if (uint64_t{d.cinfo.image_width} * d.cinfo.image_height > limits.maxPixels) {
        PixelLimitMessage(d, limits.maxPixels);
        return false;
    }
    if (d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK) {
        std::snprintf(d.err.message, sizeof d.err.message, "CMYK pictures are not supported");
        return false;
    }
    // Grey and colour alike come out as blue, green, red, the order of the rows in memory.
    d.cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d.cinfo);

    DecodedPicture& p = d.picture;
    p.width = static_cast<int>(d.cinfo.output_width);
    p.height = static_cast<int>(d.cinfo.output_height);
    p.stride = Stride24(p.width);
    p.bits = AllocatePixels(p.stride * p.height);
    const size_t used = 3 * static_cast<size_t>(p.width);
    if (used < p.stride) {
        for (int row = 0; row < p.height; ++row) {
            std::fill(p.bits.get() + p.stride * row + used, p.bits.get() + p.stride * (row + 1),
                      uint8_t{0xFF});
        }
    }
    // The first scanline is the top of the picture and goes to the last row in memory.
    JSAMPROW rows[16];
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        const int first = static_cast<int>(d.cinfo.output_scanline);
        const int count = std::min(16, p.height - first);
        for (int i = 0; i < count; ++i)
            rows[i] = p.bits.get() + p.stride * (p.height - 1 - first - i);
        jpeg_read_scanlines(&d.cinfo, rows, count);
    }
    d.err.pixelsComplete = true;
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

}  // namespace

DecodedPicture DecodeJpeg(std::FILE* file, std::string_view fileName, const JpegLimits& limits) {
    Decoder d;
    d.data = ReadRest(file, fileName);
    if (!Run(d, limits)) throw FileError(std::string(fileName) + ": " + d.err.message);
    return std::move(d.picture);
}

}  // namespace tessaly
