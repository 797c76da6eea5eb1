#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/args.h"
#include "cli/commands.h"
#include "contour/qmv_vector.h"

namespace tessaly::cli {

// Loads contour files in order into one series as resuming a series does. Older ".qmv" objects
// are converted to pixels with the image size, which they need. Throws FileError when a file
// cannot be read (the messages say which) and UsageError when a ".qmv" file comes without an
// image size.
QmvVector LoadSeriesFiles(const std::vector<std::string>& paths,
                          const std::optional<ImageSize>& imageSize, CommandContext& context);

// One contour file as it is stored (folder included); a ".qmv" object is named after the file and
// converted to pixels, which needs the image size.
QmvVector LoadContourFileAsStored(const std::string& path,
                                  const std::optional<ImageSize>& imageSize);

std::optional<ImageSize> ImageSizeOption(const ParsedArgs& parsed);


}  // namespace tessaly::cli
