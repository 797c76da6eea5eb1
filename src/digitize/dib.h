#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_sink.h"
#include "digitize/bmp_format.h"
#include "digitize/dib_device.h"
#include "digitize/pixel_buffer.h"

namespace tessaly {

struct DibSize {
    int width = 0;
    int height = 0;

    bool operator==(const DibSize&) const = default;
};

// A device-independent bitmap: the info header, its colour table (and colour masks for a
// bit-field picture) and the pixel bits, as a BMP file holds them. Reads and writes BMP files,
// builds the palette from the colour table and recodes 4- and 8-bit pictures. Messages go to the
// message sink when one is set; the detailed text of the last failure is kept in LastError.
class CDib {
  public:
    CDib() = default;
    explicit CDib(MessageSink* messages) : messages_(messages) {}
    virtual ~CDib() = default;
    CDib(CDib&&) noexcept = default;
    CDib& operator=(CDib&&) noexcept = default;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    void SetMessageSink(MessageSink* messages) { messages_ = messages; }
    // The detailed text, naming the file, of the last operation that failed.
    const std::string& LastError() const { return lastError_; }

    // Reads a BMP starting at the stream's position, keeping its layout (bit count,
    // compression, colour table). Empties the object first, so that it stays empty on failure.
    bool ReadBmp(std::istream& file, std::string_view fileName);
    // Writes the picture as a BMP: to a stream, or to a file through a temporary file that
    // replaces the target only once everything is written.
    bool WriteBmp(std::ostream& file);
    bool WriteBmp(const std::filesystem::path& path);
    // Flushes the stream, then reads (loading) or writes (storing) the picture there.
    bool Serialize(std::iostream& archive, bool storing, std::string_view fileName);

    // Sets the image size from the header: the header's field for run-length code, else the
    // padded rows the width, height and bit count need.
    void ComputeMetrics();
    // Sets and returns the colour table entry count the header announces.
    int ComputeColorTableSize(int bitCount);
    // Builds the palette from the colour table; false when there is no colour table.
    bool MakePalette();
    // Realizes the palette on the surface; the number of entries realized, 0 without palette.
    int UsePalette(DibDevice& dc, bool forceBackground);
    // Stretches the whole picture onto the destination rectangle.
    bool Draw(DibDevice& dc, int x, int y, int width, int height);
    // The picture as screen words, or none when there are no pixel bits.
    std::optional<DeviceBitmap> CreateBitmap() const;
    // Width and height from the header, (0, 0) without a header.
    DibSize GetDimensions() const;
    // Recodes a 4- or 8-bit picture: to run-length code (compress) or to 24 bits (expand).
    // False for any other picture.
    bool Compress(bool compress);
    // Brings any held layout to 24-bit blue-green-red rows bottom-up with no colour table.
    bool ExpandTo24Bit();
    // Frees everything and clears every field.
    virtual void Empty();
    // Takes a 24-bit picture (rows bottom-up, padded to 4 bytes) with a fresh 40-byte header.
    void AttachHeader24(int width, int height, PixelBuffer bits);

    // True when the picture is in the uniform form: 24 bits, uncompressed, rows bottom-up, no
    // colour table.
    bool IsUniform24() const;
    const BitmapInfoHeader* Header() const { return header_ ? &*header_ : nullptr; }
    std::span<const RgbQuad> ColorTable() const { return colorTable_; }
    const ColorMasks& Masks() const { return masks_; }
    const uint8_t* Bits() const { return bits_.get(); }
    uint8_t* Bits() { return bits_.get(); }
    uint32_t ImageSize() const { return imageSize_; }
    int ColorTableEntries() const { return colorTableEntries_; }
    std::span<const PaletteEntry> Palette() const { return palette_; }

  protected:
    void Tell(std::string_view text) const {
        if (messages_ != nullptr) messages_->Tell(text);
    }
    void Diagnostic(std::string_view line) const {
        if (messages_ != nullptr) messages_->Diagnostic(line);
    }
    // Keeps the detail as the last error and shows the fixed message text when there is one,
    // else the detail.
    void Report(const std::string& detail, std::string_view userText = {});
    // Keeps the detail as the last error without showing anything.
    void Remember(std::string detail) { lastError_ = std::move(detail); }

  private:
    std::string EncodeBmp() const;
    void Replace(const BitmapInfoHeader& header, PixelBuffer bits);

    std::optional<BitmapInfoHeader> header_;
    ColorMasks masks_{};
    std::vector<RgbQuad> colorTable_;
    PixelBuffer bits_;
    uint32_t imageSize_ = 0;
    int colorTableEntries_ = 0;
    std::vector<PaletteEntry> palette_;
    std::string fileName_;  // of the last read, for messages about its pixels
    MessageSink* messages_ = nullptr;
    std::string lastError_;
};

}  // namespace tessaly
