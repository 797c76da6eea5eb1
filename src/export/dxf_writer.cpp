#include "export/dxf_writer.h"

#include <array>
#include <cstring>
#include <vector>

#include "model/surface_model.h"

namespace tessaly {
namespace {

constexpr double kScale = 0.002;
// The longest %g text of a double: "-1.23457e-308".
constexpr size_t kMaxNumberSize = 13;

struct Offsets {
    double x = 0, y = 0, z = 0;
};

Offsets CentringOffsets(const SurfaceModel& model, Centring centring) {
    Offsets offsets;
    if (centring != Centring::kAtOrigin) return offsets;
    if (const auto extent = VertexExtent(model)) {
        offsets.x = -(extent->xmin + extent->xmax) / 2;
        offsets.y = -(extent->ymin + extent->ymax) / 2;
        offsets.z = -(extent->zmin + extent->zmax) / 2;
    }
    return offsets;
}

// A number line of a face: the text and its line end, in a slot copied whole.
struct LineSlot {
    std::array<char, 16> text;
    uint8_t size;
};
static_assert(kMaxNumberSize + 2 <= sizeof(LineSlot::text));

// A vertex's drawing X, Y and Z as lines, formatted once however many triangles share it.
struct VertexText {
    std::array<LineSlot, 3> axis;
};

void FormatVertices(const TriangleMesh& mesh, const Offsets& o, std::vector<VertexText>& table) {
    table.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec3f& v = mesh.vertices[i];
        // The section axis (y) becomes the drawing's Z axis.
        const double drawing[3] = {(v.x + o.x) * kScale, (v.z + o.z) * kScale,
                                   (v.y + o.y) * kScale};
        for (int a = 0; a < 3; ++a) {
            LineSlot& slot = table[i].axis[a];
            char* end = std::to_chars(slot.text.data(), slot.text.data() + kMaxNumberSize,
                                      drawing[a], std::chars_format::general, 6)
                            .ptr;
            *end++ = '\r';
            *end++ = '\n';
            slot.size = static_cast<uint8_t>(end - slot.text.data());
        }
    }
}

LineSlot LayerLine(int number) {
    LineSlot slot{};
    char* end = std::to_chars(slot.text.data(), slot.text.data() + 12, number).ptr;
    *end++ = '\r';
    *end++ = '\n';
    slot.size = static_cast<uint8_t>(end - slot.text.data());
    return slot;
}

void AppendLines(std::string& out, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) {
        out += line;
        EndLine(out);
    }
}

// The longest face: its head, the layer line and twelve code and number lines, and room for
// the last slot copied whole.
constexpr size_t kMaxFaceSize = 14 + 16 + 12 * (4 + 16) + 16;

// One 3DFACE; the fourth corner repeats the first. Built on the stack from whole slots (fixed-size
// copies) and appended at once: per-line appends dominate on models of millions of triangles.
void AppendFace(std::string& out, const LineSlot& layer, const VertexText* corners[3]) {
    char buffer[kMaxFaceSize];
    char* p = buffer;
    auto put = [&p](const LineSlot& slot) {
        std::memcpy(p, slot.text.data(), sizeof slot.text);
        p += slot.size;
    };
    std::memcpy(p, "0\r\n3DFACE\r\n8\r\n", 14);
    p += 14;
    put(layer);
    for (int c = 0; c < 4; ++c) {
        const VertexText& v = *corners[c % 3];
        for (int a = 0; a < 3; ++a) {
            const char code[4] = {static_cast<char>('1' + a), static_cast<char>('0' + c), '\r',
                                  '\n'};
            std::memcpy(p, code, 4);
            p += 4;
            put(v.axis[a]);
        }
    }
    out.append(buffer, static_cast<size_t>(p - buffer));
}

size_t ReserveSize(const SurfaceModel& model) {
    size_t size = 256;
    for (int i = 0; i < model.ObjectCount(); ++i) {
        const SurfaceObject& object = model.ObjectAt(i);
        if (!object.visible) continue;
        size += 32 + object.mesh.triangles.size() * (48 + 12 * (6 + kMaxNumberSize));
    }
    return size;
}

void WriteDxf(const SurfaceModel& model, Centring centring, ExportText& text) {
    const Offsets offsets = CentringOffsets(model, centring);
    text.Reserve(ReserveSize(model));
    std::string& out = text.Out();
    AppendLines(out, {"999", "DXF export from Ostrakelda", "0", "SECTION", "2", "TABLES", "0",
                      "TABLE", "2", "LAYER", "0"});
    for (int i = 0; i < model.ObjectCount(); ++i) {
        if (!model.ObjectAt(i).visible) continue;
        AppendLines(out, {"LAYER", "2", std::to_string(i + 1), "0"});
    }
    AppendLines(out, {"ENDTAB", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"});

    std::vector<VertexText> table;
    for (int i = 0; i < model.ObjectCount(); ++i) {
        const SurfaceObject& object = model.ObjectAt(i);
        if (!object.visible || object.mesh.triangles.empty()) continue;
        const LineSlot layer = LayerLine(i + 1);
        FormatVertices(object.mesh, offsets, table);
        for (const SurfaceTriangle& t : object.mesh.triangles) {
            if (!CornersValid(object.mesh, t)) continue;
            const VertexText* corners[3] = {&table[t.v[0]], &table[t.v[1]], &table[t.v[2]]};
            AppendFace(out, layer, corners);
            text.Checkpoint();
        }
    }
    AppendLines(out, {"0", "ENDSEC", "0", "EOF"});
}

}  // namespace

std::string FormatDxf(const SurfaceModel& model, Centring centring) {
    ExportText text;
    WriteDxf(model, centring, text);
    return text.Take();
}

bool ExportDxf(const SurfaceModel& model, const std::filesystem::path& path, Centring centring,
               MessageSink& messages) {
    return WriteExportFile(path, messages,
                           [&](ExportText& text) { WriteDxf(model, centring, text); });
}

}  // namespace tessaly
