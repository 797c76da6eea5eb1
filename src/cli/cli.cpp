/*
 * Serves as the tessaly-cli entry point: the first argument selects a subcommand from a fixed
 * table, which then runs with the remaining arguments, and its outcome becomes an exit status.
 * Each table entry pairs a name with its function and one usage line, used both in the full
 * listing and in the hint after a usage error. A UsageError gives kUsageError plus that hint, and
 * a FileError gives kFailure plus its message; other exceptions are not caught here.
 */
#include "cli/cli.h"

#include <ostream>

#include "base/errors.h"
#include "cli/commands.h"

namespace tessaly::cli {
namespace {

struct Command {
    const char* name;
    CommandFunction run;
    const char* usage;
};

// Table order is the order of the usage listing and of the name lookup.
constexpr Command kCommands[] = {
    {"info", InfoCommand,
     "info [--json] FILE...   summary of contour, adjustment, model and picture files"},
    {"ascii", AsciiCommand,
     "ascii [--image-size WxH] -o OUT.txt CONTOUR...   the contour set as plain text"},
    {"convert", ConvertCommand,
     "convert [--image-size WxH] IN (-o OUT | --out-dir DIR)   contours to .xdv, models to .xdf"},
    {"build", BuildCommand,
     "build [--mode 0|1|2] [--adjustments FILE.adj] [--image-size WxH] (-o MODEL.xdf | --out-dir "
     "DIR) CONTOUR...   the surfaces of every object"},
    {"export", ExportCommand,
     "export --format dxf|iges|rib [--center] [build options] -o OUT INPUT...   models, or "
     "contours built first"},
    {"render", RenderCommand,
     "render [--size WxH] [--rotate-x DEG] [--rotate-y DEG] [--rotate-z DEG] [--zoom Z] "
     "[--markers on|off] [build options] -o PICTURE.bmp INPUT...   the 3D view's frame"},
    {"volume", VolumeCommand,
     "volume [--table] [--image-size WxH] [--out-dir DIR] CONTOUR...   <name>_vol.txt per "
     "object"},
    {"wand", WandCommand,
     "wand IMAGE --at X,Y [--sensitivity S] [--density D]   automatic contour points, one x y "
     "a line"},
    {"patch", PatchCommand,
     "patch PATCH.txt --out-dir DIR [--slices N] [--image-size WxH] CONTOUR...   apply a contour "
     "patch, one .xdv per object"},
};

void PrintUsage(std::ostream& err) {
    err << "usage: tessaly-cli COMMAND [OPTIONS] FILE...\n\ncommands:\n";
    for (const Command& command : kCommands) err << "  " << command.usage << '\n';
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // No arguments at all is an error, and the usage goes to err with status 2; an explicit help
    // request goes to out and succeeds.
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        PrintUsage(args.empty() ? err : out);
        return args.empty() ? kUsageError : kSuccess;
    }
    for (const Command& command : kCommands) {
        if (args[0] != command.name) continue;
        // The message sink and context are made per run and live only as long as the command.
        StreamMessages messages(err);
        CommandContext context{out, err, messages};
        // The command never sees its own name.
        const std::vector<std::string> rest(args.begin() + 1, args.end());
        try {
            return command.run(rest, context);
        } catch (const UsageError& error) {
            err << "tessaly-cli " << command.name << ": " << error.what() << "\nusage: tessaly-cli "
                << command.usage << '\n';
            return kUsageError;
        } catch (const FileError& error) {
            err << "tessaly-cli " << command.name << ": " << error.what() << '\n';
            return kFailure;
        }
    }
    // The name matched no table entry.
    err << "tessaly-cli: unknown command \"" << args[0] << "\"\n";
    PrintUsage(err);
    return kUsageError;
}

}  // namespace tessaly::cli
