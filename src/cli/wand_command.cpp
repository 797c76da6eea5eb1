/*
 * Traces one outline in a single picture from a seed pixel and prints its points, one "x y" pair
 * per line. Options are checked before the picture is loaded, and FindAutoContour does the
 * tracing. Its result then picks one of three ends: an error for a seed outside the picture or an
 * unclosed walk, the printed outline, or a diagnostic when no points came back.
 */
#include <charconv>

#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "digitize/auto_contour.h"

namespace tessaly::cli {
namespace {

PixelPoint ParseSeed(const std::string& text) {
    const size_t comma = text.find(',');
    PixelPoint seed;
    const char* end = text.data() + text.size();
    // X must be parsed exactly up to the comma and Y exactly to the end, so "12,34" passes while
    // "12,34px" and "12," are refused.
    const bool ok =
        comma != std::string::npos &&
        std::from_chars(text.data(), text.data() + comma, seed.x).ptr == text.data() + comma &&
        comma + 1 < text.size() && std::from_chars(text.data() + comma + 1, end, seed.y).ptr == end;
    if (!ok) throw UsageError("--at needs X,Y in image pixels, not \"" + text + "\"");
    return seed;
}

int RangedOption(const ParsedArgs& parsed, const std::string& option, int fallback, int low,
                 int high) {
    // An absent option takes the fallback without the range check. A given value must lie in the
    // inclusive range, so --density 50 passes and 51 is refused.
    if (!parsed.Has(option)) return fallback;
    const int value = ParseInt(option, parsed.Value(option));
    if (value < low || value > high) {
        throw UsageError(option + " must lie between " + std::to_string(low) + " and " +
                         std::to_string(high));
    }
    return value;
}

const char* WhyNoOutline(BorderWalk::Outcome outcome) {
    switch (outcome) {
        case BorderWalk::Outcome::kNoStart:
            return "the region has no two neighbouring pixels in a row";
        case BorderWalk::Outcome::kBackedOut:
            return "the region is too thin to walk round";
        // Other outcomes give an empty reason; WandCommand asks only when the outline has no
        // points.
        default:
            return "";
    }
}

}  // namespace

int WandCommand(const std::vector<std::string>& args, CommandContext& context) {
    const ParsedArgs parsed = ParseArgs(args, {{"--at", "--sensitivity", "--density"}, {}});
    if (parsed.positional.size() != 1) throw UsageError("give exactly one picture");
    if (!parsed.Has("--at")) throw UsageError("--at X,Y is required");
    const PixelPoint seed = ParseSeed(parsed.Value("--at"));
    WandOptions options;
    options.sensitivity =
        RangedOption(parsed, "--sensitivity", kWandSensitivity, 1, kWandSensitivityMaximum);
    options.density = RangedOption(parsed, "--density", kPointDensity, 1, 50);

    const std::string& path = parsed.positional.front();
    CSliceImage image(&context.messages);
    if (!image.LoadPicture(NativePath(path))) throw FileError(image.LastError());
    const AutoContour contour = FindAutoContour(image, seed, options);
    if (!contour.seedInPicture) {
        throw FileError(FormatMessage("%d,%d lies outside the %d x %d picture %s", seed.x, seed.y,
                                      image.Width(), image.Height(), path.c_str()));
    }
    if (contour.border == BorderWalk::Outcome::kUnclosed) {
        throw FileError(path + ": the border walk did not come back to its start");
    }
    for (const PixelPoint& p : contour.points) context.out << p.x << ' ' << p.y << '\n';
    // An empty outline is not an error: nothing goes to the output, the reason goes to the
    // diagnostics, and the command still succeeds.
    if (contour.points.empty()) {
        context.messages.Diagnostic(FormatMessage(
            "no outline: %s (%zu pixels)", WhyNoOutline(contour.border), contour.regionPixels));
    }
    return kSuccess;
}

}  // namespace tessaly::cli
