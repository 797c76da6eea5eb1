#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "contour/qmv_vector.h"
#include "digitize/slice_image.h"
#include "document/user_interface.h"
#include "model/surface_model.h"
#include "surface/metrics.h"

namespace tessaly {

class CDocFile;

// What Save writes: nothing yet, the traced contour set (digitizing), or the model.
enum class ActiveSet { kNone, kContours, kModel };

// The completion step after the Slice Characteristics step.
enum class SetupVariant { kNew, kResume };

// What the views lend the document: a GL context for textures, the measuring tool's picture, and
// a frame drawn while surfaces are rebuilt one by one. Each may be left empty.
struct DocumentHooks {
    std::function<void(SurfaceObject&)> loadTexture;
    std::function<bool(const std::string& path)> loadCalibrationPicture;
    std::function<void()> renderFrame;
};

// The one document: it owns the traced contour set, the 3D model and the editing position, and
// carries out the file, save, export and adjustment commands. It never talks to the user
// directly; everything goes through the user-interface port.
class CTessalyDoc {
  public:
    explicit CTessalyDoc(UserInterface& ui);
    ~CTessalyDoc();
    CTessalyDoc(const CTessalyDoc&) = delete;
    CTessalyDoc& operator=(const CTessalyDoc&) = delete;

    static constexpr const char* kDefaultTitle = "Tessaly";

    UserInterface& Ui() { return ui_; }

    // --- content
    QmvVector contours;
    SurfaceModel model;
    CSliceImage sliceImage;  // the current slice picture
    DocumentHooks hooks;

    // --- state
    ActiveSet activeSet = ActiveSet::kNone;
    int32_t objectIndex = 0;
    int32_t sliceIndex = 0;  // current slice number minus the first slice number
    int32_t sectionIndex = 0;
    int32_t sectionPointCount = -1;
    int32_t loadCount = 0;
    bool modelsOpened = false;
    bool previewMode = false;
    bool sliceImageLoaded = true;
    bool sceneStale = false;
    bool adjustmentsActive = false;
    bool frameworkModified = false;  // the window framework's own modified flag
    float zoomOffset = 0;            // eye z translation of the 3D view
    // A picture size given from outside (tessaly-cli's --image-size): it stands in for the size
    // of the slice pictures, found or not.
    std::optional<std::pair<int, int>> fixedImageSize;
    std::string title = kDefaultTitle;

    int CurrentSliceNumber() const { return contours.firstImageNumber + sliceIndex; }

    // --- commands of the document
    void OnNewDocument();  // the framework's new-document step
    void OnNew();
    void OnOpen();
    void OnAddFileToView();
    void OnResumeDigitizing();
    // Resume with files already chosen. Without asking, a slice picture that cannot be found is
    // noted and the series goes on without it (for work without a window).
    void ResumeFiles(const std::vector<std::string>& paths, bool askForMissingPicture = true);
    void OnAddSliceFileToGroup();
    void OnClose();
    void OnSave();
    void OnSaveAs();
    void OnExportDxf();
    void OnExportIges();
    void OnSaveAscii();
    void OnSaveVolumetrics(ReportLayout layout);
    void OnLoadAdjustments();
    void OnRemoveAdjustments();
    void OnSaveAdjustments() { SaveAdjustmentsWithDialog(); }
    // 230, 231, 232: surfacing mode 0, 1 or 2 for every contour object.
    void OnReconstructionMode(int mode);
    // Runs a command by its id; false for an id the document does not handle.
    bool OnCommand(int id);
    // Whether the document enables a command (the shown view may decide first).
    bool IsCommandEnabled(int id) const;

    // --- operations the views and bars call
    void SetObjectName(int index, const std::string& name);
    void SetObjectModified(int index, bool flag);
    bool IsModified() const;
    // The save question; whether the command that asked may go on.
    bool SaveModified();
    void MarkAllForRebuild(bool flag);
    void SyncObject(int index);
    void CopySurfaceToModel(int index);
    // Builds the surface of contour object index and moves it into surface object index.
    void RebuildObject(int index);
    void SeriesCharacteristics(double length, double pixels);
    // Removes contour object index and its surface object (the files on disk stay) and tells the
    // object bar the new range. False for an index that names no contour object.
    bool DeleteObject(int index);
    // The contour object of an index, created (with its surface placeholder) when it is new.
    CContourObject& EnsureObject(int index);
    // The 3D view's drawing step: brings stale surfaces in line with the contours, drawing a frame
    // before each rebuild so the model is seen growing, then the final frame.
    void PaintStep();
    // Shows the 3D view when there is anything to show.
    bool Show3DView();

    static bool IsUnnamed(std::string_view name);

    // --- saving surfaces (Save and Save As use them; so does tessaly-cli)
    void SaveSurfacesToFolder();
    void SaveSurfacesAsGroup();

    // --- adjustments (also run by Resume and Save)
    bool GetAdjustments();
    void SaveAdjustmentsWithDialog();
    void LoadSeriesAdjustments();
    void SaveAdjustmentsAtSave();

    // Reads a picture into the slice image and takes its size into the series.
    bool LoadSliceImage(const std::string& path);
    // The picture of slice number n: where the series names it or, when that folder does not
    // exist here (a series from another machine), the same file name in the series folder.
    std::string FindSliceImage(int sliceNumber) const;

  private:
    friend class CDocFile;

    int AddFiles(std::string_view dialogTitle);
    void ApplyFixedImageSize();
    bool LocateSliceImage(bool askForMissingPicture);
    void SeriesSetupDone();
    void EmptyContent();
    std::unique_ptr<QMFileDialog> Dialog(std::string_view key, std::string_view proposedName = {});
    std::optional<std::vector<std::string>> Choose(std::unique_ptr<QMFileDialog> dialog);
    std::optional<std::string> ChooseOne(std::unique_ptr<QMFileDialog> dialog);
    void AppendPlaceholder(const CContourObject& contourObject);
    void LoadTextures(int firstObject);

    // Saving (doc_save.cpp).
    void SaveContoursToFolder();
    void SaveContoursWithDialogs();
    void SaveSurfacesWithDialogs();
    bool WriteContourObject(int index, const std::string& path);
    bool WriteSurfaceObject(int index, const std::string& path);

    UserInterface& ui_;
    SetupVariant setupVariant_ = SetupVariant::kNew;
};

}  // namespace tessaly
