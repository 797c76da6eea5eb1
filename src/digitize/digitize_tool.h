#pragma once

#include "digitize/draw_list.h"

namespace tessaly {

class CTessalyScrollView;

// Cursor resources the tools load; 0 is the system arrow.
inline constexpr int kArrowCursor = 0;
inline constexpr int kWandCursor = 155;
inline constexpr int kPencilCursor = 157;
inline constexpr int kDragPointCursor = 162;
inline constexpr int kInsertPointCursor = 168;
inline constexpr int kErasePointCursor = 169;
inline constexpr int kMoveCursor = 221;
inline constexpr int kPivotCursor = 217;
inline constexpr int kZoomInCursor = 246;
inline constexpr int kZoomOutCursor = 247;
inline constexpr int kMarkerCursor = 249;

// Every view starts with the tool that does nothing, kind 1.
inline constexpr int kNoToolKind = 1;

// A mouse tool of a scrolling view. Exactly one is active; the view hands it the left-button
// events. The entry points of this base do nothing, so a tool overrides only what it uses.
class CDigitizeTool {
  public:
    CDigitizeTool(CTessalyScrollView& view, int kind, int cursorResource)
        : view_(view), kind_(kind), cursorResource_(cursorResource) {}
    virtual ~CDigitizeTool() = default;
    CDigitizeTool(const CDigitizeTool&) = delete;
    CDigitizeTool& operator=(const CDigitizeTool&) = delete;

    // Loads the tool's cursor into the view.
    virtual void Activate();
    // The press position in view coordinates.
    virtual void OnPress(ScreenPoint view) { (void)view; }
    // A move with the button down, in view coordinates; rubber bands go to dc.
    virtual void OnDrag(ScreenPoint view, DrawList& dc) { (void)view, (void)dc; }
    // The release position in client coordinates: tools convert it themselves.
    virtual void OnRelease(ScreenPoint client, DrawList& dc) { (void)client, (void)dc; }
    virtual bool IsKind(int kind) const { return kind == kind_; }

    int Kind() const { return kind_; }
    int CursorResource() const { return cursorResource_; }

  protected:
    CTessalyScrollView& view_;

  private:
    int kind_;
    int cursorResource_;
};

// The start state: the arrow and no effect.
class CNoTool : public CDigitizeTool {
  public:
    explicit CNoTool(CTessalyScrollView& view) : CDigitizeTool(view, kNoToolKind, kArrowCursor) {}
};

// Doubles the zoom on release and centres the clicked point. Its kind depends on the view.
class CZoomInTool : public CDigitizeTool {
  public:
    CZoomInTool(CTessalyScrollView& view, int kind) : CDigitizeTool(view, kind, kZoomInCursor) {}
    void OnRelease(ScreenPoint client, DrawList& dc) override;
};

// Halves the zoom on release (down to 0.125) and centres the clicked point.
class CZoomOutTool : public CDigitizeTool {
  public:
    CZoomOutTool(CTessalyScrollView& view, int kind) : CDigitizeTool(view, kind, kZoomOutCursor) {}
    void OnRelease(ScreenPoint client, DrawList& dc) override;
};

}  // namespace tessaly
