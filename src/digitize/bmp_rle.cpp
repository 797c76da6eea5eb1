/*
 * Converts between the run-length codes of 4- and 8-bit BMP pictures and one index byte per pixel,
 * with rows bottom-up. Decoding goes through RleDecoder. Its Walk reads two-byte commands while
 * keeping a read position and a pixel cursor, and Place checks each run against the row and the
 * picture before saying where to write. Encoding works one row at a time, choosing for each
 * stretch between a repeat run and an absolute literal. It ends every row with an end-of-line
 * command, or with end-of-picture after the last row.
 */
#include "digitize/bmp_rle.h"

#include <algorithm>
#include <string>

#include "base/errors.h"

namespace tessaly {
namespace {

class RleDecoder {
  public:
    RleDecoder(std::span<const uint8_t> code, int width, int height, bool fourBit,
               std::string_view fileName)
        : code_(code), width_(width), height_(height), fourBit_(fourBit), fileName_(fileName) {}

    // Walks the code once to check it, so that corrupt code is refused before the picture's
    // memory is taken, then again to fill in the indices.
    std::vector<uint8_t> Decode() {
        // The first walk runs with out_ empty, so Place hands back null and only the checks take
        // effect.
        Walk();
        out_.assign(static_cast<size_t>(width_) * height_, 0);
        // Both cursors and the read position are reset, or the filling walk would start where the
        // checking walk stopped.
        pos_ = 0;
        x_ = 0;
        y_ = 0;
        Walk();
        return std::move(out_);
    }

  private:
    void Walk() {
        for (;;) {
            if (pos_ >= code_.size()) {
                // Without an end marker the code is complete only once it has filled the rows.
                if (y_ >= height_ || (y_ == height_ - 1 && x_ == width_)) break;
                Fail("the run-length coded pixel data ends before the picture is complete");
            }
            Need(2);
            const uint8_t count = code_[pos_];
            const uint8_t value = code_[pos_ + 1];
            pos_ += 2;
            if (count > 0) {
                // A count above zero is a repeat run: in 4-bit code, 05 AB gives the five pixels A
                // B A B A.
                Run(count, value);
            } else if (value == 0) {  // end of line
                x_ = 0;
                // Clamped so that extra end-of-line commands after the last row leave y_ at
                // height_, which the end check accepts and Place refuses.
                y_ = std::min(y_ + 1, height_);
            } else if (value == 1) {  // end of picture
                break;
            } else if (value == 2) {
                Skip();
            } else {
                // Values from 3 up start an absolute run of that many pixels.
                Literal(value);
            }
        }
    }

    [[noreturn]] void Fail(const std::string& problem) const {
        throw FileError(std::string(fileName_) + ": " + problem);
    }
    void Need(size_t count) const {
        if (code_.size() - pos_ < count) Fail("the run-length coded pixel data ends early");
    }
    uint8_t* Place(int count) {
        if (y_ >= height_) Fail("run-length coded pixels run past the end of the picture");
        if (count > width_ - x_) {
            Fail("a run of " + std::to_string(count) + " pixels runs past the end of row " +
                 std::to_string(y_));
        }
        // Nothing is written during the checking walk.
        uint8_t* target =
            out_.empty() ? nullptr : out_.data() + static_cast<size_t>(y_) * width_ + x_;
        x_ += count;
        return target;
    }
    void Run(int count, uint8_t value) {
        uint8_t* target = Place(count);
        if (target == nullptr) return;
        if (!fourBit_) {
            std::fill_n(target, count, value);
            return;
        }
        const uint8_t pair[2] = {static_cast<uint8_t>(value >> 4),
                                 static_cast<uint8_t>(value & 0x0F)};
        for (int i = 0; i < count; ++i) target[i] = pair[i & 1];
    }
    void Skip() {
        Need(2);
        // The first byte moves the cursor right and the second moves it that many rows on; the
        // pixels passed over keep index 0.
        x_ += code_[pos_];
        y_ += code_[pos_ + 1];
        pos_ += 2;
        if (x_ > width_ || y_ >= height_) Fail("a run-length skip leaves the picture");
    }
    void Literal(int count) {
        // 4-bit literals pack two pixels per byte, so 5 pixels take 3 bytes, and the padding below
        // makes that 4.
        const size_t bytes = fourBit_ ? (count + 1) / 2 : count;
        Need(bytes);
        uint8_t* target = Place(count);
        const uint8_t* source = code_.data() + pos_;
        for (int i = 0; target != nullptr && i < count; ++i) {
            target[i] = fourBit_ ? (i & 1 ? source[i / 2] & 0x0F : source[i / 2] >> 4) : source[i];
        }
        // Literal runs are padded to a 16-bit boundary.
        pos_ = std::min(code_.size(), pos_ + bytes + (bytes & 1));
    }

