#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/errors.h"
#include "model/mesh.h"

namespace tessaly {

class MessageSink;
class SurfaceModel;

// A file that does not begin like a model file. The document catches it apart from other file
// errors (it is one, so a plain FileError handler catches it too).
class QMBadFileType : public FileError {
  public:
    using FileError::FileError;
};

// Bytes of one object record: the needsRebuild byte is stored from format level 1.
constexpr size_t ObjectRecordSize(int formatLevel) {
    return formatLevel >= 1 ? 2642 : 2641;
}

// The marker-triangle list a model file stores for a mesh: the indices of its code-99 triangles,
// ascending. Taken from the codes because drawing may reorder the triangles.
std::vector<int32_t> MarkerTriangleList(const TriangleMesh& mesh);

// Whole model files on disk. Reading goes through SurfaceModel::Load (the model is unchanged on
// any error); writing builds the bytes and replaces the file atomically. Both throw FileError.
void LoadModelFile(SurfaceModel& model, const std::filesystem::path& path, MessageSink& messages);
void SaveModelFile(SurfaceModel& model, const std::filesystem::path& path);
void SaveObjectFile(SurfaceModel& model, int index, const std::filesystem::path& path);

}  // namespace tessaly
