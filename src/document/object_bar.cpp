/*
 * Keeps the object bar's state in step with the document's current object, slice and section. That
 * state is the slice and object number edit texts with their spin ranges, the name text, each
 * section's look and end-flag buttons, and the neighbour-slice overlay toggles. Each user action
 * either changes document fields directly or asks the host view to act. RefreshButtons or Refill
 * then recompute the state, and Changed notifies whoever listens. host_ may be absent; actions
 * that need it then do nothing, and the overlay toggles read as off.
 */
#include "document/object_bar.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

#include "document/tessaly_doc.h"

namespace tessaly {
namespace {

std::string LowerCase(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char keeps std::tolower defined for negative char values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The number at the start of an edit's text, as the edit reads it: leading blanks, a sign and
// digits; 0 when there is none or it does not fit.
int ReadNumber(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    text.remove_prefix(at);
    // from_chars rejects a leading '+', so it is removed first. Traces: "  +12x" gives 12, "-3"
    // gives -3, "abc" gives 0, and "99999999999" overflows and gives 0.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} ? value : 0;
}

}  // namespace

CObjectBar::CObjectBar(CTessalyDoc& doc) : doc_(doc) {
    // Every section looks empty until the first RefreshButtons.
    looks_.fill(SectionLook::kEmpty);
}

// --- frame and document

void CObjectBar::SetLayout(int mode) {
    // Only modes 0 and 5 have an effect; any other mode is ignored. Hiding only notifies, while
    // showing rebuilds everything from the document.
    if (mode == 0) {
        visible_ = false;
        Changed();
    } else if (mode == 5) {
        visible_ = true;
        Refill();
    }
}

void CObjectBar::SetObjectRange(int low, int high) {
    objectLow_ = low;
    // A high end below low is raised to low, so the range is never inverted; (1, 0) becomes 1..1.
    objectHigh_ = std::max(low, high);
    Changed();
}

void CObjectBar::Refill() {
    // The document keeps the current slice as sliceIndex (slice number minus the first slice
    // number), so the slice index needs no setting here.
    RefreshButtons();
    // The point count is that of the current section of the current object and slice, or -1.
    doc_.sectionPointCount = PointCountOf(doc_, doc_.sectionIndex);

    const int first = doc_.contours.firstImageNumber;
    sliceLow_ = 1;
    // The slice range reaches kSliceRangeBeyondFirst past the first image number and never ends
    // below 1.
    sliceHigh_ = std::max(1, first + kSliceRangeBeyondFirst);
    sliceText_ = std::to_string(doc_.CurrentSliceNumber());

    const int count = doc_.contours.ObjectCount();
    objectLow_ = 1;
    // The range runs one past the last object, so 3 objects give 1..4; the extra slot is where a
    // new object starts.
    objectHigh_ = count + 1;
    objectNumberText_ = std::to_string(doc_.objectIndex + 1);
    const bool exists = doc_.objectIndex >= 0 && doc_.objectIndex < count;
    // The edit shows the object number one-based; an index beyond the last object shows
    // kUnnamedText.
    nameText_ = exists ? doc_.contours.objects[doc_.objectIndex].name : kUnnamedText;
    Changed();
}

void CObjectBar::RefreshButtons() {
    nextOverlay_ = host_ && host_->ShowsNextSlice();
    previousOverlay_ = host_ && host_->ShowsPreviousSlice();
    upper_.fill(false);
    lower_.fill(false);
    for (int s = 0; s < objectbar::kSections; ++s) {
        const CContourSection* section = CurrentSection(s);
        // The current section always shows as current, whatever it holds. Other sections show as
        // contour only when they exist and are not empty.
        if (s == doc_.sectionIndex) {
            looks_[s] = SectionLook::kCurrent;
        } else {
            looks_[s] = section && !section->Empty() ? SectionLook::kContour : SectionLook::kEmpty;
        }
        if (section) {
            // endFlag 1 lights the upper button and 2 the lower; any other value leaves both off.
            upper_[s] = section->endFlag == 1;
            lower_[s] = section->endFlag == 2;
        }
    }
    Changed();
}

int CObjectBar::PointCountOf(const CTessalyDoc& doc, int section) {
    const int object = doc.objectIndex;
    // Returns -1 when the object, slice or section is out of range, or when the section is empty.
    if (object < 0 || object >= doc.contours.ObjectCount()) return -1;
    const CContourObject& contour = doc.contours.objects[object];
    if (doc.CurrentSliceNumber() < 0 || doc.CurrentSliceNumber() >= contour.SliceCount()) return -1;
    if (section < 0 || section >= kSectionSlots) return -1;
    const CContourSection& found = contour.slices[doc.CurrentSliceNumber()].sections[section];
    return found.Empty() ? -1 : static_cast<int>(found.points.size());
}

CContourSection* CObjectBar::CurrentSection(int section) {
    // Returns null in the same out-of-range cases; the section is indexed in the current slice of
    // the current object.
    const int object = doc_.objectIndex;
    if (object < 0 || object >= doc_.contours.ObjectCount()) return nullptr;
    CContourObject& contour = doc_.contours.objects[object];
    if (doc_.CurrentSliceNumber() < 0 || doc_.CurrentSliceNumber() >= contour.SliceCount())
        return nullptr;
    if (section < 0 || section >= objectbar::kSections) return nullptr;
    return &contour.slices[doc_.CurrentSliceNumber()].sections[section];
}

// --- buttons

bool CObjectBar::OnButton(int id) {
    using namespace objectbar;
    // The three section button groups are tried first; SectionOfButton gives a section number, or
    // a negative value when the id is not in that group. Unknown ids return false so the caller
    // can handle them.
    if (const int s = SectionOfButton(kSectionButtons, id); s >= 0) {
        OnSectionButton(s);
    } else if (const int u = SectionOfButton(kUpperButtons, id); u >= 0) {
        OnUpperButton(u);
    } else if (const int l = SectionOfButton(kLowerButtons, id); l >= 0) {
        OnLowerButton(l);
    } else if (id == kNextSliceOverlay) {
        OnNextSliceOverlay();
    } else if (id == kPreviousSliceOverlay) {
        OnPreviousSliceOverlay();
    } else if (id == kDeleteObject) {
        OnDeleteObject();
    } else if (id == kJumpToSlice) {
        OnJumpToSlice();
    } else {
        return false;
    }
    return true;
}

void CObjectBar::OnSectionButton(int section) {
    if (section < 0 || section >= objectbar::kSections) return;
    // Selecting a section refreshes its point count and every button's look.
    doc_.sectionIndex = section;
    doc_.sectionPointCount = PointCountOf(doc_, section);
    RefreshButtons();
    Repaint();
}

void CObjectBar::OnUpperButton(int section) {
    if (section < 0 || section >= objectbar::kSections) return;
    CContourSection* found = CurrentSection(section);
    const bool holdsContour = found && !found->Empty();
    bool changed = false;
    // Pressing an upper button that is on clears it, even on an empty section. Pressing it when
    // off sets endFlag 1 only when the section holds a contour. Trace: a section with endFlag 2
    // gets upper on, endFlag 1, and lower off.
    if (upper_[section]) {
        // Clearing is allowed on an empty section too: a flag left behind there is only noise.
        upper_[section] = false;
        if (found && found->endFlag != 0) {
            found->endFlag = 0;
            changed = true;
        }
    } else if (holdsContour) {
        upper_[section] = true;
        found->endFlag = 1;
        changed = true;
    }
    // The lower button is always turned off, and listeners are always notified, even when no flag
    // changed.
    lower_[section] = false;
    if (changed) AfterEndFlagChange();
    Changed();
}

void CObjectBar::OnLowerButton(int section) {
    if (section < 0 || section >= objectbar::kSections) return;
    CContourSection* found = CurrentSection(section);
    // Missing or empty sections ignore the lower button entirely. Otherwise it toggles endFlag
    // between 2 and 0 and turns the upper button off.
    if (!found || found->Empty()) return;
    lower_[section] = !lower_[section];
    found->endFlag = lower_[section] ? 2 : 0;
    upper_[section] = false;
    AfterEndFlagChange();
    Changed();
}

void CObjectBar::AfterEndFlagChange() {
    // The surface must follow the new ends. A click that changes no flag marks nothing, so that
    // no save question comes of it.
    doc_.SetObjectModified(doc_.objectIndex, true);
    doc_.model.SetNeedsRebuild(doc_.objectIndex, 1);
}

void CObjectBar::OnNextSliceOverlay() {
    if (!host_) return;
    const bool next = !host_->ShowsNextSlice();
    // The overlays exclude each other. Turning next on turns previous off; turning next off keeps
    // previous as it was.
    host_->SetNeighbourSlices(next, next ? false : host_->ShowsPreviousSlice());
    host_->RepaintView();
    RefreshButtons();
}

void CObjectBar::OnPreviousSliceOverlay() {
    if (!host_) return;
    const bool previous = !host_->ShowsPreviousSlice();
    // The mirror of the next-slice toggle: turning previous on turns next off.
    host_->SetNeighbourSlices(previous ? false : host_->ShowsNextSlice(), previous);
    host_->RepaintView();
    RefreshButtons();
}

// --- objects

bool CObjectBar::MayLeaveObject() const {
    const int current = doc_.objectIndex;
    const auto& objects = doc_.contours.objects;
    // Leaving is always allowed when no valid object is current or the current object has no
    // slices.
    if (current < 0 || current >= doc_.contours.ObjectCount() || objects[current].slices.empty()) {
        return true;
    }
    // The name taken from the edit is capped at kMaxNameLength and lower-cased. It must not count
    // as unnamed, and no other object may have the same name ignoring case.
    const std::string name = LowerCase(std::string_view(nameText_).substr(0, kMaxNameLength));
    if (CTessalyDoc::IsUnnamed(name)) return false;
    for (int i = 0; i < doc_.contours.ObjectCount(); ++i) {
        if (i != current && LowerCase(objects[i].name) == name) return false;
    }
    return true;
}

bool CObjectBar::OnObjectSpin(int direction) {
    if (!MayLeaveObject()) {
        doc_.Ui().Tell("Please give object a unique name before selecting next object");
        return false;
    }
    // The step starts from the number in the edit, not from objectIndex, and the result is clamped
    // to the object range. At either end, for example 4 in 1..4 when stepping up, it returns true
    // with nothing changed. It returns false only when leaving is refused.
    const int from = ReadNumber(objectNumberText_);
    const int to = std::clamp(from + (direction < 0 ? -1 : 1), objectLow_, objectHigh_);
    if (to == from) return true;
    objectNumberText_ = std::to_string(to);
    OnObjectNumberChanged(to);
    return true;
}

void CObjectBar::OnObjectNumberChanged(int n) {
    // 0, which is also what unreadable text reads as, is ignored, and so is the number of the
    // current object. A negative n selects the first object.
    if (n == 0 || n == doc_.objectIndex + 1) return;
    doc_.objectIndex = std::max(n - 1, 0);
    doc_.sectionPointCount = PointCountOf(doc_, doc_.sectionIndex);
    objectNumberText_ = std::to_string(doc_.objectIndex + 1);
    RefreshButtons();
    Repaint();
    const int count = doc_.contours.ObjectCount();
    // A number beyond the last object shows kUnnamedText; the name is filled in after the buttons
    // have been refreshed.
    nameText_ = n > count || doc_.objectIndex >= count
                    ? kUnnamedText
                    : doc_.contours.objects[doc_.objectIndex].name;
    Changed();
}

void CObjectBar::OnNameEdited(std::string_view text) {
    // Beyond the last object the text waits in the edit: the object that its first point
    // creates takes it as its name.
    nameText_ = std::string(text.substr(0, kMaxNameLength));
    // The name, capped at kMaxNameLength, goes to the document for the current index, and that
    // index is marked modified.
    doc_.SetObjectName(doc_.objectIndex, nameText_);
    doc_.SetObjectModified(doc_.objectIndex, true);
    Changed();
}

void CObjectBar::OnDeleteObject() {
    const int index = doc_.objectIndex;
    if (index < 0 || index >= doc_.contours.ObjectCount()) return;
    if (doc_.Ui().Ask("Are you sure you want to delete the current object?", Buttons::kYesNo) !=
        Answer::kYes) {
        return;
    }
    doc_.DeleteObject(index);
    // After deletion the range again runs one past the new object count.
    SetObjectRange(1, doc_.contours.ObjectCount() + 1);
    const bool fromAlignmentView = host_ && host_->Kind() == ViewKind::kAlignment;
    if (!fromAlignmentView) {
        // Only the document forgets the object; its stored files stay where they are.
        doc_.Ui().Tell("Xdf and Xdv files must be manually deleted.");
        // Outside the alignment view the selection moves to the previous object, or stays at 0; in
        // the alignment view the index is left as it was.
        doc_.objectIndex = std::max(index - 1, 0);
    }
    Refill();
    Repaint();
}

// --- slices

void CObjectBar::OnSliceSpin(int direction) {
    // A slice step below 1 is treated as 1.
    const int step = std::max<int>(1, doc_.contours.sliceStep);
    int from = ReadNumber(sliceText_);
    // Unreadable or non-positive text starts from the current slice number.
    if (from <= 0) from = doc_.CurrentSliceNumber();
    // The sum is taken in long long so that a text near INT_MAX cannot overflow before the clamp.
    // Trace: step 2, text "5", up gives 7, limited by the slice range.
    const long long wanted = static_cast<long long>(from) + (direction < 0 ? -step : step);
    const int to = static_cast<int>(std::clamp<long long>(wanted, sliceLow_, sliceHigh_));
    // spun_ lets Jump act even while the edit has focus. When the clamped number equals the text,
    // for example at a range end, nothing else happens.
    spun_ = true;
    const std::string text = std::to_string(to);
    if (text == sliceText_) return;
    sliceText_ = text;
    Jump();
    Changed();
}

void CObjectBar::OnSliceEditFocus() {
    // Focusing the edit starts typing mode and drops any earlier spin.
    editing_ = true;
    spun_ = false;
}

void CObjectBar::OnSliceEditFocusLost() {
    editing_ = false;
    // Losing focus ends typing mode, so Jump now acts on whatever was typed.
    Jump();
}

void CObjectBar::OnSliceEdited(std::string_view text) {
    // While the edit has focus and no spin is pending, this only stores the text.
    sliceText_ = std::string(text);
    Jump();
}

void CObjectBar::Jump() {
    // While the user is typing, each keystroke changes the text; the jump waits for the edit to
    // lose the focus unless the spinner moved the number.
    if (!spun_ && editing_) return;
    const int n = ReadNumber(sliceText_);
    const int current = doc_.CurrentSliceNumber();
    // Asking for the slice already shown changes nothing, not even spun_.
    if (n == current) return;
    // On a successful jump the text keeps the new number. If n is not positive, there is no host,
    // or GoToSlice fails, the text goes back to the current slice number.
    if (n > 0 && host_ && host_->GoToSlice(n)) {
        spun_ = false;
        RefreshButtons();
        return;
    }
    sliceText_ = std::to_string(current);
    Changed();
}

// --- notifications

void CObjectBar::Changed() {
    // The listener is optional; without one, changes go unannounced.
    if (changed_) changed_();
}

void CObjectBar::Repaint() {
    if (host_) host_->RepaintView();
}

}  // namespace tessaly
