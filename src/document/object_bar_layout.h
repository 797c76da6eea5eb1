#pragma once

#include <array>
#include <string>
#include <vector>

namespace tessaly {

// The object bar's controls as the window builds them: a borderless strip of 616 x 23 dialog
// units (dialog resource 170) along the top of the main frame.
namespace objectbar {

inline constexpr int kResource = 170;
inline constexpr int kWidth = 616;  // dialog units
inline constexpr int kHeight = 23;
inline constexpr int kSections = 16;
inline constexpr int kNoId = -1;  // a label the program never addresses

inline constexpr int kObjectNumberLabel = 1068;
inline constexpr int kObjectNumberEdit = 1075;
inline constexpr int kObjectSpinner = 1076;
inline constexpr int kNameEdit = 1072;
inline constexpr int kDeleteObject = 1077;
inline constexpr int kJumpToSlice = 1081;
inline constexpr int kSliceEdit = 1066;
inline constexpr int kSliceSpinner = 1065;
inline constexpr int kNextSliceOverlay = 1094;
inline constexpr int kPreviousSliceOverlay = 1095;

// Per section 1..16: the section button, the end-flag-1 button above it and the end-flag-2
// button below it.
inline constexpr std::array<int, kSections> kSectionButtons = {
    1062, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1038, 1041, 1044, 1047};
inline constexpr std::array<int, kSections> kUpperButtons = {
    1061, 1015, 1018, 1020, 1022, 1024, 1026, 1028, 1030, 1032, 1034, 1036, 1039, 1042, 1045, 1048};
inline constexpr std::array<int, kSections> kLowerButtons = {
    1063, 1017, 1019, 1021, 1023, 1025, 1027, 1029, 1031, 1033, 1035, 1037, 1040, 1043, 1046, 1049};
inline constexpr std::array<int, kSections> kSectionX = {315, 329, 343, 357, 377, 391, 405, 419,
                                                         437, 451, 465, 479, 497, 511, 525, 540};

// Button pictures. The section buttons have three looks each (current, holding a contour,
// empty), drawn by the window as it likes.
inline constexpr int kSmallOffBitmap = 175;
inline constexpr int kSmallOnBitmap = 172;
inline constexpr int kNextOnBitmap = 280;
inline constexpr int kNextOffBitmap = 277;
inline constexpr int kPreviousOnBitmap = 279;
inline constexpr int kPreviousOffBitmap = 278;

enum class ControlKind { kLabel, kEdit, kSpinner, kButton, kSectionButton, kSmallButton };

struct Control {
    int id = kNoId;
    ControlKind kind = ControlKind::kLabel;
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    bool readOnly = false;
};

// Every control in creation order.
const std::vector<Control>& Controls();

// The section (0..15) of a section, upper or lower button id, or -1.
int SectionOfButton(const std::array<int, kSections>& ids, int id);

}  // namespace objectbar
}  // namespace tessaly
