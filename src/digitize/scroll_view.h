#pragma once

#include <memory>
#include <string>
#include <vector>

#include "contour/contour_types.h"
#include "digitize/digitize_tool.h"
#include "digitize/draw_list.h"
#include "digitize/slice_image.h"
#include "document/object_bar.h"

namespace tessaly {

class CContourObject;
class CTessalyDoc;

// The keys the views react to.
enum class ViewKey { kBackspace, kDelete, kControl, kOther };

// What the digitizing view and the alignment view share: zoom and scrolling, the conversions
// between client, view and image coordinates, the tool mechanism with its mouse handling, the
// keys, the calibration picture and the object bar's requests. The window forwards its events
// here and draws what Paint and TakeFeedback return; it repaints when TakeRepaintRequest says so.
//
// Coordinates: client coordinates are the window's visible area; view coordinates add the scroll
// position; image coordinates are view coordinates divided by the zoom (points are added with
// rounding, picked with truncation).
class CTessalyScrollView : public ObjectBarHost {
  public:
    explicit CTessalyScrollView(CTessalyDoc& doc);
    virtual ~CTessalyScrollView();
    CTessalyScrollView(const CTessalyScrollView&) = delete;
    CTessalyScrollView& operator=(const CTessalyScrollView&) = delete;

    CTessalyDoc& Doc() { return doc_; }
    const CTessalyDoc& Doc() const { return doc_; }

    // --- zoom and scrolling
    float Zoom() const { return zoom_; }
    // Stores the zoom, recomputes the scroll sizes and repaints.
    void SetZoom(float zoom);
    // (width x zoom, |height| x zoom) of the series' picture, truncated; EmptyTotalSize when
    // either is 0. The scroll ranges run from 0 to these.
    void RecomputeScrollSizes();
    ScreenSize TotalSize() const { return totalSize_; }
    ScreenPoint ScrollPosition() const { return scroll_; }
    // Scrolls there, kept within 0 .. total - client as scroll bars keep it.
    void ScrollTo(ScreenPoint position);
    ScreenSize ClientSize() const { return clientSize_; }
    // The window was resized; sizes of 0 or less are ignored.
    void OnSize(int width, int height);

    // --- coordinates
    ScreenPoint ClientToView(ScreenPoint client) const {
        return {client.x + scroll_.x, client.y + scroll_.y};
    }
    // View to image for adding points: trunc(v x (1 / zoom) + 0.5).
    static int RoundToImage(int view, float zoom);
    // View to image for picking: trunc(v x (1 / zoom)).
    static int TruncateToImage(int view, float zoom);
    // Image to view for drawing: trunc(i x zoom).
    static int ImageToView(int image, float zoom);
    ScreenPoint ImageToView(const ContourPoint& p) const {
        return {ImageToView(p.x, zoom_), ImageToView(p.y, zoom_)};
    }

    // --- tools
    CDigitizeTool& ActiveTool() { return *active_; }
    const CDigitizeTool& ActiveTool() const { return *active_; }
    const CDigitizeTool* PreviousTool() const { return previous_.get(); }
    // A tool command: nothing when the active tool already is of the new tool's kind (false).
    // Otherwise the active tool is remembered as the previous one (the one remembered before is
    // dropped) and the new tool is activated.
    bool SwitchTool(std::unique_ptr<CDigitizeTool> tool);
    // Puts a tool in place of the active one without remembering the active one.
    void ReplaceActiveTool(std::unique_ptr<CDigitizeTool> tool);
    // Back to the remembered tool, reactivated (releasing Ctrl); false when none is remembered.
    bool RestorePreviousTool();
    int Cursor() const { return cursor_; }
    void SetCursor(int resource) { cursor_ = resource; }

    // --- mouse (client coordinates)
    void OnLButtonDown(ScreenPoint client);
    // With the button down: the tool's drag in view coordinates.
    virtual void OnMouseMove(ScreenPoint client);
    void OnLButtonUp(ScreenPoint client);
    virtual void OnRButtonDown(ScreenPoint client) { (void)client; }
    bool ButtonDown() const { return buttonDown_; }
    void ClearButtonDown() { buttonDown_ = false; }
    bool Captured() const { return captured_; }
    void ReleaseCapture() { captured_ = false; }
    ScreenPoint AnchorPoint() const { return anchor_; }
    ScreenPoint LastPoint() const { return last_; }
    void SetLastPoint(ScreenPoint view) { last_ = view; }

