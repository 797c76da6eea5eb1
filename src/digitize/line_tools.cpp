/*
 * Line-drawing tools of the bitmap view. The straight-line tool shows a rubber line from the
 * section's last point and adds a point when the drag ends. The smooth-line tool adds a point on
 * press and on some drag events. RubberLine remembers the one line it has drawn, so the next move
 * or release can draw that line over again before drawing a new one.
 */
#include <algorithm>

#include "digitize/bitmap_tools.h"
#include "digitize/bitmap_view.h"

namespace tessaly {

// Erases the old line first, so at most one rubber line is on screen.
void RubberLine::MoveTo(DrawList& dc, ScreenPoint from, ScreenPoint to) {
    Erase(dc);
    dc.Add(DrawLine{from, to, kRubberLinePen});
    shown_ = true;
    // Kept so that Erase can draw exactly the same line again.
    from_ = from;
    to_ = to;
}

void RubberLine::Erase(DrawList& dc) {
    // With nothing shown there is no line to draw over.
    if (!shown_) return;
    dc.Add(DrawLine{from_, to_, kRubberLinePen});
    shown_ = false;
}

CBitmapTool::CBitmapTool(CTessalyBitmapView& view, int kind, int cursorResource)
    : CDigitizeTool(view, kind, cursorResource), bitmapView_(view) {}

// --- straight lines

CStraightLineTool::CStraightLineTool(CTessalyBitmapView& view)
    : CBitmapTool(view, bitmap_tool::kStraightLines, kPencilCursor) {}

void CStraightLineTool::OnPress(ScreenPoint view) {
    CTessalyBitmapView& v = bitmapView_;
    v.ResetMoveCounter();
    const CContourSection* section = v.CurrentSection();
    // With a start point, the press only begins a rubber line; the point itself is added on
    // release.
    if (section != nullptr && !section->points.empty()) {
        rubber_.MoveTo(v.FeedbackList(), v.ImageToView(section->points.back()), view);
    } else {
        // An empty section takes the press as its first point at once.
        v.AddPoint(view);
    }
    v.MarkObjectChanged();
}

void CStraightLineTool::OnDrag(ScreenPoint view, DrawList& dc) {
    const CContourSection* section = bitmapView_.CurrentSection();
    if (section == nullptr || section->points.empty()) return;
    rubber_.MoveTo(dc, bitmapView_.ImageToView(section->points.back()), view);
}

void CStraightLineTool::OnRelease(ScreenPoint client, DrawList& dc) {
    CTessalyBitmapView& v = bitmapView_;
    const CContourSection* section = v.CurrentSection();
    if (section == nullptr || section->points.empty()) return;
    // The point goes where the drag ended, which is where the rubber line points.
    v.AddPoint(v.LastPoint());
    rubber_.Erase(dc);
    v.DrawContours(dc);
    v.MarkObjectChanged();
    v.SetLastPoint(v.ClientToView(client));
}

// --- smooth lines

CSmoothLineTool::CSmoothLineTool(CTessalyBitmapView& view)
    : CBitmapTool(view, bitmap_tool::kSmoothLines, kPencilCursor) {}

void CSmoothLineTool::OnPress(ScreenPoint view) {
    CTessalyBitmapView& v = bitmapView_;
    v.ResetMoveCounter();
    v.AddPoint(view);
    v.DrawContours(v.FeedbackList());
    v.MarkObjectChanged();
}

void CSmoothLineTool::OnDrag(ScreenPoint view, DrawList& dc) {
    CTessalyBitmapView& v = bitmapView_;
    // From every drag event at density 50 to every 50th at density 1.
    const int interval = std::max(1, v.densityMaximum - v.pointDensity + 1);
    // ResetMoveCounter in OnPress starts this count afresh for each stroke.
    if (v.MoveCounter() % interval != 0) return;
    v.AddPoint(view);
    v.DrawContours(dc);
}

}  // namespace tessaly
