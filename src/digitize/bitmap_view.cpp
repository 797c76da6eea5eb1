/*
 * Implements CTessalyBitmapView, the digitizing view: it adds points and markers to the document's
 * current object, slice and section, selects tools from commands, starts the 3D preview, applies
 * text patches, calibrates from a measured line and runs the automatic contour. The constructor
 * registers LoadCalibrationPicture as a document hook and the destructor clears it. Every added
 * point, including markers and wand output, goes through AddPoint, which creates the current
 * object when it is missing. Measure mode starts only after a calibration picture loads, and ends
 * when the measurement finishes or the picture fails.
 */
#include "digitize/bitmap_view.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "base/file_io.h"
#include "contour/contour_file.h"
#include "digitize/auto_contour.h"
#include "digitize/contour_patch.h"
#include "digitize/view_command_ids.h"
#include "document/command_ids.h"
#include "document/tessaly_doc.h"

namespace tessaly {

namespace {

constexpr const char* kObjectIndexTooLarge = "Something wrong, m_iObject has become too large";
constexpr const char* kLineWithoutLength =
    "The line has no length. Click and drag to mark desired length.";

}  // namespace

CTessalyBitmapView::CTessalyBitmapView(CTessalyDoc& doc) : CTessalyScrollView(doc) {
    RecomputeScrollSizes();
    // The hook captures this, so the destructor resets it before the view is gone.
    doc.hooks.loadCalibrationPicture = [this](const std::string& path) {
        return LoadCalibrationPicture(path);
    };
}

CTessalyBitmapView::~CTessalyBitmapView() {
    Doc().hooks.loadCalibrationPicture = nullptr;
}

// --- editing

int CTessalyBitmapView::SeriesSliceCount() const {
    // At least the current slice plus one: with current slice 4 and objects of 3 and 9 slices, the
    // count is 9.
    int count = Doc().CurrentSliceNumber() + 1;
    for (const CContourObject& object : Doc().contours.objects) {
        count = std::max(count, object.SliceCount());
    }
    return count;
}

void CTessalyBitmapView::CreateCurrentObject() {
    CTessalyDoc& doc = Doc();
    const int index = doc.objectIndex;
    // Called by AddPoint only when objectIndex equals the object count, so this appends a new
    // object.
    doc.EnsureObject(index);
    if (index > 0) {
        // Series settings are shared by the whole set; what is the object's own follows the
        // object before it.
        doc.contours.objects[index].surfacingMode = doc.contours.objects[index - 1].surfacingMode;
    }
    if (objectBarName) {
        const std::string name = objectBarName();
        if (!name.empty()) doc.SetObjectName(index, name);
    }
    // The upper end, count + 1, leaves room to choose the next new object.
    doc.Ui().SetObjectRange(1, doc.contours.ObjectCount() + 1);
    doc.Ui().RefillObjectBar();
}

void CTessalyBitmapView::AddPoint(int x, int y) {
    CTessalyDoc& doc = Doc();
    const int objects = doc.contours.ObjectCount();
    // objectIndex equal to the count means "a new object"; beyond it there is none to create.
    if (doc.objectIndex > objects) {
        // There is no object to add to; adding nothing keeps the set sound.
        doc.Ui().Tell(kObjectIndexTooLarge);
        return;
    }
    if (doc.objectIndex < 0 || doc.CurrentSliceNumber() < 0 ||
        doc.CurrentSliceNumber() > kMaxSliceIndex || doc.sectionIndex < 0 ||
        doc.sectionIndex >= kSectionSlots) {
        return;
    }
    if (doc.objectIndex == objects) CreateCurrentObject();
    CContourObject& object = doc.contours.objects[doc.objectIndex];
    // SeriesSliceCount is at least the current slice number plus one, so the argument never falls
    // below the current slice indexed next.
    object.SliceAt(SeriesSliceCount() - 1);

    // The type byte holds the marker size, so the radius is clamped to 0..255 and stored with
    // every point, outline or marker.
    const auto radius = static_cast<uint8_t>(std::clamp(doc.contours.markerRadius, 0, 255));
    const ContourPoint point{RoundToImage(x, Zoom()), RoundToImage(y, Zoom()), radius};
    std::vector<ContourPoint>& points =
        object.slices[doc.CurrentSliceNumber()].sections[doc.sectionIndex].points;
    // Only consecutive repeats are dropped: two clicks on the same picture pixel add one point.
    if (points.empty() || points.back().x != point.x || points.back().y != point.y) {
        points.push_back(point);
    }
    MarkObjectChanged();
}

void CTessalyBitmapView::ClearSection() {
    if (CContourSection* section = CurrentSection()) section->points.clear();
}

void CTessalyBitmapView::AddMarker(int x, int y) {
    CTessalyDoc& doc = Doc();
    const int section = doc.sectionIndex;
    // Switching to slot 19 for one call lets markers use AddPoint's checks and object creation;
    // the section is restored afterwards.
    doc.sectionIndex = kMarkerSlot;
    AddPoint(x, y);
    doc.sectionIndex = section;
}

void CTessalyBitmapView::SetCurrent(int object, int slice, int section, int point) {
    CTessalyDoc& doc = Doc();
    doc.objectIndex = object;
    doc.sliceIndex = slice;
    doc.sectionIndex = section;
    doc.sectionPointCount = point;
    RecomputeScrollSizes();
}

// --- commands

bool CTessalyBitmapView::SelectTool(int commandId) {
    std::unique_ptr<CDigitizeTool> tool;
    switch (commandId) {
        case command::kAutoContour:
            tool = std::make_unique<CAutoContourTool>(*this);
            break;
        case command::kStraightLines:
            tool = std::make_unique<CStraightLineTool>(*this);
            // Only the straight-line tool sets lineMode.
            lineMode = 2;
            break;
        case command::kSmoothLines:
            tool = std::make_unique<CSmoothLineTool>(*this);
            break;
        case command::kZoomIn:
            tool = std::make_unique<CZoomInTool>(*this, bitmap_tool::kZoomIn);
            break;
        case command::kZoomOut:
            tool = std::make_unique<CZoomOutTool>(*this, bitmap_tool::kZoomOut);
            break;
        case command::kDragPoint:
            tool = std::make_unique<CDragPointTool>(*this);
            break;
        case command::kInsertPoint:
            tool = std::make_unique<CInsertPointTool>(*this);
            break;
        case command::kErasePoint:
            tool = std::make_unique<CErasePointTool>(*this);
            break;
        case command::kPlaceMarkers:
            tool = std::make_unique<CPlaceMarkerTool>(*this);
            break;
        default:
            return false;
    }
    SwitchTool(std::move(tool));
    return true;
}

namespace {

// The tool kind a tool command selects, or 0.
int ToolKindOf(int commandId) {
    // Mirrors SelectTool's cases; a tool command added to one needs adding to the other.
    switch (commandId) {
        case command::kAutoContour:
            return bitmap_tool::kAutoContour;
        case command::kStraightLines:
            return bitmap_tool::kStraightLines;
        case command::kSmoothLines:
            return bitmap_tool::kSmoothLines;
        case command::kZoomIn:
            return bitmap_tool::kZoomIn;
        case command::kZoomOut:
            return bitmap_tool::kZoomOut;
        case command::kDragPoint:
            return bitmap_tool::kDragPoint;
        case command::kInsertPoint:
            return bitmap_tool::kInsertPoint;
        case command::kErasePoint:
            return bitmap_tool::kErasePoint;
        case command::kPlaceMarkers:
            return bitmap_tool::kPlaceMarkers;
        default:
            return 0;
    }
}

}  // namespace

bool CTessalyBitmapView::OnCommand(int id) {
    // Tool commands first, then the view's own, then the document's.
    if (SelectTool(id)) return true;
    switch (id) {
        case command::kPreview3D:
            Preview3D(true);
            return true;
        case command::kPreviewDigitized:
            Preview3D(false);
            return true;
        case command::kMakeAdjustments:
            Doc().Ui().SwitchView(ViewKind::kAlignment);
            Doc().Ui().SetObjectBarLayout(5);
            return true;
        case command::kDeleteObject:
            // Without an object bar the command is still consumed.
            if (objectBar != nullptr) objectBar->OnDeleteObject();
            return true;
        case command::kApplyTextPatch:
            ApplyTextPatch();
            return true;
        case command::kReopenSliceCharacteristics:
            ReopenSliceCharacteristics();
            return true;
        default:
            return Doc().OnCommand(id);
    }
}

CommandState CTessalyBitmapView::QueryCommand(int id) const {
    // Tool commands are always enabled and show as checked while the active tool is of that kind.
    if (const int kind = ToolKindOf(id)) return {true, ActiveTool().IsKind(kind)};
    switch (id) {
        case command::kNew:
        case command::kOpen:
        case command::kPreview3D:
        case command::kPreviewDigitized:
        case command::kMakeAdjustments:
        case command::kDeleteObject:
        case command::kApplyTextPatch:
        case command::kReopenSliceCharacteristics:
            return {true, false};
        default:
            return {Doc().IsCommandEnabled(id), false};
    }
}

void CTessalyBitmapView::Preview3D(bool clearMeasurements) {
    CTessalyDoc& doc = Doc();
    if (doc.contours.objects.empty() && doc.model.Empty()) {
        // Nothing to preview: the digitizing view stays as it is, still offering Save.
        doc.Ui().Tell("Nothing available to view");
        return;
    }
    {
        // The wait cursor ends with this block, before the 3D view is shown.
        WaitCursor wait(doc.Ui());
        if (clearMeasurements) doc.model.ClearMeasurements();
        doc.previewMode = true;
        doc.model.ComputeModelBounds();
        doc.sceneStale = true;
        doc.model.perTriangleNaming = 0;
    }
    doc.Show3DView();
}

void CTessalyBitmapView::ReopenSliceCharacteristics() {
    CTessalyDoc& doc = Doc();
    // Length and pixels are both 1, the same pair of arguments FinishMeasurement passes; every
    // contour object and model object is then marked for a rebuild.
    doc.SeriesCharacteristics(1.0, 1.0);
    for (int i = 0; i < doc.contours.ObjectCount(); ++i) doc.SetObjectModified(i, true);
    doc.model.SetModifiedAll(1);
    doc.model.SetNeedsRebuildAll(1);
}

void CTessalyBitmapView::AppendModelPlaceholders() {
    CTessalyDoc& doc = Doc();
    // Model objects are built from the contour object at the model's own count, keeping the lists
    // aligned by index: 3 contours and 1 model object add objects for indices 1 and 2.
    while (doc.model.ObjectCount() < doc.contours.ObjectCount()) {
        auto object = SurfaceObject::CreateFromContour(
            doc.contours.objects[doc.model.ObjectCount()], doc.Ui());
        object->modelLoaded = 0;
        object->needsRebuild = 1;
        doc.model.AppendObject(std::move(object));
    }
}

void CTessalyBitmapView::ApplyTextPatch() {
    CTessalyDoc& doc = Doc();
    UserInterface& ui = doc.Ui();
    const auto dialog = QMFileDialog::Create("applyTextPatch", "", ui);
    if (!dialog) return;
    const auto chosen = ui.ChooseFiles(*dialog);
    // A cancelled dialog or an empty choice changes nothing.
    if (!chosen || chosen->empty()) return;

    PatchOptions options;
    options.sliceCount = SeriesSliceCount();
    const auto result = RunContourPatch(
        doc.contours, NativePath(chosen->front()), options, ui, [&ui](std::string_view question) {
            return ui.Ask(question, Buttons::kYesNo) == Answer::kYes;
        });
    // With no result the set is left as the patch runner left it and nothing is refreshed.
    if (!result) return;

    // Placeholders come first, so every changed index has a model object when it is marked.
    AppendModelPlaceholders();
    for (int index : result->changedObjects) MarkObjectChanged(index);
    UpdateSectionPointCount();
    ui.SetObjectRange(1, doc.contours.ObjectCount() + 1);
    RefreshPosition();
}

// --- mouse and keys

void CTessalyBitmapView::OnMouseMove(ScreenPoint client) {
    if (!ButtonDown()) return;
    if (InMeasureMode()) {
        // Measuring works in view coordinates like everything else, so that the measured length
        // can be taken back to picture pixels whatever the zoom and scroll position.
        CTessalyScrollView::OnMouseMove(client);
        return;
    }
    // Wraps to 0 instead of overflowing int.
    moveCounter_ = moveCounter_ == std::numeric_limits<int>::max() ? 0 : moveCounter_ + 1;
    const ScreenPoint view = ClientToView(client);
    // With no point in the current section there is no segment to stretch to the cursor.
    if (CurrentSectionPointCount() < 1) return;
    CTessalyScrollView::OnMouseMove(client);
    SetLastPoint(view);
}

void CTessalyBitmapView::OnRButtonDown(ScreenPoint) {
    EditParameters();
}

void CTessalyBitmapView::OnKeyDown(ViewKey key) {
    if (key == ViewKey::kControl) {
        SelectTool(command::kDragPoint);
        return;
    }
    CTessalyScrollView::OnKeyDown(key);
}

void CTessalyBitmapView::EditParameters() {
    BitmapViewParameters values;
    values.sensitivity = wandSensitivity;
    values.sensitivityMaximum = sensitivityMaximum;
    values.density = pointDensity;
    values.densityMaximum = densityMaximum;
    values.markerRadius = Doc().contours.markerRadius;
    if (!Doc().Ui().EditBitmapViewParameters(values)) return;
    // The sliders cannot leave their ranges; a port that could is held to them all the same.
    wandSensitivity = std::clamp(values.sensitivity, 1, sensitivityMaximum);
    pointDensity = std::clamp(values.density, 1, densityMaximum);
    Doc().contours.markerRadius = std::clamp(values.markerRadius, 2, 20);
}

// --- calibration

void CTessalyBitmapView::EnterMeasureMode() {
    measureFlag = true;
    SwitchTool(std::make_unique<CMeasureTool>(*this));
    RequestRepaint();
}

void CTessalyBitmapView::LeaveMeasureMode() {
    if (!InMeasureMode()) return;
    ReplaceActiveTool(std::make_unique<CNoTool>(*this));
    measureFlag = false;
    RequestRepaint();
}

bool CTessalyBitmapView::LoadCalibrationPicture(const std::string& path) {
    const std::filesystem::path file = NativePath(path);
    // A file that cannot be opened leaves measure mode without touching the calibration picture.
    if (!std::ifstream(file, std::ios::binary).is_open()) {
        LeaveMeasureMode();
        return false;
    }
    CSliceImage& picture = CalibrationPicture();
    // LoadPicture goes by the extension: "bmp" and "jpg" only.
    if (!picture.LoadPicture(file) || picture.IsEmpty()) {
        Doc().Ui().Tell("Measure Mode is false");
        if (!picture.LastError().empty()) Doc().Ui().Diagnostic(picture.LastError());
        picture.Reset();
        measureFlag = false;
        LeaveMeasureMode();
        return false;
    }
    EnterMeasureMode();
    return true;
}

bool CTessalyBitmapView::FinishMeasurement(ScreenPoint start, ScreenPoint end) {
    // Differences are taken in 64 bits, so coordinates far apart do not overflow int.
    const auto dx = static_cast<double>(int64_t{end.x} - start.x);
    const auto dy = static_cast<double>(int64_t{end.y} - start.y);
    CTessalyDoc& doc = Doc();
    if (dx == 0 && dy == 0) {
        // A click without a drag measures nothing; the width would be divided by zero.
        ReleaseCapture();
        doc.Ui().Tell(kLineWithoutLength);
        return false;
    }
    // Cancelling the length prompt measures as if 1 had been entered.
    const double length = doc.Ui().EnterLineLength(1.0).value_or(1.0);
    ReleaseCapture();
    // In calibration-picture pixels, whatever the zoom the line was drawn at.
    const double pixels = std::sqrt(dx * dx + dy * dy) / Zoom();
    LeaveMeasureMode();
    doc.SeriesCharacteristics(length, pixels);
    RequestRepaint();
    return true;
}

// --- the automatic contour

void CTessalyBitmapView::RunAutoContour(ScreenPoint view, DrawList& dc) {
    CTessalyDoc& doc = Doc();
    // A picture that failed to load may still hold the previous slice's pixels.
    if (!doc.sliceImageLoaded) return;
    const float zoom = Zoom();
    const RgbPixel colour = WandPaintColour(doc.sectionIndex);
    const int side = WandPaintBlockSide(zoom);
    // Each accepted run becomes one rectangle: from the view position of its first pixel to that
    // of its last pixel plus one block side, one block high.
    const RegionPainter paint = [&](const PixelRun& run) {
        const int left = ImageToView(run.begin, zoom);
        const int right = ImageToView(run.end - 1, zoom) + side;
        dc.Add(DrawPixels{{left, ImageToView(run.y, zoom), right - left, side}, colour});
        if (regionProgress) regionProgress();
    };
    WandOptions options;
    options.sensitivity = wandSensitivity;
    options.sensitivityMaximum = sensitivityMaximum;
    options.density = pointDensity;
    const AutoContour contour =
        FindAutoContour(doc.sliceImage, WandSeedFromView(view.x, view.y, zoom), options, paint);
    // Either the seed lay outside the picture or the walk was cut off; the section keeps its
    // points.
    if (!contour.ReplacesSection()) {
        if (contour.border == BorderWalk::Outcome::kUnclosed) {
            doc.Ui().Diagnostic(
                "automatic contour: the border walk did not come back to its start");
        }
        RequestRepaint();  // takes the painted region away again
        return;
    }
    // This point only makes sure the object and slice exist; ClearSection removes it with the old
    // points.
    AddPoint(-999, -999);  // creates the object and slice when they are missing
    ClearSection();
    for (const PixelPoint& p : contour.points) {
        // AddPoint expects view coordinates and rounds them back to picture pixels, so wand points
        // go through the zoom twice.
        const PixelPoint v = WandPointToView(p, zoom);
        AddPoint(v.x, v.y);
    }
    UpdateSectionPointCount();
    RequestRepaint();
}

}  // namespace tessaly
