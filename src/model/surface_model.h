#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/mesh.h"
#include "model/surface_object.h"

namespace tessaly {

class BinaryReader;
class BinaryWriter;
class CContourObject;
class MessageSink;

inline constexpr int16_t kModelFileVersion = 78;
inline constexpr int16_t kModelFormatLevel = 2;

// Float bits of the model-file header values that models carry unchanged.
constexpr uint32_t FloatBits(float value) {
    return std::bit_cast<uint32_t>(value);
}
constexpr float BitsFloat(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// The model-wide display state and file header values, apart from the objects so that a model
// can be moved member by member.
struct SurfaceModelState {
    // Display state.
    BoundingBox bounds;    // computed by ComputeModelBounds
    int32_t pickName = 0;  // reset before every render
    uint8_t showMarkers = 1;
    uint8_t depthFitRequest = 0;
    uint8_t perTriangleNaming = 0;
    std::vector<Vec3f> measuredPoints;
    // Of the last normal render, for unprojection; OpenGL column order.
    std::array<double, 16> modelviewMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<double, 16> projectionMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // File header values.
    int16_t version = kModelFileVersion;
    int16_t keptValue = 0;
    int16_t formatLevel = kModelFormatLevel;
    int16_t legacyObjectCount = 0;
    int32_t legacyTriangleCount = 0;
    int32_t legacyVertexCount = 0;
    uint32_t legacyValue = FloatBits(0.4f);
    // -2 and 340 degrees in radians, 0 and 1/8, as float bits.
    std::array<uint32_t, 4> headerValues = {FloatBits(-0.0349066f), FloatBits(5.934118f),
                                            FloatBits(0.0f), FloatBits(0.125f)};
    int16_t markerObject = -1;  // index of the object named "marker", -1 when none
};

// The 3D side of a document: the surface objects in order (the index is the object number) and
// the model-wide display state and file header values.
//
// Objects point back to their model, so a model is never copied; moving one re-points its objects.
class SurfaceModel : public SurfaceModelState {
  public:
    SurfaceModel() = default;
    SurfaceModel(const SurfaceModel&) = delete;
    SurfaceModel& operator=(const SurfaceModel&) = delete;
    SurfaceModel(SurfaceModel&& other) noexcept;
    SurfaceModel& operator=(SurfaceModel&& other) noexcept;
    ~SurfaceModel() = default;

    // --- objects
    int ObjectCount() const { return static_cast<int>(objects_.size()); }
    bool Empty() const { return objects_.empty(); }
    // Throws std::out_of_range for an index outside the list.
    SurfaceObject& ObjectAt(int index);
    const SurfaceObject& ObjectAt(int index) const;

    // Grows (or shrinks) the list to count objects; new ones are empty objects numbered by their
    // index. Every object points back to this model afterwards.
    void Resize(int count);
    // Appends an object made from the traced object and returns it.
    SurfaceObject& AddFromContour(const CContourObject& contourObject, MessageSink& messages);
    // Takes an object in at the end and returns it.
    SurfaceObject& AppendObject(std::unique_ptr<SurfaceObject> object);
    // Moves every object of the other model to the end of this one and renumbers.
    void AppendObjectsFrom(SurfaceModel& other);
    // Puts the object in place of object index and returns the one it replaced.
    std::unique_ptr<SurfaceObject> ReplaceObject(int index, std::unique_ptr<SurfaceObject> object);
    // Destroys the object and renumbers the rest. Throws std::out_of_range.
    void DeleteObject(int index);
    // Object number = index for every object.
    void RenumberObjects();
    // Back to a new model: no objects, no measurements, default header values.
    void Clear() { *this = SurfaceModel{}; }

    // Per-object flags; an index outside the list does nothing.
    void SetModifiedAll(uint8_t flag);
    void SetModified(int index, uint8_t flag);
    void SetNeedsRebuildAll(uint8_t flag);
    void SetNeedsRebuild(int index, uint8_t flag);
    void SetLevelOfDetailAll(int32_t level);

    // Model bounds over every object's bounds, visible or not; starts from minima 10,000,000 and
    // maxima -1 like an object's bounds.
    void ComputeModelBounds();

    // --- measuring
    void AppendMeasuredPoint(const Vec3f& point) { measuredPoints.push_back(point); }
    // Empties the measured points and switches per-triangle naming off.
    void ClearMeasurements();

    // --- file names
    const std::string& FileType() const { return fileType_; }
    void SetFileType(std::string_view type) { fileType_ = type; }
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string_view name) { fileName_ = name; }

    // --- model files (model_file.cpp)
    // Reads a whole model file, replacing the object list; the reader may be positioned inside a
    // larger file (the model part of a contour file). On any error the model is left as it was:
    // a bad version is told through the messages and thrown as QMBadFileType, anything else
    // malformed or cut short is thrown as FileError.
    void Load(BinaryReader& in, MessageSink& messages);
    // Reads only the file header and leaves one empty object numbered 0 for the caller to read
    // with ReadRecord and, if wanted, ReadGeometry. The version is not checked.
    void LoadHeader(BinaryReader& in);
    // The whole model as one model file (version 78), objects renumbered first.
    void SaveAll(BinaryWriter& out);
    // A model file holding only object index. Throws std::out_of_range.
    void SaveObject(BinaryWriter& out, int index);

    // --- legacy model files (legacy_model_files.cpp); both append objects
    // Fast model file. False, without a message, when the file cannot be opened; throws FileError
    // for a malformed file and leaves the model as it was.
    bool LoadFast(const std::filesystem::path& path, MessageSink& messages);
    void LoadFast(BinaryReader& in, MessageSink& messages);
    // Facet text file. False, without a message, when the file cannot be opened or does not begin
    // with the line "GRAFIX"; throws FileError for a malformed file and leaves the model as it was.
    bool LoadFacets(const std::filesystem::path& path, MessageSink& messages);
    bool LoadFacets(std::span<const std::byte> data, const std::string& fileName,
                    MessageSink& messages);

  private:
    void PointObjectsHere();

    std::vector<std::unique_ptr<SurfaceObject>> objects_;
    std::string fileType_ = "xdf";
    std::string fileName_;
};

}  // namespace tessaly
