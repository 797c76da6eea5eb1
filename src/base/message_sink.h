#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tessaly {

// Where the lower layers send what the user should see: `Tell` is an informational message box,
// `Diagnostic` a console line the windowed program does not show. The document's user-interface
// port extends this with questions and dialogs.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void Tell(std::string_view text) = 0;
    virtual void Diagnostic(std::string_view line) = 0;
};

// Keeps every text, in order; for tests and for callers that decide later what to show.
class RecordingMessages : public MessageSink {
  public:
    void Tell(std::string_view text) override { told.emplace_back(text); }
    void Diagnostic(std::string_view line) override { diagnostics.emplace_back(line); }

    std::vector<std::string> told;
    std::vector<std::string> diagnostics;
};

// printf-style formatting of the system's message texts.
std::string FormatMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tessaly
