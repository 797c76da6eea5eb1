/*
 * Implements CDib, which holds one BMP picture in memory: its info header, colour masks, colour
 * table, pixel bits and a palette made from the table. Reading, compressing and expanding all end
 * in Replace. Replace installs a header and bits, then recomputes the image size, the colour table
 * entry count and the palette, in that order. Drawing and bitmap export convert anything other
 * than a plain bottom-up 24-bit picture on the fly. Failures go through Report, which keeps the
 * detail in lastError_.
 */
#include "digitize/dib.h"

#include <cstring>
#include <istream>
#include <new>
#include <ostream>

#include "base/binary_writer.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "digitize/bmp_convert.h"
#include "digitize/bmp_reader.h"
#include "digitize/bmp_rle.h"

namespace tessaly {
namespace {

constexpr std::string_view kWriteError = "write error";

int Rows(const BitmapInfoHeader& h) {
    // A negative height marks a picture stored top row first; the row count is its magnitude.
    return h.height < 0 ? -h.height : h.height;
}

bool IsRle(const BitmapInfoHeader& h) {
    return h.compression == kBmpRle8 || h.compression == kBmpRle4;
}

// One index byte per pixel, rows bottom-up, of an uncompressed 4- or 8-bit picture.
std::vector<uint8_t> UnpackIndices(const BitmapInfoHeader& h, const uint8_t* bits) {
    const int width = h.width;
    const int rows = Rows(h);
    const size_t stride = BmpStride(width, h.bitCount);
    std::vector<uint8_t> indices(static_cast<size_t>(width) * rows);
    for (int row = 0; row < rows; ++row) {
        const uint8_t* src = bits + stride * row;
        // Top-down rows are flipped so the result is always bottom-up: with height -3, file row 0
        // lands in index row 2.
        uint8_t* dst =
            indices.data() + static_cast<size_t>(width) * (h.height < 0 ? rows - 1 - row : row);
        for (int x = 0; x < width; ++x) {
            // In 4-bit rows the high nibble is the left pixel, so byte 0x5C gives index 5 and then
            // index 12.
            dst[x] = h.bitCount == 8 ? src[x] : (x & 1 ? src[x / 2] & 0x0F : src[x / 2] >> 4);
        }
    }
    return indices;
}

}  // namespace

void CDib::Report(const std::string& detail, std::string_view userText) {
    lastError_ = detail;
    // With no fixed text the detail itself is the user's message; otherwise the user gets the
    // fixed text and the detail goes to Diagnostic.
    if (userText.empty()) {
        Tell(detail);
    } else {
        Tell(userText);
        Diagnostic(detail);
    }
}

bool CDib::ReadBmp(std::istream& file, std::string_view fileName) {
    // Emptied first, so a failed read leaves no picture rather than a mix of old and new state.
    Empty();
    fileName_ = fileName;
    BmpContents bmp;
    try {
        bmp = ReadBmpContents(file, fileName);
    } catch (const BmpReadError& e) {
        Report(e.what(), e.userText);
        return false;
    } catch (const std::bad_alloc&) {
        Report(std::string(fileName) + ": not enough memory for the picture");
        return false;
    }
    masks_ = bmp.masks;
    colorTable_ = std::move(bmp.colorTable);
    if (IsRle(bmp.header)) bmp.header.sizeImage = bmp.imageSize;  // the code really held
    Replace(bmp.header, std::move(bmp.bits));
    return true;
}

std::string CDib::EncodeBmp() const {
    const BitmapInfoHeader& h = *header_;
    const bool fields = h.compression == kBmpBitFields;
    // After the file header and the 40-byte info header come 12 bytes of masks for bit fields,
    // then 4 bytes per colour table entry, and then the pixels.
    const uint32_t offset = kBmpFileHeaderSize + kBmpInfoHeaderSize + (fields ? 12 : 0) +
                            4 * static_cast<uint32_t>(colorTable_.size());
    BinaryWriter w;
    w.Reserve(offset + imageSize_);
    w.WriteInt16(static_cast<int16_t>(kBmpFileType));
    w.WriteUint32(0);  // file size: readers go by the headers
    w.WriteInt16(0);
    w.WriteInt16(0);
    w.WriteUint32(offset);
    // The 40-byte form is always written, which is the only form ComputeMetrics accepts.
    w.WriteUint32(kBmpInfoHeaderSize);
    w.WriteInt32(h.width);
    w.WriteInt32(h.height);
    w.WriteInt16(static_cast<int16_t>(h.planes));
    w.WriteInt16(static_cast<int16_t>(h.bitCount));
    w.WriteUint32(h.compression);
    w.WriteUint32(h.sizeImage);
    w.WriteInt32(h.xPelsPerMeter);
    w.WriteInt32(h.yPelsPerMeter);
    w.WriteUint32(h.clrUsed);
    w.WriteUint32(h.clrImportant);
    if (fields) {
        // The masks go straight after the info header, where the 12 bytes counted in the offset
        // leave room for them.
        for (uint32_t mask : masks_) w.WriteUint32(mask);
    }
    w.WriteBytes(colorTable_.data(), 4 * colorTable_.size());
    w.WriteBytes(bits_.get(), imageSize_);
    return w.TakeBytes();
}

bool CDib::WriteBmp(std::ostream& file) {
    if (!header_) {
        Report("there is no picture to write", kWriteError);
        return false;
    }
    try {
        const std::string bytes = EncodeBmp();
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.flush();
    } catch (const std::exception&) {
        // An encoding failure marks the stream bad, so the single check below reports every kind
        // of failure.
        file.setstate(std::ios::badbit);
    }
    if (!file) {
        Report("the BMP could not be written", kWriteError);
        return false;
    }
    return true;
}

bool CDib::WriteBmp(const std::filesystem::path& path) {
    if (!header_) {
        Report(path.string() + ": there is no picture to write", kWriteError);
        return false;
    }
    try {
        WriteFileAtomically(path, EncodeBmp());
    } catch (const FileError& e) {
        Report(e.what(), kWriteError);
        return false;
    } catch (const std::bad_alloc&) {
        Report(path.string() + ": not enough memory to write the picture", kWriteError);
        return false;
    }
    return true;
}

bool CDib::Serialize(std::iostream& archive, bool storing, std::string_view fileName) {
    // Pending output is flushed before the same stream is read or written.
    archive.flush();
    return storing ? WriteBmp(archive) : ReadBmp(archive, fileName);
}

void CDib::ComputeMetrics() {
    if (!header_) return;
    const BitmapInfoHeader& h = *header_;
    // Any other header size is refused; the picture stays installed but imageSize_ stays 0, as
    // Replace left it.
    if (h.size != kBmpInfoHeaderSize) {
        Report(fileName_ + ": info header size " + std::to_string(h.size), "invalid bitmap format");
        return;
    }
    // The header's image size field is trusted only for run-length code: for plain rows many
    // writers leave it 0 or get it wrong, and the rows' own size is what the pixels occupy.
    if (IsRle(h) && h.sizeImage != 0) {
        imageSize_ = h.sizeImage;
        return;
    }
    // A width of 0 or less gives size 0; the size is held in 64 bits so that it can be compared
    // with UINT32_MAX.
    const uint64_t size = BmpStride(h.width > 0 ? h.width : 0, h.bitCount) * Rows(h);
    if (size > UINT32_MAX) {
        Report(fileName_ + ": image size " + std::to_string(size) + " does not fit",
               "error in computemetrics");
        return;
    }
    imageSize_ = static_cast<uint32_t>(size);
}

int CDib::ComputeColorTableSize(int bitCount) {
    // Works from a copy carrying the given bit count, so it answers even before a header is
    // installed.
    BitmapInfoHeader h = header_.value_or(BitmapInfoHeader{});
    h.bitCount = static_cast<uint16_t>(bitCount);
    colorTableEntries_ = static_cast<int>(ColorTableEntriesFor(h));
    return colorTableEntries_;
}

bool CDib::MakePalette() {
    if (colorTableEntries_ == 0 || colorTable_.empty()) return false;
    palette_.clear();
    palette_.reserve(colorTable_.size());
    // Table entries become palette entries in the same order, so a pixel index addresses both
    // alike.
    for (const RgbQuad& q : colorTable_) palette_.push_back({q.red, q.green, q.blue, 0});
    return true;
}

int CDib::UsePalette(DibDevice& dc, bool forceBackground) {
    if (palette_.empty()) return 0;
    return dc.SelectPalette(palette_, forceBackground);
}

bool CDib::Draw(DibDevice& dc, int x, int y, int width, int height) {
    if (!header_ || !bits_) return false;
    if (!palette_.empty()) dc.SelectPalette(palette_, true);
    const BitmapInfoHeader& h = *header_;
    PixelBuffer converted;
    const uint8_t* bits = bits_.get();
    // Any other form is converted into a temporary buffer on each draw; a failure is kept in
    // lastError_ without telling the user.
    if (!IsUniform24()) {
        try {
            converted =
                ConvertTo24Bit(h, masks_, colorTable_, {bits_.get(), imageSize_}, fileName_);
        } catch (const std::exception& e) {
            lastError_ = e.what();
            return false;
        }
        bits = converted.get();
    }
    const BgrPictureView picture{h.width, Rows(h), Stride24(h.width), bits};
    return dc.StretchPicture(picture, {0, 0, h.width, Rows(h)}, {x, y, width, height});
}

std::optional<DeviceBitmap> CDib::CreateBitmap() const {
    // This also returns nothing when ComputeMetrics left the size at 0, as it does for a refused
    // header.
    if (!header_ || imageSize_ == 0) return std::nullopt;
    const BitmapInfoHeader& h = *header_;
    PixelBuffer converted;
    const uint8_t* bits = bits_.get();
    if (!IsUniform24()) {
        try {
            converted =
                ConvertTo24Bit(h, masks_, colorTable_, {bits_.get(), imageSize_}, fileName_);
        } catch (const std::exception&) {
            return std::nullopt;
        }
        bits = converted.get();
    }
    DeviceBitmap bitmap{h.width, Rows(h), {}};
    bitmap.pixels.resize(static_cast<size_t>(bitmap.width) * bitmap.height);
    const size_t stride = Stride24(h.width);
    for (int row = 0; row < bitmap.height; ++row) {
        // The bits are bottom-up, so output row 0 reads the last stored row.
        const uint8_t* src = bits + stride * (bitmap.height - 1 - row);
        uint32_t* dst = bitmap.pixels.data() + static_cast<size_t>(bitmap.width) * row;
        for (int x = 0; x < bitmap.width; ++x, src += 3) {
            // BGR bytes become opaque 0xAARRGGBB: blue 0x10, green 0x20 and red 0x30 give
            // 0xFF302010.
            dst[x] = 0xFF000000u | uint32_t{src[2]} << 16 | uint32_t{src[1]} << 8 | src[0];
        }
    }
    return bitmap;
}

DibSize CDib::GetDimensions() const {
    if (!header_) return {};
    return {header_->width, header_->height};
}

bool CDib::Compress(bool compress) {
    if (!header_ || (header_->bitCount != 4 && header_->bitCount != 8)) return false;
    // Turning compression off expands the picture to 24 bits rather than to uncompressed indexed
    // rows.
    if (!compress) return ExpandTo24Bit();
    BitmapInfoHeader h = *header_;
    const bool fourBit = h.bitCount == 4;
    std::vector<uint8_t> code;
    try {
        const std::vector<uint8_t> indices =
            IsRle(h) ? DecodeRle({bits_.get(), imageSize_}, h.width, Rows(h), fourBit, fileName_)
                     : UnpackIndices(h, bits_.get());
        code = EncodeRle(indices, h.width, Rows(h), fourBit);
    } catch (const std::exception& e) {
        Report(e.what(), "Unable to compress this DIB");
        return false;
    }
    h.compression = fourBit ? kBmpRle4 : kBmpRle8;
    // The code's length becomes sizeImage, which ComputeMetrics then takes as the image size.
    h.sizeImage = static_cast<uint32_t>(code.size());
    // The indices are bottom-up, so the coded picture gets a positive height.
    h.height = Rows(h);
    auto bits = AllocatePixels(code.size());
    std::memcpy(bits.get(), code.data(), code.size());
    Replace(h, std::move(bits));
    return true;
}

bool CDib::ExpandTo24Bit() {
    if (!header_) return false;
    // Nothing to do when the bits already have the form the converter produces.
    if (IsUniform24()) return true;
    PixelBuffer bits;
    try {
        bits = ConvertTo24Bit(*header_, masks_, colorTable_, {bits_.get(), imageSize_}, fileName_);
    } catch (const FileError& e) {
        Report(e.what());
        return false;
    } catch (const std::bad_alloc&) {
        Report(fileName_ + ": not enough memory for the picture");
        return false;
    }
    BitmapInfoHeader h = *header_;
    // The header is reset to describe plain 24-bit rows with no table, masks or palette, which
    // IsUniform24 then accepts.
    h.size = kBmpInfoHeaderSize;
    h.height = Rows(h);
    h.planes = 1;
    h.bitCount = 24;
    h.compression = kBmpRgb;
    h.sizeImage = static_cast<uint32_t>(Stride24(h.width) * h.height);
    h.clrUsed = 0;
    h.clrImportant = 0;
    masks_ = {};
    colorTable_.clear();
    palette_.clear();
    Replace(h, std::move(bits));
    return true;
}

void CDib::Replace(const BitmapInfoHeader& header, PixelBuffer bits) {
    header_ = header;
    bits_ = std::move(bits);
    // Reset before ComputeMetrics, which may return without setting it; the table size and the
    // palette follow because both depend on the new header.
    imageSize_ = 0;
    ComputeMetrics();
    ComputeColorTableSize(header.bitCount);
    MakePalette();
}

void CDib::Empty() {
    header_.reset();
    masks_ = {};
    colorTable_.clear();
    bits_.reset();
    imageSize_ = 0;
    colorTableEntries_ = 0;
    palette_.clear();
}

void CDib::AttachHeader24(int width, int height, PixelBuffer bits) {
    Empty();
    BitmapInfoHeader h;
    h.width = width;
    h.height = height;
    h.bitCount = 24;
    Replace(h, std::move(bits));
}

bool CDib::IsUniform24() const {
    // Only under these conditions do Draw and CreateBitmap use the bits as they stand.
    return header_ && header_->bitCount == 24 && header_->compression == kBmpRgb &&
           header_->height > 0 && colorTable_.empty();
}

}  // namespace tessaly
