#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/cli_user_interface.h"
#include "cli/commands.h"
#include "contour/qmv_vector.h"
#include "document/tessaly_doc.h"

namespace tessaly::cli {

// A document with the command line's user-interface port.
struct CliSession {
    explicit CliSession(CommandContext& context) : ui(context.err), doc(ui) {}
    CliUserInterface ui;
    CTessalyDoc doc;

    // Whether the document told the user exactly this text.
    bool Told(std::string_view text) const;
};

enum class SliceValues {
    kAsStored,     // the Slice Characteristics step keeps the stored values
    kFromPicture,  // it is confirmed, so the pixel size follows the picture width
};

// Loads contour files in order into the session's document, as Resume does: the first file gives
// the series; a file titled like a loaded object is skipped with a message; objects of the same
// name get "#". The slice picture is looked for where the series names it and beside the contour
// file; --image-size stands in for its size. Older ".qmv" files need a picture size. Throws
// FileError when a file cannot be read and UsageError for files that are not contour files.
void ResumeSeries(CliSession& session, const std::vector<std::string>& paths,
                  const std::optional<ImageSize>& imageSize, SliceValues sliceValues);

// The contour set of those files, for commands that work on contours alone.
QmvVector LoadSeriesFiles(const std::vector<std::string>& paths,
                          const std::optional<ImageSize>& imageSize, CommandContext& context);

// One contour file as it is stored (folder included); a ".qmv" object is named after the file and
// converted to pixels, which needs the image size.
QmvVector LoadContourFileAsStored(const std::string& path,
                                  const std::optional<ImageSize>& imageSize);

std::optional<ImageSize> ImageSizeOption(const ParsedArgs& parsed);

// Every file dialog answered with these paths, whatever it asks for.
std::function<std::optional<std::vector<std::string>>(const QMFileDialog&)> AnswerWith(
    std::vector<std::string> paths);

}  // namespace tessaly::cli

namespace tessaly::cli {

// The options of `build` that `export` shares.
inline const std::set<std::string> kBuildOptions = {"--mode", "--adjustments", "--image-size"};

// Loads contour files as Resume does, applies the adjustment file (--adjustments, else the one the
// series names), and builds every object's surface as the 3D view's first drawing does, in the
// surfacing mode --mode or each object's own.
void LoadAndBuild(CliSession& session, const ParsedArgs& parsed);

}  // namespace tessaly::cli
