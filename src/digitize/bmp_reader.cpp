/*
 * Parses a BMP file from a stream into BmpContents, checking each offset and size against the
 * stream's real length before use. ReadBmpContents measures that length, or copies an unseekable
 * stream into memory, then ReadFromSizedStream reads in file order: file header, info header,
 * colour masks, colour table, and the pixel bits at their stored offset. Every step reads at
 * CheckedSource's current position, so that order must hold. Each failure throws BmpReadError with
 * the file name and, for some, a short text for the user.
 */
#include "digitize/bmp_reader.h"

#include <bit>
#include <cstring>
#include <istream>
#include <iterator>
#include <sstream>

namespace tessaly {
namespace {

// User texts for a file too short or not starting with "BM", and for an unsupported header size;
// other failures pass none.
constexpr std::string_view kReadError = "Read error";
constexpr std::string_view kInvalidFormat = "invalid bitmap format";

// Reads from a stream whose length is known, so that every offset and size in the file can be
// checked against the bytes really there before it is used.
class CheckedSource {
  public:
    // Offsets count from the stream position at construction, and size is the byte count from
    // there to the end.
    CheckedSource(std::istream& in, uint64_t size, std::string_view fileName)
        : in_(in), base_(in.tellg()), size_(size), fileName_(fileName) {}

    uint64_t Size() const { return size_; }
    uint64_t Position() const { return pos_; }
    uint64_t Left() const { return size_ - pos_; }

    void Read(void* target, uint64_t count, std::string_view what) {
        // Asking for more than is left fails before any byte is read; the gcount check still
        // catches a short read, and pos_ moves only after a full one.
        if (count > Left()) {
            Fail("the file ends before the end of the " + std::string(what));
        }
        in_.read(static_cast<char*>(target), static_cast<std::streamsize>(count));
        if (static_cast<uint64_t>(in_.gcount()) != count) {
            Fail("cannot read the " + std::string(what));
        }
        pos_ += count;
    }
    void SeekTo(uint64_t offset) {
        if (offset == pos_) return;
        in_.seekg(base_ + static_cast<std::streamoff>(offset));
        if (!in_) Fail("cannot seek to byte " + std::to_string(offset));
        pos_ = offset;
    }

    [[noreturn]] void Fail(const std::string& problem,
                           std::string_view userText = std::string_view()) const {
        throw BmpReadError(std::string(fileName_) + ": " + problem, userText);
    }

