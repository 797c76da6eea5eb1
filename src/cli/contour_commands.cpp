#include <filesystem>
#include <numeric>

#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "cli/series_options.h"
#include "contour/ascii_writer.h"
#include "contour/contour_file.h"

namespace tessaly::cli {

int AsciiCommand(const std::vector<std::string>& args, CommandContext& context) {
    const ParsedArgs parsed = ParseArgs(args, {{"-o", "--image-size"}, {}});
    if (!parsed.Has("-o")) throw UsageError("-o OUT.txt is required");
    if (parsed.positional.empty()) throw UsageError("no contour files given");
    const QmvVector set = LoadSeriesFiles(parsed.positional, ImageSizeOption(parsed), context);
    try {
        SaveAsciiContours(NativePath(parsed.Value("-o")), set);
    } catch (const FileError& error) {
        context.messages.Tell("could not open ASCII file, no save done");
        throw;
    }
    return kSuccess;
}

int ConvertCommand(const std::vector<std::string>& args, CommandContext& context) {
    const ParsedArgs parsed = ParseArgs(args, {{"-o", "--out-dir", "--image-size"}, {}});
    if (parsed.positional.size() != 1) throw UsageError("give exactly one input file");
    if (parsed.Has("-o") == parsed.Has("--out-dir")) {
        throw UsageError("give either -o OUT or --out-dir DIR");
    }
    const std::string& input = parsed.positional.front();
    const std::string type = FileTypeOf(input);
    if (type != "xdv" && type != "qmv") {
        throw UsageError(input + " is not a file type convert reads");
    }
    // Convert reads and writes; unlike a series load it keeps the stored folder.
    QmvVector set = LoadContourFileAsStored(input, ImageSizeOption(parsed));
    try {
        if (parsed.Has("-o")) {
            const std::string output = parsed.Value("-o");
            if (FileTypeOf(output) != "xdv") throw UsageError("contours convert to an .xdv file");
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
    return kSuccess;
}

}  // namespace tessaly::cli
