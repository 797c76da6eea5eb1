#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/mesh.h"
#include "model/object_name.h"
#include "model/object_texture.h"

namespace tessaly {

class BinaryReader;
class BinaryWriter;
class CContourObject;
class MessageSink;
class SurfaceModel;

// Packed flag colours: bit 16 red, bit 8 green, bit 0 blue.
inline constexpr int32_t kPackedBlue = 0x000001;
inline constexpr int32_t kPackedGreen = 0x000100;
inline constexpr int32_t kPackedCyan = 0x000101;
inline constexpr int32_t kPackedRed = 0x010000;
inline constexpr int32_t kPackedMagenta = 0x010001;
inline constexpr int32_t kPackedYellow = 0x010100;
inline constexpr int32_t kPackedWhite = 0x010101;

inline constexpr size_t kTextureTextSize = 1024;  // texture path and text buffers in model files

// One reconstructed surface of the model: its mesh, material and display settings, texture and
// the flags the document and the viewer keep on it.
class SurfaceObject {
  public:
    // Defaults of an empty object (first and last triangle 0, object number 0).
    SurfaceObject() = default;

    // An empty object; first and last are its range in a legacy file's triangle table.
    static std::unique_ptr<SurfaceObject> CreateEmpty(int32_t first, int32_t last, int16_t number);
    // An object to be built from a traced object: its colour and name, and needsRebuild set. An
    // object without a name is called "( unnamed )", and the user is told.
    static std::unique_ptr<SurfaceObject> CreateFromContour(const CContourObject& contourObject,
                                                            MessageSink& messages);

    // Replaces bounds, vertices, triangles, normals and marker list by those the surface builder
    // left in the traced object.
    void TakeMesh(const CContourObject& contourObject);
    void TakeMesh(TriangleMesh&& builtMesh);

    // Material. Colour components are 0..255 and stored as fractions.
    void SetColor(int r, int g, int b);
    void SetOpacity(int16_t value) { opacity_ = std::min<int16_t>(value, 100); }
    void SetShininess(int16_t value) { shininess_ = std::min<int16_t>(value, 128); }
    int16_t Opacity() const { return opacity_; }
    int16_t Shininess() const { return shininess_; }

    // Texture repeats; 0 means once.
    void SetXRepeats(double value) { xRepeats_ = value == 0 ? 1.0 : value; }
    void SetYRepeats(double value) { yRepeats_ = value == 0 ? 1.0 : value; }
    double XRepeats() const { return xRepeats_; }
    double YRepeats() const { return yRepeats_; }

    // Paths fit the file's 1024-byte fields: longer texts are cut to 1023 bytes; empty means none.
    void SetTexturePath(std::string_view text);
    void SetTextureFileText(std::string_view text);
    const std::string& TexturePath() const { return texturePath_; }
    const std::string& TextureFileText() const { return textureFileText_; }

    void SetName(std::string_view text) { name_.Set(text); }
    std::string Name() const { return name_.Str(); }
    const ObjectName& StoredName() const { return name_; }

    // Frees the texture picture and buffers.
    void ClearTexture();
    // The texture is loaded and its scaled pixels can be drawn.
    bool TextureReady() const { return textureLoaded != 0 && texture.Ready(); }

    SurfaceModel* Model() const { return model_; }
    void SetModel(SurfaceModel* model) { model_ = model; }

    // Bounds over vertices [start, end) and vertex normals from the side triangles in
    // [start, end); end = -1 means all.
    void ComputeBounds(int start = 0, int end = -1) { mesh.ComputeBounds(start, end); }
    void ComputeNormals(int start = 0, int end = -1) { mesh.ComputeNormals(start, end); }

    // One smoothing pass: every vertex of a side triangle moves a fifth of the way towards the
    // mean of its neighbours in x and z; y stays, so every contour keeps its section plane. The
    // caller recomputes the normals.
    void Smooth();

    // Legacy files do not fix the winding. The leftmost vertex decides it: when the normal of the
    // triangle it was found in points along x the same way the vertex lies from the origin (for
    // an object at positive x: into the object), that triangle's first two corners are swapped.
    void CheckOrientation();

    // Widen a running eye-space depth range (eye z grows towards the viewer) with the corners of
    // the bounding box or with every triangle corner; m is an OpenGL column-order matrix.
    void DepthRangeOfCorners(const std::array<double, 16>& m, double& farthest,
                             double& nearest) const;
    void DepthRangeOfVertices(const std::array<double, 16>& m, double& farthest,
                              double& nearest) const;

    // One object record and its geometry in the model-file layout; the format level is the
    // owning model's (the current level when the object has no model). Reading checks the whole
    // record or geometry before it changes the object (model_file.cpp).
    void ReadRecord(BinaryReader& in);
    void WriteRecord(BinaryWriter& out) const;
    void ReadGeometry(BinaryReader& in);
    void WriteGeometry(BinaryWriter& out) const;

    // The format level the record layout follows.
    int FormatLevel() const;

    TriangleMesh mesh;
    uint8_t carriedByte = 0;  // kept from the model file
    int32_t firstTriangle = 0;
    int32_t lastTriangle = 0;
    std::array<int32_t, 6> legacyValues{};
    int16_t legacyShort = 0;
    int32_t colourCode = 0;  // packed flag colour
    std::array<float, 3> colour = {1.0f, 1.0f, 1.0f};
    uint8_t modified = 1;
    uint8_t needsRebuild = 0;
    uint8_t modelLoaded = 0;
    uint8_t showContourInformation = 0;
    int32_t levelOfDetail = 0;  // 0, 2, 4 or 8
    int16_t objectNumber = 0;   // equals the index in the model after load, save and render
    uint8_t propertiesDialogOpen = 0;
    uint32_t texturingEnabled = 1;
    ObjectTexture texture;
    uint32_t carriedValue = 0;  // kept from the model file
    int32_t visible = 1;
    int32_t lighting = 1;
    int32_t wireframe = 0;
    uint8_t textureLoaded = 0;
    int32_t showSurfaceNormals = 0;

  private:
    SurfaceModel* model_ = nullptr;
    ObjectName name_{"( unnamed )"};
    std::string texturePath_;
    double xRepeats_ = 1.0;
    double yRepeats_ = 1.0;
    std::string textureFileText_;
    int16_t shininess_ = 0;
    int16_t opacity_ = 100;
};

}  // namespace tessaly