    // --- keys
    // Backspace and Delete remove the current section's last point (line modes 1, 2, 3, 6).
    virtual void OnKeyDown(ViewKey key);
    // Releasing Ctrl brings back the remembered tool.
    virtual void OnKeyUp(ViewKey key);
    int lineMode = 1;

    // --- the document's editing position
    // The current object, or none when the index is beyond the objects.
    const CContourObject* CurrentObject() const;
    // The current object's current slice; none when the object does not reach it yet.
    const CContourSlice* CurrentSlice() const;
    CContourSlice* CurrentSlice();
    // A section of the current object's current slice; none when they do not exist yet.
    CContourSection* Section(int section);
    const CContourSection* Section(int section) const;
    CContourSection* CurrentSection();
    const CContourSection* CurrentSection() const;
    int CurrentSectionPointCount() const;
    // Backspace and Delete.
    void RemoveLastPoint();
    // Tells the contour set and the model that an object's outlines changed: saved again, rebuilt
    // before the next 3D display.
    void MarkObjectChanged(int index);
    void MarkObjectChanged();

    // --- the object bar's host
    // The bar (section buttons, objects, names, end flags, Delete Object) acts on the document
    // itself; it asks the shown view to go to a slice and to show the neighbour overlays.
    CObjectBar* objectBar = nullptr;
    // Loads the picture of slice number n and makes that slice current, also when the picture
    // cannot be loaded. False (nothing changes) for a number before the series' first slice.
    bool GoToSlice(int sliceNumber) override;
    void RepaintView() override { RequestRepaint(); }
    bool ShowsNextSlice() const override;
    bool ShowsPreviousSlice() const override;
    void SetNeighbourSlices(bool next, bool previous) override;

    // --- the calibration picture, shown while measuring
    bool measureFlag = false;
    CSliceImage& CalibrationPicture() { return calibrationPicture_; }
    const CSliceImage& CalibrationPicture() const { return calibrationPicture_; }

    // --- drawing
    // Everything a full repaint draws.
    virtual DrawList Paint() const = 0;
    // What the tools drew (rubber bands, region painting, contours drawn again) since the last
    // call, to be drawn at once over what is on screen. Drawn before a pending repaint.
    DrawList TakeFeedback();
    const DrawList& Feedback() const { return feedback_; }
    DrawList& FeedbackList() { return feedback_; }
    void RequestRepaint() { repaintPending_ = true; }
    bool RepaintPending() const { return repaintPending_; }
    // Whether a repaint was asked for since the last call.
    bool TakeRepaintRequest();

  protected:
    // The total size while the picture has no size.
    virtual ScreenSize EmptyTotalSize() const = 0;
    // The object bar shows the editing position again and the view repaints.
    void RefreshPosition();
    // Sets the document's point count of the current section (-1 when it has none).
    void UpdateSectionPointCount();

  private:
    // Keeps a replaced tool alive until the event that replaced it has been handled, since the
    // tool may replace itself.
    void Retire(std::unique_ptr<CDigitizeTool> tool);
    void EndEvent();

    CTessalyDoc& doc_;
    float zoom_ = 1.0f;
    ScreenSize totalSize_;
    ScreenPoint scroll_;
    ScreenSize clientSize_;
    std::unique_ptr<CDigitizeTool> active_;
    std::unique_ptr<CDigitizeTool> previous_;
    std::vector<std::unique_ptr<CDigitizeTool>> retired_;
    int eventDepth_ = 0;
    int cursor_ = kArrowCursor;
    bool buttonDown_ = false;
    bool captured_ = false;
    ScreenPoint anchor_;
    ScreenPoint last_;
    CSliceImage calibrationPicture_;
    DrawList feedback_;
    bool repaintPending_ = false;
};

}  // namespace tessaly
