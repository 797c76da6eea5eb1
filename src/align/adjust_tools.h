#pragma once

#include "digitize/digitize_tool.h"

namespace tessaly {

class CTessalyAdjustView;

// Kinds of the alignment view's tools; kind 1 is the no-op tool every view starts with.
inline constexpr int kMoveXYToolKind = 2;
inline constexpr int kMovePivotToolKind = 3;
inline constexpr int kRotateToolKind = 4;
inline constexpr int kMagnifyToolKind = 5;
inline constexpr int kShrinkToolKind = 6;

// Drags the current slice's contours with the mouse.
class CMoveXYTool : public CDigitizeTool {
  public:
    explicit CMoveXYTool(CTessalyAdjustView& view);
    void OnDrag(ScreenPoint view, DrawList& dc) override;
    // The cursor comes back (a drag may have been shown with another) and the adjustment is
    // marked once more.
    void OnRelease(ScreenPoint client, DrawList& dc) override;

  private:
    CTessalyAdjustView& adjustView_;
};

// Drags the centre of rotation; no matrix changes.
class CMovePivotTool : public CDigitizeTool {
  public:
    explicit CMovePivotTool(CTessalyAdjustView& view);
    void OnDrag(ScreenPoint view, DrawList& dc) override;

  private:
    CTessalyAdjustView& adjustView_;
};

// Turns the current slice's contours about the pivot by the angle the mouse sweeps around it.
class CRotateTool : public CDigitizeTool {
  public:
    explicit CRotateTool(CTessalyAdjustView& view);
    void OnDrag(ScreenPoint view, DrawList& dc) override;

  private:
    CTessalyAdjustView& adjustView_;
};

}  // namespace tessaly
