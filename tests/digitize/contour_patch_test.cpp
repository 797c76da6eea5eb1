/*
 * Checks contour patches: text records of object, slice and section numbers counted from 1, a
 * point count, then that many x y pairs. ParseContourPatch reads the text, naming the file in
 * errors, and ApplyContourPatch writes each record into a QmvVector. Applying replaces a section
 * or adds to the marker slot, creates objects and slices where allowed, and reports records,
 * points added, and changed and new objects. A malformed patch must leave the set untouched.
 * RunContourPatch reads a patch file, asks a confirmation callback before applying, and reports
 * failures through a message sink.
 */
#include "digitize/contour_patch.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "test_support.h"

namespace tessaly {
namespace {

using Points = std::vector<ContourPoint>;

// One object of three slices: an outline in section 1 of slice 1 and one marker there.
QmvVector SampleSet() {
    // Object 1 has three slices; only slice 1 holds points, in sections 1 and 2 and the marker
    // slot, and markerRadius is 6.
    QmvVector set;
    set.markerRadius = 6;
    CContourObject& vessel = set.objects.emplace_back();
    vessel.name = "vessel";
    vessel.slices.resize(3);
    vessel.slices[0].sections[0].points = {{1, 1, 0}, {9, 1, 0}, {9, 9, 0}};
    vessel.slices[0].sections[1].points = {{4, 4, 0}, {5, 5, 0}};
    vessel.slices[0].sections[kMarkerSlot].points = {{50, 50, 4}};
    return set;
}

// The series holds three slices, the limit for slices an object does not yet hold.
constexpr PatchOptions kThreeSlices{3};

PatchResult Apply(QmvVector& set, std::string_view text, PatchOptions options = kThreeSlices) {
    return ApplyContourPatch(set, ParseContourPatch(text, "fix.txt"), options);
}

const Points& Section(const QmvVector& set, int object, int slice, int section) {
    return set.objects.at(object).slices.at(slice).sections.at(section).points;
}

TEST(ContourPatchTest, RecordReplacesTheSectionWhateverTheLayout) {
    // The same record, once on one line and once spread over tabs, CRLF line ends and a blank
    // line.
    for (const char* text : {"1 1 1 3 10 10 20 10 20 20", "1\t1 1\r\n3 10\n10 20 10\n\n20 20\n"}) {
        QmvVector set = SampleSet();
        const PatchResult result = Apply(set, text);
        // Added points carry 6 as their third value, matching the set's markerRadius, while the
        // stored marker keeps 4.
        EXPECT_EQ(Section(set, 0, 0, 0), (Points{{10, 10, 6}, {20, 10, 6}, {20, 20, 6}}));
        EXPECT_EQ(Section(set, 0, 0, 1), SampleSet().objects[0].slices[0].sections[1].points);
        EXPECT_EQ(result.records, 1u);
        EXPECT_EQ(result.pointsAdded, 3u);
        EXPECT_EQ(result.changedObjects, std::vector<int>{0});
        EXPECT_TRUE(result.newObjects.empty());
        EXPECT_TRUE(set.objects[0].modified);
    }
}

TEST(ContourPatchTest, CountZeroEmptiesAndALaterRecordWins) {
    QmvVector set = SampleSet();
    // A count of 0 leaves the section empty and still counts as a change.
    const PatchResult emptied = Apply(set, "1 1 1 0");
    EXPECT_TRUE(Section(set, 0, 0, 0).empty());
    EXPECT_EQ(emptied.changedObjects, std::vector<int>{0});

    set = SampleSet();
    // Both records write section 2 of slice 1, and the second replaces the first.
    Apply(set, "1 1 2 2 1 1 2 2\n1 1 2 1 5 5");
    EXPECT_EQ(Section(set, 0, 0, 1), (Points{{5, 5, 6}}));

    // Emptying what is empty changes nothing.
    set = SampleSet();
    // Slice 2 exists but is already empty, and a zero-count record for slice 9, past the series,
    // is accepted without adding slices.
    EXPECT_TRUE(Apply(set, "1 2 1 0\n1 9 1 0").changedObjects.empty());
    EXPECT_FALSE(set.objects[0].modified);
    EXPECT_EQ(set.objects[0].SliceCount(), 3);
}

TEST(ContourPatchTest, MarkerSlotsGrowAndRepeatedPointsAreLeftOut) {
    QmvVector set = SampleSet();
    // Section 20 addresses the marker slot, which is added to rather than replaced: 50 50 is
    // already there and the second 30 30 repeats the first, so one point is added. In section 1
    // the repeated 7 7 is kept once, giving 3 points added in all.
    const PatchResult result = Apply(set, "1 1 20 3 50 50 30 30 30 30\n1 1 1 3 7 7 7 7 8 8");
    EXPECT_EQ(Section(set, 0, 0, kMarkerSlot), (Points{{50, 50, 4}, {30, 30, 6}}));
    EXPECT_EQ(Section(set, 0, 0, 0), (Points{{7, 7, 6}, {8, 8, 6}}));
    EXPECT_EQ(result.pointsAdded, 3u);
}

TEST(ContourPatchTest, NextObjectNumberAndNewSlicesAreCreated) {
    QmvVector set = SampleSet();
    // Object 2 is the next number, so it is created with two slices to hold slice 2; object 3 then
    // becomes the next number; object 1 gains a point in its existing empty slice 3.
    const PatchResult result = Apply(set, "2 2 3 1 7 8\n3 1 17 1 1 2\n1 3 1 1 4 4");
    ASSERT_EQ(set.ObjectCount(), 3);
    EXPECT_EQ(set.objects[1].name, kUnnamedObject);
    EXPECT_EQ(set.objects[1].SliceCount(), 2);
    EXPECT_EQ(Section(set, 1, 1, 2), (Points{{7, 8, 6}}));
    // Section 17 of object 3 is index 16.
    EXPECT_EQ(Section(set, 2, 0, 16), (Points{{1, 2, 6}}));
    EXPECT_EQ(Section(set, 0, 2, 0), (Points{{4, 4, 6}}));
    EXPECT_EQ(result.newObjects, (std::vector<int>{1, 2}));
    EXPECT_EQ(result.changedObjects, (std::vector<int>{0, 1, 2}));
    for (const CContourObject& object : set.objects) EXPECT_TRUE(object.modified);

    // A slice the object already holds is always open, whatever the series count says.
    set = SampleSet();
    // A series count of 1 would refuse slice 3, but object 1 already has it.
    Apply(set, "1 3 1 1 2 2", PatchOptions{1});
    EXPECT_EQ(Section(set, 0, 2, 0), (Points{{2, 2, 6}}));
}

TEST(ContourPatchTest, MalformedPatchesAreRefusedWholeNamingFileAndLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1 1 1 2 10 10\n20 x", "fix.txt, line 2: \"x\" is not a whole number"},
        {"1 1 1 2 10 10 20 2.5", "line 1: \"2.5\" is not a whole number"},
        {"1 1 1 1 10 10\n1 1 1 3 10 10 20 20", "line 2: the record announces 3 points, but only 2"},
        {"1 1 1 1 10 10\n\n1 1", "line 3: the last record is cut short"},
        {"1 1 1 -1 5 5", "line 1: negative point count -1"},
        {"1 1 1 2000000000 5 5", "announces 2000000000 points, but only 1"},
        {"1 1 1 1 99999999999 5", "the number 99999999999 is too large"},
        {"1 1 21 1 5 5", "section 21 does not exist (sections are numbered 1 to 20)"},
        {"1 1 0 1 5 5", "section 0 does not exist"},
        {"0 1 1 1 5 5", "object numbers start at 1"},
        {"1 -2 1 1 5 5", "slice numbers start at 1"},
        {"1 1 1 1 5 5\n3 1 1 1 5 5",
         "line 2: object 3 does not exist, and a new object must be "
         "number 2"},
        {"2 1 1 0\n3 1 1 1 5 5", "object 3 does not exist"},
        {"1 4 1 1 5 5", "line 1: slice 4 is beyond the series' 3 slices"},
        {"2 4 1 1 5 5", "slice 4 is beyond"},
    };
    // A refused patch changes nothing even when its first records are valid, as in the third case.
    // A zero-count record for object 2 does not create it, so object 3 is still not the next
    // number.
    for (const Case& c : cases) {
        QmvVector set = SampleSet();
        try {
            Apply(set, c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const FileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        ASSERT_EQ(set.ObjectCount(), 1) << c.text;
        EXPECT_EQ(set.objects[0].slices, SampleSet().objects[0].slices) << c.text;
        EXPECT_FALSE(set.objects[0].modified) << c.text;
    }
    QmvVector set = SampleSet();
    // Blank text holds no records; a leading plus sign is accepted, and a minus keeps its sign.
    EXPECT_EQ(Apply(set, "  \n\t").records, 0u);
    EXPECT_EQ(Apply(set, "+1 1 1 1 +5 -5").pointsAdded, 1u);
    EXPECT_EQ(Section(set, 0, 0, 0), (Points{{5, -5, 6}}));
}

TEST(ContourPatchTest, RunAsksBeforeApplyingAndReportsWhatStopsIt) {
    testing::TempDir dir;
    const auto good = dir / "good.txt";
    const auto bad = dir / "bad.txt";
    testing::WriteFileText(good, "1 1 1 1 3 3");
    testing::WriteFileText(bad, "1 1 1 1 3");
    struct Case {
        std::filesystem::path path;
        bool answer;
        bool asked;
        bool applied;
        const char* told;
    };
    // A good file is asked about and applied only on yes; a bad or missing file is never asked
    // about and yields one message.
    const Case cases[] = {
        {good, true, true, true, nullptr},
        {good, false, true, false, nullptr},
        {bad, true, false, false,
         "bad.txt, line 1: the record announces 1 point, but only 0 coordinate pairs"},
        {dir / "missing.txt", true, false, false, kPatchCannotOpen},
    };
    for (const Case& c : cases) {
        QmvVector set = SampleSet();
        RecordingMessages messages;
        bool asked = false;
        const auto result =
            RunContourPatch(set, c.path, kThreeSlices, messages, [&](std::string_view question) {
                asked = true;
                EXPECT_EQ(question, kPatchConfirmation);
                return c.answer;
            });
        const std::string name = c.path.filename().string();
        EXPECT_EQ(asked, c.asked) << name;
        EXPECT_EQ(result.has_value(), c.applied) << name;
        // Applying the good patch replaces the three sample points with one.
        EXPECT_EQ(Section(set, 0, 0, 0).size(), c.applied ? 1u : 3u) << name;
        if (c.told == nullptr) {
            EXPECT_TRUE(messages.told.empty()) << name;
        } else {
            ASSERT_EQ(messages.told.size(), 1u) << name;
            EXPECT_NE(messages.told[0].find(c.told), std::string::npos) << messages.told[0];
        }
    }
}

}  // namespace
}  // namespace tessaly
