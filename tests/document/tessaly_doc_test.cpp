/*
 * Tests CTessalyDoc through its command handlers, using a ScriptedUserInterface that serves queued
 * file choices, answers and slice-dialog results in order. The interface records what was asked,
 * told and framed, and which dialogs opened. Files are written to a TempDir, and helpers start a
 * series from a picture, trace capped square objects and write one-triangle model files. The tests
 * cover new, save, close and resume, opening and adding models, name clashes, save questions, save
 * as, volumetric reports, adjustments, reconstruction modes, command enabling, syncing stored
 * surfaces and older file layouts. Queues are filled before each call, and ScriptUsedUp checks
 * that nothing is left over.
 */
#include "document/tessaly_doc.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/binary_writer.h"
#include "contour/adjustment_file.h"
#include "contour/contour_file.h"
#include "document/command_ids.h"
#include "document/document_test_support.h"
#include "document/scripted_user_interface.h"
#include "model/model_file.h"
#include "test_support.h"

namespace tessaly {
namespace {

using testing::SquareOutline;
using testing::TempDir;
using testing::WriteTestBmp;

class DocumentTest : public ::testing::Test {
  protected:
    // Full path, as a string, of a name inside the temporary folder.
    std::string P(const std::string& name) const { return (dir / name).string(); }

    // New from the first slice picture, answered with the given slice characteristics.
    void StartSeries(const std::string& picture, SliceCharacteristics values) {
        // Queued in the order OnNew asks: the picture first, then the slice characteristics.
        ui.QueueFiles({P(picture)});
        ui.QueueSliceDialog(SliceDialogResult::kOk, values);
        doc.OnNew();
    }

    // A traced object over slices first..last: a square on each, capped at both ends.
    void Trace(int index, const std::string& name, int first, int last) {
        // Each slice of the object gets a 30-pixel square moved 40 pixels right per object index,
        // so objects do not overlap.
        CContourObject& object = doc.EnsureObject(index);
        doc.SetObjectName(index, name);
        for (int s = first; s <= last; ++s) {
            object.SliceAt(s).sections[0].points = SquareOutline(20 + index * 40, 20, 30);
        }
        // Flag 1 caps the first slice and 2 the last; the modified mark makes Save write the
        // object.
        object.slices[first].sections[0].endFlag = 1;
        object.slices[last].sections[0].endFlag = 2;
        doc.SetObjectModified(index, true);
    }

    // A model file holding one object of one triangle.
    void WriteModel(const std::string& name, const std::string& objectName) {
        SurfaceModel model;
        model.Resize(1);
        SurfaceObject& object = model.ObjectAt(0);
        object.SetName(objectName);
        object.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 1}};
        object.mesh.triangles = {{{0, 1, 2}, 0, 4}};
        object.ComputeNormals();
        object.ComputeBounds();
        SaveModelFile(model, dir / name);
    }

    TempDir dir;
    ScriptedUserInterface ui;
    CTessalyDoc doc{ui};
};

