/*
 * Gathers the shared pieces of the exporters: the extent of all of a model's vertices, and the
 * route by which an exporter's text reaches a file. WriteExportFile binds an ExportText to an
 * AtomicFileWriter, lets the writer fill it, then flushes and commits in that order.
 */
#include "export/export_support.h"

#include <algorithm>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/message_sink.h"
#include "model/surface_model.h"

namespace tessaly {

std::optional<ModelExtent> VertexExtent(const SurfaceModel& model) {
    // The zeros are never reported: the first vertex found seeds every bound, so leading objects
    // with no vertices do not pull the extent towards 0.
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0, zmin = 0, zmax = 0;
    bool any = false;
    for (int i = 0; i < model.ObjectCount(); ++i) {
        for (const Vec3f& v : model.ObjectAt(i).mesh.vertices) {
            if (!any) {
                xmin = xmax = v.x;
                ymin = ymax = v.y;
                zmin = zmax = v.z;
                any = true;
                continue;
            }
            xmin = std::min(xmin, v.x);
            xmax = std::max(xmax, v.x);
            ymin = std::min(ymin, v.y);
            ymax = std::max(ymax, v.y);
            zmin = std::min(zmin, v.z);
            zmax = std::max(zmax, v.z);
        }
    }
    if (!any) return std::nullopt;
    return ModelExtent{xmin, xmax, ymin, ymax, zmin, zmax};
}

void ExportText::Flush() {
    // Text kept in memory, with no file, stays whole for Take.
    if (file_ == nullptr || text_.empty()) return;
    file_->Write(text_);
    text_.clear();
}

bool WriteExportFile(const std::filesystem::path& path, MessageSink& messages,
                     const std::function<void(ExportText&)>& write) {
    try {
        AtomicFileWriter file(path);
        ExportText text(file);
        write(text);
        // Checkpoint only hands on pieces of a megabyte or more, so the last, smaller piece must
        // be flushed before Commit or it would be lost.
        text.Flush();
        file.Commit();
        return true;
    } catch (const FileError& error) {
        messages.Tell(kExportFailedMessage);
        messages.Diagnostic(error.what());
        return false;
    }
}

}  // namespace tessaly
