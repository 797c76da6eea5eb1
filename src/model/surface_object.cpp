/*
 * Builds and edits single surface objects of a model. Objects come from CreateEmpty or
 * CreateFromContour, which sets colour and name but leaves the mesh for TakeMesh to supply. Smooth
 * and CheckOrientation change the mesh in place, and the depth-range methods fold eye-space depths
 * into a caller's running farthest and nearest values. Triangles with a corner index outside the
 * vertex list are skipped throughout.
 */
#include "model/surface_object.h"

#include <algorithm>

#include "base/message_sink.h"
#include "contour/contour_object.h"
#include "model/surface_model.h"

namespace tessaly {
namespace {

// True only when every corner index lies in 0..vertexCount-1.
bool ValidTriangle(const SurfaceTriangle& t, size_t vertexCount) {
    return std::all_of(std::begin(t.v), std::end(t.v),
                       [&](int32_t v) { return v >= 0 && static_cast<size_t>(v) < vertexCount; });
}

// Keeps at most kTextureTextSize - 1 characters; shorter text is kept whole.
std::string CutToTextField(std::string_view text) {
    return std::string(text.substr(0, std::min(text.size(), kTextureTextSize - 1)));
}

// Third row of a column-order matrix applied to (x, y, z, 1): the eye-space depth of the point.
double EyeZ(const std::array<double, 16>& m, const Vec3f& p) {
    return m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
}

// Only widens the range, so callers must seed farthest high and nearest low; larger eye z counts
// as nearer.
void Widen(double z, double& farthest, double& nearest) {
    nearest = std::max(nearest, z);
    farthest = std::min(farthest, z);
}

}  // namespace

std::unique_ptr<SurfaceObject> SurfaceObject::CreateEmpty(int32_t first, int32_t last,
                                                          int16_t number) {
    auto object = std::make_unique<SurfaceObject>();
    object->firstTriangle = first;
    object->lastTriangle = last;
    object->objectNumber = number;
    return object;
}

std::unique_ptr<SurfaceObject> SurfaceObject::CreateFromContour(const CContourObject& contourObject,
                                                                MessageSink& messages) {
    auto object = std::make_unique<SurfaceObject>();
    object->colourCode = contourObject.colourFlags;
    object->colour = contourObject.colour;
    // The mesh is not taken here, so the object is marked for rebuilding.
    object->needsRebuild = 1;
    object->texturingEnabled = 0;
    object->SetName(contourObject.name);
    if (object->name_.Empty()) {
        object->SetName(kUnnamedObject);
        messages.Tell("object is unnamed");
    }
    return object;
}

void SurfaceObject::TakeMesh(const CContourObject& contourObject) {
    TakeMesh(TriangleMesh(contourObject.mesh));
}

void SurfaceObject::TakeMesh(TriangleMesh&& builtMesh) {
    mesh = std::move(builtMesh);
}

void SurfaceObject::SetColor(int r, int g, int b) {
    // 255 maps to 1.0, 128 to about 0.502.
    colour = {r / 255.0f, g / 255.0f, b / 255.0f};
}

void SurfaceObject::SetTexturePath(std::string_view text) {
    texturePath_ = CutToTextField(text);
}

void SurfaceObject::SetTextureFileText(std::string_view text) {
    textureFileText_ = CutToTextField(text);
}

void SurfaceObject::ClearTexture() {
    texture.Clear();
    textureLoaded = 0;
}

int SurfaceObject::FormatLevel() const {
    // A detached object reports the current format level.
    return model_ != nullptr ? model_->formatLevel : kModelFormatLevel;
}

// Each side triangle adds its two other corners to every corner's sum, so shared edges count
// twice. The blend is 20% neighbour average, 80% old position: x 0 with neighbours at 10 and 20
// becomes 3. y is left unchanged.
void SurfaceObject::Smooth() {
    struct Sum {
        double x = 0, y = 0, z = 0;
        int count = 0;
    };
    const size_t vertexCount = mesh.vertices.size();
    std::vector<Sum> sums(vertexCount);
    for (const SurfaceTriangle& t : mesh.triangles) {
        if (t.kind != kSideTriangle || !ValidTriangle(t, vertexCount)) continue;
        for (int corner = 0; corner < 3; ++corner) {
            Sum& sum = sums[t.v[corner]];
            for (int other = 0; other < 3; ++other) {
                if (other == corner) continue;
                const Vec3f& p = mesh.vertices[t.v[other]];
                sum.x += p.x;
                sum.y += p.y;
                sum.z += p.z;
            }
            sum.count += 2;
        }
    }
    for (size_t i = 0; i < vertexCount; ++i) {
        if (sums[i].count == 0) continue;
        Vec3f& v = mesh.vertices[i];
        v.x = static_cast<float>(0.2 * (sums[i].x / sums[i].count) + 0.8 * v.x);
        v.z = static_cast<float>(0.2 * (sums[i].z / sums[i].count) + 0.8 * v.z);
    }
}

void SurfaceObject::CheckOrientation() {
    auto& triangles = mesh.triangles;
    const auto& vertices = mesh.vertices;
    // Triangle 0 seeds the search with its leftmost corner and is used even if flat in y.
    if (triangles.empty() || !ValidTriangle(triangles[0], vertices.size())) return;
    int32_t b = triangles[0].v[0];
    for (int corner = 1; corner < 3; ++corner) {
        const int32_t v = triangles[0].v[corner];
        if (vertices[v].x < vertices[b].x) b = v;
    }
    size_t t = 0;
    // Strict comparison keeps the earlier triangle on ties; t stays 0 when triangle 0 holds the
    // leftmost vertex.
    for (size_t i = 1; i < triangles.size(); ++i) {
        const SurfaceTriangle& tri = triangles[i];
        if (!ValidTriangle(tri, vertices.size())) continue;
        const float y = vertices[tri.v[0]].y;
        if (vertices[tri.v[1]].y == y && vertices[tri.v[2]].y == y) continue;  // flat in y
        for (int32_t v : tri.v) {
            if (vertices[v].x < vertices[b].x) {
                b = v;
                t = i;
            }
        }
    }
    SurfaceTriangle& chosen = triangles[t];
    const Vec3f n = FaceNormal(vertices[chosen.v[0]], vertices[chosen.v[1]], vertices[chosen.v[2]]);
    // When the normal's x has the same sign as the leftmost vertex's x (x -5, normal x -0.7),
    // swapping two corners flips that one triangle's winding.
    if (n.x * vertices[b].x > 0) std::swap(chosen.v[0], chosen.v[1]);
}

// Uses the eight corners of the bounds, so the range covers the box rather than the exact surface.
void SurfaceObject::DepthRangeOfCorners(const std::array<double, 16>& m, double& farthest,
                                        double& nearest) const {
    const BoundingBox& b = mesh.bounds;
    for (float x : {b.xmin, b.xmax}) {
        for (float y : {b.ymin, b.ymax}) {
            for (float z : {b.zmin, b.zmax}) Widen(EyeZ(m, {x, y, z}), farthest, nearest);
        }
    }
}

void SurfaceObject::DepthRangeOfVertices(const std::array<double, 16>& m, double& farthest,
                                         double& nearest) const {
    // Vertices not used by any valid triangle do not affect the range.
    for (const SurfaceTriangle& t : mesh.triangles) {
        if (!ValidTriangle(t, mesh.vertices.size())) continue;
        for (int32_t v : t.v) Widen(EyeZ(m, mesh.vertices[v]), farthest, nearest);
    }
}

}  // namespace tessaly
