/*
 * Checks AppendContourFile, which merges the objects of one .xdv file into a series and reports
 * through a message sink. The first file sets the series parameters and folder, and later files
 * only add objects. A file whose title matches a loaded object is skipped, repeated names gain '#'
 * marks, and a failed read leaves the set unchanged. The fixture writes real files with SaveXdv
 * into a temporary folder.
 */
#include "contour/series_loader.h"

#include <gtest/gtest.h>

#include "contour/contour_file.h"
#include "test_support.h"

namespace tessaly {
namespace {

class SeriesLoaderTest : public ::testing::Test {
  protected:
    // Writes one ".xdv" file holding objects with the given names.
    std::string WriteSeries(const std::string& fileName, std::vector<std::string> names,
                            int16_t step = 1) {
        QmvVector set;
        // sliceStep differs per file, so the tests can see which file's parameters are kept.
        set.sliceStep = step;
        for (const std::string& name : names) {
            CContourObject object;
            object.name = name;
            // Every object gets a three-point outline on slice 1 so that it has something to save.
            object.SliceAt(1).sections[0].points = {{1, 2}, {3, 4}, {5, 1}};
            set.objects.push_back(object);
        }
        std::vector<int> all;
        // SaveXdv takes the indices of the objects to write; passing every index saves them all.
        for (int i = 0; i < set.ObjectCount(); ++i) all.push_back(i);
        const auto path = dir / fileName;
        SaveXdv(path, set, all);
        return path.string();
    }

    testing::TempDir dir;
    RecordingMessages messages;
};

TEST_F(SeriesLoaderTest, FirstFileGivesParametersAndFolderLaterFilesOnlyObjects) {
    QmvVector set;
    const auto first = AppendContourFile(set, WriteSeries("a.xdv", {"heart"}, 3), messages);
    const auto second = AppendContourFile(set, WriteSeries("b.xdv", {"lung"}, 9), messages);
    EXPECT_TRUE(first.Loaded());
    EXPECT_TRUE(second.Loaded());
    // firstNewObject is the index of the first object this load appended, and the second file's
    // step 9 is ignored.
    EXPECT_EQ(second.firstNewObject, 1);
    EXPECT_EQ(set.sliceStep, 3);
    EXPECT_EQ(set.seriesFolder, dir.Path().string());
    ASSERT_EQ(set.ObjectCount(), 2);
    EXPECT_EQ(set.objects[1].name, "lung");
    EXPECT_TRUE(messages.told.empty());
}

TEST_F(SeriesLoaderTest, FileNamedAfterALoadedObjectIsSkipped) {
    QmvVector set;
    AppendContourFile(set, WriteSeries("a.xdv", {"heart"}), messages);
    // This file's title, heart, matches the loaded object, so none of its objects is added.
    const std::string path = WriteSeries("heart.xdv", {"other"});
    const auto load = AppendContourFile(set, path, messages);
    EXPECT_EQ(load.outcome, ContourFileLoad::Outcome::kSkipped);
    EXPECT_EQ(set.ObjectCount(), 1);
    ASSERT_EQ(messages.told.size(), 1u);
    EXPECT_EQ(messages.told[0],
              "An object named heart is already loaded; skipping file " + path + " ");
}

TEST_F(SeriesLoaderTest, SameNamesInDifferentFilesGetHashes) {
    QmvVector set;
    // Within one file the second "a" becomes "a#", and the next file's "a" becomes "a##".
    AppendContourFile(set, WriteSeries("one.xdv", {"a", "a"}), messages);
    AppendContourFile(set, WriteSeries("two.xdv", {"a"}), messages);
    ASSERT_EQ(set.ObjectCount(), 3);
    EXPECT_EQ(set.objects[0].name, "a");
    EXPECT_EQ(set.objects[1].name, "a#");
    EXPECT_EQ(set.objects[2].name, "a##");
}

TEST_F(SeriesLoaderTest, UnreadableFileChangesNothing) {
    QmvVector set;
    AppendContourFile(set, WriteSeries("a.xdv", {"heart"}), messages);
    const QmvVector before = set;
    // Three bytes that the loader cannot read as a contour file.
    testing::WriteFileText(dir / "broken.xdv", std::string("\x4d\x00\x01", 3));
    const auto load = AppendContourFile(set, (dir / "broken.xdv").string(), messages);
    EXPECT_EQ(load.outcome, ContourFileLoad::Outcome::kFailed);
    EXPECT_NE(load.error.find("broken.xdv"), std::string::npos);
    // The returned error names the file, while the user sees only a generic message.
    EXPECT_EQ(messages.told, std::vector<std::string>{"Could not load file!"});
    EXPECT_EQ(set.ObjectCount(), 1);
    EXPECT_EQ(set.objects[0].slices, before.objects[0].slices);
    EXPECT_EQ(AppendContourFile(set, (dir / "absent.xdv").string(), messages).outcome,
              ContourFileLoad::Outcome::kFailed);
}

}  // namespace
}  // namespace tessaly
