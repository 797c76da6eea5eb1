/*
 * Base of the digitizing and alignment views. It keeps zoom, scroll position and sizes, and routes
 * mouse events to the active tool. It switches tools, keeping replaced ones alive until the
 * current event ends. It also looks up the editing position in the document, answers the object
 * bar, and collects tool feedback and repaint requests for the window. Each mouse and Ctrl-release
 * event raises eventDepth_ before calling a tool and lowers it through EndEvent, which frees
 * retired tools only at the outermost level.
 */
#include "digitize/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "contour/contour_file.h"
#include "document/tessaly_doc.h"

namespace tessaly {

CTessalyScrollView::CTessalyScrollView(CTessalyDoc& doc)
    : doc_(doc), active_(std::make_unique<CNoTool>(*this)) {}

CTessalyScrollView::~CTessalyScrollView() = default;

// --- zoom and scrolling

void CTessalyScrollView::SetZoom(float zoom) {
    zoom_ = zoom;
    RecomputeScrollSizes();
    RequestRepaint();
}

void CTessalyScrollView::RecomputeScrollSizes() {
    const int width = TruncateToInt(static_cast<double>(doc_.contours.imageWidth) * zoom_);
    // The height is taken as its magnitude, so a negative height still gives a positive size.
    const int height =
        TruncateToInt(std::abs(static_cast<double>(doc_.contours.imageHeight)) * zoom_);
    // A width or height of 0 falls back to the subclass's EmptyTotalSize.
    totalSize_ = (width == 0 || height == 0) ? EmptyTotalSize() : ScreenSize{width, height};
    // The new size may leave the old scroll position out of range.
    ScrollTo(scroll_);
}

void CTessalyScrollView::ScrollTo(ScreenPoint position) {
    // Example: total width 800 and client width 600 allow 0..200. A picture narrower than the
    // window keeps the scroll at 0.
    const int maxX = std::max(0, totalSize_.width - clientSize_.width);
    const int maxY = std::max(0, totalSize_.height - clientSize_.height);
    scroll_ = {std::clamp(position.x, 0, maxX), std::clamp(position.y, 0, maxY)};
}

void CTessalyScrollView::OnSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    clientSize_ = {width, height};
    ScrollTo(scroll_);
    RequestRepaint();
}

// --- coordinates

int CTessalyScrollView::RoundToImage(int view, float zoom) {
    // Example: zoom 2 and view 5 give 2.5 + 0.5, so 3 here, while TruncateToImage gives 2.
    return TruncateToInt(view * (1.0 / zoom) + 0.5);
}

int CTessalyScrollView::TruncateToImage(int view, float zoom) {
    return TruncateToInt(view * (1.0 / zoom));
}

int CTessalyScrollView::ImageToView(int image, float zoom) {
    return TruncateToInt(static_cast<double>(image) * zoom);
}

// --- tools

void CTessalyScrollView::Retire(std::unique_ptr<CDigitizeTool> tool) {
    // Outside an event, or for an empty pointer, the tool is destroyed when this returns.
    if (tool && eventDepth_ > 0) retired_.push_back(std::move(tool));
}

void CTessalyScrollView::EndEvent() {
    // Only the outermost event frees the retired tools.
    if (--eventDepth_ == 0) retired_.clear();
}

bool CTessalyScrollView::SwitchTool(std::unique_ptr<CDigitizeTool> tool) {
    // When the kinds are equal, the new tool is destroyed with the parameter and nothing changes.
    if (active_->IsKind(tool->Kind())) return false;
    // The tool remembered before is dropped, kept alive only while an event is running.
    Retire(std::move(previous_));
    previous_ = std::move(active_);
    active_ = std::move(tool);
    active_->Activate();
    return true;
}

void CTessalyScrollView::ReplaceActiveTool(std::unique_ptr<CDigitizeTool> tool) {
    Retire(std::move(active_));
    active_ = std::move(tool);
    active_->Activate();
}

bool CTessalyScrollView::RestorePreviousTool() {
    if (!previous_) return false;
    Retire(std::move(active_));
    active_ = std::move(previous_);
    active_->Activate();
    return true;
}

// --- mouse

void CTessalyScrollView::OnLButtonDown(ScreenPoint client) {
    // The depth keeps a tool that replaces itself inside its own OnPress alive until the call
    // returns.
    ++eventDepth_;
    const ScreenPoint view = ClientToView(client);
    // Anchor and last point both start at the press, for rubber lines and rectangles.
    anchor_ = view;
    last_ = view;
    buttonDown_ = true;
    captured_ = true;
    active_->OnPress(view);
    EndEvent();
}

void CTessalyScrollView::OnMouseMove(ScreenPoint client) {
    if (!buttonDown_) return;
    ++eventDepth_;
    active_->OnDrag(ClientToView(client), feedback_);
    EndEvent();
}

void CTessalyScrollView::OnLButtonUp(ScreenPoint client) {
    ++eventDepth_;
    buttonDown_ = false;
    // Unlike press and drag, release passes client coordinates, and the tools convert them
    // themselves. The button flag is cleared before the call and the capture after it.
    active_->OnRelease(client, feedback_);
    captured_ = false;
    EndEvent();
}