TEST_F(DocumentTest, NewSaveCloseResumeAndPreview) {
    WriteTestBmp(dir / "cut1.bmp", 200, 100);
    // A field width of 100 over a 200-pixel picture gives the pixel size 0.5 checked below; the
    // slice spacing is 2.
    StartSeries("cut1.bmp", {2.0, 100.0, 1});
    EXPECT_EQ(ui.DialogKeys(), std::vector<std::string>{"new"});
    ASSERT_EQ(ui.sliceDialogsShown.size(), 1u);
    EXPECT_EQ(ui.sliceDialogsShown[0].width, 600.0);  // a fresh series
    EXPECT_EQ(doc.activeSet, ActiveSet::kContours);
    EXPECT_EQ(doc.contours.imageWidth, 200);
    // This matches the digit that ends the picture name cut1.
    EXPECT_EQ(doc.contours.firstImageNumber, 1);
    EXPECT_FLOAT_EQ(doc.contours.pixelSize, 0.5f);
    EXPECT_FLOAT_EQ(doc.contours.sliceSpacing, 2.0f);
    EXPECT_TRUE(doc.sliceImageLoaded);
    EXPECT_EQ(doc.loadCount, 1);
    EXPECT_NE(std::find(ui.frame.begin(), ui.frame.end(), "object range 1..1"), ui.frame.end());

    // Tracing also creates a surface object of the same name.
    Trace(0, "liver", 1, 4);
    ASSERT_EQ(doc.model.ObjectCount(), 1);
    EXPECT_EQ(doc.model.ObjectAt(0).Name(), "liver");
    // Both files go beside the picture, named after the object, and the document is no longer
    // modified.
    doc.OnSave();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "liver.xdv"));
    EXPECT_TRUE(std::filesystem::exists(dir / "liver.xdf"));
    EXPECT_FALSE(doc.IsModified());

    doc.OnClose();  // nothing changed since the save: no question
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(doc.contours.ObjectCount(), 0);
    EXPECT_EQ(doc.activeSet, ActiveSet::kNone);

    // The picture moves away; Resume asks for it and goes on with the one the user picks.
    std::filesystem::create_directory(dir / "pictures");
    std::filesystem::rename(dir / "cut1.bmp", dir / "pictures" / "cut1.bmp");
    // Queued in the order Resume asks: the contour file, OK to browse, the chosen picture, and the
    // slice dialog.
    ui.ClearRecord();
    ui.QueueFiles({P("liver.xdv")});
    ui.QueueAnswer(Answer::kOk);
    ui.QueueFiles({P("pictures/cut1.bmp")});
    ui.QueueSliceDialog(SliceDialogResult::kOk);
    doc.OnResumeDigitizing();
    EXPECT_EQ(ui.asked, std::vector<std::string>{"Could not find slice file " + P("cut1.bmp") +
                                                 ". Browse for bitmap (OK), or cancel?"});
    EXPECT_EQ(ui.DialogKeys(), (std::vector<std::string>{"resume", "findMissingBitmap"}));
    // The browse dialog proposes the old path; the base name then follows the new folder, with the
    // number cut from cut1.
    EXPECT_EQ(ui.dialogs[1].proposedName, P("cut1.bmp"));
    EXPECT_EQ(doc.contours.imageBaseName, P("pictures/cut"));
    EXPECT_EQ(doc.contours.imageWidth, 200);
    EXPECT_EQ(doc.title, P("liver.xdv"));
    ASSERT_EQ(doc.contours.ObjectCount(), 1);
    EXPECT_EQ(doc.contours.objects[0].name, "liver");
    EXPECT_TRUE(ui.ScriptUsedUp());

    // 3D preview: the saved surface was only a placeholder, so the object is rebuilt.
    int frames = 0;
    doc.hooks.renderFrame = [&frames] { ++frames; };
    doc.previewMode = true;
    doc.sceneStale = true;
    // One paint step is expected to render twice and clear sceneStale.
    doc.PaintStep();
    EXPECT_EQ(frames, 2);
    EXPECT_FALSE(doc.sceneStale);
    const SurfaceObject& surface = doc.model.ObjectAt(0);
    EXPECT_EQ(surface.needsRebuild, 0);
    EXPECT_EQ(surface.modelLoaded, 1);
    EXPECT_EQ(surface.mesh.triangles.size(), 4u * 4 * 2 - 8 + 4);  // 3 bands of 8, 2 caps of 2
    EXPECT_FLOAT_EQ(surface.mesh.bounds.ymax, 8.0f);
}

TEST_F(DocumentTest, NewWithAPictureThatCannotBeRead) {
    // A file that is not a picture: the question is answered Yes, and no series is started.
    testing::WriteFileText(dir / "bad1.bmp", "not a picture");
    ui.QueueFiles({P("bad1.bmp")});
    ui.QueueAnswer(Answer::kYes);
    doc.OnNew();
    EXPECT_EQ(ui.asked, std::vector<std::string>{"no file loaded!"});
    EXPECT_EQ(doc.activeSet, ActiveSet::kNone);
    // The base name is still set from bad1.bmp, even though the load failed.
    EXPECT_EQ(doc.contours.imageBaseName, P("bad"));
}

