/*
 * Command ids for the digitizing view's tool bar, menus and object bar, each a compile-time
 * integer. They share the tessaly::command namespace with the document's command ids, so a name
 * used in both headers would clash wherever both are included.
 */
#pragma once

// Command ids of the digitizing view's tool bar, menus and object bar.
namespace tessaly::command {

inline constexpr int kPreview3D = 32802;
inline constexpr int kPreviewDigitized = 32798;
inline constexpr int kBackToBitmapView = 32804;
inline constexpr int kMakeAdjustments = 32807;
inline constexpr int kAutoContour = 32791;
inline constexpr int kStraightLines = 32796;
inline constexpr int kSmoothLines = 32792;
inline constexpr int kZoomIn = 32793;
inline constexpr int kZoomOut = 32794;
inline constexpr int kDragPoint = 32783;
inline constexpr int kInsertPoint = 32785;
inline constexpr int kErasePoint = 32786;
inline constexpr int kPlaceMarkers = 32844;
inline constexpr int kDeleteObject = 1077;
inline constexpr int kApplyTextPatch = 234;
inline constexpr int kReopenSliceCharacteristics = 239;

}  // namespace tessaly::command
