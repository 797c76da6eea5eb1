#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "contour/contour_object.h"
#include "contour/contour_types.h"
#include "model/mesh.h"

namespace tessaly {

inline constexpr int16_t kContourFileVersion = 77;

// The contour set of a slice series: the traced objects and the parameters the series shares.
class QmvVector {
  public:
    int16_t fileVersion = kContourFileVersion;
    int16_t adjustmentPathFlag = 1;
    int16_t reserved = 0;
    std::string adjustmentPath;
    int16_t sliceStep = 1;
    float sliceSpacing = 1.0f;
    float imageFieldWidth = 600.0f;
    float pixelSize = 1.0f;
    int32_t imageHeight = 0;  // of the current slice picture; not stored in contour files
    int32_t imageWidth = 0;
    std::map<int32_t, SliceAdjustment> adjustments;  // by slice number
    bool adjustmentsLoaded = false;
    std::string seriesFolder;  // at most 255 bytes: a fixed buffer in the file
    std::string seriesText;
    std::string imageFileName;
    std::string imageExtension;  // lower case, no dot: "jpg" or "bmp"
    std::string imageBaseName;
    int32_t firstImageNumber = 0;
    int32_t sliceNumberOffset = 0;
    int32_t markerRadius = 2;
    bool noImage = false;  // a legacy series whose slice picture could not be found
    // Display options of the digitizing view: the outline of the nearest traced slice above
    // (next) or below (previous) the current one. Not stored in contour files.
    bool showNextSlice = false;
    bool showPreviousSlice = false;
    std::vector<CContourObject> objects;

    int ObjectCount() const { return static_cast<int>(objects.size()); }

    // Sets the image file name and extension and derives the base name and first image number
    // from the trailing digits of the name.
    void SetImageName(std::string_view path, std::string_view extension);

    // The adjustment of a slice number; creates an identity entry when there is none.
    SliceAdjustment& AdjustmentFor(int32_t sliceNumber);
    // The adjustment of a slice number, identity when there is none; changes nothing.
    SliceAdjustment AdjustmentOf(int32_t sliceNumber) const;

    // Point (px, py) of slice s flipped to a y-up frame and carried through the slice's
    // adjustment, in pixels.
    void AlignedPoint(int s, int32_t px, int32_t py, int32_t& x, int32_t& y) const;
    // The model coordinates of point (px, py) on slice s.
    Vec3f ModelPoint(int s, int32_t px, int32_t py) const;

    // Pixel size from the image field width and the picture width (unchanged while the width is
    // not known).
    void UpdatePixelSize();

    // The path of the picture of slice number n: base name, number, ".", extension.
    std::string SliceImagePath(int32_t sliceNumber) const;

    // Back to a new series: no objects, no adjustments, default parameters.
    void Clear();
};

// Splits the trailing decimal digits off a name (at most nine, so that the number always fits).
// Returns whether there were any; number is 0 when there were none.
bool SplitTrailingNumber(std::string_view name, std::string& base, int32_t& number);

// The last three characters of a file name, lower case: the file type this program goes by.
std::string FileTypeOf(std::string_view path);
// The folder of a path: everything before the last backslash or, when there is none, before the
// last slash; empty when there is neither.
std::string FolderOf(std::string_view path);
// The name after that separator with its last four characters (dot and extension) removed.
std::string FileTitleOf(std::string_view path);

}  // namespace tessaly