TEST_F(DocumentTest, OpenSeveralModelsThenAddStopsAtAPicture) {
    WriteModel("a.xdf", "alpha");
    WriteModel("b.xdf", "beta");
    WriteModel("c.xdf", "gamma");
    WriteTestBmp(dir / "photo.jpg", 4, 4);
    // Two models opened at once become objects 0 and 1, and the title becomes their folder.
    ui.QueueFiles({P("a.xdf"), P("b.xdf")});
    doc.OnOpen();
    ASSERT_EQ(doc.model.ObjectCount(), 2);
    EXPECT_EQ(doc.model.ObjectAt(1).Name(), "beta");
    EXPECT_EQ(doc.activeSet, ActiveSet::kModel);
    // The model's file type follows the opened files.
    EXPECT_TRUE(doc.modelsOpened);
    EXPECT_EQ(doc.title, dir.Path().string());
    EXPECT_EQ(doc.model.FileType(), "xdf");
    EXPECT_TRUE(doc.IsCommandEnabled(command::kAddFileToView));

    ui.ClearRecord();
    // The add stops at the picture, so a.xdf after it is never read and only c.xdf is added, as
    // object number 2.
    ui.QueueFiles({P("c.xdf"), P("photo.jpg"), P("a.xdf")});
    doc.OnAddFileToView();
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].title, "Add Objects From File");
    EXPECT_EQ(ui.dialogs[0].nameBufferSize, 4096u);
    EXPECT_EQ(doc.model.ObjectCount(), 3);  // stopped at the picture; a.xdf not read again
    EXPECT_EQ(doc.model.ObjectAt(2).objectNumber, 2);
    EXPECT_TRUE(ui.messages.empty());

    // A .jpeg name has no handler, so the add reports an error instead.
    ui.QueueFiles({P("photo.jpeg")});
    doc.OnAddFileToView();
    EXPECT_EQ(ui.told, std::vector<std::string>{"error in creating file object"});
}

TEST_F(DocumentTest, ObjectsOfTheSameNameFromTwoFiles) {
    WriteTestBmp(dir / "s1.bmp", 50, 50);
    // Both files hold an object named "a" on the same picture.
    for (const char* file : {"one.xdv", "two.xdv"}) {
        QmvVector set;
        set.SetImageName(P("s1.bmp"), "bmp");
        set.objects.resize(1);
        set.objects[0].name = "a";
        set.objects[0].SliceAt(1).sections[0].points = SquareOutline(1, 1, 5);
        SaveXdv(dir / file, set, {0});
    }
    ui.QueueFiles({P("one.xdv"), P("two.xdv")});
    // The slice dialog is cancelled, yet both files still load.
    ui.QueueSliceDialog(SliceDialogResult::kCancel);
    doc.OnResumeDigitizing();
    ASSERT_EQ(doc.contours.ObjectCount(), 2);
    // The clash is resolved by appending # to the second name, in both collections.
    EXPECT_EQ(doc.contours.objects[1].name, "a#");
    EXPECT_EQ(doc.model.ObjectAt(1).Name(), "a#");
    EXPECT_EQ(doc.loadCount, 2);
    EXPECT_TRUE(ui.messages.empty());

    // A third file titled like a loaded object is skipped; the others stay.
    ui.QueueFiles({P("a.xdv")});
    // The copy can be made after queueing, because the queued name is only used during the call.
    std::filesystem::copy(dir / "one.xdv", dir / "a.xdv");
    doc.OnAddSliceFileToGroup();
    EXPECT_EQ(ui.told,
              std::vector<std::string>{"An object named a is already loaded; skipping file " +
                                       P("a.xdv") + " "});
    EXPECT_EQ(doc.contours.ObjectCount(), 2);
}

