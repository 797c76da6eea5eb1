#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_sink.h"
#include "document/file_dialog.h"

namespace tessaly {

// Buttons of a message box and the user's answer.
enum class Buttons { kOk, kOkCancel, kYesNo, kYesNoCancel };
enum class Answer { kOk, kCancel, kYes, kNo };

// The three views of the main window.
enum class ViewKind { k3D = 1, kImage = 2, kAlignment = 3 };

// What the window should paint again.
enum class RepaintTarget { kMainWindow, k3DView, kImageView, kAlignmentView };

// The values of the Slice Characteristics dialog.
struct SliceCharacteristics {
    double thickness = 1.0;  // slice spacing, 0 .. 100000000
    double width = 600.0;    // image field width, 0 .. 1000000
    int interval = 1;        // slice step, 1 .. 10000
};
enum class SliceDialogResult { kOk, kCancel, kMeasure };

// The values of the Bitmap View Parameters dialog: the wand sensitivity and the point density,
// each on a slider from 1 to its maximum, and the marker radius on a slider from 2 to 20.
struct BitmapViewParameters {
    int sensitivity = 70;
    int sensitivityMaximum = 100;
    int density = 35;
    int densityMaximum = 50;
    int markerRadius = 2;
};

// Everything the document and the view controllers ask of the user and of the window. The
// windowed application implements it with Qt, tessaly-cli without asking anyone, and the tests
// with a script.
class UserInterface : public MessageSink {
  public:
    // Tell (from MessageSink) is a message box with an OK button.
    virtual Answer Ask(std::string_view text, Buttons buttons) = 0;

    // The chosen files, or none when the user cancels.
    virtual std::optional<std::vector<std::string>> ChooseFiles(const QMFileDialog& dialog) = 0;

    // Modal dialogs with fixed controls. The values are filled in beforehand and read back on OK.
    virtual SliceDialogResult EditSliceCharacteristics(SliceCharacteristics& values) = 0;
    virtual std::optional<double> EnterLineLength(double initial) = 0;

    // The main frame.
    virtual void SwitchView(ViewKind view) = 0;
    virtual void ShowEmptyState() = 0;
    // 0 hides the object bar; 5 shows it and refills it from the document.
    virtual void SetObjectBarLayout(int mode) = 0;
    virtual void RefillObjectBar() = 0;
    virtual void SetObjectRange(int low, int high) = 0;
    virtual void SetTitle(std::string_view title) = 0;
    virtual void Repaint(RepaintTarget target) = 0;

    // The image view: the slice it shows and its scroll range after the picture changed.
    virtual void SetImageViewSlice(int sliceNumber) = 0;
    virtual void RecomputeImageScrollRange() = 0;
    // The 3D view: back to the identity view transformation.
    virtual void Reset3DView() = 0;

    // The wait cursor, shown while long work runs; nested calls are counted.
    virtual void BeginWait() = 0;
    virtual void EndWait() = 0;

    // The digitizing view's Bitmap View Parameters dialog; true (values read back) on OK.
    virtual bool EditBitmapViewParameters(BitmapViewParameters& values) = 0;
};

// Shows the wait cursor for as long as it lives.
class WaitCursor {
  public:
    explicit WaitCursor(UserInterface& ui) : ui_(ui) { ui_.BeginWait(); }
    ~WaitCursor() { ui_.EndWait(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    UserInterface& ui_;
};

}  // namespace tessaly
