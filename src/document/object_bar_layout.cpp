/*
 * Builds the object bar's control list once and finds which section a button id belongs to.
 * BuildControls lays out the fixed controls from left to right. It then adds three buttons per
 * section, all at that section's x from kSectionX, and ends with the two overlay buttons at x 560.
 * Controls keeps the result in a function-local static, so every caller gets the same vector in
 * creation order.
 */
#include "document/object_bar_layout.h"

#include <algorithm>

namespace tessaly::objectbar {
namespace {

std::vector<Control> BuildControls() {
    std::vector<Control> controls = {
        {kObjectNumberLabel, ControlKind::kLabel, "Object Number", 3, 0, 51, 23},
        {kObjectNumberEdit, ControlKind::kEdit, "", 55, 4, 22, 13, true},
        {kObjectSpinner, ControlKind::kSpinner, "", 81, 0, 14, 23},
        {kNoId, ControlKind::kLabel, "Name", 97, 4, 24, 13},
        {kNameEdit, ControlKind::kEdit, "", 120, 4, 46, 13},
        {kDeleteObject, ControlKind::kButton, "Delete Object", 170, 4, 49, 13},
        {kJumpToSlice, ControlKind::kButton, "Jump to Slice->", 220, 4, 50, 13},
        {kSliceEdit, ControlKind::kEdit, "", 270, 4, 28, 13},
        {kSliceSpinner, ControlKind::kSpinner, "", 301, 0, 14, 23},
    };
    for (int k = 0; k < kSections; ++k) {
        // The upper button (y 0, 6 high), the section button (y 6, 11 high) and the lower button
        // (y 17, 6 high) stack to fill the 23-unit bar height. Only section 1 has a full caption.
        const std::string caption = k == 0 ? "Section 1" : std::to_string(k + 1);
        controls.push_back(
            {kSectionButtons[k], ControlKind::kSectionButton, caption, kSectionX[k], 6, 14, 11});
        controls.push_back({kUpperButtons[k], ControlKind::kSmallButton, k == 0 ? "XY" : "",
                            kSectionX[k], 0, 14, 6});
        controls.push_back(
            {kLowerButtons[k], ControlKind::kSmallButton, "", kSectionX[k], 17, 14, 6});
    }
    controls.push_back({kNextSliceOverlay, ControlKind::kSmallButton, "", 560, 0, 14, 10});
    controls.push_back({kPreviousSliceOverlay, ControlKind::kSmallButton, "", 560, 13, 14, 10});
    return controls;
}

}  // namespace

const std::vector<Control>& Controls() {
    static const std::vector<Control> controls = BuildControls();
    return controls;
}

int SectionOfButton(const std::array<int, kSections>& ids, int id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    // The position in the id array is the section number. For kUpperButtons, id 1015 is found at
    // index 1, so it is section 1. An id that is not in the array gives -1.
    return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
}

}  // namespace tessaly::objectbar
