/*
 * Checks the dialog settings that QMFileDialog::Create returns for each catalogue key, and the
 * cutting of long proposed names. It also checks that unknown keys are refused with one message,
 * and the proposed names built by the per-object, whole-model and volumetrics helpers. Finally it
 * checks that CDocFile::Create chooses a handler from the last three characters of a path.
 */
#include "document/file_dialog.h"

#include <gtest/gtest.h>

#include "document/doc_file.h"

namespace tessaly {
namespace {

// Each case is compared field by field and tagged with its key, so a failure names the entry; none
// of these known keys may report a message.
TEST(FileDialogTest, CatalogueEntries) {
    RecordingMessages messages;
    struct Case {
        const char* key;
        const char* title;
        QMFileDialog::Style style;
        const char* extension;
        bool multiple;
        const char* firstType;
    };
    using S = QMFileDialog::Style;
    const Case cases[] = {
        {"new", "New Ostrakelda Object from Bitmap/Jpeg File", S::kOpen, "xdv", false,
         "Bitmap or JPEG file (*.BMP, *.JPG)"},
        {"resume", "Resuming digitizing saved file", S::kOpen, "", true,
         "Ostrakelda file (*.XDV, *.QMV)"},
        {"add", "", S::kOpen, "", true, "Ostrakelda XDF file (*.XDF)"},
        {"bitmap", "", S::kSave, "bmp", false, "Bitmap file (*.BMP)"},
        {"saveAsIGES", "Save current objects as IGES file", S::kOpen, "igs", false,
         "IGES file (*.IGS)"},
        {"saveAdjustments", "Save adjustment file", S::kSave, "adj", false,
         "Adjustment file (*.ADJ)"},
    };
    for (const Case& c : cases) {
        const auto dialog = QMFileDialog::Create(c.key, "proposed", messages);
        ASSERT_TRUE(dialog) << c.key;
        EXPECT_EQ(dialog->title, c.title) << c.key;
        EXPECT_EQ(dialog->style, c.style) << c.key;
        EXPECT_EQ(dialog->defaultExtension, c.extension) << c.key;
        EXPECT_EQ(dialog->multiple, c.multiple) << c.key;
        // Only the type label of the first filter entry is checked.
        EXPECT_EQ(dialog->FilterEntries().at(0).first, c.firstType) << c.key;
        // Only the keys whose proposed name is the caller's take it.
        const bool takesName = std::string(c.key) == "saveAsIGES";
        EXPECT_EQ(dialog->proposedName, takesName ? "proposed" : "") << c.key;
    }
    EXPECT_TRUE(messages.told.empty());
    // Only the first type of a filter with "||" inside is offered.
    EXPECT_EQ(QMFileDialog::Create("add", "", messages)->FilterEntries().size(), 1u);
    EXPECT_EQ(QMFileDialog::Create("add", "", messages)->nameBufferSize, 4096u);
}

TEST(FileDialogTest, ProposedNamesAreCutAndUnknownKeysRefused) {
    RecordingMessages messages;
    // A 2000-character proposal is expected to come back cut to 1022 characters.
    const auto dxf = QMFileDialog::Create("saveAsDXF", std::string(2000, 'n'), messages);
    EXPECT_EQ(dxf->proposedName.size(), 1022u);
    // An unknown key yields no dialog and exactly one message, the fixed text checked below.
    EXPECT_FALSE(QMFileDialog::Create("nonsense", "", messages));
    EXPECT_EQ(messages.told,
              std::vector<std::string>{"QMFileDialog::Create: This message should not be seen"});
    messages.told.clear();
    // ForContourObject refuses the "save" key with its own message, while "saveas" joins folder,
    // object name and .xdv.
    EXPECT_FALSE(QMFileDialog::ForContourObject("save", "/f", "a", messages));
    EXPECT_EQ(messages.told,
              std::vector<std::string>{"You should not see this message, contact Ostrakelda"});
    const auto perObject = QMFileDialog::ForContourObject("saveas", "/f", "liver", messages);
    EXPECT_EQ(perObject->proposedName, "/f/liver.xdv");
    EXPECT_EQ(perObject->defaultExtension, "xdv");
    // Whole-model dialogs propose Untitled.xdf, and volumetrics dialogs the object name plus
    // _vol.txt, each in the given folder.
    EXPECT_EQ(QMFileDialog::ForWholeModel("saveas", "/m", messages)->proposedName,
              "/m/Untitled.xdf");
    EXPECT_EQ(QMFileDialog::ForVolumetrics("saveVolumetricsAs", "/r", "b", messages)->proposedName,
              "/r/b_vol.txt");
}

// Matching is on the last three characters and ignores case: "modelxdf" has no dot yet still
// counts as xdf, while ".jpeg" ends in "peg" and gets no handler.
TEST(DocFileTest, HandlersByTheLastThreeCharacters) {
    EXPECT_EQ(CDocFile::Create("/a/B.XDF")->FileType(), CDocFile::Type::kXdf);
    EXPECT_EQ(CDocFile::Create("/a/modelxdf")->FileType(), CDocFile::Type::kXdf);
    EXPECT_EQ(CDocFile::Create("C:\\s\\cut7.JPG")->FileType(), CDocFile::Type::kJpg);
    EXPECT_FALSE(CDocFile::Create("/a/photo.jpeg"));
    EXPECT_FALSE(CDocFile::Create("/a/notes.txt"));
    const auto handler = CDocFile::Create("C:\\series\\liver.xdv");
    // Folder and title are split at the last backslash, and the extension is dropped from the
    // title.
    EXPECT_EQ(handler->Folder(), "C:\\series");
    EXPECT_EQ(handler->Title(), "liver");
}

}  // namespace
}  // namespace tessaly
