// Readers of the two older model formats: the fast model file (binary) and the facet text file.
// Both read everything into objects of their own first and append them only when the whole file
// has been accepted.

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "base/binary_reader.h"
#include "base/errors.h"
#include "base/file_io.h"
#include "base/message_sink.h"
#include "model/surface_model.h"

namespace tessaly {
namespace {

// Files of this version lack the 22 header bytes that ReadHeader skips for every other version.
constexpr int16_t kFastVersionWithoutBounds = 57;
// Version 61 stores y divided by this; ReadTables multiplies it back, so a stored 100 becomes
// 3200.
constexpr int16_t kFastVersionScaledY = 61;
constexpr int32_t kFastYScale = 32;
// Facet coordinates are multiplied by this as ReadFacetBlock reads them.
constexpr float kFacetScale = 50.0f;

using ObjectList = std::vector<std::unique_ptr<SurfaceObject>>;

// The fast file's 16-bit colour codes.
void ApplyFastColourCode(SurfaceObject& object, int16_t code) {
    // Six codes have a colour of their own; any other code, 0 included, gives white.
    switch (code) {
        case 1:
            object.colourCode = kPackedBlue;
            break;
        case 32:
            object.colourCode = kPackedGreen;
            break;
        case 33:
            object.colourCode = kPackedCyan;
            break;
        case 1024:
            object.colourCode = kPackedRed;
            break;
        case 1025:
            object.colourCode = kPackedMagenta;
            break;
        case 1056:
            object.colourCode = kPackedYellow;
            break;
        default:
            object.colourCode = kPackedWhite;
            break;
    }
    // Each float channel is 1 when the packed code has the bits of that primary, so the float
    // colour follows the packed code whichever case was taken.
    object.colour = {(object.colourCode & kPackedRed) ? 1.0f : 0.0f,
                     (object.colourCode & kPackedGreen) ? 1.0f : 0.0f,
                     (object.colourCode & kPackedBlue) ? 1.0f : 0.0f};
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// --- fast model file

struct FastTables {
    std::vector<int32_t> triangles;  // 3 vertex numbers per entry; entry k at 3 * (k - 1)
    std::vector<Vec3f> vertices;     // entry 0 is the unstored (0, 0, 0)
};

// Cuts the object's share out of the file-wide tables: the vertices lo..hi its triangles use,
// and its triangles renumbered from lo.
void TakeFastMesh(SurfaceObject& object, const FastTables& tables) {
    // An empty range (last below first) leaves the mesh as it is. The caller has checked that a
    // non-empty range lies in 1..triangle count, and ReadTables that every vertex number lies in
    // 1..vertex count, so lo and hi index the vertex table.
    if (object.lastTriangle < object.firstTriangle) return;
    const auto first = static_cast<size_t>(object.firstTriangle - 1);
    const auto last = static_cast<size_t>(object.lastTriangle - 1);
    const auto begin = tables.triangles.begin() + static_cast<std::ptrdiff_t>(3 * first);
    const auto end = tables.triangles.begin() + static_cast<std::ptrdiff_t>(3 * (last + 1));
    const int32_t lo = *std::min_element(begin, end);
    const int32_t hi = *std::max_element(begin, end);
    TriangleMesh& mesh = object.mesh;
    // Example: triangles using vertex numbers 5 7 6 and 7 8 5 give lo 5 and hi 8; vertices 5..8
    // are copied, any unused ones between them too, and the corners become 0 2 1 and 2 3 0.
    mesh.vertices.assign(tables.vertices.begin() + lo, tables.vertices.begin() + hi + 1);
    mesh.triangles.resize(last - first + 1);
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        for (int c = 0; c < 3; ++c) mesh.triangles[i].v[c] = begin[3 * i + c] - lo;
    }
    mesh.ComputeBounds(0, -1);
}

// Leading white space is skipped and the word ends at the next white space or at the end of the
// data. Characters beyond ObjectName::kSize are consumed but dropped, so the next word still
// starts after this one. Empty when only white space remains.
std::string ReadWord(BinaryReader& in) {
    std::string word;
    while (!in.AtEnd()) {
        const char c = static_cast<char>(in.ReadByte());
        if (IsSpace(c)) {
            if (word.empty()) continue;
            break;
        }
        if (word.size() < ObjectName::kSize) word.push_back(c);
    }
    return word;
}

// The header's first 32 bytes, in file order: 2 + 2 + 4 + 4 + 4 + 4 * 4.
struct FastHeader {
    int16_t version = 0;
    int16_t objectCount = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    uint32_t legacyValue = 0;
    std::array<uint32_t, 4> headerValues{};
};

// The sections of a fast model file in file order. Every section is checked to fit before it is
// read; an empty stream before a section is worth a console line, as it always was.
class FastFileReader {
  public:
    FastFileReader(BinaryReader& in, MessageSink& messages) : in_(in), messages_(messages) {}