TEST_F(DocumentTest, SaveQuestionAnswers) {
    WriteTestBmp(dir / "q1.bmp", 60, 60);
    StartSeries("q1.bmp", {});
    Trace(0, "kidney", 1, 2);

    // Cancel leaves everything as it was: nothing is saved and nothing is closed.
    ui.QueueAnswer(Answer::kCancel);
    doc.OnClose();
    EXPECT_EQ(ui.asked.back(),
              "Do you want to save changes to files? (All files will be written!)");
    EXPECT_EQ(doc.contours.ObjectCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "kidney.xdv"));

    ui.QueueAnswer(Answer::kYes);
    doc.OnClose();  // saves, and the close does not go on
    EXPECT_TRUE(std::filesystem::exists(dir / "kidney.xdv"));
    EXPECT_EQ(doc.contours.ObjectCount(), 1);

    Trace(0, "kidney", 1, 3);
    // No closes without saving, so the file holds what the Yes answer wrote.
    ui.QueueAnswer(Answer::kNo);
    doc.OnClose();
    EXPECT_EQ(doc.contours.ObjectCount(), 0);
    EXPECT_EQ(LoadXdvFile(dir / "kidney.xdv").objects[0].SliceCount(), 3);  // the earlier save
    EXPECT_TRUE(ui.ScriptUsedUp());
}

TEST_F(DocumentTest, SaveRefusesUnnamedObjects) {
    WriteTestBmp(dir / "u1.bmp", 60, 60);
    StartSeries("u1.bmp", {});
    // The object has an outline but no name, which blocks the whole save.
    doc.EnsureObject(0).SliceAt(1).sections[0].points = SquareOutline(1, 1, 4);
    doc.OnSave();
    EXPECT_EQ(ui.told, std::vector<std::string>{"Please name all objects before saving"});
    // Either no file at all, or at least none under the placeholder name.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()) ||
                !std::filesystem::exists(dir / "( unnamed ).xdv"));
}

TEST_F(DocumentTest, SaveAsPerObjectIntoAnotherFolderWarns) {
    WriteTestBmp(dir / "w1.bmp", 120, 60);
    StartSeries("w1.bmp", {});
    Trace(0, "a", 1, 2);
    Trace(1, "b", 1, 2);
    Trace(2, "c", 1, 2);
    std::filesystem::create_directory(dir / "other");
    ui.ClearRecord();
    // One dialog per object; the second choice goes to another folder under a new name.
    ui.QueueFiles({P("a.xdv")});
    ui.QueueFiles({P("other/bee.xdv")});
    ui.QueueFiles({P("other/c.xdv")});
    doc.OnSaveAs();
    // The warning about mixed folders is given once.
    EXPECT_EQ(ui.told,
              std::vector<std::string>{"Warning: you are saving objects in different folders"});
    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_EQ(ui.dialogs[0].proposedName, P("a.xdv"));
    EXPECT_EQ(ui.dialogs[0].defaultExtension, "xdv");
    EXPECT_EQ(ui.dialogs[2].proposedName, P("other/c.xdv"));  // follows the last choice
    EXPECT_EQ(doc.contours.objects[1].name, "bee");           // renamed after the chosen file
    EXPECT_EQ(doc.model.ObjectAt(1).Name(), "b");             // the surface keeps its name
    EXPECT_TRUE(std::filesystem::exists(dir / "a.xdv"));
    EXPECT_TRUE(std::filesystem::exists(dir / "other" / "bee.xdv"));
    // The surfaces go to the folder of the last choice.
    EXPECT_TRUE(std::filesystem::exists(dir / "other" / "b.xdf"));
}

