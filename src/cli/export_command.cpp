/*
 * Implements the export subcommand. The inputs are either all model files, opened through the
 * document, or all contour files, loaded and built into a model by LoadAndBuild. Dialog answers
 * are set in the session before each document step asks for them. The model is then written as DXF
 * or IGES by the document, or as RIB directly, and failures are read back from the told messages.
 */
#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "cli/series_options.h"
#include "export/export_support.h"
#include "export/iges_writer.h"
#include "export/rib_writer.h"

namespace tessaly::cli {
namespace {

// Same extension set as the model branch of convert.
bool IsModelFile(const std::string& path) {
    const std::string type = FileTypeOf(path);
    return type == "xdf" || type == "qmf" || type == "fct";
}

}  // namespace

int ExportCommand(const std::vector<std::string>& args, CommandContext& context) {
    ArgSpec options{{"--format", "-o"}, {"--center"}};
    // The build options are accepted too, so that LoadAndBuild can read them from the parsed
    // arguments.
    options.valueOptions.insert(kBuildOptions.begin(), kBuildOptions.end());
    const ParsedArgs parsed = ParseArgs(args, options);
    const std::string format = parsed.Value("--format");
    if (format != "dxf" && format != "iges" && format != "rib") {
        throw UsageError("--format is dxf, iges or rib");
    }
    if (!parsed.Has("-o")) throw UsageError("-o OUT is required");
    if (parsed.positional.empty()) throw UsageError("no input files given");
    const size_t models = static_cast<size_t>(
        std::count_if(parsed.positional.begin(), parsed.positional.end(), IsModelFile));
    // A count between zero and the total means model and contour files are mixed.
    if (models != 0 && models != parsed.positional.size()) {
        throw UsageError("give either model files or contour files, not both");
    }

    CliSession session(context);
    CTessalyDoc& doc = session.doc;
    if (models > 0) {
        session.ui.chooseFiles = AnswerWith(parsed.positional);
        doc.OnOpen();
        if (doc.activeSet != ActiveSet::kModel) throw FileError("the model files cannot be read");
    } else {
        LoadAndBuild(session, parsed);
    }

    const std::string output = parsed.Value("-o");
    // The export's centring question is answered from --center before the export asks it.
    session.ui.answers["Center at (0,0,0)?"] = parsed.Has("--center") ? Answer::kYes : Answer::kNo;
    session.ui.chooseFiles = AnswerWith({output});
    if (format == "dxf") {
        doc.OnExportDxf();
    } else if (format == "iges") {
        doc.OnExportIges();
    } else {
        // RIB bypasses the document, so it is given the model, output path and session UI itself.
        ExportRib(doc.model, NativePath(output), session.ui);  // the 3D view's RIB command
    }
    if (session.Told(kExportFailedMessage) || session.Told(kIgesTooLargeMessage)) {
        throw FileError(output + ": not written");
    }
    // An empty model fails the command even when no failure message was recorded.
    if (doc.model.Empty()) throw FileError("nothing to export");
    return kSuccess;
}

}  // namespace tessaly::cli
