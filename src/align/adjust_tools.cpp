/*
 * Implements the alignment tools as thin forwarders: each keeps a reference to the view that made
 * it and passes every drag point to that view's matching drag step, which changes the matrix or
 * the pivot and records the last point.
 */
#include "align/adjust_tools.h"

#include "align/adjust_view.h"

namespace tessaly {

CMoveXYTool::CMoveXYTool(CTessalyAdjustView& view)
    : CDigitizeTool(view, kMoveXYToolKind, kMoveCursor), adjustView_(view) {}

void CMoveXYTool::OnDrag(ScreenPoint view, DrawList&) {
    adjustView_.DragMoveXY(view);
}

void CMoveXYTool::OnRelease(ScreenPoint, DrawList&) {
    // Only the move tool acts on release: it activates itself again, then marks the adjustment.
    Activate();
    adjustView_.MarkAdjustment();
}

CMovePivotTool::CMovePivotTool(CTessalyAdjustView& view)
    : CDigitizeTool(view, kMovePivotToolKind, kPivotCursor), adjustView_(view) {}

void CMovePivotTool::OnDrag(ScreenPoint view, DrawList&) {
    adjustView_.DragPivot(view);
}

CRotateTool::CRotateTool(CTessalyAdjustView& view)
    : CDigitizeTool(view, kRotateToolKind, kPivotCursor), adjustView_(view) {}

void CRotateTool::OnDrag(ScreenPoint view, DrawList&) {
    adjustView_.DragRotate(view);
}

}  // namespace tessaly
