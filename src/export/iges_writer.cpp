#include "export/iges_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "base/message_sink.h"
#include "model/surface_model.h"

namespace tessaly {
namespace {

constexpr size_t kLineSize = 82;  // 80 columns and CR LF
constexpr size_t kGlobalTextColumns = 70;
constexpr size_t kDataColumns = 72;
constexpr size_t kParameterColumns = 65;

constexpr std::string_view kFixedDirectory =
    "     314       1       0       0       0       0       0       000000200D      1\r\n"
    "     314       0       1       1       0       0       0   COLOR       0D      2\r\n"
    "     406       2       0       0       1       0       0       000000300D      3\r\n"
    "     406       0      -1       1       3       0       0LEVELDEF       0D      4\r\n";

constexpr std::string_view kFixedParameters =
    "314,0.0,0.0,0.0,20HRGB(   0,   0,   0 );                         0000001P      1\r\n"
    "406,2,1,7HDefault;                                               0000003P      2\r\n";

// The parameter lines of a surface entity other than its control points. The parameter range
// runs over the knot range, 0 to 1 in both directions.
constexpr std::string_view kSurfaceHead[3] = {
    "128,1,1,1,1,0,0,1,0,0,0.0D0,0.0D0,1.0D0,",
    "1.0D0,0.0D0,0.0D0,1.0D0,",
    "1.0D0,1.0D0,1.0D0,1.0D0,1.0D0,",
};
constexpr std::string_view kSurfaceTail = "0.0D0,1.0D0,0.0D0,1.0D0;";

struct Offsets {
    double x = 0, y = 0, z = 0;
};

Offsets CentringOffsets(const SurfaceModel& model, Centring centring) {
    Offsets offsets;
    if (centring != Centring::kAtOrigin) return offsets;
    if (const auto e = VertexExtent(model)) {
        offsets.x = -e->xmin - (e->xmax - e->xmin) / 2;
        offsets.y = -e->ymin - (e->ymax - e->ymin) / 2;
        offsets.z = -e->zmin - (e->zmax - e->zmin) / 2;
    }
    return offsets;
}

void PadTo(std::string& out, size_t lineStart, size_t column) {
    const size_t used = out.size() - lineStart;
    if (used < column) out.append(column - used, ' ');
}

// Columns 73 to 80: the section letter and the sequence number, then the line end.
void EndRecord(std::string& out, char section, int64_t sequence) {
    out += section;
    AppendAligned(out, sequence, 7, ' ');
    EndLine(out);
}

// A global parameter line; a text longer than the usual 70 columns (a long file name) goes on
// over as many lines as it needs, all 72 data columns used so a string continues unbroken.
void AppendGlobal(std::string& out, std::string_view text, int64_t& sequence) {
    if (text.size() <= kGlobalTextColumns) {
        const size_t start = out.size();
        out += text;
        PadTo(out, start, kDataColumns);
        EndRecord(out, 'G', ++sequence);
        return;
    }
    for (size_t pos = 0; pos < text.size(); pos += kDataColumns) {
        const size_t start = out.size();
        out += text.substr(pos, kDataColumns);
        PadTo(out, start, kDataColumns);
        EndRecord(out, 'G', ++sequence);
    }
}

int64_t AppendGlobalSection(std::string& out, const std::string& fileName) {
    const std::string name = std::to_string(fileName.size()) + "H" + fileName + ",";
    const std::string_view lines[] = {
        "1H,,1H;,13HNot specified,",
        name,
        "10HOstrakelda,10HOstrakelda,",
        "32,38,6,308,15,",
        "13HNot specified,",
        "1.0D0,10,2HCM,1,0.01D0,13H980225.181641,",
        "1D-006,",
        "200D0,",
        "13HNot specified,",
        "13HNot specified,",
        "10,0,13H980225.181641;",
    };
    int64_t sequence = 0;
    for (std::string_view line : lines) AppendGlobal(out, line, sequence);
    return sequence;
}

// A control point's text: x, z and y (the section axis becomes the IGES Z axis), each with two
// decimals and a D0 exponent. Below 1e13 a coordinate takes at most 21 columns, so three fit the
// 64 data columns; larger values are written with a decimal exponent instead.
struct PointText {
    std::array<char, kParameterColumns> text;  // padded with spaces
};

void AppendCoordinate(char*& p, double value) {
    if (std::fabs(value) < 1e13) {
        p = std::to_chars(p, p + 20, value, std::chars_format::fixed, 2).ptr;
        *p++ = 'D';
        *p++ = '0';
    } else {
        char* first = p;
        p = std::to_chars(p, p + 20, value, std::chars_format::scientific, 8).ptr;
        for (char* c = first; c != p; ++c) {
            if (*c == 'e') *c = 'D';
        }
    }
    *p++ = ',';
}

void FormatControlPoints(const TriangleMesh& mesh, const Offsets& o,
                         std::vector<PointText>& table) {
    table.resize(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec3f& v = mesh.vertices[i];
        char* p = table[i].text.data();
        AppendCoordinate(p, v.x + o.x);
        AppendCoordinate(p, v.z + o.z);
        AppendCoordinate(p, v.y + o.y);
        std::fill(p, table[i].text.data() + kParameterColumns, ' ');
    }
}

// Writes value right-aligned into a field of width columns, filled with spaces or zeros.
void WriteField(char* field, int width, int64_t value, char fill) {
    char* p = field + width;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && p != field);
    while (p != field) *--p = fill;
}

// The lines of one surface entity, laid out once: every triangle only rewrites its pointers,
// sequence numbers and control points, which keeps million-triangle exports quick.
template <int kLines>
class RecordLines {
  public:
    static constexpr size_t kSize = kLines * kLineSize;

