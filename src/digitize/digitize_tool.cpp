/*
 * Loads a tool's cursor and implements the zoom tools, which take the clicked point in view
 * coordinates at the old zoom, change the zoom, then scroll so that point sits mid-client.
 */
#include "digitize/digitize_tool.h"

#include <cstdint>

#include "contour/contour_types.h"
#include "digitize/scroll_view.h"

namespace tessaly {
namespace {

int SaturatedInt(int64_t value) {
    return TruncateToInt(static_cast<double>(value));
}

}  // namespace

void CDigitizeTool::Activate() {
    view_.SetCursor(cursorResource_);
}

void CZoomInTool::OnRelease(ScreenPoint client, DrawList&) {
    const ScreenPoint p = view_.ClientToView(client);  // at the old zoom
    view_.SetZoom(view_.Zoom() * 2.0f);
    const ScreenSize c = view_.ClientSize();
    // The point's view coordinate doubles with the zoom: p.x 300 in an 800-wide client scrolls to
    // 200, placing it at 400, the centre.
    view_.ScrollTo({SaturatedInt(2 * int64_t{p.x} - c.width / 2),
                    SaturatedInt(2 * int64_t{p.y} - c.height / 2)});
}

void CZoomOutTool::OnRelease(ScreenPoint client, DrawList&) {
    // Zoom 0.25 halves to 0.125, which is below 0.2, so it stops there.
    if (view_.Zoom() < 0.2f) return;
    const ScreenPoint p = view_.ClientToView(client);
    view_.SetZoom(view_.Zoom() * 0.5f);
    const ScreenSize c = view_.ClientSize();
    view_.ScrollTo(
        {SaturatedInt((int64_t{p.x} - c.width) / 2), SaturatedInt((int64_t{p.y} - c.height) / 2)});
}

}  // namespace tessaly