// --- keys

void CTessalyScrollView::OnKeyDown(ViewKey key) {
    if (key != ViewKey::kBackspace && key != ViewKey::kDelete) return;
    // Only line modes 1, 2, 3 and 6 take the key; other modes ignore it.
    if (lineMode == 1 || lineMode == 2 || lineMode == 3 || lineMode == 6) RemoveLastPoint();
}

void CTessalyScrollView::OnKeyUp(ViewKey key) {
    if (key != ViewKey::kControl) return;
    ++eventDepth_;
    // Counted as an event because the restored tool's Activate may replace tools.
    RestorePreviousTool();
    EndEvent();
}

// --- the editing position

const CContourObject* CTessalyScrollView::CurrentObject() const {
    const int index = doc_.objectIndex;
    if (index < 0 || index >= doc_.contours.ObjectCount()) return nullptr;
    return &doc_.contours.objects[index];
}

const CContourSlice* CTessalyScrollView::CurrentSlice() const {
    const CContourObject* object = CurrentObject();
    const int slice = doc_.CurrentSliceNumber();
    // A slice number beyond the object's slices gives null, as does a negative one.
    if (object == nullptr || slice < 0 || slice >= object->SliceCount()) return nullptr;
    return &object->slices[slice];
}

CContourSlice* CTessalyScrollView::CurrentSlice() {
    // Shares the lookup with the const overload.
    return const_cast<CContourSlice*>(std::as_const(*this).CurrentSlice());
}

const CContourSection* CTessalyScrollView::Section(int section) const {
    const CContourSlice* slice = CurrentSlice();
    if (slice == nullptr || section < 0 || section >= kSectionSlots) return nullptr;
    return &slice->sections[section];
}

CContourSection* CTessalyScrollView::Section(int section) {
    return const_cast<CContourSection*>(std::as_const(*this).Section(section));
}

const CContourSection* CTessalyScrollView::CurrentSection() const {
    return Section(doc_.sectionIndex);
}

CContourSection* CTessalyScrollView::CurrentSection() {
    return Section(doc_.sectionIndex);
}

int CTessalyScrollView::CurrentSectionPointCount() const {
    const CContourSection* section = CurrentSection();
    return section == nullptr ? 0 : static_cast<int>(section->points.size());
}

void CTessalyScrollView::UpdateSectionPointCount() {
    const int count = CurrentSectionPointCount();
    // An empty section is recorded as -1, not 0.
    doc_.sectionPointCount = count > 0 ? count : -1;
}

void CTessalyScrollView::RemoveLastPoint() {
    CContourSection* section = CurrentSection();
    if (section == nullptr || section->points.empty()) return;
    const int lastIndex = static_cast<int>(section->points.size()) - 1;
    section->points.pop_back();
    // The current point may name the removed point (an index) or the old point count.
    if (doc_.sectionPointCount >= lastIndex) --doc_.sectionPointCount;
    MarkObjectChanged();
    RequestRepaint();
}

void CTessalyScrollView::MarkObjectChanged(int index) {
    // An index outside the objects changes nothing.
    if (index < 0 || index >= doc_.contours.ObjectCount()) return;
    doc_.SetObjectModified(index, true);
    doc_.model.SetNeedsRebuild(index, 1);
}

void CTessalyScrollView::MarkObjectChanged() {
    MarkObjectChanged(doc_.objectIndex);
}

// --- requests of the object bar

void CTessalyScrollView::RefreshPosition() {
    doc_.Ui().RefillObjectBar();
    RequestRepaint();
}

bool CTessalyScrollView::GoToSlice(int sliceNumber) {
    const int first = doc_.contours.firstImageNumber;
    // Numbers above kMaxSliceIndex are refused as well.
    if (sliceNumber < first || sliceNumber > kMaxSliceIndex) return false;
    {
        WaitCursor wait(doc_.Ui());
        // Whether the load succeeded is stored, but the slice becomes current either way.
        doc_.sliceImageLoaded = doc_.LoadSliceImage(doc_.FindSliceImage(sliceNumber));
    }
    // The document's index counts from the series' first slice: with first 10, number 13 gives 3.
    doc_.sliceIndex = sliceNumber - first;
    UpdateSectionPointCount();
    RecomputeScrollSizes();
    RefreshPosition();
    return true;
}

bool CTessalyScrollView::ShowsNextSlice() const {
    return doc_.contours.showNextSlice;
}

bool CTessalyScrollView::ShowsPreviousSlice() const {
    return doc_.contours.showPreviousSlice;
}

void CTessalyScrollView::SetNeighbourSlices(bool next, bool previous) {
    doc_.contours.showNextSlice = next;
    doc_.contours.showPreviousSlice = previous;
    RequestRepaint();
}

// --- drawing

DrawList CTessalyScrollView::TakeFeedback() {
    DrawList taken = std::move(feedback_);
    // Cleared after the move so the member is a known empty list for the next drawing.
    feedback_.Clear();
    return taken;
}

bool CTessalyScrollView::TakeRepaintRequest() {
    const bool pending = repaintPending_;
    // Reading the request clears it, so each repaint request is handed out once.
    repaintPending_ = false;
    return pending;
}

}  // namespace tessaly
