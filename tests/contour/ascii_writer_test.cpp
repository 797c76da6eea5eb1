/*
 * Tests the text export of a contour set. The expected strings show the layout: four header lines
 * (slice step, spacing, field width, pixel size), then each object's name and slice count, then
 * for each slice its adjustment matrix and the point list of each of its 20 sections, all with
 * CRLF line ends. The output must not depend on the C or C++ locale. A failed save must leave no
 * partial or temporary file behind.
 */
#include "contour/ascii_writer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

#include "base/errors.h"
#include "test_support.h"

namespace tessaly {
namespace {

TEST(AsciiWriterTest, ObjectWithoutSlicesAndUnnamedObject) {
    QmvVector set;
    set.sliceStep = 2;
    set.sliceSpacing = 0.25f;
    set.imageFieldWidth = 600;
    set.pixelSize = 1.0f / 3;
    set.objects.resize(1);
    // Floats are printed to six significant digits, so one third is written as 0.333333. An empty
    // name is written as "( unnamed )".
    EXPECT_EQ(FormatAsciiContours(set),
              "2\r\n0.25\r\n600\r\n0.333333\r\nObjectCount= 1\r\n( unnamed )\r\nSliceCount= 0\r\n");
}

TEST(AsciiWriterTest, SliceBlockLayout) {
    QmvVector set;
    set.objects.resize(1);
    set.objects[0].name = "bone";
    CContourSlice& slice = set.objects[0].SliceAt(0);
    slice.adjustment.m = {1, 0, 12.5f, 0, 1, -1e-7f, 0, 0, 1};
    slice.sections[1].points = {{3, 4}, {-5, 6}};
    // A default set has step 1, spacing 1, width 600 and pixel size 1. Each matrix row ends with a
    // space, and -1e-7f is printed as -1e-07.
    std::string expected =
        "1\r\n1\r\n600\r\n1\r\nObjectCount= 1\r\nbone\r\nSliceCount= 1\r\n"
        "Adjustment matrix \r\n1 0 12.5 \r\n0 1 -1e-07 \r\n0 0 1 \r\nSectionCount= 20\r\n"
        "Pointcount= 0\r\nPointcount= 2\r\n3 4\r\n-5 6\r\n";
    for (int i = 2; i < 20; ++i) expected += "Pointcount= 0\r\n";
    EXPECT_EQ(FormatAsciiContours(set), expected);
}

// A numeric punctuation that writes decimal commas, as many European locales do.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

// Switches both the C++ global locale and the C locale to decimal commas, then checks that the
// output keeps decimal points.
TEST(AsciiWriterTest, UnchangedUnderADecimalCommaLocale) {
    QmvVector set;
    set.sliceSpacing = 0.5f;
    set.objects.resize(1);
    set.objects[0].SliceAt(0).adjustment.m[2] = 1.5f;
    const std::string before = FormatAsciiContours(set);

    const std::locale oldGlobal =
        std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    const std::string oldC = std::setlocale(LC_ALL, nullptr);
    // Tries common names until one is installed. If none is, only the C++ locale is changed and
    // the test still runs.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) break;
    }
    const std::string after = FormatAsciiContours(set);
    // Both locales are restored, so later tests are not affected.
    std::setlocale(LC_ALL, oldC.c_str());
    std::locale::global(oldGlobal);

    EXPECT_EQ(after, before);
    EXPECT_NE(after.find("0.5\r\n"), std::string::npos);
    EXPECT_NE(after.find("1.5 "), std::string::npos);
}

TEST(AsciiWriterTest, UnwritableTargetKeepsNothingHalfWritten) {
    testing::TempDir dir;
    QmvVector set;
    // A folder that does not exist makes the save throw FileError.
    EXPECT_THROW(SaveAsciiContours(dir / "missing-folder" / "out.txt", set), FileError);
    testing::WriteFileText(dir / "out.txt", "earlier");
    // An existing file is replaced by the new text.
    SaveAsciiContours(dir / "out.txt", set);
    EXPECT_EQ(testing::ReadFileText(dir / "out.txt").substr(0, 3), "1\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left behind
}

}  // namespace
}  // namespace tessaly
