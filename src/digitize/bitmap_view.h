#pragma once

#include <functional>
#include <string>

#include "digitize/bitmap_tools.h"
#include "digitize/scroll_view.h"

namespace tessaly {

// Whether a command is offered, and whether its button shows pressed.
struct CommandState {
    bool enabled = true;
    bool checked = false;
    friend bool operator==(const CommandState&, const CommandState&) = default;
};

// The digitizing view: the current slice picture at a zoom with the current object's outlines
// over it, traced and edited with the tools. It edits the document's contour set at the
// document's editing position (object, slice, section) and asks the user through the document's
// port. While it lives it serves the document's request for a calibration picture.
class CTessalyBitmapView : public CTessalyScrollView {
  public:
    explicit CTessalyBitmapView(CTessalyDoc& doc);
    ~CTessalyBitmapView() override;

    // --- parameters (the Bitmap View Parameters dialog)
    int pointDensity = 35;  // 1 .. densityMaximum
    int densityMaximum = 50;
    int wandSensitivity = 70;  // 1 .. sensitivityMaximum
    int sensitivityMaximum = 100;
    bool contoursVisible = true;
    // The text of the object bar's name field, for naming an object the first point creates.
    std::function<std::string()> objectBarName;
    // Called while the automatic contour paints its region, after each run of pixels went to the
    // feedback list, so that a window can show the region spread (it may take the feedback).
    std::function<void()> regionProgress;

    // Drag events since the last reset (the smooth-line tool adds a point on every n-th).
    int MoveCounter() const { return moveCounter_; }
    void ResetMoveCounter() { moveCounter_ = 0; }
    // Whether the erase tool has drawn its selection rectangle.
    bool rectangleDragged = false;

    // --- editing at the current position
    // Appends the view point, rounded to image pixels, to the current section; creates the
    // object and its slices when they do not exist yet. A repeat of the section's last point is
    // not appended.
    void AddPoint(int x, int y);
    void AddPoint(ScreenPoint view) { AddPoint(view.x, view.y); }
    void ClearSection();
    // AddPoint into the markers' slot 19.
    void AddMarker(int x, int y);
    void SetCurrent(int object, int slice, int section, int point);
    // Every slice the series is known to have: the longest object's slices, and the current one.
    int SeriesSliceCount() const;

    // --- commands
    // The view's commands; any other goes to the document. False when nobody handled it.
    bool OnCommand(int id);
    CommandState QueryCommand(int id) const;
    // The 3D preview of the traced outlines (32802, and 32798 without emptying the measured
    // points).
    void Preview3D(bool clearMeasurements);
    // Command 239: the slice characteristics once more, then everything is rebuilt and saved.
    void ReopenSliceCharacteristics();
    // Command 234: replaces or adds sections from a text file of numbers.
    void ApplyTextPatch();

    // --- mouse and keys
    void OnMouseMove(ScreenPoint client) override;
    // Opens Bitmap View Parameters.
    void OnRButtonDown(ScreenPoint client) override;
    // Ctrl switches to dragging points (releasing it switches back).
    void OnKeyDown(ViewKey key) override;
    void EditParameters();

    // --- calibration
    // The Measure button: the measure tool shows the calibration picture.
    void EnterMeasureMode();
    void LeaveMeasureMode();
    bool InMeasureMode() const { return ActiveTool().IsKind(bitmap_tool::kMeasure); }
    // Loads the picture to measure on; on success the view is in measure mode.
    bool LoadCalibrationPicture(const std::string& path);
    // The measuring tool's line, in view coordinates: asks its length and hands both to the
    // document's Slice Characteristics step. A line of no length is refused (false).
    bool FinishMeasurement(ScreenPoint start, ScreenPoint end);

    // --- the automatic contour at a view point
    void RunAutoContour(ScreenPoint view, DrawList& dc);

    // --- drawing
    DrawList Paint() const override;
    ViewKind Kind() const override { return ViewKind::kImage; }
    // The current object's outlines on the current slice, with the neighbour slice's outline.
    void DrawContours(DrawList& dc) const;
    static RgbPixel SectionColour(int section);
    static RgbPixel NeighbourColour(int section);

  protected:
    ScreenSize EmptyTotalSize() const override { return {12, 16}; }

  private:
    void CreateCurrentObject();
    bool SelectTool(int commandId);
    void DrawNeighbourOutline(DrawList& dc) const;
    void AppendModelPlaceholders();

    int moveCounter_ = 0;
};

}  // namespace tessaly
