#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "digitize/dib_device.h"
#include "digitize/slice_image.h"

namespace tessaly {

// The automatic contour ("magic wand"): one click grows a region of pixels whose colour lies
// close to the clicked pixel's, and the region's outer border becomes the outline.

inline constexpr int kWandSensitivity = 70;
inline constexpr int kWandSensitivityMaximum = 100;
inline constexpr int kPointDensity = 35;

struct PixelPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A pixel's colour is accepted while its distance to the seed colour is strictly below the
// threshold: sensitivity maximum minus sensitivity, so 30 with the defaults and 0 (nothing
// accepted) at full sensitivity.
int WandThreshold(int sensitivity, int sensitivityMaximum = kWandSensitivityMaximum);

// A horizontal run of newly accepted pixels: row y, columns begin up to (not including) end.
struct PixelRun {
    int y = 0;
    int begin = 0;
    int end = 0;
};
// Told about every run as soon as it is accepted, so that a window can show the region spread.
using RegionPainter = std::function<void(const PixelRun&)>;

// One byte per picture pixel, row 0 at the top: which pixels the region holds.
class RegionMask {
  public:
    RegionMask() = default;
    RegionMask(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && At(x, y) == kAccepted;
    }
    // Number of pixels in the region.
    size_t Count() const { return count_; }
    // The first region pixel in raster order whose right neighbour is in the region too.
    std::optional<PixelPoint> FirstHorizontalPair() const;

  private:
    friend class RegionGrower;
    static constexpr uint8_t kUntested = 0;
    static constexpr uint8_t kRejected = 1;
    static constexpr uint8_t kAccepted = 2;

    uint8_t At(int x, int y) const { return cells_[static_cast<size_t>(y) * width_ + x]; }
    uint8_t* Row(int y) { return cells_.data() + static_cast<size_t>(y) * width_; }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> cells_;
    size_t count_ = 0;
};

// The 8-connected set of pixels, holding the seed, whose colour distance to the seed's colour
// (Euclidean over red, green and blue) is strictly below the threshold. Every pixel's colour is
// read at most once. Empty when the seed lies outside the picture or is itself not accepted
// (threshold 0).
RegionMask GrowRegion(const BgrPictureView& picture, PixelPoint seed, int threshold,
                      const RegionPainter& paint = {});

// The walk around the region's outer border, clockwise on screen, from the region's first pixel
// in raster order that has a right neighbour in the region. The path holds every border pixel in
// walking order; it does not repeat the start at the end.
struct BorderWalk {
    enum class Outcome {
        kClosed,     // the walk came back to its start
        kNoStart,    // no two horizontally neighbouring region pixels
        kBackedOut,  // the walk could not turn back (a region one pixel high or a thin line)
        kUnclosed,   // the walk went round a loop that does not lead back to the start
    };
    Outcome outcome = Outcome::kNoStart;
    std::vector<PixelPoint> path;  // empty unless closed
    size_t steps = 0;              // direction tries made, for tests of the walk's bound
};
BorderWalk WalkBorder(const RegionMask& region);
// The same with a bound on the direction tries; a walk that reaches it ends as kUnclosed. The
// default bound, tied to the picture size, lies far above what any closing walk needs.
BorderWalk WalkBorder(const RegionMask& region, size_t stepLimit);
size_t BorderWalkStepLimit(int width, int height);

// Every density-th point of the border, starting with the first; a density below 1 counts as 1.
std::vector<PixelPoint> ThinBorder(const std::vector<PixelPoint>& border, int density);

struct WandOptions {
    int sensitivity = kWandSensitivity;
    int sensitivityMaximum = kWandSensitivityMaximum;
    int density = kPointDensity;
};

struct AutoContour {
    bool seedInPicture = false;  // false also when there is no picture
    BorderWalk::Outcome border = BorderWalk::Outcome::kNoStart;
    size_t regionPixels = 0;
    std::vector<PixelPoint> points;  // image pixels, in outline order

    // Whether the tool replaces the current section with the points, even when they are none
    // (a region too thin to walk round). A click outside the picture changes nothing, and
    // neither does a walk cut off by its bound, so that a traced section is not lost to it.
    bool ReplacesSection() const {
        return seedInPicture && border != BorderWalk::Outcome::kUnclosed;
    }
};

// The whole wand on a slice picture at a seed in image pixels.
AutoContour FindAutoContour(const CSliceImage& image, PixelPoint seed, const WandOptions& options,
                            const RegionPainter& paint = {});

// View (zoomed) coordinates of a click to the seed pixel, truncating.
PixelPoint WandSeedFromView(int viewX, int viewY, float zoom);
// An outline pixel to the view coordinates handed to AddPoint, which rounds them back.
PixelPoint WandPointToView(PixelPoint pixel, float zoom);
// The device block painted for an accepted pixel at this zoom: its top-left corner is the pixel's
// view position, and it covers offsets 0 <= i < zoom each way (1 pixel at zoom 0.5, 2 x 2 at 2).
int WandPaintBlockSide(float zoom);
// The colour regions grow in, by current section 0..15 (other sections take section 0's).
RgbPixel WandPaintColour(int section);

}  // namespace tessaly
