#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "document/user_interface.h"

namespace tessaly {

// A user interface that follows a script: the answers to questions and dialogs are queued in
// order beforehand, and everything shown is recorded, so that a test can say "this command showed
// exactly these messages and opened exactly this dialog". A question for which no answer was
// queued is recorded in `unanswered` and gets Cancel.
class ScriptedUserInterface : public UserInterface {
  public:
    // --- the script
    void QueueAnswer(Answer answer) { answers_.push_back(answer); }
    void QueueFiles(std::vector<std::string> paths) { files_.push_back({true, std::move(paths)}); }
    void QueueCancelledDialog() { files_.push_back({false, {}}); }
    void QueueSliceDialog(SliceDialogResult result,
                          std::optional<SliceCharacteristics> values = {}) {
        sliceDialogs_.push_back({result, values});
    }
    void QueueLineLength(std::optional<double> length) { lineLengths_.push_back(length); }
    // OK with these values, or Cancel when none are given.
    void QueueBitmapViewParameters(std::optional<BitmapViewParameters> values) {
        parameterDialogs_.push_back(values);
    }

    // --- what happened
    std::vector<std::string> told;      // message boxes with OK
    std::vector<std::string> asked;     // questions, whatever their buttons
    std::vector<std::string> messages;  // told and asked, in order
    std::vector<std::string> diagnostics;
    std::vector<QMFileDialog> dialogs;                    // file dialogs shown
    std::vector<SliceCharacteristics> sliceDialogsShown;  // the values each was shown with
    std::vector<BitmapViewParameters> parameterDialogsShown;
    std::vector<std::string> frame;  // frame and view operations, e.g. "switch view 2"
    std::vector<std::string> unanswered;
    int waitDepth = 0;
    int waitCount = 0;
    std::string title;

    std::vector<std::string> DialogKeys() const;
    // Forgets what was recorded (not the queued answers).
    void ClearRecord();
    bool ScriptUsedUp() const {
        return answers_.empty() && files_.empty() && sliceDialogs_.empty() &&
               lineLengths_.empty() && parameterDialogs_.empty();
    }

    // --- UserInterface
    void Tell(std::string_view text) override;
    void Diagnostic(std::string_view line) override { diagnostics.emplace_back(line); }
    Answer Ask(std::string_view text, Buttons buttons) override;
    std::optional<std::vector<std::string>> ChooseFiles(const QMFileDialog& dialog) override;
    SliceDialogResult EditSliceCharacteristics(SliceCharacteristics& values) override;
    std::optional<double> EnterLineLength(double initial) override;
    void SwitchView(ViewKind view) override;
    void ShowEmptyState() override { frame.push_back("empty state"); }
    void SetObjectBarLayout(int mode) override;
    void RefillObjectBar() override { frame.push_back("refill object bar"); }
    void SetObjectRange(int low, int high) override;
    void SetTitle(std::string_view text) override { title = std::string(text); }
    void Repaint(RepaintTarget target) override;
    void SetImageViewSlice(int sliceNumber) override;
    void RecomputeImageScrollRange() override { frame.push_back("scroll range"); }
    void Reset3DView() override { frame.push_back("reset 3d view"); }
    void BeginWait() override;
    void EndWait() override { --waitDepth; }
    bool EditBitmapViewParameters(BitmapViewParameters& values) override;

  private:
    struct SliceAnswer {
        SliceDialogResult result;
        std::optional<SliceCharacteristics> values;
    };
    std::deque<Answer> answers_;
    std::deque<std::pair<bool, std::vector<std::string>>> files_;  // chosen?, paths
    std::deque<SliceAnswer> sliceDialogs_;
    std::deque<std::optional<double>> lineLengths_;
    std::deque<std::optional<BitmapViewParameters>> parameterDialogs_;
};

}  // namespace tessaly
