#pragma once

#include <span>
#include <string_view>

// Command ids of the alignment view, shared by its tool bar and the string table.
namespace tessaly::command::adjust {

inline constexpr int kToolBar = 153;

inline constexpr int kBitmapView = 32804;
inline constexpr int kPreview3D = 32802;
inline constexpr int kPreviewDigitized = 32798;
inline constexpr int kMoveXY = 32784;
inline constexpr int kMovePivot = 32805;
inline constexpr int kRotate = 32806;
inline constexpr int kMagnify = 32841;
inline constexpr int kShrink = 32842;
inline constexpr int kUseLastAdjustment = 32816;
inline constexpr int kResetTransforms = 32815;
// Zoom commands of the digitizing view's bar; this view obeys them without a click.
inline constexpr int kZoomIn = 32793;
inline constexpr int kZoomOut = 32794;
// The first entry of the recent-file list: taken and ignored by every view.
inline constexpr int kRecentFile = 57616;

// A command with its prompt: the status-bar text, then after "\n" the tool tip.
struct AdjustCommand {
    int id;
    std::string_view prompt;
};

// The buttons of the alignment view's tool bar, in order.
std::span<const AdjustCommand> AdjustToolBar();

}  // namespace tessaly::command::adjust
