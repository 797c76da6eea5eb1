/*
 * Routes the alignment view's commands: tool commands put in a new tool bound to this view, the
 * adjustment commands call the view's matrix operations, the zoom commands change the zoom at
 * once, and every id the view does not take falls through to the document. HandlesCommand lists
 * the ids the view claims, which IsCommandEnabled always enables. IsCommandChecked shows a tool
 * button as pressed when the active tool's kind matches the kind that command would create, so
 * ToolKindOf and the kinds given in OnCommand must agree.
 */
#include <memory>

#include "align/adjust_commands.h"
#include "align/adjust_tools.h"
#include "align/adjust_view.h"
#include "document/command_ids.h"
#include "document/tessaly_doc.h"

namespace tessaly {
namespace {

using namespace command::adjust;

// The tool kind a tool command chooses; 0 for any other command.
int ToolKindOf(int id) {
    switch (id) {
        case kMoveXY:
            return kMoveXYToolKind;
        case kMovePivot:
            return kMovePivotToolKind;
        case kRotate:
            return kRotateToolKind;
        case kMagnify:
            return kMagnifyToolKind;
        case kShrink:
            return kShrinkToolKind;
        default:
            // Kind 0 is no tool's kind, so every command that is not a tool command shows
            // unchecked.
            return 0;
    }
}

}  // namespace

bool CTessalyAdjustView::HandlesCommand(int id) const {
    switch (id) {
        case kBitmapView:
        case kPreview3D:
        case kPreviewDigitized:
        case kMoveXY:
        case kMovePivot:
        case kRotate:
        case kMagnify:
        case kShrink:
        case kUseLastAdjustment:
        case kResetTransforms:
        case kZoomIn:
        case kZoomOut:
        case kRecentFile:
            return true;
        default:
            return false;
    }
}

bool CTessalyAdjustView::OnCommand(int id) {
    switch (id) {
        case kMoveXY:
            // Each press builds a fresh tool, even when the same tool is already active.
            SwitchTool(std::make_unique<CMoveXYTool>(*this));
            return true;
        case kMovePivot:
            SwitchTool(std::make_unique<CMovePivotTool>(*this));
            return true;
        case kRotate:
            SwitchTool(std::make_unique<CRotateTool>(*this));
            return true;
        case kMagnify:
            // The zoom tools get this view's kind numbers, so the magnify and shrink buttons can
            // show as checked.
            SwitchTool(std::make_unique<CZoomInTool>(*this, kMagnifyToolKind));
            return true;
        case kShrink:
            SwitchTool(std::make_unique<CZoomOutTool>(*this, kShrinkToolKind));
            return true;
        case kUseLastAdjustment:
            UseLastAdjustment();
            return true;
        case kResetTransforms:
            ResetTransforms();
            return true;
        case kZoomIn:
            SetZoom(Zoom() * 2.0f);
            return true;
        case kZoomOut:
            // Through this command the view never goes below 0.45.
            if (Zoom() >= 0.9f) SetZoom(Zoom() * 0.5f);
            return true;
        case kBitmapView:
            BackToBitmapView();
            return true;
        case kPreview3D:
        // Both preview ids open the same 3D preview.
        case kPreviewDigitized:
            Preview3D();
            return true;
        // Claimed and consumed with no action, so the document never opens a recent file from this
        // view.
        case kRecentFile:
            return true;
        default:
            return Doc().OnCommand(id);
    }
}

bool CTessalyAdjustView::IsCommandEnabled(int id) const {
    // New and Open stay enabled in this view, along with every id it claims; other ids ask the
    // document.
    if (HandlesCommand(id) || id == command::kNew || id == command::kOpen) return true;
    return Doc().IsCommandEnabled(id);
}

bool CTessalyAdjustView::IsCommandChecked(int id) const {
    const int kind = ToolKindOf(id);
    return kind != 0 && ActiveTool().IsKind(kind);
}

void CTessalyAdjustView::BackToBitmapView() {
    CTessalyDoc& doc = Doc();
    UserInterface& ui = doc.Ui();
    // The preview flag is cleared even when there are no objects and the view does not switch.
    doc.previewMode = false;
    if (doc.contours.objects.empty()) {
        ui.Tell("No bitmap view information (or not loaded for this view)");
        return;
    }
    ui.SwitchView(ViewKind::kImage);
    ui.Repaint(RepaintTarget::kImageView);
    ui.SetObjectBarLayout(5);
}

void CTessalyAdjustView::Preview3D() {
    CTessalyDoc& doc = Doc();
    WaitCursor wait(doc.Ui());
    // The flag is set before the 3D view is shown, and the model bounds and scene are refreshed,
    // so the view is built from the current contours.
    doc.previewMode = true;
    doc.model.ComputeModelBounds();
    doc.sceneStale = true;
    doc.model.perTriangleNaming = 0;
    // With nothing to show the alignment view stays; a preview flag left set would keep Save and
    // New disabled while no preview is shown.
    if (!doc.Show3DView()) doc.previewMode = false;
}

}  // namespace tessaly
