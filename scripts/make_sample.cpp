// Writes the bundled sample series to the folder given on the command line: two traced objects
// over twelve slices of a 400 x 300 picture series, the series' adjustment file, and the slice
// pictures themselves (8-bit BMP files as the series names them, and JPEG copies).
//
//   tessaly-make-sample data/sample
//
// "vessel" is a tube that branches in two halfway up; "nucleus" is an ellipsoid with markers.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <numbers>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <random>

#include "base/binary_writer.h"
#include "base/file_io.h"

#include "contour/adjustment_file.h"
#include "contour/contour_file.h"
#include "contour/qmv_vector.h"

namespace {

using namespace tessaly;

// The picture size in pixels, used by the series header, both picture writers and the fill loops;
// outline points must fall within 0..399 by 0..299 to be drawn.
constexpr int kImageWidth = 400;
constexpr int kImageHeight = 300;
// An inclusive range: slices 1 to 12 give twelve pictures, each named by its slice number.
constexpr int kFirstSlice = 1;
constexpr int kLastSlice = 12;

// A closed outline of n points, counter-clockwise on the picture.
std::vector<ContourPoint> Ellipse(double cx, double cy, double rx, double ry, int n) {
    std::vector<ContourPoint> points;
    for (int i = 0; i < n; ++i) {
        // Point i lies i / n of a turn round; y is subtracted because picture y grows downwards.
        // For n = 4 the points are (cx + rx, cy), (cx, cy - ry), (cx - rx, cy), (cx, cy + ry).
        const double a = 2 * std::numbers::pi * i / n;
        points.push_back({static_cast<int32_t>(std::lround(cx + rx * std::cos(a))),
                          static_cast<int32_t>(std::lround(cy - ry * std::sin(a))), 0});
    }
    return points;
}

CContourObject Vessel() {
    CContourObject vessel;
    vessel.name = "vessel";
    vessel.colour = {0.85f, 0.2f, 0.2f};
    for (int s = kFirstSlice; s <= kLastSlice; ++s) {
        CContourSlice& slice = vessel.SliceAt(s);
        // Up to slice 5 there is one wide ellipse; from slice 6 two smaller ones move 9 px apart
        // per slice. At slice 12 (step 7) their centres are x 137 and x 263, and the second one
        // sits 14 px lower.
        if (s <= 5) {
            slice.sections[0].points = Ellipse(200, 150, 40, 34, 36);
        } else {
            const int step = s - 5;
            slice.sections[0].points = Ellipse(200 - 9 * step, 150, 24, 22, 28);
            slice.sections[1].points = Ellipse(200 + 9 * step, 150 + 2 * step, 21, 19, 28);
        }
    }
    // End flags go on the single section of the bottom slice and on both branches of the top
    // slice.
    vessel.slices[kFirstSlice].sections[0].endFlag = 1;
    vessel.slices[kLastSlice].sections[0].endFlag = 2;
    vessel.slices[kLastSlice].sections[1].endFlag = 2;
    return vessel;
}

CContourObject Nucleus() {
    CContourObject nucleus;
    nucleus.name = "nucleus";
    nucleus.colour = {0.25f, 0.6f, 0.95f};
    const int first = 3;
    const int last = 11;
    for (int s = first; s <= last; ++s) {
        // Maps slices 3..11 onto z in about -0.87..0.87: the middle is 7 and the half-span is 4 +
        // 0.6 = 4.6. The extra 0.6 keeps z * z below 1, so both end slices keep an outline. Slice
        // 3 gives scale 0.49, radii about 27 x 20; slice 7 gives the full 55 x 40.
        const double z = (s - (first + last) / 2.0) / ((last - first) / 2.0 + 0.6);
        const double scale = std::sqrt(1 - z * z);
        nucleus.SliceAt(s).sections[0].points = Ellipse(310, 90, 55 * scale, 40 * scale, 32);
    }
    nucleus.slices[first].sections[0].endFlag = 1;
    nucleus.slices[last].sections[0].endFlag = 2;
    // Reference markers: the type byte is the marker radius in pixels.
    nucleus.slices[5].sections[kMarkerSlot].points = {{250, 60, 4}, {365, 120, 4}};
    nucleus.slices[8].sections[kMarkerSlot].points = {{310, 40, 5}};
    // A one-point section in slot 16 of slice 8.
    nucleus.slices[8].sections[16].points = {{330, 95, 3}};
    return nucleus;
}

// --- slice pictures

// A picture as palette indices, row 0 at the top.
struct IndexedPicture {
    // Row-major palette indices, all 0 to start; (x, y) is at y * 400 + x.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kImageWidth * kImageHeight);
    uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * kImageWidth + x]; }
};

