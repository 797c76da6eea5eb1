#pragma once

#include "contour/contour_types.h"
#include "digitize/scroll_view.h"

namespace tessaly {

// The alignment view: the current object's contours of the current slice and of its nearest
// traced neighbours on a black ground, and the tools that move and turn the current slice's
// contours until they sit on their neighbours. What the user does becomes the slice's
// adjustment matrix in the contour set (and a copy in every object's record of the slice).
//
// Matrices work in a y-up frame: a contour point (x, y) of a picture H pixels high is taken to
// (x, H - y), carried through the matrix and flipped back. Every edit premultiplies the slice's
// matrix. The slice's key in the contour set's map is the document's slice index, the index the
// contours of the slice are kept under and the surface builder looks the matrix up by.
class CTessalyAdjustView : public CTessalyScrollView {
  public:
    // A position in picture pixels, y downwards.
    struct Pixel {
        int x = 0;
        int y = 0;
        friend bool operator==(const Pixel&, const Pixel&) = default;
    };

    // Colours of the three slices drawn.
    static constexpr RgbPixel kPreviousSliceColour{100, 100, 100};
    static constexpr RgbPixel kCurrentSliceColour{255, 255, 255};
    static constexpr RgbPixel kNextSliceColour{0, 255, 255};
    static constexpr RgbPixel kPivotColour{255, 0, 0};
    // Half the length of the pivot cross's arms, in picture pixels.
    static constexpr int kPivotArm = 25;

    explicit CTessalyAdjustView(CTessalyDoc& doc);

    // --- the document's updates
    // The initial update and every later one: a picture size that differs from the one seen
    // before puts the pivot back to the picture's centre; the scroll sizes follow the picture.
    void OnUpdate();
    // The object bar's slice jump: as in every scrolling view, and since the new slice's picture
    // may have another size, the update follows.
    bool GoToSlice(int sliceNumber) override;
    ViewKind Kind() const override { return ViewKind::kAlignment; }

    // --- the pivot (centre of rotation)
    Pixel Pivot() const { return pivot_; }
    void SetPivot(Pixel pivot) { pivot_ = pivot; }
    // The centre of the picture, halves truncated.
    void ResetPivot();

    // --- the current slice's adjustment
    int CurrentSliceKey() const;
    // Identity when the slice has never been adjusted.
    SliceAdjustment CurrentAdjustment() const;
    // M <- edit x M, then the adjustment is marked.
    void ApplyEdit(const SliceAdjustment& edit);
    // Replaces the matrix, then the adjustment is marked.
    void SetCurrentAdjustment(const SliceAdjustment& adjustment);
    // After every change of a matrix: every object's record of the current slice gets the
    // matrix (objects whose record changed are marked modified, since their contour files carry
    // it), every surface is marked for rebuilding, and the document notes the adjustment and
    // its own modification.
    void MarkAdjustment();
    // "Reset transformations and pivot".
    void ResetTransforms();
    // "Apply adjustment of previous slice": the matrix of the nearest lower slice with contours;
    // left alone when there is none (the adjustment is marked all the same).
    void UseLastAdjustment();
    // The matrix built from alignment parameters: a turn by -angle (radians) about the picture
    // centre and a shift of (dx, dy) in the older files' normalised units.
    void SetSliceTransform(double angle, double dx, double dy);

    // --- the current object's traced neighbours of the current slice; -1 when none
    int PreviousContourSlice() const;
    int NextContourSlice() const;

    // --- the tools' drag steps (view coordinates); each sets the last point when it acts
    // Moves the current slice's contours with the mouse.
    void DragMoveXY(ScreenPoint view);
    // Moves the pivot with the mouse.
    void DragPivot(ScreenPoint view);
    // Turns the current slice's contours about the pivot by the angle swept since the last
    // point; nothing (not even the last point) while either end lies on the pivot.
    void DragRotate(ScreenPoint view);

    // --- commands of this view; the document's commands pass through
    // False for an id neither this view nor the document handles.
    bool OnCommand(int id);
    bool HandlesCommand(int id) const;
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    // "Back to bitmap view": leaves the preview and shows the digitizing view and the object bar.
    void BackToBitmapView();
    // "3D Preview Mode": the 3D view shows the surfaces built from the contours.
    void Preview3D();

    // --- scroll bars
    // A scroll-bar thumb is being dragged to the position.
    void OnScrollThumbTrack(ScreenPoint position);
    void OnEndScroll();
    bool Scrolling() const { return scrolling_; }

    // --- drawing
    // Point p of a slice carried through that slice's matrix, in picture pixels.
    Pixel AlignedPoint(int slice, const ContourPoint& p) const;
    DrawList Paint() const override;

  protected:
    ScreenSize EmptyTotalSize() const override { return {1600, 1200}; }

  private:
    int PictureHeight() const;
    void DrawSlice(DrawList& list, int slice, RgbPixel colour) const;

    Pixel pivot_;
    int cachedWidth_ = -1;
    int cachedHeight_ = -1;
    bool scrolling_ = false;
};

}  // namespace tessaly
