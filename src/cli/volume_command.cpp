#include <filesystem>

#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "cli/series_options.h"
#include "surface/metrics.h"

namespace tessaly::cli {

int VolumeCommand(const std::vector<std::string>& args, CommandContext& context) {
    const ParsedArgs parsed = ParseArgs(args, {{"--out-dir", "--image-size"}, {"--table"}});
    if (parsed.positional.empty()) throw UsageError("no contour files given");
    const auto imageSize = ImageSizeOption(parsed);
    QmvVector set = LoadSeriesFiles(parsed.positional, imageSize, context);
    if (imageSize) {
        set.imageWidth = imageSize->width;
        set.imageHeight = imageSize->height;
        set.UpdatePixelSize();
    }
    const std::filesystem::path folder =
        NativePath(parsed.Has("--out-dir") ? parsed.Value("--out-dir") : set.seriesFolder);
    const ReportLayout layout =
        parsed.Has("--table") ? ReportLayout::kTable : ReportLayout::kLabelled;
    for (const CContourObject& object : set.objects) {
        const auto path = folder / VolumeReportFileName(SafeFileName(object.name));
        try {
            WriteFileAtomically(path, FormatVolumeReport(MeasureObject(object, set), layout));
        } catch (const FileError&) {
            context.messages.Tell(
                FormatMessage("Could not open %s, no save done", path.string().c_str()));
            throw;
        }
        context.out << path.string() << '\n';
    }
    return kSuccess;
}

}  // namespace tessaly::cli
