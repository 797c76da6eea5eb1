// Save, Save As, the ASCII and volumetric outputs, and the adjustment commands. Every file is
// written whole to a temporary file and then put in place, so a failed save leaves the earlier
// file as it was; a file that cannot be written is reported and skipped.

#include <filesystem>

#include "base/errors.h"
#include "base/file_io.h"
#include "contour/adjustment_file.h"
#include "contour/ascii_writer.h"
#include "contour/contour_file.h"
#include "document/doc_file.h"
#include "document/tessaly_doc.h"
#include "model/model_file.h"

namespace tessaly {
namespace {

// Shared by the object, group and adjustment saves: the user sees this line, and the FileError
// text goes separately to the diagnostic channel.
constexpr const char* kCouldNotOpen = "could not open file, no save done";

// A stored path relative to the series: adjustment files are named relative to the contour files
// or by a folder of the machine that wrote them, which may not exist here.
std::filesystem::path SeriesPath(const QmvVector& series, const std::string& stored) {
    const std::filesystem::path path = NativePath(stored);
    // With no series folder the stored path is used as it stands. Examples with series folder
    // "C:/s": stored "adj/x.adj" is relative and gives "C:/s/adj/x.adj"; stored "D:/old/x.adj",
    // whose folder does not exist here, gives "C:/s/x.adj"; an absolute path whose folder exists
    // is kept.
    if (series.seriesFolder.empty()) return path;
    const std::filesystem::path folder = NativePath(series.seriesFolder);
    if (path.is_relative()) return folder / path;
    if (!std::filesystem::exists(path.parent_path())) return folder / path.filename();
    return path;
}

// The model folder is a fixed 256-byte text in the model.
std::string ModelFolderText(std::string_view folder) {
    // Keeps at most 255 characters so the text fits the 256-byte field with a byte to spare; a
    // 300-character folder keeps its first 255.
    return std::string(folder.substr(0, 255));
}

}  // namespace

// Writes only the object at index, passed as a one-element list. On failure it reports, returns
// false and leaves both modified flags set. On success it clears the object's flag and also the
// document-wide frameworkModified, even though other objects may still be unsaved.
bool CTessalyDoc::WriteContourObject(int index, const std::string& path) {
    try {
        SaveXdv(NativePath(path), contours, {index});
    } catch (const FileError& error) {
        ui_.Tell(kCouldNotOpen);
        ui_.Diagnostic(error.what());
        return false;
    }
    frameworkModified = false;
    contours.objects[index].modified = false;
    return true;
}

// The surface counterpart of WriteContourObject, with the same reporting and the same flag rules;
// the object's modified field is numeric and is reset to 0.
bool CTessalyDoc::WriteSurfaceObject(int index, const std::string& path) {
    try {
        SaveObjectFile(model, index, NativePath(path));
    } catch (const FileError& error) {
        ui_.Tell(kCouldNotOpen);
        ui_.Diagnostic(error.what());
        return false;
    }
    frameworkModified = false;
    model.ObjectAt(index).modified = 0;
    return true;
}

void CTessalyDoc::OnSave() {
    // In contour mode nothing is written while any object is unnamed. Without a series folder the
    // user is sent to Save As. Otherwise contours are written, then surfaces. SaveContoursToFolder
    // first points the model at the series folder, so the .xdf files land beside the .xdv files.
    if (activeSet == ActiveSet::kContours) {
        for (const CContourObject& object : contours.objects) {
            if (IsUnnamed(object.name)) {
                ui_.Tell("Please name all objects before saving");
                return;
            }
        }
        if (contours.seriesFolder.empty()) {
            OnSaveAs();
            return;
        }
        SaveContoursToFolder();
        SaveSurfacesToFolder();
        return;
    }
    // In surface mode the model's file name serves as its folder; if it is empty, nothing is
    // written until Save As supplies one.
    if (model.FileName().empty()) {
        OnSaveAs();
        return;
    }
    SaveSurfacesToFolder();
}

void CTessalyDoc::OnSaveAs() {
    if (activeSet == ActiveSet::kContours) {
        SaveContoursWithDialogs();
        return;
    }
    // Only with two or more surface objects does the user choose between per-object and group
    // saving; Cancel, or any other answer, writes nothing. With zero or one object the per-object
    // dialogs run directly.
    if (model.ObjectCount() >= 2) {
        switch (ui_.Ask("Save Objects Individually? (Select 'No' to save as a group)",
                        Buttons::kYesNoCancel)) {
            case Answer::kYes:
                SaveSurfacesWithDialogs();
                return;
            case Answer::kNo:
                SaveSurfacesAsGroup();
                return;
            default:
                return;
        }
    }
    SaveSurfacesWithDialogs();
}

void CTessalyDoc::SaveContoursToFolder() {
    model.SetFileName(ModelFolderText(contours.seriesFolder));
    // Adjustments are written before the objects; a failure there is reported but does not stop
    // the object writes.
    SaveAdjustmentsAtSave();
    // Each object goes to its file-safe name plus ".xdv" in the series folder. A failed write is
    // reported inside WriteContourObject and the loop moves on to the next object.
    for (int i = 0; i < contours.ObjectCount(); ++i) {
        WriteContourObject(i, JoinStoredPath(contours.seriesFolder,
                                             SafeFileName(contours.objects[i].name) + ".xdv"));
    }
}

void CTessalyDoc::SaveSurfacesToFolder() {
    for (int i = 0; i < model.ObjectCount(); ++i) {
        WriteSurfaceObject(
            i, JoinStoredPath(model.FileName(), SafeFileName(model.ObjectAt(i).Name()) + ".xdf"));
    }
}

void CTessalyDoc::SaveContoursWithDialogs() {
    // Adjustments are offered first when they came from a file or are in use.
    if (contours.adjustmentsLoaded || adjustmentsActive) SaveAdjustmentsWithDialog();
    for (int i = 0; i < contours.ObjectCount(); ++i) {
        const auto path = ChooseOne(QMFileDialog::ForContourObject(
            "saveas", contours.seriesFolder, SafeFileName(contours.objects[i].name), ui_));
        // A cancelled dialog skips only this object; the rest are still offered.
        if (!path) continue;
        const std::string folder = FolderOf(*path);
        // The folder is compared with the one the last chosen path set, or with the original
        // series folder if no earlier object was saved.
        if (i > 0 && folder != contours.seriesFolder) {
            ui_.Tell("Warning: you are saving objects in different folders");
        }
        // The series folder is capped at kSeriesFolderBytes - 1 characters, while the model folder
        // gets the 255-character cap. The object takes the chosen file's title as its name before
        // it is written.
        contours.seriesFolder = folder.substr(0, kSeriesFolderBytes - 1);
        model.SetFileName(ModelFolderText(folder));
        contours.objects[i].name = FileTitleOf(*path);
        WriteContourObject(i, *path);
    }
    // The surfaces then go into the folder chosen last.
    SaveSurfacesToFolder();
}

void CTessalyDoc::SaveSurfacesWithDialogs() {
    for (int i = 0; i < model.ObjectCount(); ++i) {
        const auto path = ChooseOne(QMFileDialog::ForSurfaceObject(
            "saveas", model.FileName(), SafeFileName(model.ObjectAt(i).Name()), ui_));
        if (!path) continue;
        // The name changes before the write and is restored if the write fails. The model folder
        // moves only after a successful write.
        const std::string previousName = model.ObjectAt(i).Name();
        model.ObjectAt(i).SetName(FileTitleOf(*path));
        if (!WriteSurfaceObject(i, *path)) {
            model.ObjectAt(i).SetName(previousName);
            continue;
        }
        model.SetFileName(ModelFolderText(FolderOf(*path)));
    }
}

void CTessalyDoc::SaveSurfacesAsGroup() {
    const auto path = ChooseOne(QMFileDialog::ForWholeModel("saveas", model.FileName(), ui_));
    if (!path) return;
    try {
        SaveModelFile(model, NativePath(*path));
    } catch (const FileError& error) {
        ui_.Tell(kCouldNotOpen);
        ui_.Diagnostic(error.what());
        return;
    }
    // The folder stays a folder, so that a later Save of single objects writes beside the group
    // file.
    model.SetFileName(ModelFolderText(FolderOf(*path)));
}

void CTessalyDoc::OnSaveAscii() {
    // The whole contour set goes into the one chosen file; a failure is reported and no document
    // state changes.
    const auto path = ChooseOne(Dialog("saveAsASCII"));
    if (!path) return;
    try {
        SaveAsciiContours(NativePath(*path), contours);
    } catch (const FileError& error) {
        ui_.Tell("could not open ASCII file, no save done");
        ui_.Diagnostic(error.what());
    }
}

void CTessalyDoc::OnSaveVolumetrics(ReportLayout layout) {
    // The folder follows each chosen path, so each later dialog proposes the folder picked last.
    // Objects the user skips leave it unchanged.
    std::string folder = contours.seriesFolder;
    for (const CContourObject& object : contours.objects) {
        const auto path = ChooseOne(QMFileDialog::ForVolumetrics("saveVolumetricsAs", folder,
                                                                 SafeFileName(object.name), ui_));
        if (!path) continue;
        folder = FolderOf(*path);
        try {
            // Each object is measured against the whole contour set and formatted in the requested
            // layout.
            WriteFileAtomically(NativePath(*path),
                                FormatVolumeReport(MeasureObject(object, contours), layout));
        } catch (const FileError& error) {
            ui_.Tell(FormatMessage("Could not open %s, no save done", path->c_str()));
            ui_.Diagnostic(error.what());
        }
    }
}

// --- adjustments

void CTessalyDoc::OnLoadAdjustments() {
    const Answer answer =
        ui_.Ask("This will remove any current adjustments. Save current adjustments?",
                Buttons::kYesNoCancel);
    // Cancel changes nothing. Yes opens the save dialog first, and clearing goes ahead even if
    // that dialog is cancelled.
    if (answer == Answer::kCancel) return;
    if (answer == Answer::kYes) SaveAdjustmentsWithDialog();
    // Both the adjustments and their path are cleared before loading, so a cancelled or failed
    // load leaves no adjustments.
    contours.adjustments.clear();
    contours.adjustmentPath.clear();
    GetAdjustments();
    MarkAllForRebuild(true);
}

void CTessalyDoc::OnRemoveAdjustments() {
    // Any answer other than Yes leaves the adjustments untouched.
    if (ui_.Ask("This will remove all adjustments! Are you sure?", Buttons::kYesNoCancel) !=
        Answer::kYes) {
        return;
    }
    contours.adjustments.clear();
    contours.adjustmentPath.clear();
    MarkAllForRebuild(false);
    contours.adjustmentsLoaded = false;
}

bool CTessalyDoc::GetAdjustments() {
    const auto path = ChooseOne(Dialog("getAdjustments"));
    // A cancelled dialog returns false and leaves the path and the loaded flag as they were.
    if (!path) return false;
    const auto handler = CDocFile::Create(*path);
    const bool loaded = handler && handler->OpenIntoDocument(*this);
    // The path is kept only when a handler existed and opened the file; otherwise it is emptied
    // and the flag cleared. The adjustments themselves are not cleared here.
    contours.adjustmentPath = loaded ? *path : "";
    contours.adjustmentsLoaded = loaded;
    return loaded;
}

void CTessalyDoc::SaveAdjustmentsWithDialog() {
    const auto path = ChooseOne(Dialog("saveAdjustments"));
    if (!path) return;
    // The path is recorded before writing, so it stays even when the write fails.
    contours.adjustmentPath = *path;
    try {
        SaveAdjustments(NativePath(*path), contours.adjustments);
    } catch (const FileError& error) {
        ui_.Tell(kCouldNotOpen);
        ui_.Diagnostic(error.what());
    }
}

void CTessalyDoc::LoadSeriesAdjustments() {
    // The stored path, resolved against the series folder, is tried first. If there is no stored
    // path, no handler for it, or the open fails, the user is asked for a file. The stored path
    // keeps its original form.
    if (!contours.adjustmentPath.empty()) {
        const std::string path = SeriesPath(contours, contours.adjustmentPath).string();
        if (const auto handler = CDocFile::Create(path)) {
            if (handler->OpenIntoDocument(*this)) {
                contours.adjustmentsLoaded = true;
                return;
            }
        }
    }
    GetAdjustments();
}

void CTessalyDoc::SaveAdjustmentsAtSave() {
    // Adjustments loaded from a file are rewritten at their resolved stored path without asking.
    // Adjustments that are only active are saved through a dialog. Otherwise nothing is written.
    if (contours.adjustmentsLoaded && !contours.adjustmentPath.empty()) {
        try {
            SaveAdjustments(SeriesPath(contours, contours.adjustmentPath), contours.adjustments);
        } catch (const FileError& error) {
            ui_.Tell(kCouldNotOpen);
            ui_.Diagnostic(error.what());
        }
    } else if (adjustmentsActive) {
        SaveAdjustmentsWithDialog();
    }
}

}  // namespace tessaly
