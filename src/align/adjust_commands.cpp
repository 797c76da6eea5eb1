/*
 * Holds the alignment view's tool-bar buttons as one fixed table of command ids with their prompts
 * and hands it out as a read-only span, so the tool bar and any other caller see the same buttons
 * in the same order.
 */
#include "align/adjust_commands.h"

#include <array>

namespace tessaly::command::adjust {
namespace {

// Each prompt is the status-bar text, a newline, then the tool tip; kPreviewDigitized, kZoomIn and
// kZoomOut are commands of the view but get no button here.
constexpr std::array kToolBarButtons = {
    AdjustCommand{kBitmapView, "Back to bitmap view\nBitmap view"},
    AdjustCommand{kPreview3D, "3D Preview Mode\n3D Preview"},
    AdjustCommand{kMoveXY, "Move in X and Y directions\nMove X, Y"},
    AdjustCommand{kMovePivot, "Move rotationpivot \nMove Pivot"},
    AdjustCommand{kRotate, "Rotate about pivot\nRotate"},
    AdjustCommand{kMagnify, "Magnify by a factor of 2\nMagnify"},
    AdjustCommand{kShrink, "Shrink by a factor of 2\nShrink"},
    AdjustCommand{kUseLastAdjustment, "Apply adjustment of previous slice\nUse last adjustment"},
    AdjustCommand{kResetTransforms, "Reset transformations and pivot\nReset transforms"},
};

}  // namespace

// The span points at the static table, so it stays valid for the whole run of the program.
std::span<const AdjustCommand> AdjustToolBar() {
    return kToolBarButtons;
}

}  // namespace tessaly::command::adjust
