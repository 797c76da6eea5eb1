#pragma once

#include <filesystem>
#include <string_view>

#include "model/surface_object.h"
#include "viewer/gl_context.h"

namespace tessaly {

class MessageSink;

// Decodes a BMP or JPEG picture (by the extension, any case: "bmp" or "jpg") and scales it to
// the object's power-of-two texture with GLU in the context, made current for the call. On
// success the picture, sizes and scaled pixels are the object's and its texture-loaded flag is
// set. On failure the object keeps no texture and its texture path is emptied; a JPEG that cannot
// be read is told as "texture file <path> not found", every other failure passes silently.
bool LoadTexture(SurfaceObject& object, std::string_view extension,
                 const std::filesystem::path& path, GlContext& context, MessageSink& messages);

}  // namespace tessaly
