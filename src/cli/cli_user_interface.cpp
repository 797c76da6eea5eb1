/*
 * Gives the CLI's answers to the document's questions and dialogs, records each one, and echoes
 * every shown text to standard error.
 */
#include "cli/cli_user_interface.h"

namespace tessaly::cli {

void CliUserInterface::Tell(std::string_view text) {
    // Keeps the base class's record before printing.
    ScriptedUserInterface::Tell(text);
    err_ << text << '\n';
}

void CliUserInterface::Diagnostic(std::string_view line) {
    ScriptedUserInterface::Diagnostic(line);
    err_ << line << '\n';
}

Answer CliUserInterface::Ask(std::string_view text, Buttons buttons) {
    asked.emplace_back(text);
    messages.emplace_back(text);
    const auto it = answers.find(std::string(text));
    // Looked up by exact text. Example: an unlisted yes/no question gets No, and any other
    // question gets Cancel.
    const Answer answer = it != answers.end()          ? it->second
                          : buttons == Buttons::kYesNo ? Answer::kNo
                                                       : Answer::kCancel;
    // Indexed by Answer's numeric value, in the order OK, Cancel, Yes, No.
    static const char* const kWords[] = {"OK", "Cancel", "Yes", "No"};
    err_ << text << " [" << kWords[static_cast<int>(answer)] << "]\n";
    return answer;
}

std::optional<std::vector<std::string>> CliUserInterface::ChooseFiles(const QMFileDialog& dialog) {
    dialogs.push_back(dialog);
    // The dialog is recorded even when it counts as cancelled.
    if (!chooseFiles) return std::nullopt;
    return chooseFiles(dialog);
}

SliceDialogResult CliUserInterface::EditSliceCharacteristics(SliceCharacteristics& values) {
    sliceDialogsShown.push_back(values);
    // The values are recorded as shown and left unchanged here.
    return sliceDialog.value_or(SliceDialogResult::kCancel);
}

}  // namespace tessaly::cli
