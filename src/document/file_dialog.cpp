/*
 * Turns short purpose keys into configured QMFileDialog objects. Create looks the key up in a
 * fixed table of open and save purposes. The per-object factories build save dialogs for contour,
 * surface, whole-model and volumetric files from a folder and an object name, and accept only
 * their one key. Every dialog carries a filter string, which FilterEntries splits into the
 * (description, pattern) pairs offered. JoinStoredPath builds the proposed paths those factories
 * fill in.
 */
#include "document/file_dialog.h"

#include <array>

namespace tessaly {
namespace {

constexpr const char* kF1 = "Bitmap or JPEG file (*.BMP, *.JPG)|*.bmp; *jpg||)";
constexpr const char* kF2 = "Ostrakelda file (*.XDV, *.QMV)|*.xdv; *.qmv||)";
constexpr const char* kF3 = "Bitmap file (*.BMP)|*.bmp||)";
constexpr const char* kF4 = "DXF file (*.DXF)|*.dxf||)";
// FilterEntries reads only up to the first "||", so this filter offers just the XDF pair.
constexpr const char* kF5 = "Ostrakelda XDF file (*.XDF)|*.xdf||Ostrakelda Fast (*.QMF)|*.qmf||)";
constexpr const char* kF6 = "IGES file (*.IGS)|*.IGS||)";
constexpr const char* kF7 = "TXT file (*.TXT)|*.txt||)";
constexpr const char* kF8 = "RIB file (*.RIB)|*.rib||)";
constexpr const char* kF9 = "Text file (*.TXT)|*.txt||)";
constexpr const char* kF10 = "Adjustment file (*.ADJ)|*.adj||)";
constexpr const char* kF11 = "Ostrakelda XDV file (*.XDV)|*.xdv||)";
constexpr const char* kF12 = "Ostrakelda XDF file (*.XDF)|*.xdf||)";
constexpr const char* kF13 = "Ostrakelda Volumetric Data (*.TXT)|*.txt||)";

using Style = QMFileDialog::Style;

// One catalogue row per key. Create gives an empty title for both nullptr and "", and copies the
// caller's proposed name only when usesProposedName is set.
struct Entry {
    const char* key;
    const char* title;  // nullptr: given by the caller ("add") or none
    Style style;
    const char* extension;
    bool usesProposedName;
    bool multiple;
    const char* filter;
};

// Looked up by exact key match, first match wins. Only findMissingBitmap, saveAsDXF and saveAsIGES
// take the caller's proposed name, and only resume, addSliceFile and add allow several files.
constexpr std::array kEntries = {
    Entry{"new", "New Ostrakelda Object from Bitmap/Jpeg File", Style::kOpen, "xdv", false, false,
          kF1},
    Entry{"resume", "Resuming digitizing saved file", Style::kOpen, "", false, true, kF2},
    Entry{"addSliceFile", "Add slice (qmv/xdv) file to existing group", Style::kOpen, "", false,
          true, kF2},
    Entry{"findMissingBitmap", "Browse for missing Bitmap/Jpeg File", Style::kOpen, "xdv", true,
          false, kF1},
    Entry{"add", nullptr, Style::kOpen, "", false, true, kF5},
    Entry{"calibrate", "Select an image file to measure", Style::kOpen, "xdv", false, false, kF1},
    Entry{"bitmap", "", Style::kSave, "bmp", false, false, kF3},
    Entry{"saveAsDXF", "Save current scene as set of DXF files", Style::kOpen, "dxf", true, false,
          kF4},
    Entry{"saveAsIGES", "Save current objects as IGES file", Style::kOpen, "igs", true, false, kF6},
    Entry{"saveAsASCII", "Save current contours as ASCII file", Style::kSave, "txt", false, false,
          kF7},
    Entry{"saveAsRIB", "Save current scene as RIB file", Style::kSave, "rib", false, false, kF8},
    Entry{"applyTextPatch", "Apply contour patch from text file", Style::kOpen, "txt", false, false,
          kF9},
    Entry{"getAdjustments", "Get adjustment file", Style::kOpen, "adj", false, false, kF10},
    Entry{"saveAdjustments", "Save adjustment file", Style::kSave, "adj", false, false, kF10},
};

// The keys for which a failed lookup in Create gives no message.
bool IsContourFileKey(std::string_view key) {
    return key == "new" || key == "resume" || key == "addSliceFile" || key == "findMissingBitmap" ||
           key == "add";
}

// Builds a save-style dialog with the proposed name capped at kMaxProposedName (1022) characters.
// multiple and nameBufferSize keep their defaults, false and 1024.
std::unique_ptr<QMFileDialog> SaveDialog(std::string_view key, std::string title,
                                         std::string extension, std::string proposed,
                                         const char* filter) {
    auto dialog = std::make_unique<QMFileDialog>();
    dialog->key = std::string(key);
    dialog->title = std::move(title);
    dialog->style = Style::kSave;
    dialog->defaultExtension = std::move(extension);
    dialog->proposedName = proposed.substr(0, QMFileDialog::kMaxProposedName);
    dialog->filter = filter;
    return dialog;
}

// Told when a per-object factory is called with a key other than its own; the factory then returns
// null.
constexpr const char* kPerObjectMisuse = "You should not see this message, contact Ostrakelda";

}  // namespace

std::unique_ptr<QMFileDialog> QMFileDialog::Create(std::string_view key,
                                                   std::string_view proposedName,
                                                   MessageSink& messages) {
    // A linear scan of kEntries; the first row whose key matches configures the dialog.
    for (const Entry& entry : kEntries) {
        if (key != entry.key) continue;
        auto dialog = std::make_unique<QMFileDialog>();
        dialog->key = std::string(key);
        dialog->title = entry.title != nullptr ? entry.title : "";
        dialog->style = entry.style;
        dialog->defaultExtension = entry.extension;
        if (entry.usesProposedName) {
            dialog->proposedName = std::string(proposedName.substr(0, kMaxProposedName));
        }
        dialog->multiple = entry.multiple;
        dialog->filter = entry.filter;
        // "add" is the one key given a 4096-character name buffer; every other dialog keeps 1024.
        if (key == "add") dialog->nameBufferSize = 4096;
        return dialog;
    }
    // An unknown key always returns null; the message is skipped for contour-file keys.
    if (!IsContourFileKey(key))
        messages.Tell("QMFileDialog::Create: This message should not be seen");
    return nullptr;
}

std::unique_ptr<QMFileDialog> QMFileDialog::ForContourObject(std::string_view key,
                                                             std::string_view seriesFolder,
                                                             std::string_view objectName,
                                                             MessageSink& messages) {
    if (key != "saveas") {
        messages.Tell(kPerObjectMisuse);
        return nullptr;
    }
    // The title is empty and the proposed name is folder/object.xdv; folder "C:/s" and object
    // "Heart" give "C:/s/Heart.xdv", and an empty folder gives "Heart.xdv".
    return SaveDialog(key, "", "xdv",
                      JoinStoredPath(seriesFolder, std::string(objectName) + ".xdv"), kF11);
}

std::unique_ptr<QMFileDialog> QMFileDialog::ForSurfaceObject(std::string_view key,
                                                             std::string_view modelFolder,
                                                             std::string_view objectName,
                                                             MessageSink& messages) {
    if (key != "saveas") {
        messages.Tell(kPerObjectMisuse);
        return nullptr;
    }
    return SaveDialog(key, "", "xdf", JoinStoredPath(modelFolder, std::string(objectName) + ".xdf"),
                      kF12);
}

std::unique_ptr<QMFileDialog> QMFileDialog::ForWholeModel(std::string_view key,
                                                          std::string_view modelFolder,
                                                          MessageSink& messages) {
    if (key != "saveas") {
        messages.Tell(kPerObjectMisuse);
        return nullptr;
    }
    // Unlike the per-object dialogs, this one has its own title, and it always proposes
    // "Untitled.xdf" in the model folder.
    return SaveDialog(key, "Save surfaced objects in one file", "xdf",
                      JoinStoredPath(modelFolder, "Untitled.xdf"), kF12);
}

std::unique_ptr<QMFileDialog> QMFileDialog::ForVolumetrics(std::string_view key,
                                                           std::string_view folder,
                                                           std::string_view objectName,
                                                           MessageSink& messages) {
    if (key != "saveVolumetricsAs") {
        messages.Tell(kPerObjectMisuse);
        return nullptr;
    }
    // Proposes "<object>_vol.txt", so object "Heart" in "C:/s" gives "C:/s/Heart_vol.txt".
    return SaveDialog(key, "Save volumetric information", "txt",
                      JoinStoredPath(folder, std::string(objectName) + "_vol.txt"), kF13);
}

std::vector<std::pair<std::string, std::string>> QMFileDialog::FilterEntries() const {
    std::vector<std::pair<std::string, std::string>> entries;
    // Without any "||" the whole filter is read. Trace: "A|*.a|B|*.b||" becomes "A|*.a|B|*.b",
    // which gives the pairs (A, *.a) and (B, *.b).
    const std::string_view list = std::string_view(filter).substr(0, filter.find("||"));
    size_t at = 0;
    while (at < list.size()) {
        const size_t bar = list.find('|', at);
        // A trailing description with no '|' after it is dropped.
        if (bar == std::string_view::npos) break;
        size_t end = list.find('|', bar + 1);
        if (end == std::string_view::npos) end = list.size();
        entries.emplace_back(std::string(list.substr(at, bar - at)),
                             std::string(list.substr(bar + 1, end - bar - 1)));
        // After the last pair, at becomes size + 1, which ends the loop.
        at = end + 1;
    }
    return entries;
}

std::string JoinStoredPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    // There is no check for a separator already present: "a" and "b" give "a/b", but "a/" gives
    // "a//b".
    return std::string(folder) + "/" + std::string(name);
}

}  // namespace tessaly
