/*
 * Runs the build subcommand. It loads a contour series, optionally swaps in another adjustment
 * file and surfacing mode, has the document build every object's surfaces, and saves them as one
 * .xdf group or as one file per object. BuildCommand checks the command line, then calls
 * LoadAndBuild, then saves. File dialogs are answered by setting session.ui.chooseFiles
 * beforehand, and a failed save is recognised only by the text the document tells the user.
 */
#include <filesystem>

#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "cli/series_options.h"

namespace tessaly::cli {

void LoadAndBuild(CliSession& session, const ParsedArgs& parsed) {
    std::optional<int> mode;
    if (parsed.Has("--mode")) {
        mode = ParseInt("--mode", parsed.Value("--mode"));
        // The mode is checked before any file is loaded.
        if (*mode < 0 || *mode > 2) throw UsageError("--mode is 0, 1 or 2");
    }
    const std::string adjustments = parsed.Value("--adjustments");
    if (!adjustments.empty()) {
        // The dialog answer is set before ResumeSeries, so any file dialog during loading already
        // receives this file.
        if (FileTypeOf(adjustments) != "adj")
            throw UsageError(adjustments + " is not an .adj file");
        // Also the answer when the series' own adjustment file cannot be found.
        session.ui.chooseFiles = AnswerWith({adjustments});
    }
    ResumeSeries(session, parsed.positional, ImageSizeOption(parsed), SliceValues::kFromPicture);
    CTessalyDoc& doc = session.doc;
    if (doc.contours.imageWidth <= 0 || doc.contours.imageHeight <= 0) {
        throw FileError(
            "no slice picture of the series was found to learn the picture size; give "
            "--image-size WxH");
    }
    if (!adjustments.empty()) {
        // Both the loaded adjustments and their path are cleared before GetAdjustments; a false
        // result becomes a FileError.
        doc.contours.adjustments.clear();
        doc.contours.adjustmentPath.clear();
        if (!doc.GetAdjustments()) throw FileError(adjustments + ": cannot be read");
    }
    for (CContourObject& object : doc.contours.objects) {
        // Without --mode, each object keeps its stored surfacing mode.
        if (mode) object.surfacingMode = *mode;
    }
    // The 3D view's first drawing: every object is brought in line with its contours.
    doc.model.SetNeedsRebuildAll(1);
    doc.previewMode = true;
    doc.sceneStale = true;
    doc.PaintStep();
}

int BuildCommand(const std::vector<std::string>& args, CommandContext& context) {
    const ParsedArgs parsed =
        ParseArgs(args, {{"--mode", "--adjustments", "--image-size", "-o", "--out-dir"}, {}});
    if (parsed.positional.empty()) throw UsageError("no contour files given");
    // Exactly one is required; giving both or neither is a usage error.
    if (parsed.Has("-o") == parsed.Has("--out-dir")) {
        throw UsageError("give either -o MODEL.xdf or --out-dir DIR");
    }
    if (parsed.Has("-o") && FileTypeOf(parsed.Value("-o")) != "xdf") {
        throw UsageError("the model file is an .xdf file");
    }
    CliSession session(context);
    LoadAndBuild(session, parsed);
    CTessalyDoc& doc = session.doc;
    if (parsed.Has("-o")) {
        // The group save's file dialog is answered with the -o path.
        session.ui.chooseFiles = AnswerWith({parsed.Value("-o")});
        doc.SaveSurfacesAsGroup();
    } else {
        // As Save writes surfaces: one file per object, named after it, in the model folder.
        doc.model.SetFileName(parsed.Value("--out-dir"));
        doc.SaveSurfacesToFolder();
    }
    // The document reports this failure only as a told message, so it is matched by its text to
    // turn it into a failing exit status.
    if (session.Told("could not open file, no save done"))
        throw FileError("cannot write the model");
    return kSuccess;
}

}  // namespace tessaly::cli
