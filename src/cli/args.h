#pragma once

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessaly::cli {

// A command line that does not fit the command's usage.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Options of one subcommand: those that take a value and plain flags. Everything else that does
// not start with "-" is a positional argument.
struct ArgSpec {
    std::set<std::string> valueOptions;
    std::set<std::string> flags;
};

struct ParsedArgs {
    std::map<std::string, std::string> values;
    std::set<std::string> flags;
    std::vector<std::string> positional;

    bool Has(const std::string& option) const {
        return values.count(option) > 0 || flags.count(option) > 0;
    }
    std::string Value(const std::string& option, const std::string& fallback = "") const {
        auto it = values.find(option);
        return it == values.end() ? fallback : it->second;
    }
};

ParsedArgs ParseArgs(const std::vector<std::string>& args, const ArgSpec& options);

struct ImageSize {
    int width = 0;
    int height = 0;
};
// "WxH" with positive integers.
ImageSize ParseImageSize(const std::string& text);
double ParseDouble(const std::string& option, const std::string& text);
int ParseInt(const std::string& option, const std::string& text);

}  // namespace tessaly::cli