    FastHeader ReadHeader() {
        FastHeader h;
        Section(32, "header");
        h.version = in_.ReadInt16();
        h.objectCount = in_.ReadInt16();
        h.vertexCount = in_.ReadInt32();
        h.triangleCount = in_.ReadInt32();
        h.legacyValue = in_.ReadUint32();
        for (uint32_t& value : h.headerValues) value = in_.ReadUint32();
        if (h.objectCount < 0) in_.Fail("negative object count " + std::to_string(h.objectCount));
        if (h.vertexCount < 0) in_.Fail("negative vertex count " + std::to_string(h.vertexCount));
        if (h.triangleCount < 0) {
            in_.Fail("negative triangle count " + std::to_string(h.triangleCount));
        }
        if (h.version != kFastVersionWithoutBounds) {
            // The file's xmin, ymin and zmin, which the model bounds replace once the objects are
            // in, and three values of no use.
            Section(22, "header");
            in_.Skip(22);
        }
        return h;
    }

    void ReadMaterials(ObjectList& objects) {
        // Only a failure in the shininess section adds its console line before the error goes on
        // to the caller; an opacity failure passes through without it.
        try {
            Section(2 * objects.size(), "shininess values");
            for (auto& object : objects) object->SetShininess(in_.ReadInt16());
        } catch (const FileError&) {
            messages_.Diagnostic(" failed after shininess");
            throw;
        }
        Section(2 * objects.size(), "opacity values");
        for (auto& object : objects) object->SetOpacity(in_.ReadInt16());
    }

    FastTables ReadTables(const FastHeader& h) {
        FastTables tables;
        // Widened so that 12 * count cannot overflow; ReadHeader has already refused negative
        // counts.
        const auto triangleCount = static_cast<uint64_t>(h.triangleCount);
        const auto vertexCount = static_cast<uint64_t>(h.vertexCount);
        Section(12 * triangleCount, "triangle table");
        tables.triangles.resize(3 * triangleCount);
        // An empty vector may have no storage to read into.
        if (triangleCount > 0) {
            in_.ReadBytes(tables.triangles.data(), tables.triangles.size() * sizeof(int32_t));
        }
        for (size_t i = 0; i < tables.triangles.size(); ++i) {
            const int32_t v = tables.triangles[i];
            // Vertex numbers in this format start at 1.
            if (v < 1 || v > h.vertexCount) {
                in_.Fail("triangle " + std::to_string(i / 3 + 1) +
                         " of the triangle table names vertex " + std::to_string(v) +
                         ", outside 1.." + std::to_string(h.vertexCount));
            }
        }

        Section(6 * vertexCount, "vertex table");
        // One entry more than the count, so the 1-based vertex numbers index the vector directly.
        tables.vertices.resize(vertexCount + 1);
        const int32_t yScale = h.version == kFastVersionScaledY ? kFastYScale : 1;
        for (uint64_t i = 1; i <= vertexCount; ++i) {
            Vec3f& p = tables.vertices[i];
            p.x = in_.ReadInt16();
            // The product is formed in int before the conversion to float, so the stored int16
            // times 32 stays an exact whole number.
            p.y = static_cast<float>(in_.ReadInt16() * yScale);
            p.z = in_.ReadInt16();
        }
        return tables;
    }

    void ReadObjectMeshes(ObjectList& objects, const FastTables& tables, int32_t triangleCount) {
        // Each object stores two int32: its first and last triangle number, 1-based and inclusive.
        Section(8 * objects.size(), "object triangle ranges");
        for (size_t k = 0; k < objects.size(); ++k) {
            SurfaceObject& object = *objects[k];
            object.firstTriangle = in_.ReadInt32();
            object.lastTriangle = in_.ReadInt32();
            const bool empty = object.lastTriangle < object.firstTriangle;
            // An empty range may hold any numbers, since TakeFastMesh returns at once for it.
            if (!empty && (object.firstTriangle < 1 || object.lastTriangle > triangleCount)) {
                in_.Fail("object " + std::to_string(k) + " takes triangles " +
                         std::to_string(object.firstTriangle) + ".." +
                         std::to_string(object.lastTriangle) + " of a table of " +
                         std::to_string(triangleCount));
            }
            TakeFastMesh(object, tables);
        }
    }