// Palette: 0..199 a pale tissue ramp, 200..227 the vessel, 228..255 the nucleus.
std::array<std::array<uint8_t, 3>, 256> Palette() {
    std::array<std::array<uint8_t, 3>, 256> rgb{};
    for (int i = 0; i < 200; ++i) {
        // Entry 0 is (215, 185, 190) and entry 199 is (239, 204, 212).
        rgb[i] = {static_cast<uint8_t>(215 + i / 8), static_cast<uint8_t>(185 + i / 10),
                  static_cast<uint8_t>(190 + i / 9)};
    }
    // One loop builds both 28-entry bands: the reddish vessel band at 200 and the bluish nucleus
    // band at 228.
    for (int i = 0; i < 28; ++i) {
        rgb[200 + i] = {static_cast<uint8_t>(150 + i), static_cast<uint8_t>(30 + i / 2),
                        static_cast<uint8_t>(40 + i / 2)};
        rgb[228 + i] = {static_cast<uint8_t>(60 + i / 2), static_cast<uint8_t>(70 + i),
                        static_cast<uint8_t>(150 + i)};
    }
    return rgb;
}

// Fills the outline (even-odd rule, pixel centres) with palette entries base .. base + 27.
void FillOutline(IndexedPicture& picture, const std::vector<ContourPoint>& outline, int base,
                 std::mt19937& random) {
    // 28 shades, matching the 28 palette entries of each band.
    std::uniform_int_distribution<int> shade(0, 27);
    for (int y = 0; y < kImageHeight; ++y) {
        std::vector<double> crossings;
        const double cy = y + 0.5;
        for (size_t i = 0; i < outline.size(); ++i) {
            const ContourPoint& a = outline[i];
            const ContourPoint& b = outline[(i + 1) % outline.size()];
            // An edge counts only when its ends lie on different sides of the row's centre line.
            // Horizontal edges never count, and the divisor b.y - a.y is never zero. The centre
            // line is at a half pixel and points are whole, so no vertex lies on it and a closed
            // outline gives crossings in pairs.
            if ((a.y <= cy) != (b.y <= cy)) {
                crossings.push_back(a.x + (cy - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        // Consecutive sorted crossings bound the inside spans under the even-odd rule.
        for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
            // A pixel is filled when its centre x + 0.5 lies in [c0, c1). Crossings 10.2 and 13.7
            // fill x = 10..13 (first x = ceil(9.7) = 10, last centre 13.5 < 13.7); the span is
            // clipped to 0..399.
            for (int x = std::max(0, static_cast<int>(std::ceil(crossings[k] - 0.5)));
                 x < kImageWidth && x + 0.5 < crossings[k + 1]; ++x) {
                // Each filled pixel draws a fresh shade, which moves on the generator that
                // DrawSlice shares.
                picture.At(x, y) = static_cast<uint8_t>(base + shade(random));
            }
        }
    }
}

IndexedPicture DrawSlice(const QmvVector& series, int slice) {
    IndexedPicture picture;
    // Seeded by the slice number, so a build draws the same picture for a slice on every run.
    std::mt19937 random(static_cast<unsigned>(slice));
    std::uniform_int_distribution<int> tissue(0, 199);
    // Background noise first; objects are then painted over it in list order, so later objects
    // cover earlier ones.
    for (uint8_t& p : picture.pixels) p = static_cast<uint8_t>(tissue(random));
    for (size_t o = 0; o < series.objects.size(); ++o) {
        const CContourObject& object = series.objects[o];
        // Skips objects whose slice list does not reach this slice.
        if (slice >= object.SliceCount()) continue;
        for (int i = 0; i < kContourSlots; ++i) {
            const auto& points = object.slices[slice].sections[i].points;
            // Object 0 gets the vessel band and every other object the nucleus band. A two-point
            // section fills nothing: its two edges cross each row at the same x, and [c, c) is
            // empty.
            if (!points.empty()) FillOutline(picture, points, o == 0 ? 200 : 228, random);
        }
    }
    return picture;
}

void WriteIndexedBmp(const std::filesystem::path& path, const IndexedPicture& picture) {
    const auto palette = Palette();
    // BMP rows are padded to a multiple of 4 bytes; 400 already is, so the stride is 400 and the
    // image is 120000 bytes.
    const uint32_t stride = (kImageWidth + 3) / 4 * 4;
    const uint32_t imageSize = stride * kImageHeight;
    // Pixel data starts after the 14-byte file header, the 40-byte info header and 256 four-byte
    // palette entries: 1078.
    const uint32_t offset = 14 + 40 + 256 * 4;
    BinaryWriter out;
    // File header: the magic bytes, the total file size, a zero reserved field, then the offset to
    // the pixels.
    out.WriteBytes("BM", 2);
    out.WriteUint32(offset + imageSize);
    out.WriteUint32(0);
    out.WriteUint32(offset);
    // Info header: its size, the width, a positive height (rows stored bottom-up), 1 plane, 8 bits
    // per pixel, no compression, the image size, two resolution fields, 256 colours used, 0
    // important.
    out.WriteUint32(40);
    out.WriteInt32(kImageWidth);
    out.WriteInt32(kImageHeight);
    out.WriteInt16(1);
    out.WriteInt16(8);
    out.WriteUint32(0);
    out.WriteUint32(imageSize);
    out.WriteInt32(2952);
    out.WriteInt32(2952);
    out.WriteUint32(256);
    out.WriteUint32(0);
    for (const auto& rgb : palette) {
        // BMP palette entries are stored blue, green, red, then a zero byte.
        const uint8_t entry[4] = {rgb[2], rgb[1], rgb[0], 0};
        out.WriteBytes(entry, 4);
    }
    // The rows go out bottom first to match the positive height, while IndexedPicture keeps row 0
    // at the top.
    for (int y = kImageHeight - 1; y >= 0; --y) {
        out.WriteBytes(picture.pixels.data() + static_cast<size_t>(y) * kImageWidth, kImageWidth);
        // The padding takes up to 3 zero bytes from the literal; with a width of 400 it writes
        // none.
        out.WriteBytes("\0\0\0", stride - kImageWidth);
    }
    WriteFileAtomically(path, out.Bytes());
}

void WriteJpeg(const std::filesystem::path& path, const IndexedPicture& picture) {
    const auto palette = Palette();
    std::vector<uint8_t> rgb;
    rgb.reserve(picture.pixels.size() * 3);
    // Expands each index through the palette into 3 bytes, row-major, top row first.
    for (uint8_t p : picture.pixels) rgb.insert(rgb.end(), palette[p].begin(), palette[p].end());
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // With the standard error manager, a libjpeg error ends the process instead of throwing to
    // main's catch.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The library allocates the output buffer and sets its size when compression finishes; the
    // caller frees it.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = kImageWidth;
    info.image_height = kImageHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the colour space has to be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // next_scanline is advanced by jpeg_write_scanlines, so each pass hands over the next row.
        JSAMPROW row = rgb.data() + static_cast<size_t>(info.next_scanline) * kImageWidth * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the compressor is destroyed and the buffer freed.
    const std::string bytes(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    WriteFileAtomically(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for bad usage, 1 for any exception, 0 on success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        // Creates missing parent folders as well, and does nothing when the folder already exists.
        std::filesystem::create_directories(folder);

        QmvVector series;
        series.SetImageName("section1.bmp", "bmp");
        series.sliceStep = 1;
        series.sliceSpacing = 0.05f;
        series.imageFieldWidth = 4.0f;
        series.imageWidth = kImageWidth;
        series.imageHeight = kImageHeight;
        series.UpdatePixelSize();
        series.adjustmentPath = "sample.adj";
        // Slices 4 and 9 were cut slightly out of line and were aligned by hand.
        series.adjustments[4] = BuildSliceTransform(0, 240, -160, kImageWidth, kImageHeight);
        series.adjustments[9] = BuildSliceTransform(0.03, -120, 80, kImageWidth, kImageHeight);
        // Order matters: the vessel comes first, so DrawSlice paints it with the vessel band.
        series.objects = {Vessel(), Nucleus()};
        for (CContourObject& object : series.objects) {
            // Copies each slice's matrix into every object's record of that slice. The nucleus
            // covers slices 3..11, so it gets both 4 and 9.
            for (const auto& [slice, adjustment] : series.adjustments) {
                object.SliceAt(slice).adjustment = adjustment;
            }
        }

        SaveAdjustments(folder / "sample.adj", series.adjustments);
        for (int i = 0; i < series.ObjectCount(); ++i) {
            // One contour file per object; the list {i} names just that object.
            SaveXdv(folder / (series.objects[i].name + ".xdv"), series, {i});
        }
        // The pictures as cut, before alignment: the outlines were traced on them.
        for (int s = kFirstSlice; s <= kLastSlice; ++s) {
            const IndexedPicture picture = DrawSlice(series, s);
            // The picture name is the series' base name followed by the slice number.
            const std::string name = series.imageBaseName + std::to_string(s);
            WriteIndexedBmp(folder / (name + ".bmp"), picture);
            WriteJpeg(folder / (name + ".jpg"), picture);
        }
    } catch (const std::exception& error) {
        // Prints the exception's message, then exits with code 1.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
