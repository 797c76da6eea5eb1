#pragma once

#include "contour/contour_types.h"
#include "digitize/digitize_tool.h"

namespace tessaly {

class CTessalyBitmapView;

// Tool kinds of the digitizing view.
namespace bitmap_tool {
inline constexpr int kNone = kNoToolKind;
inline constexpr int kStraightLines = 2;
inline constexpr int kSmoothLines = 3;
inline constexpr int kDragPoint = 4;
inline constexpr int kInsertPoint = 5;
inline constexpr int kErasePoint = 6;
inline constexpr int kAutoContour = 7;
inline constexpr int kMeasure = 8;
inline constexpr int kZoomIn = 10;
inline constexpr int kZoomOut = 11;
inline constexpr int kPlaceMarkers = 12;
}  // namespace bitmap_tool

// The pens of the rubber bands: they invert what lies beneath.
inline constexpr DrawPen kRubberLinePen{{0, 0, 0}, 2, RasterOp::kInvert};
inline constexpr DrawPen kRubberCirclePen{{0, 0, 0}, 1, RasterOp::kInvert};

// An inverted line on screen: drawing it again erases it, so the tool remembers where it is.
class RubberLine {
  public:
    // Erases the line where it is (if shown) and draws it between the new ends.
    void MoveTo(DrawList& dc, ScreenPoint from, ScreenPoint to);
    void Erase(DrawList& dc);
    bool Shown() const { return shown_; }

  private:
    bool shown_ = false;
    ScreenPoint from_;
    ScreenPoint to_;
};

// A tool of the digitizing view, which it edits through.
class CBitmapTool : public CDigitizeTool {
  public:
    CBitmapTool(CTessalyBitmapView& view, int kind, int cursorResource);

  protected:
    CTessalyBitmapView& bitmapView_;
};

// The first click places the first point; each later press, drag and release adds the point
// where the drag ended, joined by a straight segment.
class CStraightLineTool : public CBitmapTool {
  public:
    explicit CStraightLineTool(CTessalyBitmapView& view);
    void OnPress(ScreenPoint view) override;
    void OnDrag(ScreenPoint view, DrawList& dc) override;
    void OnRelease(ScreenPoint client, DrawList& dc) override;

  private:
    RubberLine rubber_;
};

// Adds a point on press and then one every few drag events, as the point density says.
class CSmoothLineTool : public CBitmapTool {
  public:
    explicit CSmoothLineTool(CTessalyBitmapView& view);
    void OnPress(ScreenPoint view) override;
    void OnDrag(ScreenPoint view, DrawList& dc) override;
};

// Picks the nearest point (of the current section or a marker slot) and moves it where the
// button is released.
class CDragPointTool : public CBitmapTool {
  public:
    explicit CDragPointTool(CTessalyBitmapView& view);
    void OnPress(ScreenPoint view) override;
    void OnDrag(ScreenPoint view, DrawList& dc) override;
    void OnRelease(ScreenPoint client, DrawList& dc) override;

  private:
    // Rubber lines from the neighbours of the picked point, or a marker's circle, at p.
    void DrawFeedback(ScreenPoint p, DrawList& dc) const;
    // The picked point, when it still exists.
    ContourPoint* Picked();

    int section_ = -1;  // none picked
    int index_ = -1;
    int radius_ = 0;  // of a picked marker, image pixels
    ScreenPoint shownAt_;
};

// Inserts a point into the nearest segment of the current section.
class CInsertPointTool : public CBitmapTool {
  public:
    explicit CInsertPointTool(CTessalyBitmapView& view);
    void OnPress(ScreenPoint view) override;
    void OnRelease(ScreenPoint client, DrawList& dc) override;
};

// Erases the nearest point on a click, or the current section's points inside a dragged
// rectangle.
class CErasePointTool : public CBitmapTool {
  public:
    explicit CErasePointTool(CTessalyBitmapView& view);
    void OnPress(ScreenPoint view) override;
    void OnDrag(ScreenPoint view, DrawList& dc) override;
    void OnRelease(ScreenPoint client, DrawList& dc) override;
};

// The magic wand: the clicked region's border becomes the current section.
class CAutoContourTool : public CBitmapTool {
  public:
    explicit CAutoContourTool(CTessalyBitmapView& view);
    void OnRelease(ScreenPoint client, DrawList& dc) override;
};

// Measures a line of known length on the calibration picture.
class CMeasureTool : public CBitmapTool {
  public:
    explicit CMeasureTool(CTessalyBitmapView& view);
    void OnPress(ScreenPoint view) override;
    void OnDrag(ScreenPoint view, DrawList& dc) override;
    void OnRelease(ScreenPoint client, DrawList& dc) override;

  private:
    ScreenPoint start_;
    RubberLine line_;
};

// Places a marker of the current radius where the button is released.
class CPlaceMarkerTool : public CBitmapTool {
  public:
    explicit CPlaceMarkerTool(CTessalyBitmapView& view);
    void OnRelease(ScreenPoint client, DrawList& dc) override;
};

}  // namespace tessaly