TEST_F(DocumentTest, SaveAsInTheModelState) {
    WriteModel("a.xdf", "alpha");
    WriteModel("b.xdf", "beta");
    ui.QueueFiles({P("a.xdf")});
    doc.OnOpen();
    ui.ClearRecord();
    ui.QueueFiles({P("single.xdf")});
    doc.OnSaveAs();  // one object: no question
    EXPECT_TRUE(ui.asked.empty());
    // With one object, the surface takes the chosen file's title as its name.
    EXPECT_EQ(doc.model.ObjectAt(0).Name(), "single");

    ui.QueueFiles({P("b.xdf")});
    doc.OnAddFileToView();
    ui.ClearRecord();
    // No means one group file, and its dialog proposes Untitled.xdf in the model folder.
    ui.QueueAnswer(Answer::kNo);
    ui.QueueFiles({P("group.xdf")});
    doc.OnSaveAs();
    EXPECT_EQ(ui.asked, std::vector<std::string>{
                            "Save Objects Individually? (Select 'No' to save as a group)"});
    EXPECT_EQ(ui.dialogs.back().title, "Save surfaced objects in one file");
    EXPECT_EQ(ui.dialogs.back().proposedName, P("Untitled.xdf"));
    SurfaceModel group;
    // Reading the group file back shows both objects in it.
    RecordingMessages messages;
    LoadModelFile(group, dir / "group.xdf", messages);
    EXPECT_EQ(group.ObjectCount(), 2);
    // The model folder stays a folder: a later Save writes the objects beside the group file.
    EXPECT_EQ(doc.model.FileName(), dir.Path().string());
    doc.OnSave();
    EXPECT_TRUE(std::filesystem::exists(dir / "beta.xdf"));
}