    void ReadObjectDetails(ObjectList& objects, int32_t triangleCount) {
        // One 2-byte value per triangle, of no use here, is skipped.
        Section(2 * static_cast<uint64_t>(triangleCount), "triangle values");
        in_.Skip(2 * static_cast<size_t>(triangleCount));
        Section(2 * objects.size(), "colour codes");
        for (auto& object : objects) ApplyFastColourCode(*object, in_.ReadInt16());
        // 26 bytes per object cover the int32 legacyValues and the one int16 after them.
        Section(26 * objects.size(), "legacy values");
        for (auto& object : objects) {
            for (int32_t& value : object->legacyValues) value = in_.ReadInt32();
            object->legacyShort = in_.ReadInt16();
        }
        // Names may be missing at the end: those objects keep the default name.
        for (auto& object : objects) {
            // Only a console line: ReadWord then returns an empty word and the object keeps its
            // default name.
            if (in_.AtEnd()) messages_.Diagnostic(" Had eof at this point");
            const std::string word = ReadWord(in_);
            if (!word.empty()) object->SetName(word);
        }
    }

  private:
    // A zero-byte section at the end of the data gets the console line but passes the check; Fail
    // is reached only when the section is longer than what is left.
    void Section(uint64_t bytes, const char* what) {
        if (in_.AtEnd()) messages_.Diagnostic(" Had eof at this point");
        if (bytes > in_.Remaining()) in_.Fail(std::string("file ends inside the ") + what);
    }

    BinaryReader& in_;
    MessageSink& messages_;
};

// --- facet text file

// Lines and white-space separated words of a text file held in memory.
class TextScanner {
  public:
    // Text and file name are held by reference, not copied, so both must outlive the scanner.
    TextScanner(std::string_view text, const std::string& fileName)
        : text_(text), fileName_(fileName) {}

    bool AtEnd() const { return pos_ >= text_.size(); }

    // The next line without its line end; nothing at the end of the text.
    std::optional<std::string_view> ReadLine() {
        // A final newline ends the last line and starts no empty line after it.
        if (AtEnd()) return std::nullopt;
        return RestOfLine();
    }

