#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "document/scripted_user_interface.h"

namespace tessaly::cli {

// The user-interface port of tessaly-cli: nobody is asked. Each command decides beforehand how
// the document's questions and dialogs are answered (from its flags); every text the application
// would show goes to standard error.
class CliUserInterface : public ScriptedUserInterface {
  public:
    explicit CliUserInterface(std::ostream& err) : err_(err) {}

    // Answers for questions by their text; a question without one gets No or Cancel.
    std::map<std::string, Answer> answers;
    // Answers file dialogs; without it every dialog counts as cancelled.
    std::function<std::optional<std::vector<std::string>>(const QMFileDialog&)> chooseFiles;
    // Answers the Slice Characteristics dialog; unset means Cancel (the stored values stay).
    std::optional<SliceDialogResult> sliceDialog;

    void Tell(std::string_view text) override;
    void Diagnostic(std::string_view line) override;
    Answer Ask(std::string_view text, Buttons buttons) override;
    std::optional<std::vector<std::string>> ChooseFiles(const QMFileDialog& dialog) override;
    SliceDialogResult EditSliceCharacteristics(SliceCharacteristics& values) override;

  private:
    std::ostream& err_;
};

}  // namespace tessaly::cli
