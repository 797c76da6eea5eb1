#pragma once

#include <filesystem>
#include <string>

namespace tessaly {

class MessageSink;
class SurfaceModel;

// The name of the picture a renderer makes from the scene: the scene file's own name with the
// extension .tif, so that rendering never writes the picture over the scene file.
std::filesystem::path RibPictureName(const std::filesystem::path& ribPath);

// The model as a RenderMan scene: fixed camera, display, projection and lights, then one
// PointsPolygons line per object, hidden ones too, with indices into the object's own vertices.
// The camera distance comes from the model bounds as they stand. CR LF line ends.
std::string FormatRib(const SurfaceModel& model, const std::filesystem::path& ribPath);

// Writes that scene to path. False, after telling the user, when the file cannot be written; an
// earlier file at path is then left as it was.
bool ExportRib(const SurfaceModel& model, const std::filesystem::path& path, MessageSink& messages);

}  // namespace tessaly