    // The rest of the current line without its line end; the scanner moves to the next line.
    std::string_view RestOfLine() {
        // With no newline left, find gives npos and the line runs to the end of the text.
        const size_t end = std::min(text_.find('\n', pos_), text_.size());
        std::string_view line = text_.substr(pos_, end - pos_);
        // Moves past the newline but never past the end of the text.
        pos_ = std::min(end + 1, text_.size());
        // Drops the CR of a CR LF line end.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

    std::string_view RequireLine(std::string_view what) {
        const auto line = ReadLine();
        if (!line) Fail("file ends before the " + std::string(what));
        return *line;
    }

    // The next word, skipping white space and line ends; empty at the end of the text.
    std::string_view NextWord() {
        while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
        const size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    size_t Remaining() const { return text_.size() - pos_; }

    [[noreturn]] void Fail(const std::string& problem) const {
        // The line number is 1 plus the newlines before the scanner's current position.
        const size_t line = 1 + std::count(text_.begin(), text_.begin() + pos_, '\n');
        throw FileError(fileName_ + ": line " + std::to_string(line) + ": " + problem);
    }

  private:
    std::string_view text_;
    const std::string& fileName_;
    size_t pos_ = 0;
};

// A count stands in the 20 characters from the 8th on and is read like atoi: leading blanks,
// an optional sign, digits up to the first other character.
int32_t FacetCount(TextScanner& scanner, std::string_view line, std::string_view what) {
    // Example: in "COUNT =      42 rest" the field starts after the seven characters "COUNT =" and
    // reads as 42. A line of seven characters or fewer, or a field without leading digits, reads
    // as 0, as atoi would.
    std::string_view field = line.substr(std::min<size_t>(7, line.size()), 20);
    while (!field.empty() && IsSpace(field.front())) field.remove_prefix(1);
    // std::from_chars takes a minus sign but not a plus.
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    int64_t value = 0;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    // On out_of_range from_chars leaves value at 0, so the error code is checked as well as the
    // bound.
    if (result.ec == std::errc::result_out_of_range || value > INT32_MAX) {
        scanner.Fail(std::string(what) + " is too large");
    }
    if (value < 0) scanner.Fail("negative " + std::string(what) + " " + std::to_string(value));
    return static_cast<int32_t>(value);
}

template <typename T>
T FacetNumber(TextScanner& scanner, std::string_view what) {
    std::string_view word = scanner.NextWord();
    if (word.empty()) scanner.Fail("file ends inside the " + std::string(what));
    // A lone + is kept, so it fails below as not a number.
    if (word.size() > 1 && word.front() == '+') word.remove_prefix(1);
    T value{};
    const auto result = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be the number: 1.5e3 passes, while 1,5 or 12abc fail.
    if (result.ec != std::errc{} || result.ptr != word.data() + word.size()) {
        scanner.Fail("\"" + std::string(word) + "\" in the " + std::string(what) +
                     " is not a number");
    }
    return value;
}

// One FACETS block after its first line. The file's (a, b, c) becomes (50 a, 50 c, 50 b): its
// third coordinate is this program's section axis.
std::unique_ptr<SurfaceObject> ReadFacetBlock(TextScanner& scanner, int index,
                                              MessageSink& messages) {
    // The block's lines in order: one unused, the vertex count, the triangle count, the name, one
    // more before the vertices, then the numbers as white-space separated words.
    scanner.RequireLine("vertex count");  // a line of no use here
    const int32_t vertexCount =
        FacetCount(scanner, scanner.RequireLine("vertex count"), "vertex count");
    const int32_t triangleCount =
        FacetCount(scanner, scanner.RequireLine("triangle count"), "triangle count");
    auto object = SurfaceObject::CreateEmpty(0, triangleCount - 1, static_cast<int16_t>(index));
    object->colourCode = kPackedRed;
    const std::string_view nameLine = scanner.RequireLine("object name");
    // The name is the line without its first six characters and its last one: name "wing" gives
    // wing; a line of seven characters or fewer gives an empty name.
    object->SetName(nameLine.size() > 7 ? nameLine.substr(6, nameLine.size() - 7) : "");
    scanner.RequireLine("vertices");

    // Growth follows what the file really holds, whatever the counts claim.
    TriangleMesh& mesh = object->mesh;
    // A vertex takes at least six characters of text, so a count larger than the file could hold
    // reserves no more than the remaining text allows.
    mesh.vertices.reserve(std::min<size_t>(vertexCount, scanner.Remaining() / 6));
    for (int32_t i = 0; i < vertexCount; ++i) {
        const double a = FacetNumber<double>(scanner, "vertices");
        const double b = FacetNumber<double>(scanner, "vertices");
        const double c = FacetNumber<double>(scanner, "vertices");
        mesh.vertices.push_back({static_cast<float>(kFacetScale * a),
                                 static_cast<float>(kFacetScale * c),
                                 static_cast<float>(kFacetScale * b)});
    }
    if (!mesh.vertices.empty()) {
        const Vec3f& f = mesh.vertices.front();
        const Vec3f& l = mesh.vertices.back();
        messages.Tell(
            FormatMessage("first x %f %f %f, last vertex %f %f %f", f.x, f.y, f.z, l.x, l.y, l.z));
    }
    object->ComputeBounds(0, -1);

    // The same cap for triangles: three numbers with their separators take at least six
    // characters.
    mesh.triangles.reserve(std::min<size_t>(triangleCount, scanner.Remaining() / 6));
    for (int32_t i = 0; i < triangleCount; ++i) {
        SurfaceTriangle t;
        for (int32_t& v : t.v) {
            v = FacetNumber<int32_t>(scanner, "triangles");
            // Corners here start at 0, unlike the fast file. vertexCount equals the vertices read,
            // since the loop above either read all of them or failed.
            if (v < 0 || v >= vertexCount) {
                scanner.Fail("triangle " + std::to_string(i) + " of object \"" + object->Name() +
                             "\" names vertex " + std::to_string(v) + ", but the object has " +
                             std::to_string(vertexCount) + " vertices");
            }
        }
        mesh.triangles.push_back(t);
    }
    messages.Tell(FormatMessage("triangle size is %d", triangleCount));
    if (!mesh.triangles.empty()) {
        const SurfaceTriangle& f = mesh.triangles.front();
        const SurfaceTriangle& l = mesh.triangles.back();
        messages.Tell(FormatMessage("lastObject %d first is %d %d %d, last is %d %d %d", index,
                                    f.v[0], f.v[1], f.v[2], l.v[0], l.v[1], l.v[2]));
    }
    object->ComputeNormals(0, -1);
    return object;
}

}  // namespace

bool SurfaceModel::LoadFast(const std::filesystem::path& path, MessageSink& messages) {
    std::vector<std::byte> data;
    try {
        // Only a file that cannot be read gives false; a file that is read but rejected while
        // parsing throws from the reader instead.
        data = ReadWholeFile(path);
    } catch (const FileError&) {
        return false;
    }
    BinaryReader in(data, path.string());
    LoadFast(in, messages);
    return true;
}

void SurfaceModel::LoadFast(BinaryReader& in, MessageSink& messages) {
    FastFileReader reader(in, messages);
    // The reader's methods follow the file's section order and must be called in this order.
    const FastHeader header = reader.ReadHeader();
    const int base = ObjectCount();
    // Object numbers are int16, so the existing objects plus the new ones must fit.
    if (base + header.objectCount > INT16_MAX) in.Fail("too many objects for one model");
    ObjectList added;
    // The new objects stay in a local list; an error thrown before they are appended leaves the
    // model as it was.
    for (int k = 0; k < header.objectCount; ++k) {
        added.push_back(SurfaceObject::CreateEmpty(0, 0, static_cast<int16_t>(base + k)));
    }
    reader.ReadMaterials(added);
    const FastTables tables = reader.ReadTables(header);
    reader.ReadObjectMeshes(added, tables, header.triangleCount);
    reader.ReadObjectDetails(added, header.triangleCount);

    // Accepted: the new objects join the model.
    if (objects_.empty() || fileName_.empty()) fileName_ = in.FileName();
    legacyObjectCount = header.objectCount;
    legacyVertexCount = header.vertexCount;
    legacyTriangleCount = header.triangleCount;
    legacyValue = header.legacyValue;
    headerValues = header.headerValues;
    for (auto& object : added) {
        object->CheckOrientation();
        object->ComputeNormals(0, -1);
        // With several objects named marker, the last one appended wins.
        if (object->Name() == "marker") markerObject = object->objectNumber;
        AppendObject(std::move(object));
    }
    // Bounds over all objects, then numbers renewed once the new objects are in.
    ComputeModelBounds();
    RenumberObjects();
}

bool SurfaceModel::LoadFacets(const std::filesystem::path& path, MessageSink& messages) {
    std::vector<std::byte> data;
    try {
        data = ReadWholeFile(path);
    } catch (const FileError&) {
        return false;
    }
    return LoadFacets(data, path.string(), messages);
}

bool SurfaceModel::LoadFacets(std::span<const std::byte> data, const std::string& fileName,
                              MessageSink& messages) {
    TextScanner scanner(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                        fileName);
    const auto first = scanner.ReadLine();
    // A file not starting with the GRAFIX line gives false and changes nothing.
    if (!first || *first != "GRAFIX") return false;

    ObjectList added;
    std::optional<std::string_view> line = scanner.ReadLine();
    // Blocks go on while a line is exactly FACETS; any other line, or the end of the text, stops
    // reading and whatever follows is ignored.
    while (line && *line == "FACETS") {
        // Counting the blocks read so far, the model must stay below INT16_MAX objects.
        if (ObjectCount() + added.size() >= static_cast<size_t>(INT16_MAX)) {
            scanner.Fail("too many objects for one model");
        }
        const int index = ObjectCount() + static_cast<int>(added.size());
        added.push_back(ReadFacetBlock(scanner, index, messages));
        // The last triangle's numbers end a line; the next block begins on the line after.
        std::string_view rest = scanner.RestOfLine();
        while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
        // Text left on the last triangle's line after leading blanks is taken as the next line;
        // otherwise the following line is read.
        line = rest.empty() ? scanner.ReadLine() : std::optional(rest);
    }

    // Only after every block has been read do the objects join the model.
    for (auto& object : added) AppendObject(std::move(object));
    ComputeModelBounds();
    return true;
}

}  // namespace tessaly
