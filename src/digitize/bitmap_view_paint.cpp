/*
 * Builds the digitizing view's drawing list on a black background: either the calibration picture
 * with its prompt, or the slice picture with the current object's outlines. Contours are added in
 * a fixed order (neighbour slice's outline, then each contour slot of the current slice, then the
 * markers), so later items are painted over earlier ones.
 */
#include <algorithm>
#include <cstdlib>

#include "digitize/bitmap_view.h"
#include "document/tessaly_doc.h"

namespace tessaly {
namespace {

inline constexpr const char* kMeasurePrompt = "Click and drag to mark desired length.";

// The picture's extent in view coordinates at the given zoom; the height is taken by magnitude so
// a negative height still gives a positive extent.
DibRect PictureRect(const CSliceImage& picture, float zoom) {
    return {0, 0, CTessalyScrollView::ImageToView(picture.Width(), zoom),
            CTessalyScrollView::ImageToView(std::abs(picture.Height()), zoom)};
}

}  // namespace

RgbPixel CTessalyBitmapView::SectionColour(int section) {
    static constexpr RgbPixel kColours[8] = {{0, 255, 0},   {255, 0, 0},   {0, 0, 255},
                                             {255, 128, 0}, {0, 255, 255}, {255, 255, 0},
                                             {196, 0, 196}, {0, 180, 180}};
    // Any section outside 0..kContourSlots-1 gets the first colour; inside, the eight colours
    // repeat, so section 9 gets section 1's red.
    if (section < 0 || section >= kContourSlots) return kColours[0];
    return kColours[section % 8];
}

RgbPixel CTessalyBitmapView::NeighbourColour(int section) {
    static constexpr RgbPixel kColours[8] = {{0, 127, 0}, {127, 0, 0},   {0, 0, 127},
                                             {127, 0, 0}, {0, 127, 127}, {127, 127, 0},
                                             {68, 0, 68}, {0, 52, 52}};
    // Dimmer colours for the neighbour slice's outline, with the same range rule as SectionColour.
    if (section < 0 || section >= kContourSlots) return kColours[0];
    return kColours[section % 8];
}

DrawList CTessalyBitmapView::Paint() const {
    DrawList dc;
    dc.Add(DrawBackground{{0, 0, 0}});
    const CTessalyDoc& doc = Doc();
    // Measure mode shows only the calibration picture and its prompt; returning here keeps the
    // slice picture and contours out of it.
    if (InMeasureMode()) {
        const CSliceImage& picture = CalibrationPicture();
        if (!picture.IsEmpty()) dc.Add(DrawPicture{&picture, PictureRect(picture, Zoom())});
        dc.Add(DrawText{{10, 10}, kMeasurePrompt});
        return dc;
    }
    // The slice picture appears only while the contour set is active and a non-empty picture is
    // loaded; the contours are drawn either way.
    if (doc.activeSet == ActiveSet::kContours && doc.sliceImageLoaded &&
        !doc.sliceImage.IsEmpty()) {
        dc.Add(DrawPicture{&doc.sliceImage, PictureRect(doc.sliceImage, Zoom())});
    }
    if (contoursVisible) DrawContours(dc);
    return dc;
}

void CTessalyBitmapView::DrawNeighbourOutline(DrawList& dc) const {
    const QmvVector& set = Doc().contours;
    const CContourObject* object = CurrentObject();
    const int section = Doc().sectionIndex;
    if (object == nullptr || section < 0 || section >= kSectionSlots) return;
    if (!set.showNextSlice && !set.showPreviousSlice) return;
    const int current = Doc().CurrentSliceNumber();
    int neighbour = -1;
    // The previous slice wins when both flags are set; starting below min(current, SliceCount)
    // lets a current slice past the object's end still find its last non-empty slice.
    if (set.showPreviousSlice) {
        for (int s = std::min(current, object->SliceCount()) - 1; s >= 0; --s) {
            if (!object->slices[s].Empty()) {
                neighbour = s;
                break;
            }
        }
    } else {
        const int next = object->NextNonEmptySlice(current);
        // A result at or past SliceCount is treated as no neighbour.
        if (next < object->SliceCount()) neighbour = next;
    }
    if (neighbour < 0) return;
    const std::vector<ContourPoint>& points = object->slices[neighbour].sections[section].points;
    if (points.size() < 2) return;
    DrawPolyline line{{}, {NeighbourColour(section), 1, RasterOp::kCopy}};
    for (const ContourPoint& p : points) line.points.push_back(ImageToView(p));
    dc.Add(std::move(line));
}

void CTessalyBitmapView::DrawContours(DrawList& dc) const {
    DrawNeighbourOutline(dc);
    // Nothing is drawn when Section(0) yields null; past this check the current object and slice
    // are indexed without bounds checks.
    const CContourSection* first = Section(0);
    if (first == nullptr) return;
    const CContourSlice& slice =
        Doc().contours.objects[Doc().objectIndex].slices[Doc().CurrentSliceNumber()];
    for (int s = 0; s < kContourSlots; ++s) {
        const std::vector<ContourPoint>& points = slice.sections[s].points;
        const DrawPen pen{SectionColour(s), 1, RasterOp::kCopy};
        // The edited section gets dots of radius 2 even with a single point, so a first click
        // shows before any line can be drawn.
        if (s == Doc().sectionIndex) {
            for (const ContourPoint& p : points) dc.Add(DrawCircle{ImageToView(p), 2, pen, true});
        }
        if (points.size() < 2) continue;
        DrawPolyline line{{}, pen};
        for (const ContourPoint& p : points) line.points.push_back(ImageToView(p));
        dc.Add(std::move(line));
    }
    const DrawPen markerPen{SectionColour(kMarkerSlot), 1, RasterOp::kCopy};
    // All markers share the marker slot's colour, and each marker's type value, scaled by the
    // zoom, is its circle's radius.
    for (int s = kContourSlots; s < kSectionSlots; ++s) {
        for (const ContourPoint& p : slice.sections[s].points) {
            dc.Add(DrawCircle{ImageToView(p), ImageToView(p.type, Zoom()), markerPen, false});
        }
    }
}

}  // namespace tessaly
