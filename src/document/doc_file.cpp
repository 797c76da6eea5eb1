/*
 * Turns a chosen file into a CDocFile handler by its extension, then routes each operation to the
 * part of CTessalyDoc that fits the type. Pictures go to the document's slice image, contour files
 * (.qmv, .xdv) to doc.contours, and model files (.qmf, .xdf, .fct) to doc.model. Model parts
 * stored in a file are first read into a separate SurfaceModel and then appended, so a read that
 * fails partway never touches doc.model. AddToScene finishes by loading textures from the first
 * new object on and recomputing the model bounds, except for .qmv files, which build their own
 * object and its bounds.
 */
#include "document/doc_file.h"

#include "base/errors.h"
#include "base/file_io.h"
#include "contour/adjustment_file.h"
#include "contour/contour_file.h"
#include "contour/series_loader.h"
#include "document/tessaly_doc.h"
#include "model/model_file.h"
#include "surface/surface_builder.h"

namespace tessaly {
namespace {

// Reads a model file's objects (or the model part of an older contour file, from offset on) into
// a model of their own. A bad file is reported and gives false.
bool ReadModelInto(SurfaceModel& target, const std::string& path, size_t offset,
                   MessageSink& messages) {
    // A missing file or a file that is too short raises inside the try and becomes a false result
    // rather than an escaping exception.
    try {
        const FileContents data = MapFile(NativePath(path));
        BinaryReader in(data, path);
        // Model files pass offset 0; contour files pass the position where their contour part
        // ends.
        in.Skip(offset);
        target.Load(in, messages);
        return true;
    } catch (const QMBadFileType&) {
        // QMBadFileType is caught before FileError and shows no further message.
        return false;  // the reader has told the user
    } catch (const FileError& error) {
        messages.Tell(error.what());
        return false;
    }
}

}  // namespace

std::unique_ptr<CDocFile> CDocFile::Create(const std::string& path) {
    // FileTypeOf's result must equal one of these extensions exactly; any other yields nullptr.
    static const std::pair<const char*, Type> kTypes[] = {
        {"jpg", Type::kJpg}, {"bmp", Type::kBmp}, {"qmv", Type::kQmv}, {"xdv", Type::kXdv},
        {"qmf", Type::kQmf}, {"xdf", Type::kXdf}, {"fct", Type::kFct}, {"adj", Type::kAdj}};
    const std::string type = FileTypeOf(path);
    for (const auto& [extension, kind] : kTypes) {
        // A plain new is used because the constructor is private, which std::make_unique cannot
        // reach.
        if (type == extension) return std::unique_ptr<CDocFile>(new CDocFile(kind, path));
    }
    return nullptr;
}

std::string CDocFile::Folder() const {
    return FolderOf(path_);
}

std::string CDocFile::Title() const {
    return FileTitleOf(path_);
}

bool CDocFile::OpenIntoDocument(CTessalyDoc& doc) const {
    switch (type_) {
        case Type::kJpg:
        case Type::kBmp:
            // Pictures still load after this message; only the message marks the route as
            // outdated.
            doc.Ui().Tell("Should not see this: obsolete code... Enter LoadFile<T>!");
            return LoadSliceImage(doc);
        case Type::kQmv:
        case Type::kXdv:
            return OpenContourFile(doc);
        case Type::kQmf:
        case Type::kXdf:
        case Type::kFct:
            return AddToScene(doc);
        case Type::kAdj:
            try {
                // An adjustment file loads straight into doc.contours.adjustments and adds no
                // objects.
                LoadAdjustmentsFile(NativePath(path_), doc.contours.adjustments);
                return true;
            } catch (const FileError& error) {
                doc.Ui().Tell(error.what());
                return false;
            }
    }
    // Reached only if type_ holds a value outside the listed enumerators.
    return false;
}

bool CDocFile::LoadSliceImage(CTessalyDoc& doc) const {
    // A non-picture handler returns false without touching the document.
    return IsPicture() && doc.LoadSliceImage(path_);
}

// Loads into the caller's image, not the document's slice image; other types give false.
bool CDocFile::LoadMeasuringImage(CSliceImage& image) const {
    if (type_ == Type::kJpg) return image.LoadJpeg(NativePath(path_));
    if (type_ == Type::kBmp) return image.LoadBmp(NativePath(path_));
    return false;
}

bool CDocFile::AddToScene(CTessalyDoc& doc) const {
    // The object count before loading marks where this call's new objects begin for LoadTextures.
    const int before = doc.model.ObjectCount();
    switch (type_) {
        case Type::kXdf:
            if (!ReadModelFile(doc)) return false;
            break;
        case Type::kQmf:
            try {
                if (!doc.model.LoadFast(NativePath(path_), doc.Ui())) return false;
            } catch (const FileError& error) {
                doc.Ui().Tell(error.what());
                return false;
            }
            break;
        case Type::kFct:
            try {
                if (!doc.model.LoadFacets(NativePath(path_), doc.Ui())) return false;
            } catch (const FileError& error) {
                doc.Ui().Tell(error.what());
                return false;
            }
            break;
        case Type::kXdv:
            if (!AddContourFileModels(doc)) return false;
            break;
        case Type::kQmv:
            // Returns directly, so LoadTextures and ComputeModelBounds are skipped for this type.
            return AddLegacyContourFile(doc);
        // Pictures and adjustment files cannot be added to the scene.
        default:
            return false;
    }
    doc.LoadTextures(before);
    doc.model.ComputeModelBounds();
    return true;
}

bool CDocFile::ReadModelFile(CTessalyDoc& doc) const {
    SurfaceModel read;
    // A failure leaves doc.model as it was, because the objects are read into a separate model
    // first.
    if (!ReadModelInto(read, path_, 0, doc.Ui())) return false;
    doc.model.AppendObjectsFrom(read);
    return true;
}

bool CDocFile::AddContourFileModels(CTessalyDoc& doc) const {
    // Only the surface objects stored after the contour part are added; the contours are not.
    doc.contours.Clear();
    size_t modelPart = 0;
    bool hasModelPart = false;
    try {
        const FileContents data = MapFile(NativePath(path_));
        BinaryReader in(data, path_);
        QmvVector read;
        // The contours go into a local vector only so the reader's position ends up after them;
        // AtEnd means the file holds no model part.
        ReadXdv(in, read);
        hasModelPart = !in.AtEnd();
        modelPart = in.Position();
    } catch (const FileError& error) {
        doc.Ui().Tell("Could not load file!");
        doc.Ui().Diagnostic(error.what());
        return false;
    }
    if (hasModelPart) {
        SurfaceModel read;
        if (!ReadModelInto(read, path_, modelPart, doc.Ui())) return false;
        doc.model.AppendObjectsFrom(read);
    }
    // doc.contours is empty both before and after, so adding an .xdv to the scene leaves no
    // contour objects behind.
    doc.contours.Clear();
    return true;
}

bool CDocFile::AddLegacyContourFile(CTessalyDoc& doc) const {
    QmvVector& set = doc.contours;
    // Cleared before loading, so a failed load leaves an empty set rather than the earlier series.
    set.Clear();
    try {
        set = LoadQmvFile(NativePath(path_));
    } catch (const FileError& error) {
        doc.Ui().Diagnostic(error.what());
        return false;
    }
    set.seriesFolder = Folder();
    set.objects.front().name = Title();
    // If the first slice picture loads, AfterOpen converts the stored points using that picture's
    // size.
    if (doc.LoadSliceImage(doc.FindSliceImage(set.firstImageNumber))) {
        AfterOpen(doc);
    } else {
        // Without its picture the object keeps its stored units.
        set.firstImageNumber = 1;
        set.sliceNumberOffset = 1;
        set.noImage = true;
    }
    // The mesh is built from the contours, moved into a new model object, given its bounds, and
    // then the contour set is cleared again.
    SurfaceBuilder builder(doc.Ui());
    builder.Build(set.objects.front(), set);
    SurfaceObject& object = doc.model.AddFromContour(set.objects.front(), doc.Ui());
    object.TakeMesh(set.objects.front());
    object.ComputeBounds(0, -1);
    set.Clear();
    return true;
}

bool CDocFile::AfterOpen(CTessalyDoc& doc) const {
    // Only .qmv contours need converting; every other type succeeds at once.
    if (type_ != Type::kQmv) return true;
    QmvVector& set = doc.contours;
    if (set.objects.empty()) return false;
    // Without a picture size there is nothing to convert by, so the points stay as stored and the
    // result is false.
    if (set.imageWidth <= 0 || set.imageHeight <= 0) {
        doc.Ui().Diagnostic(path_ + ": no slice picture, the points keep their stored units");
        return false;
    }
    // back() is the object just appended by the load.
    set.objects.back().ConvertFromNormalised(set.imageWidth, set.imageHeight);
    set.UpdatePixelSize();
    return true;
}

bool CDocFile::OpenContourFile(CTessalyDoc& doc) const {
    // AppendContourFile adds to doc.contours and reports the first new index and the number of new
    // objects.
    const ContourFileLoad load = AppendContourFile(doc.contours, path_, doc.Ui());
    if (!load.Loaded()) return false;
    const int first = load.firstNewObject;
    const int count = load.newObjects;
    if (load.hasModelPart) {
        // An older file carries its surfaces after the contours: they take the place of
        // placeholders, marked for a rebuild, and lend the contour objects their colours.
        SurfaceModel read;
        if (ReadModelInto(read, path_, load.modelPartOffset, doc.Ui())) {
            // Pairing stops at the smaller count: with 3 new contours and 5 stored surfaces, only
            // 3 pair up and Resize drops the other 2.
            for (int k = 0; k < count && k < read.ObjectCount(); ++k) {
                SurfaceObject& object = read.ObjectAt(k);
                CContourObject& contour = doc.contours.objects[first + k];
                contour.colour = object.colour;
                object.modelLoaded = 1;
                object.needsRebuild = 1;
                object.SetName(contour.name);
            }
            read.Resize(std::min(read.ObjectCount(), count));
            doc.model.AppendObjectsFrom(read);
        }
    }
    // Placeholders keep model index i matched to contour index i: if the model held 2 objects,
    // first is 2, count is 3 and 1 surface was read, contours 3 and 4 get placeholders.
    while (doc.model.ObjectCount() < first + count) {
        doc.AppendPlaceholder(doc.contours.objects[doc.model.ObjectCount()]);
    }
    // Names that the load changed are pushed to the matching document objects.
    for (int i : load.renamed) doc.SetObjectName(i, doc.contours.objects[i].name);
    return true;
}

}  // namespace tessaly
