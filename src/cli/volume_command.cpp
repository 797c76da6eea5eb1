/*
 * Runs the volume report for a series from the command line. The contour files are resumed with
 * slice values taken from the picture, and every save dialog the document opens is answered
 * without asking. The paths given are printed only after the document's messages show no failed
 * save.
 */
#include <filesystem>

#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "cli/series_options.h"

namespace tessaly::cli {

int VolumeCommand(const std::vector<std::string>& args, CommandContext& context) {
    const ParsedArgs parsed = ParseArgs(args, {{"--out-dir", "--image-size"}, {"--table"}});
    if (parsed.positional.empty()) throw UsageError("no contour files given");
    CliSession session(context);
    ResumeSeries(session, parsed.positional, ImageSizeOption(parsed), SliceValues::kFromPicture);
    // Each report goes where its dialog proposes (the series folder, or the folder chosen for the
    // report before), or into --out-dir.
    const std::string outDir = parsed.Value("--out-dir");
    std::vector<std::string> written;
    session.ui.chooseFiles = [&](const QMFileDialog& dialog) {
        std::string path = dialog.proposedName;
        if (!outDir.empty()) {
            // With --out-dir only the proposal's file name is kept, so a proposed "a/b/vol.txt"
            // becomes "out/vol.txt" for --out-dir out.
            path = (NativePath(outDir) / NativePath(dialog.proposedName).filename()).string();
        }
        written.push_back(path);
        return std::optional<std::vector<std::string>>({path});
    };
    session.doc.OnSaveVolumetrics(parsed.Has("--table") ? ReportLayout::kTable
                                                        : ReportLayout::kLabelled);
    // A failed save is detected from the document's messages: one containing "no save done"
    // becomes FileError, and no path is printed.
    for (const std::string& text : session.ui.told) {
        if (text.find("no save done") != std::string::npos) throw FileError(text);
    }
    for (const std::string& path : written) context.out << path << '\n';
    return kSuccess;
}

}  // namespace tessaly::cli
