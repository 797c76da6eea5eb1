/*
 * Implements the ascii and convert subcommands. AsciiCommand resumes a contour series in a
 * CliSession, answers the document's file dialog with the -o path and runs the document's ASCII
 * save. ConvertCommand picks a path by the input's extension: contour files are read and written
 * directly, without the document, while model files go through the document's open and save. In
 * both commands a save failure surfaces only as a message recorded by the session, which Told
 * detects and turns into a FileError.
 */
#include <filesystem>
#include <numeric>

#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "cli/series_options.h"
#include "contour/contour_file.h"

namespace tessaly::cli {

int AsciiCommand(const std::vector<std::string>& args, CommandContext& context) {
    // The first set lists options that take a value and the second lists flags; ascii takes no
    // flags.
    const ParsedArgs parsed = ParseArgs(args, {{"-o", "--image-size"}, {}});
    if (!parsed.Has("-o")) throw UsageError("-o OUT.txt is required");
    if (parsed.positional.empty()) throw UsageError("no contour files given");
    CliSession session(context);
    ResumeSeries(session, parsed.positional, ImageSizeOption(parsed), SliceValues::kAsStored);
    // The dialog answer must be in place before OnSaveAscii asks for the output file.
    session.ui.chooseFiles = AnswerWith({parsed.Value("-o")});
    session.doc.OnSaveAscii();
    // The document reports a failed save only as a told message, so this text must match it
    // exactly.
    if (session.Told("could not open ASCII file, no save done")) {
        throw FileError(parsed.Value("-o") + ": cannot be written");
    }
    return kSuccess;
}

namespace {

// Contour files convert without the document: convert reads and writes, and keeps every stored
// series value (a series load would take the folder of the file read).
void ConvertContours(const ParsedArgs& parsed, const std::string& input, CommandContext& context) {
    QmvVector set = LoadContourFileAsStored(input, ImageSizeOption(parsed));
    try {
        if (parsed.Has("-o")) {
            const std::string output = parsed.Value("-o");
            if (FileTypeOf(output) != "xdv") throw UsageError("contours convert to an .xdv file");
            // Indices 0 to n-1 select every object, so all of them go into the single output file.
            std::vector<int> all(set.objects.size());
            std::iota(all.begin(), all.end(), 0);
            SaveXdv(NativePath(output), set, all);
        } else {
            const std::filesystem::path folder = NativePath(parsed.Value("--out-dir"));
            for (int i = 0; i < set.ObjectCount(); ++i) {
                SaveXdv(folder / (SafeFileName(set.objects[i].name) + ".xdv"), set, {i});
            }
        }
    } catch (const FileError&) {
        context.messages.Tell("could not open file, no save done");
        throw;
    }
}

// Model files are opened as the application opens them and saved in the current model format:
// all objects in one file, or one file per object named after it.
void ConvertModels(const ParsedArgs& parsed, const std::string& input, CommandContext& context) {
    CliSession session(context);
    session.ui.chooseFiles = AnswerWith({input});
    session.doc.OnOpen();
    // OnOpen signals an unreadable input only by leaving the active set on something other than
    // the model.
    if (session.doc.activeSet != ActiveSet::kModel) throw FileError(input + ": cannot be read");
    if (parsed.Has("-o")) {
        if (FileTypeOf(parsed.Value("-o")) != "xdf")
            throw UsageError("models convert to an .xdf file");
        session.ui.chooseFiles = AnswerWith({parsed.Value("-o")});
        session.doc.SaveSurfacesAsGroup();
    } else {
        // The output folder is handed over as the model's file name before the folder save runs.
        session.doc.model.SetFileName(parsed.Value("--out-dir"));
        session.doc.SaveSurfacesToFolder();
    }
    if (session.Told("could not open file, no save done"))
        throw FileError("cannot write the output");
}

}  // namespace

int ConvertCommand(const std::vector<std::string>& args, CommandContext& context) {
    const ParsedArgs parsed = ParseArgs(args, {{"-o", "--out-dir", "--image-size"}, {}});
    if (parsed.positional.size() != 1) throw UsageError("give exactly one input file");
    // Equal answers mean both options or neither were given; exactly one is required.
    if (parsed.Has("-o") == parsed.Has("--out-dir")) {
        throw UsageError("give either -o OUT or --out-dir DIR");
    }
    const std::string& input = parsed.positional.front();
    const std::string type = FileTypeOf(input);
    if (type == "xdv" || type == "qmv") {
        ConvertContours(parsed, input, context);
    } else if (type == "xdf" || type == "qmf" || type == "fct") {
        ConvertModels(parsed, input, context);
    } else {
        throw UsageError(input + " is not a file type convert reads");
    }
    return kSuccess;
}

}  // namespace tessaly::cli
