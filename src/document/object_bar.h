#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "document/object_bar_layout.h"
#include "document/user_interface.h"

namespace tessaly {

class CTessalyDoc;
struct CContourSection;

// What the object bar needs of the view it is shown with (the image view or the alignment
// view). Every edit and button of the bar reaches the document through that view.
class ObjectBarHost {
  public:
    virtual ~ObjectBarHost() = default;

    // ViewKind::kImage or ViewKind::kAlignment: Delete Object differs between the two.
    virtual ViewKind Kind() const = 0;

    // Go to slice n: load that slice's picture (the document's `sliceImageLoaded` tells whether
    // it could be), make n the current slice number (`sliceIndex` = n - first slice number) and
    // recompute `sectionPointCount` for the current section. False when the view does not go
    // there; the bar then shows the old slice number again. The bar refreshes its own buttons
    // after a successful move.
    virtual bool GoToSlice(int sliceNumber) = 0;

    // Paint again after the editing position, an end flag or an overlay changed.
    virtual void RepaintView() = 0;

    // The neighbour-slice overlays the view draws under the current slice's contours: the
    // nearest traced slice above (next) and below (previous).
    virtual bool ShowsNextSlice() const = 0;
    virtual bool ShowsPreviousSlice() const = 0;
    virtual void SetNeighbourSlices(bool next, bool previous) = 0;
};

// How a section button looks.
enum class SectionLook { kCurrent, kContour, kEmpty };

// The object bar's behaviour, free of any window: it shows and changes the document's editing
// position (object, slice and section), the end flags of the current slice's sections and the
// neighbour-slice overlays. The window's bar forwards its control events here and draws what
// the accessors say; it redraws whenever the changed listener is called.
//
// Sections are counted from 0 here (section button k of the window is section k - 1).
class CObjectBar {
  public:
    static constexpr const char* kUnnamedText = "(unnamed)";
    static constexpr size_t kMaxNameLength = 1024;
    // The slice spinner goes this far beyond the first slice number; the view decides which
    // slices exist.
    static constexpr int kSliceRangeBeyondFirst = 15000;

    explicit CObjectBar(CTessalyDoc& doc);

    // The shown view, or none (then the bar goes nowhere and shows no overlay).
    void SetHost(ObjectBarHost* host) { host_ = host; }
    void SetChangedListener(std::function<void()> listener) { changed_ = std::move(listener); }

    // --- what the frame and the document call
    // 0 hides the bar; 5 shows it and refills it.
    void SetLayout(int mode);
    // The object spinner's range; the document passes 1 .. number of contour objects + 1.
    void SetObjectRange(int low, int high);
    // Everything the bar shows, read again from the document.
    void Refill();
    // The section, end-flag and overlay buttons read again from the document.
    void RefreshButtons();

    // --- control events
    // A button by its control id (section, end-flag, overlay, Delete Object, Jump to Slice);
    // false for an id that is not a button of the bar.
    bool OnButton(int id);
    void OnSectionButton(int section);
    void OnUpperButton(int section);  // end flag 1: the object starts here
    void OnLowerButton(int section);  // end flag 2: the object ends here
    void OnNextSliceOverlay();
    void OnPreviousSliceOverlay();
    // A click on the object spinner (+1 or -1). False when the step is refused because the
    // current object has no unique name yet.
    bool OnObjectSpin(int direction);
    // The object number edit changed to n (the spinner sets it).
    void OnObjectNumberChanged(int n);
    // The user changed the name edit (not the bar itself filling it in).
    void OnNameEdited(std::string_view text);
    void OnSliceSpin(int direction);
    void OnSliceEditFocus();
    void OnSliceEditFocusLost();
    // The user changed the slice edit's text.
    void OnSliceEdited(std::string_view text);
    void OnJumpToSlice() { Jump(); }
    void OnDeleteObject();

    // --- what the bar shows
    bool Visible() const { return visible_; }
    const std::string& ObjectNumberText() const { return objectNumberText_; }
    int ObjectRangeLow() const { return objectLow_; }
    int ObjectRangeHigh() const { return objectHigh_; }
    // Also the name a new object takes when its first point is placed.
    const std::string& NameText() const { return nameText_; }
    const std::string& SliceText() const { return sliceText_; }
    int SliceRangeLow() const { return sliceLow_; }
    int SliceRangeHigh() const { return sliceHigh_; }
    SectionLook SectionButton(int section) const { return looks_.at(section); }
    bool UpperOn(int section) const { return upper_.at(section); }
    bool LowerOn(int section) const { return lower_.at(section); }
    bool NextSliceOverlayOn() const { return nextOverlay_; }
    bool PreviousSliceOverlayOn() const { return previousOverlay_; }
    bool Spun() const { return spun_; }
    bool Editing() const { return editing_; }

    // The point count of a section of the current object's current slice; -1 when it has none.
    static int PointCountOf(const CTessalyDoc& doc, int section);

  private:
    CContourSection* CurrentSection(int section);
    bool MayLeaveObject() const;
    void AfterEndFlagChange();
    void Jump();
    void Changed();
    void Repaint();

    CTessalyDoc& doc_;
    ObjectBarHost* host_ = nullptr;
    std::function<void()> changed_;

    bool visible_ = false;
    bool spun_ = false;     // the slice spinner was used since the slice edit got the focus
    bool editing_ = false;  // the slice edit has the focus
    std::string objectNumberText_ = "1";
    int objectLow_ = 1;
    int objectHigh_ = 1;
    std::string nameText_;
    std::string sliceText_;
    int sliceLow_ = 1;
    int sliceHigh_ = 1;
    std::array<SectionLook, objectbar::kSections> looks_;
    std::array<bool, objectbar::kSections> upper_{};
    std::array<bool, objectbar::kSections> lower_{};
    bool nextOverlay_ = false;
    bool previousOverlay_ = false;
};

}  // namespace tessaly
