#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tessaly::cli {

// Exit statuses of tessaly-cli.
inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 1;
inline constexpr int kUsageError = 2;

// Runs one tessaly-cli command line (without the program name). Output goes to out, messages
// and errors to err.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace tessaly::cli
