#include "cli/cli.h"

#include <ostream>

namespace tessaly::cli {

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    (void)args;
    (void)out;
    err << "usage: tessaly-cli COMMAND ...\n";
    return kUsageError;
}

}  // namespace tessaly::cli
