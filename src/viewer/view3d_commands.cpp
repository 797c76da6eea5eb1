/*
 * Holds the 3D view's command table: each id paired with its prompt. View3DCommands exposes the
 * table as a span over static storage. The controller's HandlesCommand searches it entry by entry,
 * so an id left out of the table is not claimed by the view.
 */
#include "viewer/view3d_commands.h"

#include <array>

#include "document/command_ids.h"

namespace tessaly::command {
namespace {

// Entries are in menu order. A prompt without "\n" has no tool-tip part, as with the
// level-of-detail entries. The empty prompt at the end still lists its id, so the view claims that
// command.
constexpr std::array kCommands = {
    CommandPrompt{kMoveXY, "Move in XY plane"},
    CommandPrompt{kMoveXYTool, "Move in X and Y directions\nMove X, Y"},
    CommandPrompt{kMoveZ, "Move object forwards or backwards\nMove Z"},
    CommandPrompt{kMoveZTool, "Move object forwards or backwards\nMove Z"},
    CommandPrompt{kRotateX, "Rotate about X axis\nRotate X"},
    CommandPrompt{kRotateXTool, "Rotate about X axis\nRotate X"},
    CommandPrompt{kRotateY, "Rotate about Y axis\nRotate Y"},
    CommandPrompt{kRotateYTool, "Rotate about Y axis\nRotate Y"},
    CommandPrompt{kTrackball, "Rotate in both X and Y directions\nTrackball"},
    CommandPrompt{kTrackballTool, "Rotate in both X and Y directions\nTrackball"},
    CommandPrompt{kRotateZ, "Rotate about Z axis\nRotate Z"},
    CommandPrompt{kRotateZTool, "Rotate about Z axis\nRotate Z"},
    CommandPrompt{kResetTransformation, "Reset transformation"},
    CommandPrompt{kTextures, "Textures, Patterns, Colors, Opacity and more\nTextures"},
    CommandPrompt{kSaveBitmap, "Save current view as bitmap file\nSave bitmap"},
    CommandPrompt{kEliminateFlimmering, "Eliminate flimmering "},
    CommandPrompt{kExportRib, "Export the current scene as a RenderMan RIB file\nExport RIB"},
    CommandPrompt{kLevelOfDetail2, "Level of detail 2"},
    CommandPrompt{kLevelOfDetail3, "Level of detail 3 "},
    CommandPrompt{kLevelOfDetail4, "Level of detail 4 (slow for large models)"},
    CommandPrompt{kLevelOfDetail5, "Level of detail 5 (slow for large models)"},
    CommandPrompt{kLevelOfDetail6, "Level of detail 6 (slow for large objects)"},
    CommandPrompt{kLevelOfDetail7, "Level of detail 7 (slow for large objects)"},
    CommandPrompt{kLevelOfDetail8, "Level of detail 8 (very slow for large models)"},
    CommandPrompt{kNormalLevelOfDetail, "Normal level of detail, no subdivision"},
    CommandPrompt{kMeasureTool, "Measure the distance between two points\nMeasure tool"},
    CommandPrompt{kToggleMarkers, "Toggle markers off and on\nToggle markers"},
    // Named after the surfacing modes: mode 0 joins outlines section by section; modes 1 and 2
    // merge splits and joins and lay least-span bands, searching some or all starting points.
    CommandPrompt{kReconstructionMode0,
                  "Rebuild the surfaces section by section\nRebuild by sections"},
    CommandPrompt{kReconstructionMode1,
                  "Rebuild the surfaces with splits and joins, quick band search\nRebuild quick"},
    CommandPrompt{kReconstructionMode2,
                  "Rebuild the surfaces with splits and joins, full band search\nRebuild full"},
    CommandPrompt{kStrayObjectBarButton, ""},
};

}  // namespace

// The span views a constexpr array in static storage, so it stays valid for the life of the
// program.
std::span<const CommandPrompt> View3DCommands() {
    return kCommands;
}

}  // namespace tessaly::command
