/*
 * Implements the press, drag and release handlers of the wand, measuring and marker tools. Each
 * turns client coordinates into view coordinates and leaves the editing to CTessalyBitmapView.
 */
#include "digitize/bitmap_tools.h"

#include "digitize/bitmap_view.h"

namespace tessaly {

// --- automatic contour

CAutoContourTool::CAutoContourTool(CTessalyBitmapView& view)
    : CBitmapTool(view, bitmap_tool::kAutoContour, kWandCursor) {}

void CAutoContourTool::OnRelease(ScreenPoint client, DrawList& dc) {
    bitmapView_.RunAutoContour(bitmapView_.ClientToView(client), dc);
}

// --- measuring

CMeasureTool::CMeasureTool(CTessalyBitmapView& view)
    : CBitmapTool(view, bitmap_tool::kMeasure, kPencilCursor) {}

void CMeasureTool::OnPress(ScreenPoint view) {
    start_ = view;
    // A new measurement starts with the line hidden, so the first drag only draws it.
    line_ = RubberLine{};
}

void CMeasureTool::OnDrag(ScreenPoint view, DrawList& dc) {
    line_.MoveTo(dc, start_, view);
}

void CMeasureTool::OnRelease(ScreenPoint client, DrawList& dc) {
    CTessalyBitmapView& v = bitmapView_;
    const ScreenPoint end = v.ClientToView(client);
    line_.MoveTo(dc, start_, end);  // stays on screen while the length is asked
    v.ClearButtonDown();
    // An accepted measurement keeps the line; a refused one (no length) erases it.
    if (!v.FinishMeasurement(start_, end)) line_.Erase(dc);
}

// --- markers

CPlaceMarkerTool::CPlaceMarkerTool(CTessalyBitmapView& view)
    : CBitmapTool(view, bitmap_tool::kPlaceMarkers, kMarkerCursor) {}

void CPlaceMarkerTool::OnRelease(ScreenPoint client, DrawList& dc) {
    CTessalyBitmapView& v = bitmapView_;
    const ScreenPoint view = v.ClientToView(client);
    // The marker goes to the marker slot; redrawing and marking the object changed follow.
    v.AddMarker(view.x, view.y);
    v.DrawContours(dc);
    v.RequestRepaint();
    v.MarkObjectChanged();
}

}  // namespace tessaly
