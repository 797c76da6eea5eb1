#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/text_format.h"
#include "model/mesh.h"

namespace tessaly {

class AtomicFileWriter;
class MessageSink;
class SurfaceModel;

// The answer to "Center at (0,0,0)?": keep the model where it is, or move the centre of its
// bounding box to the origin.
enum class Centring { kAsPlaced, kAtOrigin };

// The message every exporter shows when its file cannot be written.
inline constexpr std::string_view kExportFailedMessage = "could not open file, no save done";

// Extent of a model in double precision.
struct ModelExtent {
    double xmin, xmax, ymin, ymax, zmin, zmax;
};

// The extent of every vertex of every object, hidden ones included, so that a centred export
// lands where the whole model's centre is whichever objects are shown. Taken from the vertices
// rather than the stored bounds, which may be stale and never report a maximum below -1.
// Nothing when the model has no vertex.
std::optional<ModelExtent> VertexExtent(const SurfaceModel& model);

// A triangle whose corners all name vertices of the mesh; others are left out of every export
// rather than read outside the vertex list.
inline bool CornersValid(const TriangleMesh& mesh, const SurfaceTriangle& t) {
    const auto count = static_cast<uint64_t>(mesh.vertices.size());
    return static_cast<uint64_t>(static_cast<uint32_t>(t.v[0])) < count &&
           static_cast<uint64_t>(static_cast<uint32_t>(t.v[1])) < count &&
           static_cast<uint64_t>(static_cast<uint32_t>(t.v[2])) < count;
}

// Where an exporter's text goes: kept whole in memory, or handed on to a file in pieces of about
// a megabyte, so that exporting millions of triangles does not hold the whole file in memory.
class ExportText {
  public:
    static constexpr size_t kChunkSize = size_t{1} << 20;

    ExportText() = default;
    explicit ExportText(AtomicFileWriter& file) : file_(&file) { text_.reserve(2 * kChunkSize); }

    std::string& Out() { return text_; }
    // Room for the whole text, when it is kept in memory.
    void Reserve(size_t size) {
        if (file_ == nullptr) text_.reserve(size);
    }
    // Called between records: hands what has gathered on to the file once it is large.
    void Checkpoint() {
        if (file_ != nullptr && text_.size() >= kChunkSize) Flush();
    }
    void Flush();
    std::string Take() { return std::move(text_); }

  private:
    AtomicFileWriter* file_ = nullptr;
    std::string text_;
};

// Writes an export through a temporary file, write producing the text. When that fails the user
// is told the export message (the system's reason goes to the console) and any earlier file stays
// as it was.
bool WriteExportFile(const std::filesystem::path& path, MessageSink& messages,
                     const std::function<void(ExportText&)>& write);

// --- number text, independent of the user's locale

inline void AppendInt(std::string& out, int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Six significant digits, the shorter of fixed and exponent notation (%g).
inline void AppendGeneral(std::string& out, double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

// The value right-aligned in width columns, filled with spaces or with zeros.
inline void AppendAligned(std::string& out, int64_t value, int width, char fill) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    const auto length = static_cast<int>(result.ptr - buffer);
    if (length < width) out.append(static_cast<size_t>(width - length), fill);
    out.append(buffer, result.ptr);
}

inline void EndLine(std::string& out) {
    out.append(kLineEnd, 2);
}

}  // namespace tessaly