    explicit RecordLines(char section) {
        std::memset(text_.data(), ' ', kSize);
        for (int line = 0; line < kLines; ++line) {
            Line(line)[72] = section;
            Line(line)[80] = '\r';
            Line(line)[81] = '\n';
        }
    }
    char* Line(int line) { return text_.data() + line * kLineSize; }
    void Put(int line, std::string_view data) { std::memcpy(Line(line), data.data(), data.size()); }
    std::string_view Text() const { return {text_.data(), kSize}; }

  private:
    std::array<char, kSize> text_;
};

void AppendDirectory(ExportText& text, int64_t triangles) {
    std::string& out = text.Out();
    out += kFixedDirectory;
    RecordLines<2> record('D');
    record.Put(0,
               "     128        "
               "       0       0       1       0       0       000000000");
    record.Put(1, "     128       0      -1       8       1       0       0  Bs Srf       0");
    for (int64_t k = 1; k <= triangles; ++k) {
        WriteField(record.Line(0) + 8, 8, 8 * k - 5, ' ');
        WriteField(record.Line(0) + 73, 7, 2 * k + 3, ' ');
        WriteField(record.Line(1) + 73, 7, 2 * k + 4, ' ');
        out += record.Text();
        text.Checkpoint();
    }
}

// The parameter lines of every triangle: the data text in columns 1 to 65, then the entity's
// directory pointer in columns 66 to 72.
void AppendParameters(ExportText& text, const SurfaceModel& model, const Offsets& offsets) {
    std::string& out = text.Out();
    out += kFixedParameters;
    RecordLines<8> record('P');
    for (int line = 0; line < 3; ++line) record.Put(line, kSurfaceHead[line]);
    record.Put(7, kSurfaceTail);
    std::vector<PointText> table;
    int64_t k = 0;
    for (int i = 0; i < model.ObjectCount(); ++i) {
        const SurfaceObject& object = model.ObjectAt(i);
        if (!object.visible || object.mesh.triangles.empty()) continue;
        FormatControlPoints(object.mesh, offsets, table);
        for (const SurfaceTriangle& t : object.mesh.triangles) {
            if (!CornersValid(object.mesh, t)) continue;
            ++k;
            const int corners[4] = {t.v[0], t.v[1], t.v[2], t.v[2]};
            for (int c = 0; c < 4; ++c) {
                std::memcpy(record.Line(3 + c), table[corners[c]].text.data(), kParameterColumns);
            }
            for (int line = 0; line < 8; ++line) {
                WriteField(record.Line(line) + kParameterColumns, 7, 2 * k + 3, '0');
                WriteField(record.Line(line) + 73, 7, 8 * k - 5 + line, ' ');
            }
            out += record.Text();
            text.Checkpoint();
        }
    }
}

void AppendTerminate(std::string& out, int64_t globalLines, int64_t triangles) {
    const size_t start = out.size();
    out += "S0000001G";
    AppendAligned(out, globalLines, 7, '0');
    out += 'D';
    AppendAligned(out, 2 * triangles + 4, 7, '0');
    out += 'P';
    AppendAligned(out, 8 * triangles + 2, 7, '0');
    PadTo(out, start, kDataColumns);
    EndRecord(out, 'T', 1);
}

}  // namespace

int64_t IgesTriangleCount(const SurfaceModel& model) {
    int64_t count = 0;
    for (int i = 0; i < model.ObjectCount(); ++i) {
        const SurfaceObject& object = model.ObjectAt(i);
        if (!object.visible) continue;
        for (const SurfaceTriangle& t : object.mesh.triangles)
            count += CornersValid(object.mesh, t);
    }
    return count;
}

namespace {

void WriteIges(const SurfaceModel& model, const std::string& fileName, Centring centring,
               ExportText& text) {
    const int64_t triangles = IgesTriangleCount(model);
    if (triangles > kIgesMaxTriangles) {
        throw std::length_error("too many triangles for an IGES file");
    }
    text.Reserve((20 + fileName.size() / kDataColumns + 10 * static_cast<size_t>(triangles)) *
                 kLineSize);
    std::string& out = text.Out();
    out.append(kDataColumns, ' ');
    EndRecord(out, 'S', 1);
    const int64_t globalLines = AppendGlobalSection(out, fileName);
    AppendDirectory(text, triangles);
    AppendParameters(text, model, CentringOffsets(model, centring));
    AppendTerminate(out, globalLines, triangles);
}

}  // namespace

std::string FormatIges(const SurfaceModel& model, const std::filesystem::path& path,
                       Centring centring) {
    ExportText text;
    WriteIges(model, path.string(), centring, text);
    return text.Take();
}

bool ExportIges(const SurfaceModel& model, const std::filesystem::path& path, Centring centring,
                MessageSink& messages) {
    if (IgesTriangleCount(model) > kIgesMaxTriangles) {
        messages.Tell(kIgesTooLargeMessage);
        return false;
    }
    return WriteExportFile(
        path, messages, [&](ExportText& text) { WriteIges(model, path.string(), centring, text); });
}

}  // namespace tessaly