  private:
    std::istream& in_;
    std::streampos base_;
    uint64_t size_;
    uint64_t pos_ = 0;
    std::string_view fileName_;
};

template <typename T>
T Field(const uint8_t* bytes, size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof(T));
    return value;  // this program only runs on little-endian machines
}

bool IsContiguous(uint32_t mask) {
    if (mask == 0) return true;
    // After dropping trailing zeros a single run of ones is 2^k - 1, the only case where x & (x +
    // 1) is zero: 0x03E0 becomes 0x1F and passes, while 0b101 & 0b110 leaves 0b100 and fails.
    const uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

void CheckHeader(const BitmapInfoHeader& h, const CheckedSource& src) {
    if (h.width <= 0) src.Fail("width " + std::to_string(h.width) + " is not positive");
    // INT32_MIN is refused because its negation overflows.
    if (h.height == 0 || h.height == INT32_MIN) {
        src.Fail("height " + std::to_string(h.height) + " is not usable");
    }
    switch (h.bitCount) {
        case 1:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            src.Fail(std::to_string(h.bitCount) + " bits per pixel are not supported");
    }
    // Only these compression and bit-count pairs are read; bit fields with 24 bits, for one, are
    // refused.
    const bool fits = h.compression == kBmpRgb || (h.compression == kBmpRle8 && h.bitCount == 8) ||
                      (h.compression == kBmpRle4 && h.bitCount == 4) ||
                      (h.compression == kBmpBitFields && (h.bitCount == 16 || h.bitCount == 32));
    if (!fits) {
        src.Fail("compression type " + std::to_string(h.compression) + " with " +
                 std::to_string(h.bitCount) + " bits per pixel is not supported");
    }
    if ((h.compression == kBmpRle8 || h.compression == kBmpRle4) && h.height < 0) {
        src.Fail("a run-length coded picture cannot be stored top-down");
    }
    const uint64_t rows = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
    // Taken in 64 bits, where two 31-bit factors cannot overflow.
    if (static_cast<uint64_t>(h.width) * rows > kMaxPicturePixels) {
        src.Fail("the picture of " + std::to_string(h.width) + " x " + std::to_string(rows) +
                 " pixels is larger than the limit of 100 megapixels");
    }
    // A 4-bit picture may list at most 16 colours, an 8-bit one 256.
    if (h.bitCount <= 8 && h.clrUsed > (1u << h.bitCount)) {
        src.Fail("colours-used count " + std::to_string(h.clrUsed) + " is more than a " +
                 std::to_string(h.bitCount) + "-bit picture can index");
    }
}

BitmapInfoHeader ParseInfoHeader(const uint8_t* b) {
    BitmapInfoHeader h;
    h.size = kBmpInfoHeaderSize;  // larger versions are held in the 40-byte form
    h.width = Field<int32_t>(b, 4);
    h.height = Field<int32_t>(b, 8);
    h.planes = Field<uint16_t>(b, 12);
    h.bitCount = Field<uint16_t>(b, 14);
    h.compression = Field<uint32_t>(b, 16);
    h.sizeImage = Field<uint32_t>(b, 20);
    h.xPelsPerMeter = Field<int32_t>(b, 24);
    h.yPelsPerMeter = Field<int32_t>(b, 28);
    h.clrUsed = Field<uint32_t>(b, 32);
    h.clrImportant = Field<uint32_t>(b, 36);
    return h;
}

// The masks in force; bit-field files carry them after a 40-byte header or inside a larger one.
ColorMasks ReadMasks(const BitmapInfoHeader& h, const uint8_t* headerBytes, uint32_t headerSize,
                     CheckedSource& src) {
    // Without bit fields the standard masks apply: 5-5-5 for 16 bits, 8-8-8 otherwise.
    if (h.compression != kBmpBitFields) return h.bitCount == 16 ? kMasks555 : kMasks888;
    uint8_t raw[12];
    // A header of 52 bytes or more holds the masks in its bytes 40..51; after a 40-byte header
    // they are the next 12 bytes of the file.
    if (headerSize >= 52) {
        std::memcpy(raw, headerBytes + 40, 12);
    } else {
        src.Read(raw, 12, "colour masks");
    }
    ColorMasks masks = {Field<uint32_t>(raw, 0), Field<uint32_t>(raw, 4), Field<uint32_t>(raw, 8)};
    // Each mask must be one run of bits inside the pixel, so at most 0xFFFF for 16 bits.
    const uint64_t limit = (uint64_t{1} << h.bitCount) - 1;
    for (uint32_t m : masks) {
        if (!IsContiguous(m) || m > limit) {
            src.Fail("colour mask " + std::to_string(m) + " is not usable for " +
                     std::to_string(h.bitCount) + "-bit pixels");
        }
    }
    return masks;
}

// The colour table; the pixel data offset must already be known to lie in the file.
std::vector<RgbQuad> ReadColorTable(BitmapInfoHeader& h, uint32_t bitOffset, CheckedSource& src) {
    // CheckBitOffset must run first: it keeps bitOffset - Position below from going negative.
    const uint64_t entries = ColorTableEntriesFor(h);
    // Some writers store fewer entries than the header announces and start the pixels right
    // after them; the missing entries of an indexed picture stay black.
    const uint64_t stored = std::min<uint64_t>(entries, (bitOffset - src.Position()) / 4);
    // An indexed table keeps the announced length with unread entries zero, so an 8-bit file with
    // room for 100 entries gets 256, 156 black; a deeper picture keeps only the stored entries and
    // clrUsed becomes their count.
    std::vector<RgbQuad> table(h.bitCount <= 8 ? entries : stored);
    if (h.bitCount > 8 && h.clrUsed != 0) h.clrUsed = static_cast<uint32_t>(stored);
    if (stored > 0) src.Read(table.data(), stored * 4, "colour table");
    return table;
}

void CheckBitOffset(const BitmapInfoHeader& h, uint32_t bitOffset, const CheckedSource& src) {
    // An offset past the end is reported as a colour-table overrun when the announced table alone
    // would not fit; either way the file is refused.
    if (bitOffset > src.Size() && ColorTableEntriesFor(h) > src.Left() / 4) {
        src.Fail("the colour table of " + std::to_string(ColorTableEntriesFor(h)) +
                 " entries runs past the end of the file");
    }
    if (bitOffset > src.Size()) {
        src.Fail("the pixel data offset " + std::to_string(bitOffset) +
                 " lies past the end of the file (" + std::to_string(src.Size()) + " bytes)");
    }
    // The offset may not point back into the headers and masks already read.
    if (bitOffset < src.Position()) {
        src.Fail("the pixel data offset " + std::to_string(bitOffset) +
                 " lies inside the file's headers");
    }
}

// The pixel bits as stored, from the current position.
void ReadPixels(BmpContents& bmp, CheckedSource& src) {
    const BitmapInfoHeader& h = bmp.header;
    uint64_t imageSize;
    // Run-length code has no fixed size: sizeImage capped to what is left, or else the rest of the
    // file.
    if (h.compression == kBmpRle8 || h.compression == kBmpRle4) {
        // The decoder refuses code that ends before the picture does.
        imageSize = h.sizeImage != 0 ? std::min<uint64_t>(h.sizeImage, src.Left()) : src.Left();
    } else {
        const uint64_t rows = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
        // Rows are padded to 4 bytes: 5 pixels at 8 bits need 8 bytes, so 3 rows need 24.
        imageSize = BmpStride(h.width, h.bitCount) * rows;
        if (imageSize > src.Left()) {
            src.Fail("the pixel data runs past the end of the file (" + std::to_string(imageSize) +
                     " bytes needed, " + std::to_string(src.Left()) + " left)");
        }
    }
    bmp.imageSize = static_cast<uint32_t>(imageSize);
    bmp.bits = AllocatePixels(imageSize);
    src.Read(bmp.bits.get(), imageSize, "pixel data");
}

BmpContents ReadFromSizedStream(std::istream& in, uint64_t size, std::string_view fileName) {
    CheckedSource src(in, size, fileName);
    uint8_t fileHeader[kBmpFileHeaderSize];
    // Checked ahead of the read so this case carries the user text.
    if (src.Left() < kBmpFileHeaderSize) {
        src.Fail("the file is shorter than a BMP file header", kReadError);
    }
    src.Read(fileHeader, sizeof fileHeader, "file header");
    if (Field<uint16_t>(fileHeader, 0) != kBmpFileType) {
        src.Fail("not a BMP file (it does not start with \"BM\")", kReadError);
    }
    const uint32_t bitOffset = Field<uint32_t>(fileHeader, 10);

    // Room for the largest supported info header; its size field is read first to learn how much
    // follows.
    uint8_t headerBytes[124];
    src.Read(headerBytes, 4, "info header");
    const uint32_t headerSize = Field<uint32_t>(headerBytes, 0);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124) {
        src.Fail("an info header of " + std::to_string(headerSize) + " bytes is not supported",
                 kInvalidFormat);
    }
    src.Read(headerBytes + 4, headerSize - 4, "info header");

    BmpContents bmp;
    bmp.header = ParseInfoHeader(headerBytes);
    CheckHeader(bmp.header, src);
    bmp.masks = ReadMasks(bmp.header, headerBytes, headerSize, src);
    CheckBitOffset(bmp.header, bitOffset, src);
    bmp.colorTable = ReadColorTable(bmp.header, bitOffset, src);
    src.SeekTo(bitOffset);
    ReadPixels(bmp, src);
    return bmp;
}

}  // namespace

uint32_t ColorTableEntriesFor(const BitmapInfoHeader& header) {
    // A nonzero clrUsed wins at any bit count; otherwise indexed pictures get their full palette
    // and the others none.
    if (header.clrUsed != 0) return header.clrUsed;
    switch (header.bitCount) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

BmpContents ReadBmpContents(std::istream& in, std::string_view fileName) {
    const std::streampos start = in.tellg();
    // Measures from the current position to the end, then puts the stream back before reading.
    if (start != std::streampos(-1) && in.seekg(0, std::ios::end)) {
        const std::streampos end = in.tellg();
        in.seekg(start);
        if (end != std::streampos(-1) && in) {
            return ReadFromSizedStream(in, static_cast<uint64_t>(end - start), fileName);
        }
    }
    // A stream that cannot seek: take what it holds, then read that.
    in.clear();
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::istringstream copy(std::move(bytes));
    return ReadFromSizedStream(copy, copy.str().size(), fileName);
}

}  // namespace tessaly
