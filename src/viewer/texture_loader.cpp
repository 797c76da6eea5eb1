/*
 * Loads a picture file into a surface object's texture. It picks the decoder from the extension,
 * checks the pixel layout, works out power-of-two sides and scales the picture with gluScaleImage
 * inside the given GL context. Every failure goes through Fail, which strips the object's texture
 * and path. Only full success fills ObjectTexture and sets textureLoaded.
 */
#include "viewer/texture_loader.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <new>
#include <utility>
#include <vector>

#include "base/message_sink.h"
#include "digitize/slice_image.h"
#include "model/object_texture.h"

namespace tessaly {
namespace {

// Returning false lets each failure path end in a single return statement.
bool Fail(SurfaceObject& object) {
    object.ClearTexture();
    object.SetTexturePath("");
    return false;
}

// Scales BGR rows padded to 4 bytes (the picture's layout) into tightly packed rows.
GLint ScaleInContext(GlContext& context, const CSliceImage& picture, int textureWidth,
                     int textureHeight, std::vector<uint8_t>& scaled) {
    // The context stays current for this scope only. The pixel-store state is pushed so that the
    // settings below do not leak into other code.
    CurrentContext current(context);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // Pack alignment 1 writes rows with no padding, which is what the width * height * 3 buffer
    // size assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    // The channels only ride along: GL_RGB with BGR bytes scales just the same.
    const GLint result =
        gluScaleImage(GL_RGB, picture.Width(), picture.Height(), GL_UNSIGNED_BYTE, picture.Bits(),
                      textureWidth, textureHeight, GL_UNSIGNED_BYTE, scaled.data());
    glPopClientAttrib();
    return result;
}

}  // namespace

bool LoadTexture(SurfaceObject& object, std::string_view extension,
                 const std::filesystem::path& path, GlContext& context, MessageSink& messages) {
    CSliceImage picture;
    switch (PictureFormatOf(extension)) {
        case PictureFormat::kJpeg:
            if (!picture.LoadJpeg(path)) {
                messages.Tell(FormatMessage("texture file %s not found", path.c_str()));
                return Fail(object);
            }
            break;
        case PictureFormat::kBmp:
            if (!picture.LoadBmp(path)) return Fail(object);
            break;
        case PictureFormat::kNone:
            return Fail(object);
    }
    // Scaling reads the pixels as rows of blue, green, red padded to 4 bytes; anything else
    // would come out as garbage.
    if (!picture.IsUniform24() || picture.Picture().bits != picture.Bits()) {
        messages.Tell("Something Comingled up");
        return Fail(object);
    }
    // A side of 0 is rejected before any buffer is allocated.
    const int32_t textureWidth = TextureSideFor(picture.Width());
    const int32_t textureHeight = TextureSideFor(picture.Height());
    if (textureWidth == 0 || textureHeight == 0) return Fail(object);

    std::vector<uint8_t> scaled;
    try {
        // The size is computed in size_t so that large sides do not overflow int arithmetic.
        scaled.resize(static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight) * 3);
        // A nonzero GLU result is treated as failure. A GlContextError from making the context
        // current is reported as a diagnostic, while bad_alloc is not reported.
        if (ScaleInContext(context, picture, textureWidth, textureHeight, scaled) != 0) {
            return Fail(object);
        }
    } catch (const std::bad_alloc&) {
        return Fail(object);
    } catch (const GlContextError& e) {
        messages.Diagnostic(e.what());
        return Fail(object);
    }

    // The texture is filled only after scaling succeeded; the moved picture keeps the original
    // pixels next to the scaled ones.
    ObjectTexture& texture = object.texture;
    texture.width = picture.Width();
    texture.height = picture.Height();
    texture.textureWidth = textureWidth;
    texture.textureHeight = textureHeight;
    texture.scaledPixels = std::move(scaled);
    texture.picture = std::move(picture);
    object.textureLoaded = 1;
    return true;
}

}  // namespace tessaly
