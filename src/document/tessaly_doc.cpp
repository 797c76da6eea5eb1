/*
 * Handles the document's object bookkeeping, picture loading, the save question and keeping
 * surface objects in step with contour objects. Contour objects in `contours` and surface objects
 * in `model` are paired by index, so EnsureObject, DeleteObject and SyncObject add, remove or fill
 * both sides together. PaintStep drives rebuilding: when `sceneStale` is set, it syncs every
 * object and then rebuilds each one marked needsRebuild through SurfaceBuilder and
 * CopySurfaceToModel. Commands arrive by id through OnCommand, and every prompt goes through the
 * UserInterface port.
 */
#include "document/tessaly_doc.h"

#include <filesystem>

#include "base/binary_reader.h"
#include "base/file_io.h"
#include "document/command_ids.h"
#include "document/doc_file.h"
#include "model/model_file.h"
#include "surface/surface_builder.h"

namespace tessaly {

CTessalyDoc::CTessalyDoc(UserInterface& ui) : sliceImage(&ui), ui_(ui) {}

CTessalyDoc::~CTessalyDoc() = default;

void CTessalyDoc::OnNewDocument() {
    // Resets the editing position to index 0 for object, slice and section. A point count of -1
    // means the current section has no points.
    frameworkModified = false;
    objectIndex = 0;
    sliceIndex = 0;
    sectionIndex = 0;
    sectionPointCount = -1;
}

// --- objects and names

bool CTessalyDoc::IsUnnamed(std::string_view name) {
    // A name counts as unnamed when it is empty or starts with "(unname", "( unname" or "unname".
    // rfind(prefix, 0) matches only at position 0, so the object bar's "(unnamed)" qualifies.
    return name.empty() || name.rfind("(unname", 0) == 0 || name.rfind("( unname", 0) == 0 ||
           name.rfind("unname", 0) == 0;
}

void CTessalyDoc::SetObjectName(int index, const std::string& name) {
    // Each side is set only when the index is within its own count, so naming still works when the
    // two counts differ.
    if (index >= 0 && index < contours.ObjectCount()) contours.objects[index].name = name;
    if (index >= 0 && index < model.ObjectCount()) model.ObjectAt(index).SetName(name);
}

void CTessalyDoc::SetObjectModified(int index, bool flag) {
    if (index >= 0 && index < contours.ObjectCount()) contours.objects[index].modified = flag;
    model.SetModified(index, flag ? 1 : 0);
}

bool CTessalyDoc::IsModified() const {
    for (const CContourObject& object : contours.objects) {
        if (object.modified) return true;
    }
    for (int i = 0; i < model.ObjectCount(); ++i) {
        if (model.ObjectAt(i).modified != 0) return true;
    }
    return false;
}

void CTessalyDoc::AppendPlaceholder(const CContourObject& contourObject) {
    auto object = SurfaceObject::CreateFromContour(contourObject, ui_);
    // The placeholder has no model loaded and is marked for rebuild. SyncObject will later try its
    // .xdf file and otherwise build it from the contours.
    object->modelLoaded = 0;
    object->needsRebuild = 1;
    model.AppendObject(std::move(object));
}

CContourObject& CTessalyDoc::EnsureObject(int index) {
    // Appends empty contour objects, each with its placeholder, up to and including index. With 2
    // objects, EnsureObject(4) adds objects 2, 3 and 4; an index that already exists adds nothing.
    while (contours.ObjectCount() <= index) {
        contours.objects.emplace_back();
        AppendPlaceholder(contours.objects.back());
    }
    return contours.objects[index];
}

bool CTessalyDoc::DeleteObject(int index) {
    if (index < 0 || index >= contours.ObjectCount()) return false;
    contours.objects.erase(contours.objects.begin() + index);
    // The surface side can be shorter than the contour side, so its deletion is checked
    // separately.
    if (index < model.ObjectCount()) {
        model.DeleteObject(index);
        model.ComputeModelBounds();
    }
    // The object spinner's range goes one past the count so that a new object can be started.
    ui_.SetObjectRange(1, contours.ObjectCount() + 1);
    return true;
}

void CTessalyDoc::LoadTextures(int firstObject) {
    for (int i = firstObject; i < model.ObjectCount(); ++i) {
        SurfaceObject& object = model.ObjectAt(i);
        // Only objects with a texture path are passed on, and only when a hook is set.
        if (!object.TexturePath().empty() && hooks.loadTexture) hooks.loadTexture(object);
    }
}

// --- pictures

bool CTessalyDoc::LoadSliceImage(const std::string& path) {
    if (!sliceImage.LoadPicture(NativePath(path))) return false;
    // The series takes the picture's size, but a fixed size given from outside replaces it right
    // after.
    contours.imageWidth = sliceImage.Width();
    contours.imageHeight = sliceImage.Height();
    ApplyFixedImageSize();
    return true;
}

void CTessalyDoc::ApplyFixedImageSize() {
    if (!fixedImageSize) return;
    contours.imageWidth = fixedImageSize->first;
    contours.imageHeight = fixedImageSize->second;
}

std::string CTessalyDoc::FindSliceImage(int sliceNumber) const {
    const std::string stored = contours.SliceImagePath(sliceNumber);
    // The stored path is returned when it exists or when there is no series folder to look in.
    // Otherwise the stored file name is tried inside the series folder, and the stored path is
    // returned if that also fails.
    if (std::filesystem::exists(NativePath(stored)) || contours.seriesFolder.empty()) return stored;
    const std::filesystem::path beside =
        NativePath(contours.seriesFolder) / NativePath(stored).filename();
    return std::filesystem::exists(beside) ? beside.string() : stored;
}

// --- the save question and rebuild marks

bool CTessalyDoc::SaveModified() {
    // When nothing is loaded or nothing is modified, the caller goes on without a question.
    if (activeSet == ActiveSet::kNone || !IsModified()) return true;
    switch (ui_.Ask("Do you want to save changes to files? (All files will be written!)",
                    Buttons::kYesNoCancel)) {
        // Yes saves but still returns false, so the asking command does not go on. No clears the
        // framework's flag and lets it go on. Cancel stops it.
        case Answer::kYes:
            OnSave();
            return false;
        case Answer::kNo:
            frameworkModified = false;
            return true;
        default:
            return false;
    }
}

void CTessalyDoc::MarkAllForRebuild(bool flag) {
    adjustmentsActive = flag;
    // Marks every surface object and sets sceneStale, so the next PaintStep rebuilds them all.
    model.SetNeedsRebuildAll(1);
    sceneStale = true;
}

// --- synchronising surfaces with contours

void CTessalyDoc::SyncObject(int index) {
    // A count mismatch is only reported. The line below still fills missing surface objects with
    // placeholders up to index.
    if (contours.ObjectCount() != model.ObjectCount()) {
        ui_.Tell("Contour objects and models are not synchronized");
    }
    if (index < 0 || index >= contours.ObjectCount()) return;
    while (model.ObjectCount() <= index) AppendPlaceholder(contours.objects[model.ObjectCount()]);
    const CContourObject& contour = contours.objects[index];
    // Kept because replacing the object with one read from a file would lose a rebuild mark set
    // earlier.
    const uint8_t rememberedRebuild = model.ObjectAt(index).needsRebuild;

    if (model.ObjectAt(index).modelLoaded == 0) {
        // The surface file is the contour object's name plus .xdf, inside the series folder.
        const std::string path = JoinStoredPath(contours.seriesFolder, contour.name + ".xdf");
        std::unique_ptr<SurfaceObject> stored;
        try {
            const FileContents data = MapFile(NativePath(path));
            BinaryReader in(data, path);
            SurfaceModel read;
            read.LoadHeader(in);
            SurfaceObject& object = read.ObjectAt(0);
            object.ReadRecord(in);
            // Geometry is read only for a stored object that needs no rebuild. The read object is
            // then swapped out of the temporary model for an empty one, so it can be moved into
            // this model.
            if (object.needsRebuild == 0) object.ReadGeometry(in);
            stored = read.ReplaceObject(0, SurfaceObject::CreateEmpty(0, 0, 0));
        } catch (const FileError& error) {
            // No model file (or one that cannot be read): the surface is built from the contours.
            if (std::filesystem::exists(NativePath(path))) ui_.Diagnostic(error.what());
        }
        if (stored) {
            stored->SetName(contour.name);
            model.ReplaceObject(index, std::move(stored));
        } else {
            // Without a readable file, the placeholder stays and is marked for rebuild.
            model.ObjectAt(index).needsRebuild = 1;
            model.ObjectAt(index).SetName(contour.name);
        }
        // Set even when reading failed, so each object's file is tried only once.
        model.ObjectAt(index).modelLoaded = 1;
    }

    SurfaceObject& object = model.ObjectAt(index);
    // The rebuild mark is the OR of the remembered mark and the current one.
    object.needsRebuild = (rememberedRebuild != 0 || object.needsRebuild != 0) ? 1 : 0;
    if (object.needsRebuild != 0) {
        // The surface object takes the contour object's name and colour; its display settings
        // stay as the user left them. The mesh follows with the rebuild.
        contours.objects[index].BuildVertexList(contours);
        object.SetName(contour.name);
        object.colour = contour.colour;
        object.colourCode = contour.colourFlags;
    }
    // The object number follows the index, so numbers match positions after a deletion.
    object.objectNumber = static_cast<int16_t>(index);
    object.ComputeBounds(0, -1);
}

void CTessalyDoc::CopySurfaceToModel(int index) {
    if (index < 0 || index >= contours.ObjectCount() || index >= model.ObjectCount()) return;
    WaitCursor wait(ui_);
    SurfaceObject& object = model.ObjectAt(index);
    // The contour's mesh is moved into the surface object and the contour's slot is reset to an
    // empty mesh, so the built mesh lives only on the model side.
    object.TakeMesh(std::move(contours.objects[index].mesh));
    contours.objects[index].mesh = TriangleMesh{};
    object.ComputeBounds(0, -1);
    model.ComputeModelBounds();
}

void CTessalyDoc::RebuildObject(int index) {
    if (index < 0 || index >= contours.ObjectCount()) return;
    SurfaceBuilder builder(ui_);
    builder.Build(contours.objects[index], contours);
    CopySurfaceToModel(index);
}

void CTessalyDoc::PaintStep() {
    // Renumbering and bounds run on every paint, whether or not the scene is stale.
    model.RenumberObjects();
    model.ComputeModelBounds();
    if (sceneStale) {
        if (contours.ObjectCount() != model.ObjectCount()) ui_.Tell("objects are different sizes");
        for (int i = 0; i < contours.ObjectCount(); ++i) SyncObject(i);
        model.ComputeModelBounds();
        for (int i = 0; i < model.ObjectCount(); ++i) {
            // A frame is drawn before each object is checked, so the model is seen growing during
            // the rebuild.
            if (hooks.renderFrame) hooks.renderFrame();
            SurfaceObject& object = model.ObjectAt(i);
            if (object.needsRebuild != 0 && i < contours.ObjectCount()) {
                RebuildObject(i);
                // The mark is cleared only after a rebuild, so a surface object beyond the contour
                // count keeps its mark.
                model.ObjectAt(i).needsRebuild = 0;
            }
        }
    }
    if (hooks.renderFrame) hooks.renderFrame();
    // Cleared even when nothing was stale.
    sceneStale = false;
}

void CTessalyDoc::OnReconstructionMode(int mode) {
    // Only a loaded contour set can be resurfaced.
    if (activeSet != ActiveSet::kContours) {
        ui_.Tell("Tessaly cannot rebuild models unless contour (xdv) files are loaded.");
        return;
    }
    bool changed = false;
    for (int i = 0; i < contours.ObjectCount(); ++i) {
        CContourObject& object = contours.objects[i];
        // Objects already in this mode are left alone. The 3D view repaints only if at least one
        // object changed.
        if (object.surfacingMode == mode) continue;
        object.surfacingMode = mode;
        model.SetNeedsRebuild(i, 1);
        sceneStale = true;
        changed = true;
    }
    if (changed) ui_.Repaint(RepaintTarget::k3DView);
}

bool CTessalyDoc::Show3DView() {
    // Either contours or a model is enough to switch views.
    if (contours.objects.empty() && model.Empty()) {
        ui_.Tell("Nothing available to view");
        return false;
    }
    ui_.SwitchView(ViewKind::k3D);
    // Layout 0 hides the object bar while the 3D view is shown.
    ui_.SetObjectBarLayout(0);
    return true;
}

// --- dialogs

std::unique_ptr<QMFileDialog> CTessalyDoc::Dialog(std::string_view key,
                                                  std::string_view proposedName) {
    return QMFileDialog::Create(key, proposedName, ui_);
}

std::optional<std::vector<std::string>> CTessalyDoc::Choose(std::unique_ptr<QMFileDialog> dialog) {
    if (!dialog) return std::nullopt;
    auto chosen = ui_.ChooseFiles(*dialog);
    // An OK with no file chosen counts as Cancel, so ChooseOne can take front() without checking
    // for an empty list.
    if (chosen && chosen->empty()) return std::nullopt;
    return chosen;
}

std::optional<std::string> CTessalyDoc::ChooseOne(std::unique_ptr<QMFileDialog> dialog) {
    auto chosen = Choose(std::move(dialog));
    if (!chosen) return std::nullopt;
    return chosen->front();
}

// --- command routing

bool CTessalyDoc::OnCommand(int id) {
    using namespace command;
    switch (id) {
        case kNew:
            OnNew();
            return true;
        case kOpen:
            OnOpen();
            return true;
        case kClose:
            OnClose();
            return true;
        case kSave:
            OnSave();
            return true;
        case kSaveAs:
            OnSaveAs();
            return true;
        case kAddFileToView:
            OnAddFileToView();
            return true;
        case kResumeDigitizing:
            OnResumeDigitizing();
            return true;
        case kAddSliceFileToGroup:
            OnAddSliceFileToGroup();
            return true;
        case kExportDxf:
            OnExportDxf();
            return true;
        case kExportIges:
            OnExportIges();
            return true;
        case kSaveAscii:
            OnSaveAscii();
            return true;
        case kSaveVolumetrics:
            OnSaveVolumetrics(ReportLayout::kLabelled);
            return true;
        case kSaveVolumetricsTable:
            OnSaveVolumetrics(ReportLayout::kTable);
            return true;
        case kLoadAdjustments:
        // Both ids of each such pair run the same command.
        case kLoadAdjustmentsAlso:
            OnLoadAdjustments();
            return true;
        case kRemoveAdjustments:
        case kRemoveAdjustmentsAlso:
            OnRemoveAdjustments();
            return true;
        case kSaveAdjustments:
            OnSaveAdjustments();
            return true;
        case kReconstructionMode0:
            OnReconstructionMode(0);
            return true;
        case kReconstructionMode1:
            OnReconstructionMode(1);
            return true;
        case kReconstructionMode2:
            OnReconstructionMode(2);
            return true;
        default:
            return false;
    }
}

bool CTessalyDoc::IsCommandEnabled(int id) const {
    using namespace command;
    // New, Save and Save As are off in preview mode, and Add File to View also needs models
    // opened. Every other id is enabled here.
    switch (id) {
        case kNew:
        case kSave:
        case kSaveAs:
            return !previewMode;
        case kAddFileToView:
            return modelsOpened && !previewMode;
        default:
            return true;
    }
}

}  // namespace tessaly
