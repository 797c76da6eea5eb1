/*
 * Lets the tests run the CLI entry point in-process, with string streams standing in for stdout
 * and stderr, and builds paths into the source tree's sample data folder.
 */
#include "cli/cli_test_support.h"

#include <sstream>

#include "cli/cli.h"
#include "test_support.h"

namespace tessaly::testing {

CliResult RunCli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    // The status is whatever cli::Run returns, the same value the program exits with.
    const int status = cli::Run(args, out, err);
    return {status, out.str(), err.str()};
}

std::string SamplePath(const std::string& name) {
    return (SourceDir() / "data" / "sample" / name).string();
}

}  // namespace tessaly::testing
