#pragma once

#include <string>
#include <vector>

namespace tessaly::testing {

// One tessaly-cli run, in-process: its exit status and what it wrote.
struct CliResult {
    int status;
    std::string out;
    std::string err;
};

CliResult RunCli(const std::vector<std::string>& args);

// A file of the bundled sample series.
std::string SamplePath(const std::string& name);

}  // namespace tessaly::testing
