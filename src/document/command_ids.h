/*
 * Command ids used alike by menus, tool bars and the string table, in the tessaly::command
 * namespace together with the digitizing view's ids. kNew through kSaveAs take the consecutive
 * values 57600 to 57604, and the three reconstruction modes take 230 to 232.
 */
#pragma once

// Command ids shared by menus, tool bars and the string table.
namespace tessaly::command {

inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kClose = 57602;
inline constexpr int kSave = 57603;
inline constexpr int kSaveAs = 57604;
inline constexpr int kAddFileToView = 32776;
inline constexpr int kResumeDigitizing = 32797;
inline constexpr int kAddSliceFileToGroup = 235;
inline constexpr int kExportDxf = 32822;
inline constexpr int kExportIges = 281;
inline constexpr int kSaveAscii = 32823;
inline constexpr int kSaveVolumetrics = 236;
inline constexpr int kSaveVolumetricsTable = 248;
inline constexpr int kLoadAdjustments = 238;
inline constexpr int kLoadAdjustmentsAlso = 257;
inline constexpr int kRemoveAdjustments = 237;
inline constexpr int kRemoveAdjustmentsAlso = 256;
inline constexpr int kSaveAdjustments = 254;
inline constexpr int kReconstructionMode0 = 230;
inline constexpr int kReconstructionMode1 = 231;
inline constexpr int kReconstructionMode2 = 232;

}  // namespace tessaly::command