TEST_F(DocumentTest, VolumetricsForThreeObjectsFollowTheChosenFolder) {
    WriteTestBmp(dir / "v1.bmp", 200, 60);
    StartSeries("v1.bmp", {1.0, 200.0, 1});
    Trace(0, "a", 1, 2);
    Trace(1, "b", 1, 2);
    Trace(2, "c", 1, 2);
    std::filesystem::create_directory(dir / "reports");
    ui.ClearRecord();
    // Queued: a, then a cancelled dialog for b, then c.
    ui.QueueFiles({P("reports/a_vol.txt")});
    ui.QueueCancelledDialog();
    ui.QueueFiles({P("reports/c_vol.txt")});
    doc.OnCommand(command::kSaveVolumetricsTable);
    ASSERT_EQ(ui.dialogs.size(), 3u);
    EXPECT_EQ(ui.dialogs[0].proposedName, P("a_vol.txt"));
    EXPECT_EQ(ui.dialogs[0].title, "Save volumetric information");
    // The first dialog proposes the picture folder; the later ones follow the last chosen folder,
    // even past a cancelled one.
    EXPECT_EQ(ui.dialogs[1].proposedName, P("reports/b_vol.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir / "reports" / "b_vol.txt"));
    const std::string report = testing::ReadFileText(dir / "reports" / "c_vol.txt");
    EXPECT_EQ(report.substr(0, 30), "Slice\tsection\tperimeter\tarea\r\n");
    // The pixel size is 1 (field 200 over 200 pixels), so the 30-pixel square of slice 1 gives
    // perimeter 4 x 30 = 120 and area 30 x 30 = 900; section 0 is written as 1.
    EXPECT_NE(report.find("1\t1\t120\t900\r\n"), std::string::npos) << report;
}

TEST_F(DocumentTest, AdjustmentsLoadedChangedSavedAndRemoved) {
    WriteTestBmp(dir / "j1.bmp", 60, 60);
    StartSeries("j1.bmp", {});
    Trace(0, "bone", 1, 2);
    AdjustmentMap stored;
    // A stored file with one value set for slice 2, so its arrival after the load can be checked.
    stored[2].m[2] = 5;
    SaveAdjustments(dir / "series.adj", stored);

    ui.ClearRecord();
    // No to saving the current adjustments, then the file to load.
    ui.QueueAnswer(Answer::kNo);
    ui.QueueFiles({P("series.adj")});
    doc.OnCommand(command::kLoadAdjustments);
    EXPECT_EQ(ui.asked, std::vector<std::string>{
                            "This will remove any current adjustments. Save current adjustments?"});
    EXPECT_EQ(ui.DialogKeys(), std::vector<std::string>{"getAdjustments"});
    EXPECT_TRUE(doc.contours.adjustmentsLoaded);
    EXPECT_EQ(doc.contours.adjustmentPath, P("series.adj"));
    EXPECT_EQ(doc.contours.AdjustmentOf(2).m[2], 5);
    // Loading makes the scene stale and turns adjustments on.
    EXPECT_TRUE(doc.sceneStale);
    EXPECT_TRUE(doc.adjustmentsActive);

    doc.contours.AdjustmentFor(2).m[2] = 7;  // the alignment view moves slice 2
    doc.OnSave();                            // writes the named file without asking
    AdjustmentMap reread;
    LoadAdjustmentsFile(dir / "series.adj", reread);
    // The save rewrote the file with the moved value, and the contour file records its path.
    EXPECT_EQ(reread[2].m[2], 7);
    EXPECT_EQ(LoadXdvFile(dir / "bone.xdv").adjustmentPath, P("series.adj"));

    // Yes to the removal question, after which every adjustment field is cleared.
    ui.QueueAnswer(Answer::kYes);
    doc.OnCommand(command::kRemoveAdjustments);
    EXPECT_TRUE(doc.contours.adjustments.empty());
    EXPECT_EQ(doc.contours.adjustmentPath, "");
    EXPECT_FALSE(doc.contours.adjustmentsLoaded);
    EXPECT_FALSE(doc.adjustmentsActive);
    EXPECT_TRUE(ui.ScriptUsedUp());
}

TEST_F(DocumentTest, ReconstructionModeNeedsContours) {
    // With no contour files loaded, the command only reports a message.
    doc.OnCommand(command::kReconstructionMode1);
    EXPECT_EQ(ui.told, std::vector<std::string>{
                           "Tessaly cannot rebuild models unless contour (xdv) files are loaded."});

    WriteTestBmp(dir / "r1.bmp", 60, 60);
    StartSeries("r1.bmp", {});
    Trace(0, "x", 1, 2);
    Trace(1, "y", 1, 2);
    // Rebuild marks are cleared first so that the command's own marks can be seen.
    doc.model.SetNeedsRebuildAll(0);
    doc.contours.objects[1].surfacingMode = 2;
    ui.ClearRecord();
    doc.OnCommand(command::kReconstructionMode2);
    EXPECT_EQ(doc.model.ObjectAt(0).needsRebuild, 1);
    EXPECT_EQ(doc.model.ObjectAt(1).needsRebuild, 0);  // already in mode 2
    EXPECT_TRUE(doc.sceneStale);
    // The frame gets a single request to repaint the 3D view.
    EXPECT_EQ(ui.frame, std::vector<std::string>{"repaint 3d view"});
}

TEST_F(DocumentTest, CommandEnabling) {
    EXPECT_TRUE(doc.IsCommandEnabled(command::kNew));
    EXPECT_FALSE(doc.IsCommandEnabled(command::kAddFileToView));
    // Preview mode disables New and Save but leaves Open enabled.
    doc.previewMode = true;
    EXPECT_FALSE(doc.IsCommandEnabled(command::kNew));
    EXPECT_FALSE(doc.IsCommandEnabled(command::kSave));
    EXPECT_TRUE(doc.IsCommandEnabled(command::kOpen));
}

TEST_F(DocumentTest, SynchronisingTakesAStoredSurface) {
    WriteTestBmp(dir / "y1.bmp", 60, 60);
    StartSeries("y1.bmp", {});
    Trace(0, "gland", 1, 2);
    // A stored, finished surface for the object: it is taken as it is, not rebuilt.
    WriteModel("gland.xdf", "stored name");
    SurfaceModel stored;
    RecordingMessages messages;
    LoadModelFile(stored, dir / "gland.xdf", messages);
    // The stored object is marked as finished, with a distinct opacity to show it was taken from
    // the file.
    stored.ObjectAt(0).needsRebuild = 0;
    stored.ObjectAt(0).SetOpacity(40);
    SaveModelFile(stored, dir / "gland.xdf");
    doc.model.ObjectAt(0).needsRebuild = 0;
    doc.SyncObject(0);
    const SurfaceObject& object = doc.model.ObjectAt(0);
    // The name comes from the contour object, not from the stored file; the opacity and the single
    // triangle come from the file.
    EXPECT_EQ(object.Name(), "gland");
    EXPECT_EQ(object.Opacity(), 40);
    EXPECT_EQ(object.mesh.triangles.size(), 1u);
    EXPECT_EQ(object.modelLoaded, 1);
    EXPECT_EQ(object.needsRebuild, 0);

    // Without a stored file the object is marked for a rebuild.
    Trace(1, "duct", 1, 2);
    doc.model.ObjectAt(1).needsRebuild = 0;
    doc.SyncObject(1);
    EXPECT_EQ(doc.model.ObjectAt(1).needsRebuild, 1);
    EXPECT_EQ(doc.model.ObjectAt(1).modelLoaded, 1);
}

}  // namespace
}  // namespace tessaly

