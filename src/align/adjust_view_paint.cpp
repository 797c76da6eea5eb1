/*
 * Builds the adjust view's drawing as a list of commands: a black background, a cross at the
 * pivot, then the contours of the current object's previous, current and next slices, each in its
 * own colour. Every contour point passes through its slice's adjustment matrix in Align and is
 * then scaled into view coordinates by ImageToView at the current zoom. Paint checks that there is
 * a current object before DrawSlice reads it.
 */
#include "align/adjust_view.h"

#include "document/tessaly_doc.h"

namespace tessaly {
namespace {

// Radius of the circles that mark the points of the current section, in screen pixels.
constexpr int kPointCircleRadius = 2;

// The matrix carries the y-up picture point; the result is rounded (+ 0.5, truncated) and
// flipped back.
CTessalyAdjustView::Pixel Align(const SliceAdjustment& adjustment, int height,
                                const ContourPoint& p) {
    // The matrix rows are m[0..2] and m[3..5], applied to (u, v, 1). Example: identity matrix,
    // height 100, p = (10, 30): v = 70, the aligned point is (10, 70), and the flip gives (10,
    // 30).
    const auto& m = adjustment.m;
    const auto u = static_cast<float>(p.x);
    // The subtraction is done in 64 bits before the conversion to float.
    const auto v = static_cast<float>(static_cast<int64_t>(height) - p.y);
    const int alignedU = TruncateToInt(static_cast<double>(m[0] * u + m[1] * v + m[2]) + 0.5);
    const int alignedV = TruncateToInt(static_cast<double>(m[3] * u + m[4] * v + m[5]) + 0.5);
    return {alignedU, TruncateToInt(static_cast<double>(height) - alignedV)};
}

}  // namespace

// Uses the same per-slice adjustment as DrawSlice, so a returned point matches where that slice's
// point is drawn, before zoom.
CTessalyAdjustView::Pixel CTessalyAdjustView::AlignedPoint(int slice, const ContourPoint& p) const {
    return Align(Doc().contours.AdjustmentOf(slice), PictureHeight(), p);
}

DrawList CTessalyAdjustView::Paint() const {
    DrawList list;
    list.Add(DrawBackground{{0, 0, 0}});

    const float zoom = Zoom();
    const DrawPen red{kPivotColour, 1, RasterOp::kCopy};
    // The cross spans kPivotArm picture pixels to each side of pivot_, converted at the current
    // zoom.
    const int x = ImageToView(pivot_.x, zoom);
    const int y = ImageToView(pivot_.y, zoom);
    list.Add(DrawLine{{ImageToView(pivot_.x - kPivotArm, zoom), y},
                      {ImageToView(pivot_.x + kPivotArm, zoom), y},
                      red});
    list.Add(DrawLine{{x, ImageToView(pivot_.y - kPivotArm, zoom)},
                      {x, ImageToView(pivot_.y + kPivotArm, zoom)},
                      red});

    const CContourObject* object = CurrentObject();
    // With no object, only the background and the pivot cross are returned.
    if (object == nullptr) return list;
    const int previous = PreviousContourSlice();
    if (previous >= 0) DrawSlice(list, previous, kPreviousSliceColour);
    const int current = CurrentSliceKey();
    // DrawSlice indexes slices without a bounds check, so the current key is checked against
    // SliceCount; previous and next are only checked for being non-negative.
    if (current >= 0 && current < object->SliceCount()) {
        DrawSlice(list, current, kCurrentSliceColour);
    }
    const int next = NextContourSlice();
    if (next >= 0) DrawSlice(list, next, kNextSliceColour);
    return list;
}

void CTessalyAdjustView::DrawSlice(DrawList& list, int slice, RgbPixel colour) const {
    const CContourSlice& record = CurrentObject()->slices[slice];
    const SliceAdjustment adjustment = Doc().contours.AdjustmentOf(slice);
    const int height = PictureHeight();
    const float zoom = Zoom();
    const DrawPen pen{colour, 1, RasterOp::kCopy};
    // Aligns in picture pixels first and zooms afterwards, so the zoom scales the adjusted
    // position.
    auto toView = [&](const ContourPoint& p) {
        const Pixel aligned = Align(adjustment, height, p);
        return ScreenPoint{ImageToView(aligned.x, zoom), ImageToView(aligned.y, zoom)};
    };

    for (int section = 0; section < kSectionSlots; ++section) {
        const std::vector<ContourPoint>& points = record.sections[section].points;
        if (points.empty()) continue;
        // Sections below kContourSlots are drawn as lines; the remaining slots hold markers.
        if (section < kContourSlots) {
            DrawPolyline line{{}, pen};
            line.points.reserve(points.size());
            for (const ContourPoint& p : points) line.points.push_back(toView(p));
            // A section with one point adds no line; it only shows up if it is the selected
            // section.
            if (line.points.size() >= 2) list.Add(std::move(line));
        } else {
            // Markers: the type byte is the marker's radius in picture pixels.
            for (const ContourPoint& p : points) {
                // The marker radius is scaled by zoom but not by the slice's adjustment.
                list.Add(DrawCircle{toView(p), ImageToView(p.type, zoom), pen, false});
            }
        }
        // The document's selected section also gets a fixed-size circle at each point, drawn after
        // its line or markers.
        if (section == Doc().sectionIndex) {
            for (const ContourPoint& p : points) {
                list.Add(DrawCircle{toView(p), kPointCircleRadius, pen, false});
            }
        }
    }
}

}  // namespace tessaly
