// New, Open, Add File to View, Resume digitizing, Add slice file to group and Close, with the
// Slice Characteristics step that completes New and Resume.

#include <algorithm>
#include <filesystem>

#include "base/file_io.h"
#include "contour/series_loader.h"
#include "document/doc_file.h"
#include "document/tessaly_doc.h"

namespace tessaly {
namespace {

// Takes the text after the last dot, but only when that dot comes after the last slash or
// backslash: "d.x\\img" gives "" and "s01.BMP" gives "BMP", case kept.
std::string ExtensionOf(std::string_view path) {
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return "";
    return std::string(path.substr(dot + 1));
}

}  // namespace

void CTessalyDoc::EmptyContent() {
    // Both sets are cleared together, so model objects and contour objects never outlive each
    // other.
    model.Clear();
    contours.Clear();
}

void CTessalyDoc::OnNew() {
    // Cleared before SaveModified, so the flag is false even when the user cancels.
    sliceImageLoaded = false;
    if (!SaveModified()) return;
    loadCount = 0;
    const auto path = ChooseOne(Dialog("new"));
    if (!path) return;

    // Digitizing keeps contour objects and surface objects side by side, so an earlier model goes
    // as well as the earlier contours.
    EmptyContent();
    // The image name and series folder come from the chosen picture before it loads.
    contours.SetImageName(*path, ExtensionOf(*path));
    contours.seriesFolder = FolderOf(*path);
    const auto handler = CDocFile::Create(*path);
    // A missing handler or a non-picture file falls to the message branch.
    if (handler && handler->LoadSliceImage(*this)) {
        ui_.SwitchView(ViewKind::kImage);
        ui_.ShowEmptyState();
        setupVariant_ = SetupVariant::kNew;
        // A pixel count of 0 keeps SeriesCharacteristics from recomputing the field width.
        SeriesCharacteristics(1.0, 0);
        loadCount = 1;
    } else {
        // Ask only shows the message here; its answer is ignored.
        ui_.Ask("no file loaded!", Buttons::kYesNo);
    }
}

void CTessalyDoc::SeriesCharacteristics(double length, double pixels) {
    // Kept so that Cancel can undo a width set from a measurement.
    const float rememberedWidth = contours.imageFieldWidth;
    // The width is rescaled only from a real measurement: an image 1600 wide, length 10 and pixels
    // 400 gives 1600 * 0.025 = 40.
    if (length != 1 && pixels != 1 && pixels != 0) {
        contours.imageFieldWidth = static_cast<float>(contours.imageWidth * (length / pixels));
    }
    SliceCharacteristics values{contours.sliceSpacing, contours.imageFieldWidth,
                                contours.sliceStep};
    const SliceDialogResult result = ui_.EditSliceCharacteristics(values);
    switch (result) {
        case SliceDialogResult::kOk:
            contours.sliceSpacing = static_cast<float>(values.thickness);
            contours.imageFieldWidth = static_cast<float>(values.width);
            contours.sliceStep = static_cast<int16_t>(values.interval);
            contours.UpdatePixelSize();
            // Accepted values mark every contour object and every model object modified.
            for (int i = 0; i < contours.ObjectCount(); ++i) SetObjectModified(i, true);
            model.SetModifiedAll(1);
            break;
        case SliceDialogResult::kCancel:
            contours.imageFieldWidth = rememberedWidth;
            break;
        // On Measure the width is not restored, so any value set from a measurement stays.
        case SliceDialogResult::kMeasure:
            if (const auto picture = ChooseOne(Dialog("calibrate"))) {
                // The measuring tool calls this step again with the measured length.
                if (hooks.loadCalibrationPicture) hooks.loadCalibrationPicture(*picture);
            }
            break;
    }
    // Runs after every result, Cancel and Measure included.
    SeriesSetupDone();
}

void CTessalyDoc::SeriesSetupDone() {
    const int range = contours.ObjectCount() + 1;
    // kNew starts at the first slice with the default title; any other variant keeps the current
    // slice.
    if (setupVariant_ == SetupVariant::kNew) {
        WaitCursor wait(ui_);
        activeSet = ActiveSet::kContours;
        objectIndex = 0;
        sliceIndex = 0;
        sectionIndex = 0;
        sectionPointCount = -1;
        ui_.RecomputeImageScrollRange();
        ui_.SwitchView(ViewKind::kImage);
        ui_.SetImageViewSlice(CurrentSliceNumber());
        sliceImageLoaded = true;
        title = kDefaultTitle;
        ui_.SetTitle(title);
        ui_.SetObjectRange(1, range);
    } else {
        const int sliceNumber = CurrentSliceNumber();
        ui_.SwitchView(ViewKind::kImage);
        ui_.SetImageViewSlice(sliceNumber);
        sliceImageLoaded = true;
        ui_.Repaint(RepaintTarget::kMainWindow);
        objectIndex = 0;
        // sliceIndex counts from the series' first image: slice 12 with firstImageNumber 10 gives
        // 2.
        sliceIndex = sliceNumber - contours.firstImageNumber;
        sectionIndex = 0;
        sectionPointCount = -1;
        frameworkModified = false;
        ui_.RecomputeImageScrollRange();
        ui_.SetObjectBarLayout(5);
        ui_.SetObjectRange(1, range);
    }
}

void CTessalyDoc::OnOpen() {
    if (!SaveModified()) return;
    EmptyContent();
    // AddFiles returns 0 on a failing file even after earlier files were added, so those objects
    // stay but the title and mode are not set.
    if (AddFiles("") == 0) return;
    activeSet = ActiveSet::kModel;
    // Saving afterwards uses the xdf model format.
    model.SetFileType("xdf");
    title = model.FileName();
    ui_.SetTitle(title);
    modelsOpened = true;
    model.RenumberObjects();
    model.ClearMeasurements();
}

void CTessalyDoc::OnAddFileToView() {
    AddFiles("Add Objects From File");
    frameworkModified = true;
}

// Returns how many files were added to the scene.
int CTessalyDoc::AddFiles(std::string_view dialogTitle) {
    auto dialog = Dialog("add");
    if (!dialog) return 0;
    // OnOpen passes an empty title.
    dialog->title = std::string(dialogTitle);
    const auto paths = Choose(std::move(dialog));
    if (!paths) return 0;
    int loaded = 0;
    for (const std::string& path : *paths) {
        // The first file chosen sets both the model's file name and the series folder.
        if (loaded == 0) {
            model.SetFileName(FolderOf(path));
            contours.seriesFolder = FolderOf(path);
        }
        const auto handler = CDocFile::Create(path);
        if (!handler) {
            ui_.Tell("error in creating file object");
            // An unknown extension stops the loop and returns the count so far.
            return loaded;
        }
        bool added = false;
        {
            WaitCursor wait(ui_);
            added = handler->AddToScene(*this);
        }
        if (!added) return 0;  // the files before it stay in the model
        ++loaded;
        // The 3D view is reset and redrawn after each added file, not once at the end.
        if (Show3DView()) {
            ui_.Reset3DView();
            ui_.Repaint(RepaintTarget::k3DView);
        }
    }
    return loaded;
}

// Returns false only when the user cancels the browse; a picture that still fails to load gives
// true.
bool CTessalyDoc::LocateSliceImage(bool askForMissingPicture) {
    std::string path;
    bool loaded = false;
    {
        WaitCursor wait(ui_);
        path = FindSliceImage(CurrentSliceNumber());
        const auto handler = CDocFile::Create(path);
        loaded = handler && handler->LoadSliceImage(*this);
    }
    if (!loaded && !askForMissingPicture) {
        ui_.Diagnostic("no slice picture " + path);
    } else if (!loaded) {
        const Answer answer = ui_.Ask(
            FormatMessage("Could not find slice file %s. Browse for bitmap (OK), or cancel?",
                          path.c_str()),
            Buttons::kOkCancel);
        if (answer != Answer::kOk) return false;
        // The suggested file keeps the missing picture's title with the stored extension, inside
        // the series folder.
        const std::string proposed = JoinStoredPath(
            contours.seriesFolder, FileTitleOf(path) + "." + contours.imageExtension);
        const auto picked = ChooseOne(Dialog("findMissingBitmap", proposed));
        if (!picked) return false;
        contours.SetImageName(*picked, ExtensionOf(*picked));
        // The path is rebuilt from the new image name for the current slice, and its load result
        // is ignored.
        const std::string rebuilt = contours.SliceImagePath(CurrentSliceNumber());
        if (const auto handler = CDocFile::Create(rebuilt)) handler->LoadSliceImage(*this);
    }
    // Left false on every path that returns true; SeriesSetupDone sets it true later.
    sliceImageLoaded = false;
    return true;
}

void CTessalyDoc::OnResumeDigitizing() {
    if (!SaveModified()) return;
    MarkAllForRebuild(false);
    const auto paths = Choose(Dialog("resume"));
    if (!paths) return;
    ResumeFiles(*paths);
}

void CTessalyDoc::ResumeFiles(const std::vector<std::string>& paths, bool askForMissingPicture) {
    // Resume starts afresh; when none of the chosen files can be read, the series loaded so far
    // is kept rather than lost.
    std::string error;
    // any_of stops at the first readable file, and error holds whatever the checked files last
    // reported.
    const bool anyReadable =
        std::any_of(paths.begin(), paths.end(),
                    [&error](const std::string& p) { return IsReadableContourFile(p, error); });
    if (!anyReadable) {
        ui_.Tell("Could not load file!");
        if (!error.empty()) ui_.Diagnostic(error);
        return;
    }
    sliceImageLoaded = false;
    {
        WaitCursor wait(ui_);
        // Only after a readable file is found is the earlier series emptied.
        EmptyContent();
        ApplyFixedImageSize();
        ui_.SwitchView(ViewKind::kImage);
        ui_.ShowEmptyState();
        loadCount = 0;
    }
    bool first = true;
    for (const std::string& path : paths) {
        const auto handler = CDocFile::Create(path);
        if (!handler || !handler->OpenIntoDocument(*this)) continue;
        // Drops the last four characters and appends ".xdv": "a/s.qmv" becomes "a/s.xdv", and a
        // path under four characters becomes ".xdv".
        title = path.substr(0, path.size() >= 4 ? path.size() - 4 : 0) + ".xdv";
        ui_.SetTitle(title);
        activeSet = ActiveSet::kContours;
        ++loadCount;
        // Only the first file that opens sets the folder, finds its picture and runs the
        // characteristics dialog.
        if (first) {
            first = false;
            contours.seriesFolder = handler->Folder();
            sliceIndex = 0;
            // A cancelled browse ends Resume with the files so far loaded, skipping the object
            // range and repaint below.
            if (!LocateSliceImage(askForMissingPicture)) return;
            setupVariant_ = SetupVariant::kResume;
            SeriesCharacteristics(1.0, 0);
        }
        // Adjustments load once per series, when a path is known and none are loaded yet.
        if (!contours.adjustmentsLoaded && !contours.adjustmentPath.empty()) {
            LoadSeriesAdjustments();
        }
        handler->AfterOpen(*this);
    }
    ui_.SetObjectRange(1, contours.ObjectCount() + 1);
    // The count becomes the number of contour objects, replacing the per-file count.
    loadCount = contours.ObjectCount();
    ui_.Repaint(RepaintTarget::kMainWindow);
}

// Unlike Resume, this keeps the current series and asks nothing about unsaved changes.
void CTessalyDoc::OnAddSliceFileToGroup() {
    const auto paths = Choose(Dialog("addSliceFile"));
    if (!paths) return;
    {
        WaitCursor wait(ui_);
        for (const std::string& path : *paths) {
            const auto handler = CDocFile::Create(path);
            // Files that cannot be opened are skipped without a message.
            if (!handler || !handler->OpenIntoDocument(*this)) continue;
            handler->AfterOpen(*this);
            ++loadCount;
        }
    }
    ui_.SetObjectRange(1, contours.ObjectCount() + 1);
}

void CTessalyDoc::OnClose() {
    // A refusal to save or discard keeps everything as it is.
    if (!SaveModified()) return;
    EmptyContent();
    ui_.Repaint(RepaintTarget::kMainWindow);
    title = kDefaultTitle;
    ui_.SetTitle(title);
    sliceImageLoaded = false;
    activeSet = ActiveSet::kNone;
    ui_.ShowEmptyState();
}

}  // namespace tessaly