namespace tessaly {
namespace {

class OlderFilesTest : public DocumentTest {
  protected:
    // A contour file of version 76 whose contours are followed by a model part.
    void WriteOlderSeries(const std::string& name, bool withModelPart) {
        QmvVector set;
        set.fileVersion = 76;
        set.SetImageName(P("o1.bmp"), "bmp");
        set.objects.resize(2);
        set.objects[0].name = "left";
        set.objects[1].name = "right";
        for (CContourObject& object : set.objects) {
            object.SliceAt(1).sections[0].points = SquareOutline(5, 5, 10);
            object.SliceAt(2).sections[0].points = SquareOutline(5, 5, 10);
        }
        // The model part is appended right after the contour bytes in the same file.
        std::string bytes = FormatXdv(set, {0, 1});
        if (withModelPart) {
            SurfaceModel model;
            model.Resize(2);
            // Each object gets a distinct colour, and only object 1 gets a triangle.
            model.ObjectAt(0).colour = {0, 1, 0};
            model.ObjectAt(1).colour = {0, 0, 1};
            model.ObjectAt(1).mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
            model.ObjectAt(1).mesh.triangles = {{{0, 1, 2}, 0, 4}};
            BinaryWriter out;
            model.SaveAll(out);
            bytes += out.Bytes();
        }
        testing::WriteFileText(dir / name, bytes);
    }
};

TEST_F(OlderFilesTest, ResumeTakesColoursFromTheModelPart) {
    WriteTestBmp(dir / "o1.bmp", 40, 40);
    WriteOlderSeries("old.xdv", true);
    ui.QueueFiles({P("old.xdv")});
    // The slice dialog is cancelled; the series still loads from the contour and model parts.
    ui.QueueSliceDialog(SliceDialogResult::kCancel);
    doc.OnResumeDigitizing();
    ASSERT_EQ(doc.contours.ObjectCount(), 2);
    ASSERT_EQ(doc.model.ObjectCount(), 2);
    // Object 0's colour comes from the model part, and object 1's surface is loaded but still
    // marked for rebuild.
    EXPECT_EQ(doc.contours.objects[0].colour, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(doc.model.ObjectAt(1).Name(), "right");
    EXPECT_EQ(doc.model.ObjectAt(1).modelLoaded, 1);
    EXPECT_EQ(doc.model.ObjectAt(1).needsRebuild, 1);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OlderFilesTest, AddToSceneKeepsOnlyTheSurfaces) {
    WriteOlderSeries("old.xdv", true);
    WriteOlderSeries("bare.xdv", false);
    ui.QueueFiles({P("old.xdv"), P("bare.xdv")});
    // Opening puts only surfaces into the scene, and no contours are kept.
    doc.OnOpen();
    EXPECT_EQ(doc.contours.ObjectCount(), 0);
    ASSERT_EQ(doc.model.ObjectCount(), 2);  // the file without a model part adds nothing
    EXPECT_EQ(doc.model.ObjectAt(1).mesh.triangles.size(), 1u);
    EXPECT_EQ(doc.activeSet, ActiveSet::kModel);
}

TEST_F(DocumentTest, ResumeOfUnreadableFilesKeepsTheLoadedSeries) {
    WriteTestBmp(dir / "k1.bmp", 60, 60);
    StartSeries("k1.bmp", {});
    Trace(0, "heart", 1, 2);
    doc.OnSave();
    testing::WriteFileText(dir / "broken.xdv", "broken");
    ui.ClearRecord();
    ui.QueueFiles({P("broken.xdv")});
    // The broken file is reported, and the series already loaded stays as it was.
    doc.OnResumeDigitizing();
    EXPECT_EQ(ui.told, std::vector<std::string>{"Could not load file!"});
    ASSERT_EQ(doc.contours.ObjectCount(), 1);
    EXPECT_EQ(doc.contours.objects[0].name, "heart");
    EXPECT_EQ(doc.activeSet, ActiveSet::kContours);
}

TEST_F(DocumentTest, OlderContourFileAddedToTheScene) {
    WriteTestBmp(dir / "leg3.bmp", 320, 160);
    BinaryWriter w;
    // Header: an int16, then the picture path as a length byte followed by its characters in a
    // 256-byte field.
    w.WriteInt16(40);
    const std::string image = P("leg3.bmp");
    uint8_t name[256] = {};
    name[0] = static_cast<uint8_t>(image.size());
    std::memcpy(name + 1, image.data(), image.size());
    w.WriteBytes(name, sizeof name);
    w.WriteInt16(1);     // step
    w.WriteInt16(0x20);  // green
    w.WriteFloat32(1.0f);
    w.WriteFloat32(32.0f);  // field width: pixel size 0.1 at 320 pixels
    w.WriteFloat32(1.0f);
    w.WriteInt16(2);  // slices 3 and 4
    // Each slice has eight blank bytes, then 20 sections, each a flag byte, an int16 point count
    // and that many points. Only section 0 has points, flagged 1 on the first slice and 2 on the
    // second.
    for (int s = 0; s < 2; ++s) {
        w.WriteBytes("        ", 8);
        for (int i = 0; i < 20; ++i) {
            w.WriteByte(i == 0 ? (s == 0 ? 1 : 2) : 0);
            w.WriteInt16(i == 0 ? 4 : 0);
            for (int p = 0; i == 0 && p < 4; ++p) {
                // The coordinates 7000 and 9000 make the four corners of a square.
                w.WriteInt32(p == 1 || p == 2 ? 9000 : 7000);
                w.WriteInt32(p >= 2 ? 9000 : 7000);
                w.WriteByte(0);
                w.WriteByte(0);
            }
        }
    }
    testing::WriteFileText(dir / "legacy.qmv", w.Bytes());
    ui.QueueFiles({P("legacy.qmv")});
    doc.OnOpen();
    ASSERT_EQ(doc.model.ObjectCount(), 1);
    const SurfaceObject& object = doc.model.ObjectAt(0);
    // The object is named after the file title.
    EXPECT_EQ(object.Name(), "legacy");
    EXPECT_EQ(object.colour, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(object.mesh.triangles.size(), 8u + 4u);  // a band of 8 and two caps of 2
    // 7000 units of 16000 over 320 pixels is 140 pixels; pixel size 0.1 gives 14.
    EXPECT_FLOAT_EQ(object.mesh.bounds.xmin, 14.0f);
    // Only the scene gets the object; the contour collection stays empty.
    EXPECT_EQ(doc.contours.ObjectCount(), 0);
}

}  // namespace
}  // namespace tessaly
