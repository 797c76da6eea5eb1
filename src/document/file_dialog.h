#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/message_sink.h"

namespace tessaly {

// A file dialog set up for one purpose, named by a short key. The user-interface port shows it;
// the document only reads what the user chose.
struct QMFileDialog {
    enum class Style { kOpen, kSave };

    std::string key;
    std::string title;  // empty: the platform's own caption
    Style style = Style::kOpen;
    std::string defaultExtension;  // appended to a name typed without one; empty for none
    std::string proposedName;      // at most kMaxProposedName characters
    bool multiple = false;         // several files may be chosen
    std::string filter;            // "description|pattern|...||"
    size_t nameBufferSize = 1024;

    static constexpr size_t kMaxProposedName = 1022;

    // The dialog for a key, or none for a key this catalogue does not know (told through the
    // messages, except for the contour-file keys, which fail silently).
    static std::unique_ptr<QMFileDialog> Create(std::string_view key, std::string_view proposedName,
                                                MessageSink& messages);
    // Per-object save dialogs ("saveas" and, for reports, "saveVolumetricsAs").
    static std::unique_ptr<QMFileDialog> ForContourObject(std::string_view key,
                                                          std::string_view seriesFolder,
                                                          std::string_view objectName,
                                                          MessageSink& messages);
    static std::unique_ptr<QMFileDialog> ForSurfaceObject(std::string_view key,
                                                          std::string_view modelFolder,
                                                          std::string_view objectName,
                                                          MessageSink& messages);
    static std::unique_ptr<QMFileDialog> ForWholeModel(std::string_view key,
                                                       std::string_view modelFolder,
                                                       MessageSink& messages);
    static std::unique_ptr<QMFileDialog> ForVolumetrics(std::string_view key,
                                                        std::string_view folder,
                                                        std::string_view objectName,
                                                        MessageSink& messages);

    // The (description, pattern) pairs the filter offers: pairs up to the first "||".
    std::vector<std::pair<std::string, std::string>> FilterEntries() const;
};

// A folder and a file name joined with "/" (the paths this program builds); an empty folder
// gives the name alone. Stored folders from other machines may hold backslashes, which the file
// readers accept.
std::string JoinStoredPath(std::string_view folder, std::string_view name);

}  // namespace tessaly
