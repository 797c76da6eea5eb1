#pragma once

#include <iosfwd>
#include <ostream>
#include <string>
#include <vector>

#include "base/message_sink.h"
#include "cli/args.h"
#include "cli/cli.h"

namespace tessaly::cli {

// The non-interactive face of the program's messages: what the application shows in a message
// box or writes to its console goes to standard error.
class StreamMessages : public MessageSink {
  public:
    explicit StreamMessages(std::ostream& err) : err_(err) {}
    void Tell(std::string_view text) override { err_ << text << '\n'; }
    void Diagnostic(std::string_view line) override { err_ << line << '\n'; }

  private:
    std::ostream& err_;
};

// What every subcommand gets.
struct CommandContext {
    std::ostream& out;
    std::ostream& err;
    MessageSink& messages;
};

using CommandFunction = int (*)(const std::vector<std::string>& args, CommandContext& context);

int InfoCommand(const std::vector<std::string>& args, CommandContext& context);
int AsciiCommand(const std::vector<std::string>& args, CommandContext& context);
int VolumeCommand(const std::vector<std::string>& args, CommandContext& context);
int BuildCommand(const std::vector<std::string>& args, CommandContext& context);
int ExportCommand(const std::vector<std::string>& args, CommandContext& context);
int RenderCommand(const std::vector<std::string>& args, CommandContext& context);
int ConvertCommand(const std::vector<std::string>& args, CommandContext& context);
int WandCommand(const std::vector<std::string>& args, CommandContext& context);
int PatchCommand(const std::vector<std::string>& args, CommandContext& context);

}  // namespace tessaly::cli
