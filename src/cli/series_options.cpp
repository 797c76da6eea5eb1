/*
 * Helpers the subcommands share for loading contour series. ResumeSeries first checks that every
 * path is a contour file and that each qmv file comes with an image size, then runs the document's
 * resume with its dialogs already answered. LoadSeriesFiles keeps only the resulting contour set
 * from a short-lived session. LoadContourFileAsStored reads one file without the document.
 */
#include "cli/series_options.h"

#include <algorithm>

#include "base/errors.h"
#include "base/file_io.h"
#include "contour/contour_file.h"

namespace tessaly::cli {
namespace {

void RequireImageSizeFor(const std::string& path, const std::optional<ImageSize>& imageSize) {
    // An older contour file needs the picture size to turn its picture-relative coordinates into
    // units.
    if (FileTypeOf(path) == "qmv" && !imageSize) {
        throw UsageError(path +
                         " is an older contour file in picture-relative units; give "
                         "--image-size WxH of its slice pictures");
    }
}

}  // namespace

bool CliSession::Told(std::string_view text) const {
    // A message counts only when it matches a recorded one exactly.
    return std::find(ui.told.begin(), ui.told.end(), text) != ui.told.end();
}

std::optional<ImageSize> ImageSizeOption(const ParsedArgs& parsed) {
    if (!parsed.Has("--image-size")) return std::nullopt;
    return ParseImageSize(parsed.Value("--image-size"));
}

std::function<std::optional<std::vector<std::string>>(const QMFileDialog&)> AnswerWith(
    std::vector<std::string> paths) {
    // Every dialog the document opens gets the same path list back, whatever it asks.
    return [paths = std::move(paths)](const QMFileDialog&) {
        return std::optional<std::vector<std::string>>(paths);
    };
}

void ResumeSeries(CliSession& session, const std::vector<std::string>& paths,
                  const std::optional<ImageSize>& imageSize, SliceValues sliceValues) {
    for (const std::string& path : paths) {
        const std::string type = FileTypeOf(path);
        if (type != "xdv" && type != "qmv") throw UsageError(path + " is not a contour file");
        RequireImageSizeFor(path, imageSize);
    }
    CTessalyDoc& doc = session.doc;
    // A fixed picture size is set only when one was given.
    if (imageSize) doc.fixedImageSize = std::pair(imageSize->width, imageSize->height);
    // Cancelling the slice dialog keeps the stored slice values.
    session.ui.sliceDialog = SliceDialogResult::kCancel;
    if (sliceValues == SliceValues::kFromPicture) {
        // Confirmed only when a picture size is known, so that the pixel size can follow it.
        session.ui.sliceDialog = SliceDialogResult::kOk;
    }
    // The resume must not stop to ask for a missing slice picture.
    doc.ResumeFiles(paths, /*askForMissingPicture=*/false);
    if (session.Told("Could not load file!")) {
        throw FileError("a contour file could not be loaded");
    }
    // An image width of zero or less means no slice picture was found.
    if (sliceValues == SliceValues::kFromPicture && doc.contours.imageWidth <= 0) {
        // The Slice Characteristics step ran without a picture size: the stored values stand.
        session.ui.Diagnostic("no slice picture found; the stored pixel size is used");
    }
}

QmvVector LoadSeriesFiles(const std::vector<std::string>& paths,
                          const std::optional<ImageSize>& imageSize, CommandContext& context) {
    CliSession session(context);
    ResumeSeries(session, paths, imageSize, SliceValues::kAsStored);
    // The contours are moved out before the session is destroyed.
    return std::move(session.doc.contours);
}

QmvVector LoadContourFileAsStored(const std::string& path,
                                  const std::optional<ImageSize>& imageSize) {
    RequireImageSizeFor(path, imageSize);
    if (FileTypeOf(path) == "xdv") return LoadXdvFile(NativePath(path));
    QmvVector set = LoadQmvFile(NativePath(path));
    // Only the first object of a qmv file is used; it takes the file's title as its name, and
    // RequireImageSizeFor has ensured a size is given.
    set.objects.front().name = FileTitleOf(path);
    set.objects.front().ConvertFromNormalised(imageSize->width, imageSize->height);
    set.imageWidth = imageSize->width;
    set.imageHeight = imageSize->height;
    // The pixel size is recomputed only after the new image width and height are set.
    set.UpdatePixelSize();
    return set;
}

}  // namespace tessaly::cli
