/*
 * Point-editing tools of the bitmap view. On press, the drag tool picks the nearest point, looking
 * in the current section first and then in the point-set slots. While dragging it draws rubber
 * lines to the point's neighbours, or a circle for a point-set marker, and it writes the new
 * position on release. The insert tool puts a point into the current outline where a release falls
 * on a segment. The erase tool removes the nearest point on a plain click, or every point of the
 * current section inside a dragged rectangle. The view's rectangleDragged flag tells the two cases
 * apart between drag and release.
 */
#include <algorithm>

#include "digitize/bitmap_tools.h"
#include "digitize/bitmap_view.h"
#include "digitize/point_picking.h"
#include "document/tessaly_doc.h"

namespace tessaly {

// --- drag point

CDragPointTool::CDragPointTool(CTessalyBitmapView& view)
    : CBitmapTool(view, bitmap_tool::kDragPoint, kDragPointCursor) {}

// Checked again on every use rather than relying on the stored index.
ContourPoint* CDragPointTool::Picked() {
    if (section_ < 0) return nullptr;
    CContourSection* section = bitmapView_.Section(section_);
    // Backspace during the drag may have taken the point away.
    if (section == nullptr || index_ >= static_cast<int>(section->points.size())) return nullptr;
    return &section->points[index_];
}

void CDragPointTool::DrawFeedback(ScreenPoint p, DrawList& dc) const {
    const CContourSection* section = bitmapView_.Section(section_);
    if (section == nullptr) return;
    // Sections from kContourSlots on hold markers whose type is a radius in image pixels. The
    // marker is drawn as a circle scaled to the zoom.
    if (section_ >= kContourSlots) {
        const int radius = CTessalyScrollView::ImageToView(radius_, bitmapView_.Zoom());
        dc.Add(DrawCircle{p, radius, kRubberCirclePen, false});
        return;
    }
    const std::vector<ContourPoint>& points = section->points;
    // The first point has no line before it and the last none after it; no closing line is drawn.
    if (index_ > 0) {
        dc.Add(DrawLine{bitmapView_.ImageToView(points[index_ - 1]), p, kRubberLinePen});
    }
    if (index_ + 1 < static_cast<int>(points.size())) {
        dc.Add(DrawLine{p, bitmapView_.ImageToView(points[index_ + 1]), kRubberLinePen});
    }
}

void CDragPointTool::OnPress(ScreenPoint view) {
    CTessalyBitmapView& v = bitmapView_;
    CTessalyDoc& doc = v.Doc();
    section_ = -1;
    index_ = -1;
    // A press that picks nothing leaves no pick and no current point.
    doc.sectionPointCount = -1;
    const CContourSlice* slice = v.CurrentSlice();
    if (slice == nullptr) return;
    const float zoom = v.Zoom();
    const PickedPoint pick = PickNearestPoint(
        *slice, doc.sectionIndex, CTessalyScrollView::TruncateToImage(view.x, zoom),
        CTessalyScrollView::TruncateToImage(view.y, zoom), kDragPickLimit);
    if (!pick.Found()) return;
    section_ = pick.section;
    index_ = pick.index;
    shownAt_ = view;
    // Picking in the current section also makes the point current.
    if (section_ == doc.sectionIndex) doc.sectionPointCount = index_;
    if (section_ >= kContourSlots) {
        const ContourPoint& marker = slice->sections[section_].points[index_];
        radius_ = marker.type;
        // Feedback starts on the marker itself rather than on the press, so the first drag draws
        // over the right circle.
        shownAt_ = v.ImageToView(marker);
        v.SetLastPoint(shownAt_);
    }
    DrawFeedback(shownAt_, v.FeedbackList());
}

void CDragPointTool::OnDrag(ScreenPoint view, DrawList& dc) {
    if (Picked() == nullptr) return;
    // The last feedback is drawn again before the new one, as RubberLine does with its line.
    DrawFeedback(shownAt_, dc);
    DrawFeedback(view, dc);
    shownAt_ = view;
    bitmapView_.MarkObjectChanged();
}

void CDragPointTool::OnRelease(ScreenPoint client, DrawList& dc) {
    CTessalyBitmapView& v = bitmapView_;
    const ScreenPoint view = v.ClientToView(client);
    // Null when nothing was picked or the point has since gone.
    ContourPoint* point = Picked();
    if (point != nullptr) {
        DrawFeedback(shownAt_, dc);
        // Truncated like the pick, so that a point picked and let go again stays where it was.
        point->x = CTessalyScrollView::TruncateToImage(view.x, v.Zoom());
        point->y = CTessalyScrollView::TruncateToImage(view.y, v.Zoom());
        v.RequestRepaint();
        v.MarkObjectChanged();
    }
    // Cleared so that Picked returns null until the next press picks a point.
    section_ = -1;
    index_ = -1;
}

// --- insert point

CInsertPointTool::CInsertPointTool(CTessalyBitmapView& view)
    : CBitmapTool(view, bitmap_tool::kInsertPoint, kInsertPointCursor) {}

void CInsertPointTool::OnPress(ScreenPoint) {
    bitmapView_.rectangleDragged = false;
}

void CInsertPointTool::OnRelease(ScreenPoint client, DrawList&) {
    CTessalyBitmapView& v = bitmapView_;
    CContourSection* section = v.CurrentSection();
    // Fewer than two points leave no segment to insert into.
    if (section == nullptr || section->points.size() < 2) return;
    const ScreenPoint view = v.ClientToView(client);
    const PointInsertion insertion =
        FindPointInsertion(section->points, CTessalyScrollView::TruncateToImage(view.x, v.Zoom()),
                           CTessalyScrollView::TruncateToImage(view.y, v.Zoom()));
    if (insertion.Found()) {
        // Inserting at after + 1 puts the point between the segment's two ends.
        section->points.insert(section->points.begin() + insertion.after + 1, insertion.point);
    }
    // Marked and repainted whether or not a point went in.
    v.MarkObjectChanged();
    v.RequestRepaint();
}

// --- erase point

CErasePointTool::CErasePointTool(CTessalyBitmapView& view)
    : CBitmapTool(view, bitmap_tool::kErasePoint, kErasePointCursor) {}

void CErasePointTool::OnPress(ScreenPoint) {
    bitmapView_.rectangleDragged = false;
}

void CErasePointTool::OnDrag(ScreenPoint view, DrawList& dc) {
    CTessalyBitmapView& v = bitmapView_;
    // The view moves its last point to each drag position after this call.
    if (v.rectangleDragged) dc.Add(DrawRectangle{v.AnchorPoint(), v.LastPoint(), kRubberLinePen});
    // From the first drag on, the release erases by rectangle instead of by click.
    v.rectangleDragged = true;
    dc.Add(DrawRectangle{v.AnchorPoint(), view, kRubberLinePen});
    v.MarkObjectChanged();
}

void CErasePointTool::OnRelease(ScreenPoint client, DrawList& dc) {
    CTessalyBitmapView& v = bitmapView_;
    const float zoom = v.Zoom();
    const ScreenPoint view = v.ClientToView(client);
    // A plain click takes the nearest point of the current section or of a point-set slot, if its
    // squared distance is below kEraseLimit.
    if (!v.rectangleDragged) {
        CContourSlice* slice = v.CurrentSlice();
        if (slice == nullptr) return;
        const PickedPoint pick = PickNearestPoint(
            *slice, v.Doc().sectionIndex, CTessalyScrollView::TruncateToImage(view.x, zoom),
            CTessalyScrollView::TruncateToImage(view.y, zoom), kEraseLimit);
        if (!pick.Found()) return;
        std::vector<ContourPoint>& points = slice->sections[pick.section].points;
        // The pick may lie in a point-set slot, not only in the current section.
        points.erase(points.begin() + pick.index);
        v.RequestRepaint();
        v.MarkObjectChanged();
        return;
    }
    // LastPoint holds the far corner of the last rectangle drawn, so this draws over that
    // rectangle.
    dc.Add(DrawRectangle{v.AnchorPoint(), v.LastPoint(), kRubberLinePen});
    v.rectangleDragged = false;
    CContourSection* section = v.CurrentSection();
    if (section == nullptr || section->points.empty()) return;
    const ScreenPoint a = v.AnchorPoint();
    auto image = [zoom](int value) { return CTessalyScrollView::TruncateToImage(value, zoom); };
    // min and max let the rectangle be dragged in any direction. Example: zoom 2, anchor x 10 and
    // release x 3 give left 1 and right 5, so points at x 1 to 4 go. Only the current section
    // loses points here.
    ErasePointsInRectangle(section->points, image(std::min(a.x, view.x)),
                           image(std::min(a.y, view.y)), image(std::max(a.x, view.x)),
                           image(std::max(a.y, view.y)));
    v.RequestRepaint();
    v.MarkObjectChanged();
}

}  // namespace tessaly
