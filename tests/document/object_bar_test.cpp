/*
 * Tests CObjectBar, the bar of slice, object, name, section, end-flag, overlay and delete
 * controls, against a CTessalyDoc and a FakeHost that stands in for the view. Each test sets
 * document fields such as objectIndex, sliceIndex and sectionIndex, then calls Refill or SetLayout
 * so the bar reads them. It then drives handlers either directly or by control id through
 * OnButton. The slice number shown is firstImageNumber plus sliceIndex, and the object range ends
 * one past the last object, at a new, untraced one. Questions and messages go through the
 * ScriptedUserInterface, whose answers are queued before each call.
 */
#include "document/object_bar.h"

#include <gtest/gtest.h>

#include <set>

#include "document/document_test_support.h"
#include "document/scripted_user_interface.h"
#include "document/tessaly_doc.h"

namespace tessaly {
namespace {

using testing::SquareOutline;

// The image view or alignment view as the bar sees it: it goes to any slice unless told to
// refuse, and records what it was asked.
class FakeHost : public ObjectBarHost {
  public:
    // Keeps the document so that a successful GoToSlice can move it.
    explicit FakeHost(CTessalyDoc& doc) : doc_(doc) {}

    ViewKind Kind() const override { return kind; }
    // The request is recorded before the refusal check, so refused slices appear in wentTo too. On
    // success the slice number becomes an index, e.g. slice 4 with firstImageNumber 1 is index 3,
    // and the point count is recomputed for the new slice.
    bool GoToSlice(int sliceNumber) override {
        wentTo.push_back(sliceNumber);
        if (refuse) return false;
        doc_.sliceIndex = sliceNumber - doc_.contours.firstImageNumber;
        doc_.sectionPointCount = CObjectBar::PointCountOf(doc_, doc_.sectionIndex);
        return true;
    }
    void RepaintView() override { ++repaints; }
    bool ShowsNextSlice() const override { return next; }
    bool ShowsPreviousSlice() const override { return previous; }
    // Stores the flags so that ShowsNextSlice and ShowsPreviousSlice report what the bar last set.
    void SetNeighbourSlices(bool showNext, bool showPrevious) override {
        next = showNext;
        previous = showPrevious;
    }

    // Public so that tests can set the view kind, make GoToSlice fail, and read what the bar asked
    // for.
    ViewKind kind = ViewKind::kImage;
    bool refuse = false;
    std::vector<int> wentTo;
    int repaints = 0;
    bool next = false;
    bool previous = false;

  private:
    CTessalyDoc& doc_;
};

class ObjectBarTest : public ::testing::Test {
  protected:
    // Slice numbers start at 1 unless a test changes firstImageNumber; the change listener only
    // counts notifications.
    ObjectBarTest() {
        doc.contours.firstImageNumber = 1;
        bar.SetHost(&host);
        bar.SetChangedListener([this] { ++changes; });
    }

