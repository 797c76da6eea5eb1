#pragma once

#include <span>
#include <string_view>

// Command ids of the 3D view, shared by its menus, tool bar and string table.
namespace tessaly::command {

inline constexpr int kMoveXY = 32771;
inline constexpr int kMoveXYTool = 32784;
inline constexpr int kMoveZ = 32772;
inline constexpr int kMoveZTool = 32803;
inline constexpr int kRotateX = 32773;
inline constexpr int kRotateXTool = 32811;
inline constexpr int kRotateY = 32777;
inline constexpr int kRotateYTool = 32810;
inline constexpr int kTrackball = 32778;
inline constexpr int kTrackballTool = 32855;
inline constexpr int kRotateZ = 32774;
inline constexpr int kRotateZTool = 32812;
inline constexpr int kResetTransformation = 32800;
inline constexpr int kTextures = 32817;
inline constexpr int kSaveBitmap = 32820;
inline constexpr int kEliminateFlimmering = 32824;
inline constexpr int kExportRib = 32825;
inline constexpr int kLevelOfDetail2 = 32827;
inline constexpr int kLevelOfDetail3 = 32828;
inline constexpr int kLevelOfDetail4 = 32829;
inline constexpr int kLevelOfDetail5 = 32830;
inline constexpr int kLevelOfDetail6 = 32831;
inline constexpr int kLevelOfDetail7 = 32832;
inline constexpr int kLevelOfDetail8 = 32833;
inline constexpr int kNormalLevelOfDetail = 32834;
inline constexpr int kMeasureTool = 32835;
inline constexpr int kToggleMarkers = 32856;
// The end-flag-2 button of the object bar's first section reaches the 3D view only by mistake.
inline constexpr int kStrayObjectBarButton = 1063;

// A command of the 3D view with its prompt: the status-bar text, then after "\n" the tool tip.
struct CommandPrompt {
    int id;
    std::string_view prompt;
};

// Every command the 3D view handles, in menu order.
std::span<const CommandPrompt> View3DCommands();

}  // namespace tessaly::command
