/*
 * Runs the wand's outer steps: FindAutoContour checks the seed, grows the colour region, walks its
 * border and thins the path to every density-th point. The remaining helpers convert between view
 * and picture coordinates and pick the block size and colour painted while the region grows.
 */
#include "digitize/auto_contour.h"

#include <cmath>

#include "contour/contour_types.h"

namespace tessaly {

std::vector<PixelPoint> ThinBorder(const std::vector<PixelPoint>& border, int density) {
    // 100 border points at density 35 keep indices 0, 35 and 70, which is what the reserve of
    // 100/35+1 = 3 holds.
    const size_t step = density < 1 ? 1 : static_cast<size_t>(density);
    std::vector<PixelPoint> points;
    points.reserve(border.size() / step + 1);
    for (size_t k = 0; k < border.size(); k += step) points.push_back(border[k]);
    return points;
}

AutoContour FindAutoContour(const CSliceImage& image, PixelPoint seed, const WandOptions& options,
                            const RegionPainter& paint) {
    AutoContour contour;
    // A seed outside the picture leaves seedInPicture false, so ReplacesSection is false and the
    // section stays.
    if (image.IsEmpty() || seed.x < 0 || seed.y < 0 || seed.x >= image.Width() ||
        seed.y >= image.Height()) {
        return contour;
    }
    contour.seedInPicture = true;
    const RegionMask region =
        GrowRegion(image.Picture(), seed,
                   WandThreshold(options.sensitivity, options.sensitivityMaximum), paint);
    contour.regionPixels = region.Count();
    BorderWalk walk = WalkBorder(region);
    contour.border = walk.outcome;
    contour.points = ThinBorder(walk.path, options.density);
    return contour;
}

PixelPoint WandSeedFromView(int viewX, int viewY, float zoom) {
    // Truncates toward zero: view 101 at zoom 2 gives pixel 50.
    return {TruncateToInt(viewX / static_cast<double>(zoom)),
            TruncateToInt(viewY / static_cast<double>(zoom))};
}

PixelPoint WandPointToView(PixelPoint pixel, float zoom) {
    return {TruncateToInt(pixel.x * static_cast<double>(zoom)),
            TruncateToInt(pixel.y * static_cast<double>(zoom))};
}

int WandPaintBlockSide(float zoom) {
    // The device pixels i with 0 <= i < zoom.
    return zoom > 0 ? static_cast<int>(std::ceil(zoom)) : 0;
}

RgbPixel WandPaintColour(int section) {
    static constexpr RgbPixel kColours[16] = {
        {0, 255, 0},   {255, 0, 0},     {0, 0, 255},     {255, 0, 255},
        {0, 255, 255}, {255, 255, 0},   {127, 255, 255}, {127, 127, 255},
        {127, 0, 127}, {255, 255, 127}, {127, 127, 255}, {255, 0, 0},
        {0, 255, 0},   {0, 0, 255},     {255, 0, 255},   {255, 255, 0},
    };
    // Sections outside 0..15, such as the marker slot, take entry 0.
    return section >= 0 && section < 16 ? kColours[section] : kColours[0];
}

}  // namespace tessaly