    // An object with an outline in the given sections of slice index s (slice number
    // first + s: the object's slice records are kept by slice number).
    CContourObject& Traced(int index, const std::string& name, int s,
                           std::initializer_list<int> sections) {
        // Every outline has four points, so the section point count is 4 for any traced k.
        CContourObject& object = doc.EnsureObject(index);
        doc.SetObjectName(index, name);
        for (const int k : sections) {
            // Section k gets a square of side 5+k at x 10k, so each section's outline differs.
            object.SliceAt(doc.contours.firstImageNumber + s).sections[k].points =
                SquareOutline(10 * k, 10, 5 + k);
        }
        return object;
    }
    CContourSection& Section(int object, int s, int k) {
        // Reads the slice record by slice number, the same key Traced writes under.
        return doc.contours.objects[object].slices[doc.contours.firstImageNumber + s].sections[k];
    }
    // Clears the modified marks of every contour object and the model's rebuild marks, so a later
    // check shows which handler set them again.
    void ClearModified() {
        for (int i = 0; i < doc.contours.ObjectCount(); ++i) doc.SetObjectModified(i, false);
        doc.model.SetNeedsRebuildAll(0);
    }

    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
    FakeHost host{doc};
    CObjectBar bar{doc};
    int changes = 0;
};

TEST_F(ObjectBarTest, RefillShowsTheEditingPositionFromTheDocument) {
    doc.contours.firstImageNumber = 5;
    Traced(0, "liver", 2, {0});
    Traced(1, "kidney", 2, {0, 1, 3});
    Section(1, 2, 0).endFlag = 1;
    Section(1, 2, 3).endFlag = 2;
    doc.objectIndex = 1;
    doc.sliceIndex = 2;
    doc.sectionIndex = 1;
    host.previous = true;

    // Layout 5 shows the bar and refills it from the document, and the listener must have fired.
    bar.SetLayout(5);
    EXPECT_TRUE(bar.Visible());
    EXPECT_GT(changes, 0);
    // firstImageNumber 5 plus sliceIndex 2 gives 7.
    EXPECT_EQ(bar.SliceText(), "7");
    EXPECT_EQ(bar.SliceRangeLow(), 1);
    EXPECT_EQ(bar.SliceRangeHigh(), 15005);
    EXPECT_EQ(bar.ObjectNumberText(), "2");
    EXPECT_EQ(bar.ObjectRangeLow(), 1);
    // Two objects plus the new one beyond them make a range of 1 to 3.
    EXPECT_EQ(bar.ObjectRangeHigh(), 3);
    EXPECT_EQ(bar.NameText(), "kidney");
    // Kidney's current section 1 has the four points of its square.
    EXPECT_EQ(doc.sectionPointCount, 4);
    // Section 1 is current, 2 is untraced, and 0 and 3 are traced; endFlag 1 lights the upper
    // button and 2 the lower one.
    const SectionLook looks[] = {SectionLook::kContour, SectionLook::kCurrent, SectionLook::kEmpty,
                                 SectionLook::kContour};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(bar.SectionButton(k), looks[k]) << k;
    EXPECT_EQ(bar.SectionButton(15), SectionLook::kEmpty);
    for (int k = 0; k < objectbar::kSections; ++k) {
        EXPECT_EQ(bar.UpperOn(k), k == 0) << k;
        EXPECT_EQ(bar.LowerOn(k), k == 3) << k;
    }
    EXPECT_FALSE(bar.NextSliceOverlayOn());
    // The overlay state comes from the host, where host.previous was set before SetLayout.
    EXPECT_TRUE(bar.PreviousSliceOverlayOn());

    // One beyond the last object: a new one, nothing traced yet.
    doc.objectIndex = 2;
    bar.Refill();
    EXPECT_EQ(bar.ObjectNumberText(), "3");
    EXPECT_EQ(bar.NameText(), "(unnamed)");
    // -1 stands for no contour in the current section.
    EXPECT_EQ(doc.sectionPointCount, -1);
    EXPECT_EQ(bar.SectionButton(0), SectionLook::kEmpty);
    EXPECT_FALSE(bar.UpperOn(0));

    bar.SetLayout(0);
    EXPECT_FALSE(bar.Visible());
}

TEST_F(ObjectBarTest, StepsAwayFromAnObjectOnlyWhenItHasAUniqueName) {
    // Each case builds the objects afresh, puts a name into the edit, then spins away from the
    // current object.
    struct Case {
        const char* what;
        std::vector<std::string> names;  // objects 0.. with a traced slice; "-" for none
        int current;
        std::string nameEdit;
        bool allowed;
    };
    // A name must differ from its neighbours' names regardless of case, and may not be empty or
    // look like the placeholder. An untraced object, and the new one beyond the last, may stay
    // unnamed.
    const Case cases[] = {
        {"unique", {"liver", "kidney"}, 0, "liver", true},
        {"case-blind twin of the next", {"Liver", "liVER"}, 0, "Liver", false},
        {"case-blind twin of the previous", {"Liver", "liVER"}, 1, "liVER", false},
        {"empty", {"", "kidney"}, 0, "", false},
        {"new object's name", {"( unnamed )", "kidney"}, 0, "( unnamed )", false},
        {"unnamed prefix", {"Unnamed 2", "kidney"}, 0, "Unnamed 2", false},
        {"unnamed but never traced", {"-", "kidney"}, 0, "(unnamed)", true},
        {"beyond the last object", {"liver"}, 1, "(unnamed)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both collections are emptied so that objects from the previous case do not count as
        // neighbours.
        doc.contours.objects.clear();
        doc.model.Clear();
        for (int i = 0; i < static_cast<int>(c.names.size()); ++i) {
            if (c.names[i] == "-") {
                doc.EnsureObject(i);
            } else {
                Traced(i, c.names[i], 0, {0});
            }
        }
        doc.objectIndex = c.current;
        bar.Refill();
        // The edit is applied before spinning, so the check sees the typed name.
        bar.OnNameEdited(c.nameEdit);
        // Only the spin's own message should remain in the record.
        ui.ClearRecord();

        // The spin goes forward from object 0 and backward from any other, so it always moves to a
        // neighbour that exists.
        const int direction = c.current == 0 ? 1 : -1;
        EXPECT_EQ(bar.OnObjectSpin(direction), c.allowed);
        if (c.allowed) {
            EXPECT_TRUE(ui.told.empty());
            EXPECT_EQ(doc.objectIndex, c.current + direction);
            EXPECT_EQ(bar.ObjectNumberText(), std::to_string(c.current + direction + 1));
        } else {
            EXPECT_EQ(ui.told,
                      std::vector<std::string>{
                          "Please give object a unique name before selecting next object"});
            EXPECT_EQ(doc.objectIndex, c.current);
        }
    }
}

TEST_F(ObjectBarTest, ObjectSpinnerWalksOneAtATimeUpToANewObject) {
    Traced(0, "liver", 0, {0, 2});
    Traced(1, "kidney", 0, {1});
    // The section index stays 2 while the object changes.
    doc.sectionIndex = 2;
    bar.Refill();
    ASSERT_EQ(doc.sectionPointCount, 4);  // section 2 of liver

    ASSERT_TRUE(bar.OnObjectSpin(+1));
    EXPECT_EQ(doc.objectIndex, 1);
    EXPECT_EQ(bar.NameText(), "kidney");
    EXPECT_EQ(doc.sectionPointCount, -1);  // kidney has nothing in section 2
    EXPECT_EQ(bar.SectionButton(1), SectionLook::kContour);
    // One spin gives one repaint.
    EXPECT_EQ(host.repaints, 1);

    ASSERT_TRUE(bar.OnObjectSpin(+1));
    EXPECT_EQ(doc.objectIndex, 2);
    EXPECT_EQ(bar.NameText(), "(unnamed)");
    ASSERT_TRUE(bar.OnObjectSpin(+1));  // the range ends at the new object
    EXPECT_EQ(doc.objectIndex, 2);
    EXPECT_EQ(bar.ObjectNumberText(), "3");

    ASSERT_TRUE(bar.OnObjectSpin(-1));
    EXPECT_EQ(doc.objectIndex, 1);
    EXPECT_EQ(bar.NameText(), "kidney");
    EXPECT_EQ(doc.contours.ObjectCount(), 2) << "looking at the new object creates nothing";
}

TEST_F(ObjectBarTest, NameEditsRenameBothCollections) {
    Traced(0, "liver", 0, {0});
    ClearModified();
    bar.Refill();
    // A rename reaches both the contour object and its surface object and marks both modified.
    bar.OnNameEdited("spleen");
    EXPECT_EQ(doc.contours.objects[0].name, "spleen");
    EXPECT_EQ(doc.model.ObjectAt(0).Name(), "spleen");
    EXPECT_TRUE(doc.contours.objects[0].modified);
    EXPECT_NE(doc.model.ObjectAt(0).modified, 0);

    // Beyond the last object the name waits in the edit for the object's first point.
    doc.objectIndex = 1;
    bar.Refill();
    // The 2000 characters are cut to kMaxNameLength and stay only in the edit; no object is
    // created, and object 0 keeps its name.
    bar.OnNameEdited(std::string(2000, 'a'));
    EXPECT_EQ(bar.NameText(), std::string(CObjectBar::kMaxNameLength, 'a'));
    EXPECT_EQ(doc.contours.ObjectCount(), 1);
    EXPECT_EQ(doc.contours.objects[0].name, "spleen");
}

TEST_F(ObjectBarTest, EndFlagButtons) {
    Traced(0, "liver", 0, {0, 1});
    // Flag 2 marks a lower end and 1 an upper one, as the button checks below show.
    Section(0, 0, 1).endFlag = 2;
    Section(0, 0, 5).endFlag = 1;  // left behind on a section without points
    bar.Refill();
    ClearModified();
    // All three marks must be set: the contour object modified, and the surface object both
    // modified and needing a rebuild.
    auto marked = [this] {
        return doc.contours.objects[0].modified && doc.model.ObjectAt(0).modified != 0 &&
               doc.model.ObjectAt(0).needsRebuild != 0;
    };

    // Upper on a contour: flag 1; again: flag 0. Reached by control id.
    ASSERT_TRUE(bar.OnButton(objectbar::kUpperButtons[0]));
    EXPECT_EQ(Section(0, 0, 0).endFlag, 1);
    EXPECT_TRUE(bar.UpperOn(0));
    EXPECT_TRUE(marked());
    // Pressing the same button again through its direct handler clears the flag.
    bar.OnUpperButton(0);
    EXPECT_EQ(Section(0, 0, 0).endFlag, 0);
    EXPECT_FALSE(bar.UpperOn(0));

    // Upper over a lower flag takes its place.
    bar.OnUpperButton(1);
    EXPECT_EQ(Section(0, 0, 1).endFlag, 1);
    EXPECT_TRUE(bar.UpperOn(1));
    EXPECT_FALSE(bar.LowerOn(1));

    // Lower toggles flag 2 and clears the upper one. 1063 is section 1's lower button.
    ASSERT_TRUE(bar.OnButton(1063));
    EXPECT_EQ(Section(0, 0, 0).endFlag, 2);
    EXPECT_TRUE(bar.LowerOn(0));
    // Lower over an upper flag replaces it the same way.
    bar.OnLowerButton(1);
    EXPECT_EQ(Section(0, 0, 1).endFlag, 2);
    EXPECT_FALSE(bar.UpperOn(1));
    bar.OnLowerButton(0);
    EXPECT_EQ(Section(0, 0, 0).endFlag, 0);
    EXPECT_FALSE(bar.LowerOn(0));

    // Empty sections: the lower button does nothing, the upper one only clears.
    ClearModified();
    bar.OnLowerButton(7);
    bar.OnUpperButton(7);
    EXPECT_EQ(Section(0, 0, 7).endFlag, 0);
    EXPECT_FALSE(bar.UpperOn(7));
    EXPECT_FALSE(bar.LowerOn(7));
    EXPECT_FALSE(doc.contours.objects[0].modified);
    // Section 5 has no points but still shows its leftover flag, which the upper button clears and
    // marks.
    ASSERT_TRUE(bar.UpperOn(5));
    bar.OnUpperButton(5);
    EXPECT_EQ(Section(0, 0, 5).endFlag, 0);
    EXPECT_FALSE(bar.UpperOn(5));
    EXPECT_TRUE(marked());
    // A second press on the now clear, untraced section sets nothing.
    bar.OnUpperButton(5);
    EXPECT_EQ(Section(0, 0, 5).endFlag, 0);

    // Nothing traced at all on this slice of a new object: nothing to flag, nothing marked.
    doc.objectIndex = 1;
    bar.Refill();
    // The new object beyond the last has nothing traced, and pressing its buttons must not create
    // it.
    bar.OnUpperButton(0);
    bar.OnLowerButton(0);
    EXPECT_FALSE(bar.UpperOn(0));
    EXPECT_EQ(doc.contours.ObjectCount(), 1);
}

TEST_F(ObjectBarTest, SectionAndOverlayButtons) {
    Traced(0, "liver", 0, {0, 4});
    bar.Refill();
    // Selecting section 4 makes it current, takes its four points as the count and repaints once.
    ASSERT_TRUE(bar.OnButton(objectbar::kSectionButtons[4]));
    EXPECT_EQ(doc.sectionIndex, 4);
    EXPECT_EQ(doc.sectionPointCount, 4);
    EXPECT_EQ(bar.SectionButton(4), SectionLook::kCurrent);
    EXPECT_EQ(bar.SectionButton(0), SectionLook::kContour);
    EXPECT_EQ(host.repaints, 1);
    // Untraced section 9 gives a count of -1, and section 4 returns to the contour look.
    bar.OnSectionButton(9);
    EXPECT_EQ(doc.sectionPointCount, -1);
    EXPECT_EQ(bar.SectionButton(4), SectionLook::kContour);

    // Turning one overlay on turns the other off; turning it off leaves the other alone.
    ASSERT_TRUE(bar.OnButton(objectbar::kNextSliceOverlay));
    EXPECT_TRUE(host.next);
    EXPECT_TRUE(bar.NextSliceOverlayOn());
    bar.OnPreviousSliceOverlay();
    EXPECT_FALSE(host.next);
    EXPECT_TRUE(host.previous);
    EXPECT_FALSE(bar.NextSliceOverlayOn());
    EXPECT_TRUE(bar.PreviousSliceOverlayOn());
    bar.OnPreviousSliceOverlay();
    EXPECT_FALSE(host.previous);
    EXPECT_FALSE(host.next);
    // Five repaints: two section selections and three overlay changes.
    EXPECT_EQ(host.repaints, 5);

    EXPECT_FALSE(bar.OnButton(objectbar::kNameEdit));
}

TEST_F(ObjectBarTest, SliceEditJumpsWhenLeftAndRestoresBadNumbers) {
    // The outline is on slice index 3 while the document stays at index 0, shown as slice 1.
    Traced(0, "liver", 3, {2});
    bar.Refill();
    ASSERT_EQ(bar.SliceText(), "1");

    // While typing nothing happens; leaving the edit goes there.
    bar.OnSliceEditFocus();
    bar.OnSliceEdited("4");
    EXPECT_TRUE(host.wentTo.empty());
    // Losing the focus triggers the jump to 4, which the host maps to index 3.
    bar.OnSliceEditFocusLost();
    EXPECT_EQ(host.wentTo, std::vector<int>{4});
    EXPECT_EQ(doc.sliceIndex, 3);
    EXPECT_EQ(bar.SectionButton(2), SectionLook::kContour) << "buttons follow the new slice";

    // Zero, negative, non-numeric and oversized entries each restore the last good number and go
    // nowhere.
    for (const char* typed : {"0", "-3", "abc", "99999999999"}) {
        SCOPED_TRACE(typed);
        bar.OnSliceEditFocus();
        bar.OnSliceEdited(typed);
        bar.OnSliceEditFocusLost();
        EXPECT_EQ(bar.SliceText(), "4");
        EXPECT_EQ(host.wentTo.size(), 1u);
    }

    // The same number goes nowhere; Jump to Slice goes where the edit says.
    bar.OnJumpToSlice();
    EXPECT_EQ(host.wentTo.size(), 1u);
    bar.OnSliceEditFocus();
    // The leading space is accepted, as the jump to 12 below shows.
    bar.OnSliceEdited(" 12");
    bar.OnButton(objectbar::kJumpToSlice);
    EXPECT_TRUE(host.wentTo.size() == 1u) << "the edit still has the focus";
    bar.OnSliceEditFocusLost();
    EXPECT_EQ(host.wentTo.back(), 12);

    // A slice the view refuses: the old number comes back.
    host.refuse = true;
    // The edit no longer has the focus, so this entry jumps at once; the host records 7, refuses
    // it, and the bar puts 12 back.
    bar.OnSliceEdited("7");
    EXPECT_EQ(host.wentTo.back(), 7);
    EXPECT_EQ(bar.SliceText(), "12");
    EXPECT_EQ(doc.CurrentSliceNumber(), 12);
}

TEST_F(ObjectBarTest, SliceSpinnerStepsBySliceStepEvenWhileTyping) {
    doc.contours.firstImageNumber = 10;
    doc.contours.sliceStep = 5;
    bar.Refill();
    bar.OnSliceEditFocus();
    // From slice 10 a step of 5 goes to 15 at once, even though the edit has the focus.
    bar.OnSliceSpin(+1);
    EXPECT_EQ(host.wentTo, std::vector<int>{15});
    EXPECT_EQ(bar.SliceText(), "15");
    EXPECT_FALSE(bar.Spun()) << "cleared once the view went there";
    EXPECT_TRUE(bar.Editing());

    // Typing after a spin waits again for the edit to lose the focus.
    bar.OnSliceEdited("30");
    EXPECT_EQ(host.wentTo.size(), 1u);
    // The edit is set back to 15 so that the spins below start from there.
    bar.OnSliceEdited("15");

    bar.OnSliceSpin(-1);
    bar.OnSliceSpin(-1);  // 5
    bar.OnSliceSpin(-1);  // 1, the bottom of the range
    // Already at the bottom, so no further request is made.
    bar.OnSliceSpin(-1);
    EXPECT_EQ(host.wentTo, (std::vector<int>{15, 10, 5, 1}));

    host.refuse = true;
    bar.OnSliceSpin(+1);
    EXPECT_EQ(bar.SliceText(), "1");
    EXPECT_TRUE(bar.Spun());
}

TEST_F(ObjectBarTest, DeleteObjectFromTheImageView) {
    // Surface bounds reach xmax 30, 20 and 10 for objects 0, 1 and 2, so the model's xmax shows
    // which objects remain.
    for (int i = 0; i < 3; ++i) {
        Traced(i, "object" + std::to_string(i), 0, {0});
        SurfaceObject& surface = doc.model.ObjectAt(i);
        surface.mesh.vertices = {{0, 0, 0}, {10.0f * (3 - i), 1, 1}};
        surface.ComputeBounds(0, -1);
    }
    doc.model.ComputeModelBounds();
    ASSERT_FLOAT_EQ(doc.model.bounds.xmax, 30);

    // No: nothing happens.
    ui.QueueAnswer(Answer::kNo);
    bar.OnDeleteObject();
    EXPECT_EQ(doc.contours.ObjectCount(), 3);
    EXPECT_EQ(ui.asked,
              std::vector<std::string>{"Are you sure you want to delete the current object?"});

    // Deleting object 1 leaves object 1 (formerly 2) current.
    ui.ClearRecord();
    // objectIndex is 0, so object 0 goes; the others move down and are renumbered, and the model
    // bounds are recomputed to 20.
    ui.QueueAnswer(Answer::kYes);
    ASSERT_TRUE(bar.OnButton(objectbar::kDeleteObject));
    EXPECT_EQ(ui.told, std::vector<std::string>{"Xdf and Xdv files must be manually deleted."});
    ASSERT_EQ(doc.contours.ObjectCount(), 2);
    ASSERT_EQ(doc.model.ObjectCount(), 2);
    EXPECT_EQ(doc.contours.objects[0].name, "object1");
    EXPECT_EQ(doc.model.ObjectAt(0).Name(), "object1");
    EXPECT_EQ(doc.model.ObjectAt(1).objectNumber, 1);
    EXPECT_FLOAT_EQ(doc.model.bounds.xmax, 20);
    EXPECT_EQ(doc.objectIndex, 0);
    EXPECT_EQ(bar.ObjectNumberText(), "1");
    EXPECT_EQ(bar.NameText(), "object1");
    // Two objects plus the new one beyond give a high end of 3.
    EXPECT_EQ(bar.ObjectRangeHigh(), 3);

    // The last one: the one before it becomes current.
    doc.objectIndex = 1;
    ui.QueueAnswer(Answer::kYes);
    bar.OnDeleteObject();
    EXPECT_EQ(doc.objectIndex, 0);
    EXPECT_EQ(bar.NameText(), "object1");
    EXPECT_EQ(bar.ObjectRangeHigh(), 2);

    // Beyond the last object there is nothing to delete and nothing is asked.
    doc.objectIndex = 1;
    ui.ClearRecord();
    bar.OnDeleteObject();
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(doc.contours.ObjectCount(), 1);
    // Every queued answer must have been used.
    EXPECT_TRUE(ui.ScriptUsedUp());
}

TEST_F(ObjectBarTest, DeleteObjectFromTheAlignmentView) {
    // In the alignment view no message about manual deletion is expected.
    host.kind = ViewKind::kAlignment;
    Traced(0, "liver", 0, {0});
    Traced(1, "kidney", 0, {0});
    doc.contours.objects.emplace_back();  // a contour object without its surface object yet
    doc.contours.objects.back().name = "spleen";
    doc.objectIndex = 1;
    ui.QueueAnswer(Answer::kYes);
    bar.OnDeleteObject();
    EXPECT_TRUE(ui.told.empty());
    ASSERT_EQ(doc.contours.ObjectCount(), 2);
    EXPECT_EQ(doc.model.ObjectCount(), 1);
    EXPECT_EQ(doc.objectIndex, 1) << "the alignment view keeps the number";
    EXPECT_EQ(bar.NameText(), "spleen");
    EXPECT_EQ(bar.ObjectRangeHigh(), 3);

    // The object without a surface object: only the contour object goes.
    ui.QueueAnswer(Answer::kYes);
    bar.OnDeleteObject();
    EXPECT_EQ(doc.contours.ObjectCount(), 1);
    EXPECT_EQ(doc.model.ObjectCount(), 1);
    // Index 1 is now beyond the last object, so the bar shows a new one.
    EXPECT_EQ(bar.NameText(), "(unnamed)");
}

TEST(ObjectBarLayoutTest, EveryControlOnceWithItsSectionStack) {
    std::set<int> ids;
    // Controls without an id are skipped; every other id must be unique and fit inside the bar.
    for (const objectbar::Control& control : objectbar::Controls()) {
        if (control.id == objectbar::kNoId) continue;
        EXPECT_TRUE(ids.insert(control.id).second) << control.id;
        EXPECT_LE(control.x + control.width, objectbar::kWidth) << control.id;
        EXPECT_LE(control.y + control.height, objectbar::kHeight) << control.id;
    }
    EXPECT_EQ(ids.size(), 9u - 1 + 3 * 16 + 2);
    for (int k = 0; k < objectbar::kSections; ++k) {
        // Each button column maps its own ids back to their section, and an id from another column
        // gives -1.
        EXPECT_EQ(
            objectbar::SectionOfButton(objectbar::kSectionButtons, objectbar::kSectionButtons[k]),
            k);
        EXPECT_EQ(objectbar::SectionOfButton(objectbar::kLowerButtons, objectbar::kLowerButtons[k]),
                  k);
    }
    EXPECT_EQ(objectbar::SectionOfButton(objectbar::kUpperButtons, objectbar::kLowerButtons[0]),
              -1);
}

}  // namespace
}  // namespace tessaly
