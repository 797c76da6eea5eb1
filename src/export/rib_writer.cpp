/*
 * Builds a RenderMan RIB scene as one string. WriteRib reserves an estimated size, then writes the
 * fixed header naming the picture from RibPictureName, a camera distance taken from the model
 * bounds, one PointsPolygons line per object from AppendObject, and WorldEnd. FormatRib returns
 * that text; ExportRib runs the same WriteRib inside WriteExportFile, which puts it on disk.
 */
#include "export/rib_writer.h"

#include <algorithm>

#include "export/export_support.h"
#include "model/surface_model.h"

namespace tessaly {
namespace {

// A RIB string: quotes and backslashes inside it are escaped.
void AppendQuoted(std::string& out, std::string_view text) {
    // Example: the text say "hi" goes out as "say \"hi\"", outer quotes included.
    out += '"';
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

void AppendObject(ExportText& text, const TriangleMesh& mesh) {
    std::string& out = text.Out();
    out += "PointsPolygons [";
    // The count list here and the index list below skip the same triangles, those with a corner
    // outside the vertex array, so each 3 pairs with one group of three indices.
    for (const SurfaceTriangle& t : mesh.triangles) {
        if (CornersValid(mesh, t)) out += "3 ";
        text.Checkpoint();
    }
    out += "] [";
    for (const SurfaceTriangle& t : mesh.triangles) {
        if (!CornersValid(mesh, t)) continue;
        for (int32_t v : t.v) {
            AppendInt(out, v);
            out += ' ';
        }
        text.Checkpoint();
    }
    out += "] P [";
    // Every vertex is written, used or not, so the indices stay positions in the object's own
    // vertex array.
    for (const Vec3f& v : mesh.vertices) {
        for (float value : {v.x, v.y, v.z}) {
            AppendGeneral(out, value);
            out += ' ';
        }
        text.Checkpoint();
    }
    out += ']';
    EndLine(out);
}

}  // namespace

std::filesystem::path RibPictureName(const std::filesystem::path& ribPath) {
    std::filesystem::path picture = ribPath;
    picture.replace_extension(".tif");
    // replace_extension leaves a path that already ends in .tif unchanged, so that name gets a
    // second extension: scene.tif gives scene.tif.tif, while scene.rib gives scene.tif.
    if (picture == ribPath) picture += ".tif";
    return picture;
}

namespace {

void WriteRib(const SurfaceModel& model, const std::filesystem::path& ribPath, ExportText& text) {
    // Only a capacity estimate: 1024 bytes for the fixed text, then per object 64, plus 30 per
    // triangle and 14 per coordinate; 10 triangles and 8 vertices add 64 + 300 + 336 = 700.
    size_t size = 1024;
    for (int i = 0; i < model.ObjectCount(); ++i) {
        const TriangleMesh& mesh = model.ObjectAt(i).mesh;
        size += 64 + mesh.triangles.size() * 30 + mesh.vertices.size() * 3 * 14;
    }
    text.Reserve(size);
    std::string& out = text.Out();
    out += "##RenderMan RIB-Structure 1.0\r\nversion 3.03\r\nDisplay ";
    AppendQuoted(out, RibPictureName(ribPath).string());
    out +=
        " \"file\" \"rgba\"\r\n"
        "Format 640 480 1\r\n"
        "CropWindow 0 1 0 1\r\n"
        "ScreenWindow -1.33 1.33 -1 1\r\n"
        "ShadingInterpolation \"smooth\"\r\n"
        "Projection \"perspective\" \"fov\" [30]\r\n"
        "WorldBegin\r\n"
        "LightSource \"distantlight\" 1 \"intensity\" [1] \"lightcolor\" [1 1 1] "
        "\"position\" [0 50 -500]\r\n"
        "LightSource \"ambientlight\" 2 \"intensity\" [0.1]\r\n"
        "Surface \"plastic\"\r\n"
        "Translate 0 0 ";
    const BoundingBox& b = model.bounds;
    const double width = static_cast<double>(b.xmax) - b.xmin;
    const double height = static_cast<double>(b.ymax) - b.ymin;
    const double depth = static_cast<double>(b.zmax) - b.zmin;
    // The spans are taken in double before subtracting; a model 100 wide, 60 high and 40 deep is
    // pushed 2 * 100 + 40 / 2 = 220 along z.
    AppendGeneral(out, 2 * std::max(width, height) + depth / 2);
    EndLine(out);
    for (int i = 0; i < model.ObjectCount(); ++i) AppendObject(text, model.ObjectAt(i).mesh);
    out += "WorldEnd";
    EndLine(out);
}

}  // namespace

std::string FormatRib(const SurfaceModel& model, const std::filesystem::path& ribPath) {
    ExportText text;
    WriteRib(model, ribPath, text);
    return text.Take();
}

bool ExportRib(const SurfaceModel& model, const std::filesystem::path& path,
               MessageSink& messages) {
    return WriteExportFile(path, messages, [&](ExportText& text) { WriteRib(model, path, text); });
}

}  // namespace tessaly
