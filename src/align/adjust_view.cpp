/*
 * Keeps the alignment view's state and turns mouse drags into edits of the current slice's
 * adjustment matrix. Each drag step converts the mouse motion since the last point into picture
 * pixels through the zoom, builds a shift or a turn about the pivot, and premultiplies the slice's
 * matrix through ApplyEdit. MarkAdjustment then copies the result into every object's record of
 * the slice and flags the document for saving and rebuilding. The pivot lives only in the view and
 * goes back to the picture centre when the picture size changes. Each drag step measures from the
 * last point that the previous step stored.
 */
#include "align/adjust_view.h"

#include <algorithm>
#include <cmath>

#include "contour/adjustment_file.h"
#include "document/tessaly_doc.h"

namespace tessaly {
namespace {

SliceAdjustment Translation(float x, float y) {
    SliceAdjustment t;
    // The matrix is kept row-major 3 x 3, as Rotation's layout shows, so m[2] and m[5] are the x
    // and y shift in the third column.
    t.m[2] = x;
    t.m[5] = y;
    return t;
}

SliceAdjustment Rotation(double radians) {
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    SliceAdjustment r;
    // A counter-clockwise turn in the y-up frame: rows (c, -s, 0), (s, c, 0), (0, 0, 1).
    r.m = {c, -s, 0, s, c, 0, 0, 0, 1};
    return r;
}

// The angle of a vector in the picture's y-down frame, as the rotate tool measures it: arccos
// of the x share, negative when the sign test holds.
double VectorAngle(int x, double length, bool negate) {
    // The clamp keeps acos defined when rounding puts x / length just past 1 or -1; x = 0 with
    // length 5 gives pi / 2.
    const double a = std::acos(std::clamp(x / length, -1.0, 1.0));
    return negate ? -a : a;
}

}  // namespace

CTessalyAdjustView::CTessalyAdjustView(CTessalyDoc& doc) : CTessalyScrollView(doc) {
    RecomputeScrollSizes();
}

// --- the document's updates and the pivot

void CTessalyAdjustView::OnUpdate() {
    const int width = Doc().contours.imageWidth;
    const int height = Doc().contours.imageHeight;
    // The cached size starts at -1, so the first update always places the pivot.
    if (width != cachedWidth_ || height != cachedHeight_) {
        cachedWidth_ = width;
        cachedHeight_ = height;
        ResetPivot();
    }
    RecomputeScrollSizes();
    RequestRepaint();
}

bool CTessalyAdjustView::GoToSlice(int sliceNumber) {
    // When the base class refuses the jump, nothing is updated and the refusal is passed on.
    if (!CTessalyScrollView::GoToSlice(sliceNumber)) return false;
    OnUpdate();
    return true;
}

void CTessalyAdjustView::ResetPivot() {
    // A 400 x 300 picture gives (200, 150); a 401-pixel width gives 200 as well.
    pivot_ = {Doc().contours.imageWidth / 2, Doc().contours.imageHeight / 2};
}

int CTessalyAdjustView::PictureHeight() const {
    return Doc().contours.imageHeight;
}

// --- the current slice's adjustment

int CTessalyAdjustView::CurrentSliceKey() const {
    return Doc().CurrentSliceNumber();
}

SliceAdjustment CTessalyAdjustView::CurrentAdjustment() const {
    return Doc().contours.AdjustmentOf(CurrentSliceKey());
}

void CTessalyAdjustView::ApplyEdit(const SliceAdjustment& edit) {
    SliceAdjustment& m = Doc().contours.AdjustmentFor(CurrentSliceKey());
    // The edit multiplies from the left, so a point goes through the old matrix first and then
    // through the edit.
    m = edit * m;
    MarkAdjustment();
}

void CTessalyAdjustView::SetCurrentAdjustment(const SliceAdjustment& adjustment) {
    Doc().contours.AdjustmentFor(CurrentSliceKey()) = adjustment;
    MarkAdjustment();
}

void CTessalyAdjustView::MarkAdjustment() {
    CTessalyDoc& doc = Doc();
    const int key = CurrentSliceKey();
    const SliceAdjustment m = doc.contours.AdjustmentOf(key);
    for (int i = 0; i < doc.contours.ObjectCount(); ++i) {
        CContourObject& object = doc.contours.objects[i];
        // Objects whose slice list does not reach the key are skipped, and so is every object when
        // the key is -1.
        if (key < 0 || key >= object.SliceCount()) continue;
        SliceAdjustment& record = object.slices[key].adjustment;
        // Records that already hold the matrix stay as they are, so the objects they belong to are
        // not marked modified.
        if (record == m) continue;
        record = m;
        // The contour file carries the matrix: without this, closing would not offer to save.
        doc.SetObjectModified(i, true);
    }
    doc.MarkAllForRebuild(true);
    doc.frameworkModified = true;
}

void CTessalyAdjustView::ResetTransforms() {
    ResetPivot();
    SetCurrentAdjustment(SliceAdjustment::Identity());
    RequestRepaint();
}

void CTessalyAdjustView::UseLastAdjustment() {
    // -1 when there is no current object or no lower slice with contours; the matrix is then left
    // alone.
    const int previous = PreviousContourSlice();
    if (previous >= 0) {
        Doc().contours.AdjustmentFor(CurrentSliceKey()) = Doc().contours.AdjustmentOf(previous);
    }
    MarkAdjustment();
    RequestRepaint();
}

void CTessalyAdjustView::SetSliceTransform(double angle, double dx, double dy) {
    SetCurrentAdjustment(
        BuildSliceTransform(angle, dx, dy, Doc().contours.imageWidth, Doc().contours.imageHeight));
    RequestRepaint();
}

// --- neighbours

int CTessalyAdjustView::PreviousContourSlice() const {
    const CContourObject* object = CurrentObject();
    if (object == nullptr) return -1;
    // Starts just below the current slice but never past the object's last slice, so the index
    // stays in range; a key of 0 or less runs no loop.
    for (int s = std::min(CurrentSliceKey(), object->SliceCount()) - 1; s >= 0; --s) {
        if (!object->slices[s].Empty()) return s;
    }
    return -1;
}

int CTessalyAdjustView::NextContourSlice() const {
    const CContourObject* object = CurrentObject();
    if (object == nullptr) return -1;
    const int next = object->NextNonEmptySlice(std::max(CurrentSliceKey(), -1));
    // A result at or past the slice count counts as no neighbour.
    return next < object->SliceCount() ? next : -1;
}

// --- the tools' drag steps

void CTessalyAdjustView::DragMoveXY(ScreenPoint view) {
    // Screen motion is divided by the zoom: at zoom 2, a 10-pixel drag moves the contours 5
    // picture pixels.
    const float scale = 1.0f / Zoom();
    const ScreenPoint last = LastPoint();
    const float dx = static_cast<float>(view.x - last.x) * scale;
    const float dy = static_cast<float>(view.y - last.y) * scale;
    // Screen y grows downwards, the matrix works y-up.
    ApplyEdit(Translation(dx, -dy));
    RequestRepaint();
    SetLastPoint(view);
}

void CTessalyAdjustView::DragPivot(ScreenPoint view) {
    const double zoom = Zoom();
    const ScreenPoint last = LastPoint();
    // The pivot stays in whole picture pixels; 0.5 is added to the motion before TruncateToInt.
    pivot_.x = TruncateToInt((view.x - last.x) / zoom + 0.5 + pivot_.x);
    pivot_.y = TruncateToInt((view.y - last.y) / zoom + 0.5 + pivot_.y);
    RequestRepaint();
    SetLastPoint(view);
}

void CTessalyAdjustView::DragRotate(ScreenPoint view) {
    const float zoom = Zoom();
    const ScreenPoint last = LastPoint();
    // Both vectors run from the pivot to the mouse, in picture pixels with y downwards.
    const int lx = RoundToImage(last.x, zoom) - pivot_.x;
    const int ly = RoundToImage(last.y, zoom) - pivot_.y;
    const int cx = RoundToImage(view.x, zoom) - pivot_.x;
    const int cy = RoundToImage(view.y, zoom) - pivot_.y;
    const double lastLength = std::hypot(lx, ly);
    const double length = std::hypot(cx, cy);
    if (length < 0.01 || lastLength < 0.01) return;  // on the pivot: no direction to measure
    // a1 + a2 is the angle swept from the last point to this one on screen, negated: a turn
    // that looks clockwise on screen is clockwise in the y-up frame of the matrix too.
    const double a1 = VectorAngle(lx, lastLength, ly < 0);
    const double a2 = VectorAngle(cx, length, cy > 0);
    const auto px = static_cast<float>(pivot_.x);
    // The pivot's y is flipped into the y-up frame: in a picture 300 high, pivot y 100 becomes
    // 200.
    const auto py = static_cast<float>(static_cast<double>(PictureHeight()) - pivot_.y);
    // Shifts the pivot to the origin, turns by a1 + a2 as two rotations, then shifts it back, so
    // the pivot itself stays put.
    ApplyEdit(Translation(px, py) * Rotation(a2) * Rotation(a1) * Translation(-px, -py));
    RequestRepaint();
    SetLastPoint(view);
}

// --- scroll bars

void CTessalyAdjustView::OnScrollThumbTrack(ScreenPoint position) {
    // The flag stays set until OnEndScroll clears it and repaints.
    scrolling_ = true;
    ScrollTo(position);
}

void CTessalyAdjustView::OnEndScroll() {
    scrolling_ = false;
    RequestRepaint();
}

}  // namespace tessaly