    std::span<const uint8_t> code_;
    int width_;
    int height_;
    bool fourBit_;
    std::string_view fileName_;
    std::vector<uint8_t> out_;
    size_t pos_ = 0;
    int x_ = 0;
    int y_ = 0;
};

size_t RunLength(const uint8_t* p, size_t left) {
    // A run's count is a single byte, so a run stops at 255 pixels.
    const size_t limit = std::min<size_t>(left, 255);
    size_t n = 1;
    while (n < limit && p[n] == p[0]) ++n;
    return n;
}

// Length of a stretch without a run of three equal pixels, at most 255.
size_t LiteralLength(const uint8_t* p, size_t left) {
    const size_t limit = std::min<size_t>(left, 255);
    size_t n = 0;
    while (n < limit) {
        // The stretch stops where three equal pixels begin, leaving them to a repeat run.
        if (n + 2 < left && p[n] == p[n + 1] && p[n] == p[n + 2]) break;
        ++n;
    }
    return n;
}

void EncodeRow(const uint8_t* row, size_t width, bool fourBit, std::vector<uint8_t>& out) {
    size_t i = 0;
    while (i < width) {
        const size_t run = RunLength(row + i, width - i);
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(run));
            // In 4-bit code both nibbles carry the same index, so the run alternates that index
            // with itself.
            out.push_back(fourBit ? static_cast<uint8_t>(row[i] << 4 | row[i]) : row[i]);
            i += run;
            continue;
        }
        const size_t n = LiteralLength(row + i, width - i);
        if (n < 3) {  // absolute mode needs at least three pixels
            // Stretches shorter than three go out as runs of one pixel each: the row 7 7 7 2 3
            // becomes 03 07, then 01 02, then 01 03.
            for (size_t k = 0; k < n; ++k) {
                out.push_back(1);
                out.push_back(fourBit ? static_cast<uint8_t>(row[i + k] << 4) : row[i + k]);
            }
        } else {
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(n));
            size_t bytes = 0;
            if (fourBit) {
                for (size_t k = 0; k < n; k += 2) {
                    // With an odd count, the last byte's low nibble is 0.
                    const uint8_t low = k + 1 < n ? row[i + k + 1] : 0;
                    out.push_back(static_cast<uint8_t>(row[i + k] << 4 | low));
                    ++bytes;
                }
            } else {
                out.insert(out.end(), row + i, row + i + n);
                bytes = n;
            }
            // Pads the literal to an even byte count, which is the padding the decoder skips.
            if (bytes & 1) out.push_back(0);
        }
        i += n;
    }
}

}  // namespace

std::vector<uint8_t> DecodeRle(std::span<const uint8_t> code, int width, int height, bool fourBit,
                               std::string_view fileName) {
    return RleDecoder(code, width, height, fourBit, fileName).Decode();
}

std::vector<uint8_t> EncodeRle(std::span<const uint8_t> indices, int width, int height,
                               bool fourBit) {
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y) {
        EncodeRow(indices.data() + static_cast<size_t>(y) * width, width, fourBit, out);
        out.push_back(0);
        out.push_back(y + 1 < height ? 0 : 1);  // end of line, end of picture after the last
    }
    return out;
}

}  // namespace tessaly
