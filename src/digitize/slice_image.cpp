/*
 * Picks a loader by file extension, reads a BMP or JPEG into the CDib base, and brings the result
 * to one 24-bit form. Both loaders end with TakeLoaded, which copies the size from the stored
 * header into the fields the accessors use. Reset and Empty manage the empty state that GetPixel
 * and Picture check. On failure, a BMP load leaves the image empty; a JPEG load that cannot open
 * or decode its file leaves the earlier picture untouched.
 */
#include "digitize/slice_image.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "base/errors.h"
#include "digitize/jpeg_reader.h"

namespace tessaly {

PictureFormat PictureFormatOf(std::string_view extension) {
    std::string lower(extension);
    // Lower-casing each byte lets "JPG" and "Bmp" match, but "jpeg" still gives kNone.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "jpg") return PictureFormat::kJpeg;
    if (lower == "bmp") return PictureFormat::kBmp;
    return PictureFormat::kNone;
}

PictureFormat PictureFormatOfPath(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    if (extension.empty()) return PictureFormat::kNone;
    // extension() keeps the leading dot, for example ".bmp", so substr(1) drops it; a path with no
    // dot gives an empty extension and kNone.
    return PictureFormatOf(std::string_view(extension).substr(1));
}

bool CSliceImage::LoadBmp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Reset();
        Remember(path.string() + ": cannot open file");
        return false;
    }
    // ReadBmp empties the image first; a failure leaves it empty.
    if (!ReadBmp(file, path.string()) || !ExpandTo24Bit()) {
        Reset();
        return false;
    }
    TakeLoaded();
    return true;
}

bool CSliceImage::LoadJpeg(const std::filesystem::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         &std::fclose);
    // The file is not opened here, so unlike LoadBmp the image is not reset and keeps its previous
    // picture.
    if (!file) {
        Diagnostic("can't open " + path.string());
        Remember(path.string() + ": cannot open file");
        return false;
    }
    DecodedPicture picture;
    try {
        // DecodeJpeg failures arrive as exceptions, and only FileError and bad_alloc are turned
        // into a false result.
        picture = DecodeJpeg(file.get(), path.string());
    } catch (const FileError& e) {
        Report(e.what());
        return false;
    } catch (const std::bad_alloc&) {
        Report(path.string() + ": not enough memory for the picture");
        return false;
    }
    // The decoded bits move into the base as a 24-bit header and buffer, and TakeLoaded then reads
    // that header back.
    AttachHeader24(picture.width, picture.height, std::move(picture.bits));
    TakeLoaded();
    return true;
}

bool CSliceImage::LoadPicture(const std::filesystem::path& path) {
    switch (PictureFormatOfPath(path)) {
        case PictureFormat::kJpeg:
            return LoadJpeg(path);
        case PictureFormat::kBmp:
            return LoadBmp(path);
        case PictureFormat::kNone:
            break;
    }
    Remember(path.string() + ": not a .bmp or .jpg picture");
    return false;
}

void CSliceImage::TakeLoaded() {
    // The width and height come from the header just attached, so this must run only after a
    // successful load.
    const BitmapInfoHeader& h = *Header();
    width_ = h.width;
    height_ = h.height;
    bytesPerPixel_ = 3;
    stride_ = Stride24(width_);
    empty_ = false;
}

void CSliceImage::Empty() {
    CDib::Empty();
    empty_ = true;
    stride_ = 0;
}

// After a reset the image reports 1600 x 1600, not the 600 x 600 a newly built image starts with.
void CSliceImage::Reset() {
    Empty();
    width_ = 1600;
    height_ = 1600;
}

}  // namespace tessaly
