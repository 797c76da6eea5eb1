/*
 * Implements the patch subcommand: it loads contour files as one series, parses a patch file,
 * applies it to the loaded set and saves every object in its own .xdv file in the output folder,
 * printing each path written. The slice count comes from --slices or, without it, from the longest
 * loaded object. Names are made unique and file-name clashes are rejected before anything is
 * written.
 */
#include <algorithm>
#include <filesystem>
#include <set>

#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "cli/series_options.h"
#include "contour/contour_file.h"
#include "contour/series_loader.h"
#include "digitize/contour_patch.h"

namespace tessaly::cli {
namespace {

// The series' slice count as far as the loaded objects tell it: every traced object carries a
// slice record for each slice of its series.
int LoadedSliceCount(const QmvVector& set) {
    // An empty set gives zero.
    int count = 0;
    for (const CContourObject& object : set.objects) count = std::max(count, object.SliceCount());
    return count;
}

}  // namespace

int PatchCommand(const std::vector<std::string>& args, CommandContext& context) {
    const ParsedArgs parsed = ParseArgs(args, {{"--out-dir", "--image-size", "--slices"}, {}});
    // The first file is the patch; at least one contour file must follow it.
    if (parsed.positional.size() < 2) throw UsageError("give the patch file and contour files");
    if (!parsed.Has("--out-dir")) throw UsageError("--out-dir DIR is required");
    PatchOptions options;
    if (parsed.Has("--slices")) {
        options.sliceCount = ParseInt("--slices", parsed.Value("--slices"));
        if (options.sliceCount < 1) throw UsageError("--slices must be at least 1");
    }

    const std::string& patchPath = parsed.positional.front();
    const std::vector<std::string> contours(parsed.positional.begin() + 1, parsed.positional.end());
    QmvVector set = LoadSeriesFiles(contours, ImageSizeOption(parsed), context);
    // For example, objects with 40 and 52 slice records give a count of 52.
    if (!parsed.Has("--slices")) options.sliceCount = LoadedSliceCount(set);

    const std::vector<std::byte> bytes = ReadWholeFile(NativePath(patchPath));
    const ContourPatch patch = ParseContourPatch(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), patchPath);
    const PatchResult result = ApplyContourPatch(set, patch, options);
    context.messages.Diagnostic(
        FormatMessage("%zu records, %zu points added, %zu objects changed, %zu new", result.records,
                      result.pointsAdded, result.changedObjects.size(), result.newObjects.size()));

    // New objects are all unnamed; their files must not overwrite one another.
    MakeNamesUnique(set);
    const std::filesystem::path folder = NativePath(parsed.Value("--out-dir"));
    std::set<std::string> fileNames;
    for (const CContourObject& object : set.objects) {
        // Different names can map to the same safe file name, so the clash is caught before any
        // file is written.
        if (!fileNames.insert(SafeFileName(object.name)).second) {
            throw FileError("objects \"" + object.name +
                            "\" and another one would both be saved as " +
                            SafeFileName(object.name) + ".xdv");
        }
    }
    try {
        for (int i = 0; i < set.ObjectCount(); ++i) {
            const auto path = folder / (SafeFileName(set.objects[i].name) + ".xdv");
            SaveXdv(path, set, {i});
            // Each written path goes to standard output, one per line.
            context.out << path.string() << '\n';
        }
    } catch (const FileError&) {
        context.messages.Tell("could not open file, no save done");
        throw;
    }
    return kSuccess;
}

}  // namespace tessaly::cli
