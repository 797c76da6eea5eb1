/*
 * Parses a subcommand's arguments and numbers, and reports every mismatch as a UsageError.
 * ParseArgs walks the arguments once: a word that starts with "-" and is longer than one character
 * is looked up in the ArgSpec, a value option takes "--name=value" or the next argument, and
 * everything else is positional. The number parsers use std::from_chars and reject any trailing
 * text.
 */
#include "cli/args.h"

#include <charconv>

namespace tessaly::cli {

ParsedArgs ParseArgs(const std::vector<std::string>& args, const ArgSpec& options) {
    ParsedArgs parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is positional.
        if (arg.size() > 1 && arg[0] == '-') {
            std::string name = arg;
            std::string value;
            bool hasValue = false;
            // Only "--" options split at "=". Example: "--mode=2" gives the name "--mode" and the
            // value "2", while "-o=x" is looked up whole.
            if (const size_t eq = arg.find('=');
                arg.rfind("--", 0) == 0 && eq != std::string::npos) {
                name = arg.substr(0, eq);
                value = arg.substr(eq + 1);
                hasValue = true;
            }
            // A flag written with "=value" is not taken as a flag; unless it is also a value
            // option, it is unknown.
            if (options.flags.count(name) > 0 && !hasValue) {
                parsed.flags.insert(name);
            } else if (options.valueOptions.count(name) > 0) {
                if (!hasValue) {
                    if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
                    // The next argument is taken as the value even if it starts with "-".
                    value = args[++i];
                }
                // A repeated option keeps its last value.
                parsed.values[name] = value;
            } else {
                throw UsageError("unknown option " + arg);
            }
        } else {
            parsed.positional.push_back(arg);
        }
    }
    return parsed;
}

namespace {

bool ParseWhole(const std::string& text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // The whole text must be consumed, so "12px" and "" both fail.
    return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

ImageSize ParseImageSize(const std::string& text) {
    // Splits at the first x or X. Example: "640x480" gives 640 and 480, while "640x" fails on the
    // empty height.
    const size_t x = text.find_first_of("xX");
    ImageSize size;
    if (x == std::string::npos || !ParseWhole(text.substr(0, x), size.width) ||
        !ParseWhole(text.substr(x + 1), size.height) || size.width <= 0 || size.height <= 0) {
        throw UsageError("image size must be WIDTHxHEIGHT in pixels, not \"" + text + "\"");
    }
    return size;
}

double ParseDouble(const std::string& option, const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) {
        throw UsageError(option + " needs a number, not \"" + text + "\"");
    }
    return value;
}

int ParseInt(const std::string& option, const std::string& text) {
    int value = 0;
    if (!ParseWhole(text, value)) {
        throw UsageError(option + " needs a whole number, not \"" + text + "\"");
    }
    return value;
}

}  // namespace tessaly::cli
