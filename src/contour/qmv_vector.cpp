/*
 * Holds the series-wide helpers of QmvVector. SetImageName splits a slice picture's path into base
 * name, first number and lower-case extension, and SliceImagePath puts them back together.
 * ModelPoint builds on AlignedPoint, which flips y with imageHeight and then applies the slice's
 * adjustment, so imageHeight must describe the current picture before points are converted. The
 * free functions cut paths into type, folder and title.
 */
#include "contour/qmv_vector.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tessaly {

void QmvVector::SetImageName(std::string_view path, std::string_view extension) {
    imageFileName = std::string(path);
    seriesText = imageFileName;
    imageExtension.clear();
    for (char c : extension) {
        imageExtension.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    std::string_view base = path;
    // The extension is removed only when a dot sits right before it: "a.jpg" with "jpg" gives "a",
    // while "ajpg" stays whole.
    if (!extension.empty() && base.size() > extension.size() &&
        base[base.size() - extension.size() - 1] == '.') {
        base.remove_suffix(extension.size() + 1);
    }
    // "heart012" gives base "heart" and number 12, leaving sliceNumberOffset as it was; a name
    // without trailing digits starts numbering at 1 and sets the offset to 1.
    if (!SplitTrailingNumber(base, imageBaseName, firstImageNumber)) {
        firstImageNumber = 1;
        sliceNumberOffset = 1;
    }
}

// Counts digits back from the end, stopping at nine: "a1234567890" gives base "a1" and number
// 234567890.
bool SplitTrailingNumber(std::string_view name, std::string& base, int32_t& number) {
    size_t digits = 0;
    while (digits < name.size() && digits < 9 &&
           std::isdigit(static_cast<unsigned char>(name[name.size() - 1 - digits]))) {
        ++digits;
    }
    number = 0;
    if (digits > 0) {
        std::from_chars(name.data() + name.size() - digits, name.data() + name.size(), number);
    }
    base = std::string(name.substr(0, name.size() - digits));
    return digits > 0;
}

SliceAdjustment& QmvVector::AdjustmentFor(int32_t sliceNumber) {
    // try_emplace default-constructs the identity matrix, and the reference stays valid while
    // other map entries are added.
    return adjustments.try_emplace(sliceNumber).first->second;
}

SliceAdjustment QmvVector::AdjustmentOf(int32_t sliceNumber) const {
    const auto it = adjustments.find(sliceNumber);
    return it == adjustments.end() ? SliceAdjustment::Identity() : it->second;
}

void QmvVector::AlignedPoint(int s, int32_t px, int32_t py, int32_t& x, int32_t& y) const {
    const auto it = adjustments.find(s);
    // The image's y-down rows become y-up: with imageHeight 480, py 100 becomes 380 before any
    // adjustment.
    const int32_t flippedY = imageHeight - py;
    if (it == adjustments.end()) {
        x = px;
        y = flippedY;
    } else {
        it->second.Apply(px, flippedY, x, y);
    }
}

Vec3f QmvVector::ModelPoint(int s, int32_t px, int32_t py) const {
    int32_t x = 0;
    int32_t y = 0;
    AlignedPoint(s, px, py, x, y);
    // The slice axis is the second coordinate: slice 3 with offset 1 and spacing 2.0 lies at 8.0;
    // the flipped image y becomes the third.
    return {static_cast<float>(x) * pixelSize,
            static_cast<float>(s + sliceNumberOffset) * sliceSpacing,
            static_cast<float>(y) * pixelSize};
}

void QmvVector::UpdatePixelSize() {
    // A 600-unit field over 1200 pixels gives 0.5.
    if (imageWidth > 0) pixelSize = imageFieldWidth / static_cast<float>(imageWidth);
}

std::string QmvVector::SliceImagePath(int32_t sliceNumber) const {
    // The number is written without leading zeros: "heart" and 12 give "heart12.jpg".
    return imageBaseName + std::to_string(sliceNumber) + "." + imageExtension;
}

void QmvVector::Clear() {
    *this = QmvVector{};
}

std::string FileTypeOf(std::string_view path) {
    // "scan.JPG" gives "jpg"; a path under three characters is returned whole.
    std::string type(path.substr(path.size() >= 3 ? path.size() - 3 : 0));
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return type;
}

std::string FolderOf(std::string_view path) {
    // A slash counts only when there is no backslash anywhere, so "a/b\c" is cut at the backslash.
    size_t cut = path.rfind('\\');
    if (cut == std::string_view::npos) cut = path.rfind('/');
    return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

std::string FileTitleOf(std::string_view path) {
    size_t cut = path.rfind('\\');
    if (cut == std::string_view::npos) cut = path.rfind('/');
    std::string_view name = cut == std::string_view::npos ? path : path.substr(cut + 1);
    // Four characters go whether they are an extension or not: "C:\data\lung.xdv" gives "lung",
    // and a shorter name becomes empty.
    name.remove_suffix(std::min<size_t>(4, name.size()));
    return std::string(name);
}

}  // namespace tessaly
