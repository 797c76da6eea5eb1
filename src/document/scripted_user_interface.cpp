/*
 * Implements the scripted interface. Each prompting method first records what it was shown, then
 * takes the front of its own queue as the reply, so answers are used first-in first-out for each
 * kind of prompt. An empty queue is not an error: the prompt is added to `unanswered` and the
 * method returns its cancel value (No, Cancel, nullopt or false). Frame operations only add a text
 * line to `frame`.
 */
#include "document/scripted_user_interface.h"

namespace tessaly {

std::vector<std::string> ScriptedUserInterface::DialogKeys() const {
    std::vector<std::string> keys;
    for (const QMFileDialog& dialog : dialogs) keys.push_back(dialog.key);
    return keys;
}

void ScriptedUserInterface::ClearRecord() {
    told.clear();
    asked.clear();
    messages.clear();
    diagnostics.clear();
    dialogs.clear();
    sliceDialogsShown.clear();
    parameterDialogsShown.clear();
    frame.clear();
    unanswered.clear();
}

void ScriptedUserInterface::Tell(std::string_view text) {
    told.emplace_back(text);
    messages.emplace_back(text);
}

Answer ScriptedUserInterface::Ask(std::string_view text, Buttons buttons) {
    asked.emplace_back(text);
    messages.emplace_back(text);
    if (answers_.empty()) {
        unanswered.emplace_back(text);
        // With nothing queued, a Yes/No question gets No and any other button set gets Cancel.
        return buttons == Buttons::kYesNo ? Answer::kNo : Answer::kCancel;
    }
    const Answer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

std::optional<std::vector<std::string>> ScriptedUserInterface::ChooseFiles(
    const QMFileDialog& dialog) {
    dialogs.push_back(dialog);
    if (files_.empty()) {
        unanswered.push_back("file dialog " + dialog.key);
        return std::nullopt;
    }
    const auto [chosen, paths] = files_.front();
    files_.pop_front();
    // A queued cancelled dialog ({false, {}}) also returns nullopt, but it is not recorded as
    // unanswered.
    if (!chosen) return std::nullopt;
    return paths;
}

SliceDialogResult ScriptedUserInterface::EditSliceCharacteristics(SliceCharacteristics& values) {
    sliceDialogsShown.push_back(values);
    if (sliceDialogs_.empty()) {
        unanswered.emplace_back("Slice Characteristics");
        return SliceDialogResult::kCancel;
    }
    const SliceAnswer answer = sliceDialogs_.front();
    sliceDialogs_.pop_front();
    // Values are written back only when the queued answer carries them. Otherwise the caller's
    // values stay as they were, even for an OK result.
    if (answer.values) values = *answer.values;
    return answer.result;
}

std::optional<double> ScriptedUserInterface::EnterLineLength(double) {
    if (lineLengths_.empty()) {
        unanswered.emplace_back("Enter Line Length");
        return std::nullopt;
    }
    const auto length = lineLengths_.front();
    lineLengths_.pop_front();
    return length;
}

void ScriptedUserInterface::SwitchView(ViewKind view) {
    frame.push_back("switch view " + std::to_string(static_cast<int>(view)));
}

void ScriptedUserInterface::SetObjectBarLayout(int mode) {
    frame.push_back("object bar " + std::to_string(mode));
}

void ScriptedUserInterface::SetObjectRange(int low, int high) {
    frame.push_back("object range " + std::to_string(low) + ".." + std::to_string(high));
}

void ScriptedUserInterface::Repaint(RepaintTarget target) {
    // The table is indexed by the RepaintTarget value, so its order has to match that enum's
    // order.
    static const char* const kNames[] = {"main window", "3d view", "image view", "alignment view"};
    frame.push_back(std::string("repaint ") + kNames[static_cast<int>(target)]);
}

void ScriptedUserInterface::SetImageViewSlice(int sliceNumber) {
    frame.push_back("image view slice " + std::to_string(sliceNumber));
}

bool ScriptedUserInterface::EditBitmapViewParameters(BitmapViewParameters& values) {
    parameterDialogsShown.push_back(values);
    if (parameterDialogs_.empty()) {
        unanswered.emplace_back("Bitmap View Parameters");
        return false;
    }
    const auto answer = parameterDialogs_.front();
    parameterDialogs_.pop_front();
    if (!answer) return false;
    values = *answer;
    return true;
}

void ScriptedUserInterface::BeginWait() {
    // waitDepth goes back down in EndWait, while waitCount only grows and counts every wait ever
    // started.
    ++waitDepth;
    ++waitCount;
}

}  // namespace tessaly
