#include "cli/series_options.h"

#include "base/errors.h"
#include "base/file_io.h"
#include "contour/contour_file.h"
#include "contour/series_loader.h"

namespace tessaly::cli {

std::optional<ImageSize> ImageSizeOption(const ParsedArgs& parsed) {
    if (!parsed.Has("--image-size")) return std::nullopt;
    return ParseImageSize(parsed.Value("--image-size"));
}

namespace {

void RequireImageSizeFor(const std::string& path, const std::optional<ImageSize>& imageSize) {
    if (FileTypeOf(path) == "qmv" && !imageSize) {
        throw UsageError(path +
                         " is an older contour file in picture-relative units; give "
                         "--image-size WxH of its slice pictures");
    }
}

// Older objects are stored in picture-relative units; the picture size turns them into pixels.
void ConvertOlderObjects(QmvVector& set, int first, int count, const ImageSize& imageSize) {
    for (int i = first; i < first + count; ++i) {
        set.objects[i].ConvertFromNormalised(imageSize.width, imageSize.height);
    }
    set.imageWidth = imageSize.width;
    set.imageHeight = imageSize.height;
    set.UpdatePixelSize();
}

}  // namespace

QmvVector LoadContourFileAsStored(const std::string& path,
                                  const std::optional<ImageSize>& imageSize) {
    RequireImageSizeFor(path, imageSize);
    if (FileTypeOf(path) == "xdv") return LoadXdvFile(NativePath(path));
    QmvVector set = LoadQmvFile(NativePath(path));
    set.objects.front().name = FileTitleOf(path);
    ConvertOlderObjects(set, 0, 1, *imageSize);
    return set;
}

QmvVector LoadSeriesFiles(const std::vector<std::string>& paths,
                          const std::optional<ImageSize>& imageSize, CommandContext& context) {
    QmvVector set;
    if (imageSize) {
        set.imageWidth = imageSize->width;
        set.imageHeight = imageSize->height;
    }
    for (const std::string& path : paths) {
        const std::string type = FileTypeOf(path);
        if (type != "xdv" && type != "qmv") throw UsageError(path + " is not a contour file");
        RequireImageSizeFor(path, imageSize);
        const ContourFileLoad load = AppendContourFile(set, path, context.messages);
        if (load.outcome == ContourFileLoad::Outcome::kSkipped) continue;
        if (!load.Loaded()) throw FileError(load.error);
        if (type == "qmv")
            ConvertOlderObjects(set, load.firstNewObject, load.newObjects, *imageSize);
        if (load.hasModelPart) {
            context.messages.Diagnostic(path +
                                        ": the model part after the contours is not read here");
        }
    }
    return set;
}

}  // namespace tessaly::cli
