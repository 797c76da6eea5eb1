/*
 * Checks the object list kept by SurfaceModel. Every object's objectNumber must equal its index,
 * and its Model() must point at the owning model; resizing, deleting, moving, appending and
 * replacing must all restore that. The file also covers per-index flag setters, model bounds,
 * clearing of measurements and header defaults.
 */
#include "model/surface_model.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/message_sink.h"
#include "contour/contour_object.h"

namespace tessaly {
namespace {

// The rule every list operation must keep: the number equals the index, and the back-pointer names
// this model.
void ExpectNumberedAndOwned(const SurfaceModel& model) {
    for (int i = 0; i < model.ObjectCount(); ++i) {
        EXPECT_EQ(model.ObjectAt(i).objectNumber, i);
        EXPECT_EQ(model.ObjectAt(i).Model(), &model);
    }
}

TEST(SurfaceModelTest, ResizeDeleteAndRangeErrors) {
    SurfaceModel model;
    model.Resize(3);
    ASSERT_EQ(model.ObjectCount(), 3);
    ExpectNumberedAndOwned(model);
    model.ObjectAt(1).SetName("middle");
    model.ObjectAt(2).SetName("last");

    // Deleting renumbers the later objects, so "last" becomes object 1.
    model.DeleteObject(1);
    ASSERT_EQ(model.ObjectCount(), 2);
    EXPECT_EQ(model.ObjectAt(1).Name(), "last");
    ExpectNumberedAndOwned(model);

    // Out-of-range indices throw on access and on delete, and leave the list as it was.
    EXPECT_THROW(model.ObjectAt(2), std::out_of_range);
    EXPECT_THROW(model.ObjectAt(-1), std::out_of_range);
    EXPECT_THROW(model.DeleteObject(2), std::out_of_range);
    EXPECT_EQ(model.ObjectCount(), 2);
}

TEST(SurfaceModelTest, FlagSettersIgnoreIndicesOutsideTheList) {
    SurfaceModel model;
    model.Resize(2);
    model.SetModifiedAll(0);
    model.SetModified(1, 1);
    // Unlike ObjectAt, the setters skip indices outside 0 to count - 1 without throwing, so 5 and
    // -1 change nothing.
    model.SetModified(5, 1);
    model.SetModified(-1, 1);
    EXPECT_EQ(model.ObjectAt(0).modified, 0);
    EXPECT_EQ(model.ObjectAt(1).modified, 1);
    model.SetNeedsRebuildAll(1);
    model.SetNeedsRebuild(0, 0);
    model.SetNeedsRebuild(2, 0);
    EXPECT_EQ(model.ObjectAt(0).needsRebuild, 0);
    EXPECT_EQ(model.ObjectAt(1).needsRebuild, 1);
    model.SetLevelOfDetailAll(4);
    EXPECT_EQ(model.ObjectAt(0).levelOfDetail, 4);
    EXPECT_EQ(model.ObjectAt(1).levelOfDetail, 4);
}

TEST(SurfaceModelTest, BoundsStartAtMinusOneForTheMaxima) {
    SurfaceModel model;
    model.Resize(2);
    model.ObjectAt(0).mesh.vertices = {{-5, 3, -9}, {-2, 4, -3}};
    model.ObjectAt(1).mesh.vertices = {{-7, 8, -4}};
    model.ObjectAt(1).visible = 0;  // hidden objects count too
    for (int i = 0; i < 2; ++i) model.ObjectAt(i).ComputeBounds();
    model.ComputeModelBounds();
    // The minima come from the vertices (-7, 3, -9). xmax and zmax stay at their starting -1
    // because every x and z is negative, and ymax is 8.
    EXPECT_EQ(model.bounds, (BoundingBox{-7, -1, 3, 8, -9, -1}));
}

TEST(SurfaceModelTest, ObjectsFollowTheirModelWhenMoved) {
    SurfaceModel first;
    first.Resize(2);
    first.ObjectAt(1).SetName("b");
    // Moving must repoint each object's back-pointer at the new model.
    SurfaceModel moved(std::move(first));
    ExpectNumberedAndOwned(moved);

    SurfaceModel other;
    other.Resize(1);
    other.ObjectAt(0).SetName("c");
    // Appending takes the objects out of the other model, leaving it empty, and numbers them after
    // the existing two.
    moved.AppendObjectsFrom(other);
    EXPECT_EQ(other.ObjectCount(), 0);
    ASSERT_EQ(moved.ObjectCount(), 3);
    EXPECT_EQ(moved.ObjectAt(2).Name(), "c");
    ExpectNumberedAndOwned(moved);

    SurfaceModel assigned;
    assigned = std::move(moved);
    ExpectNumberedAndOwned(assigned);

    auto replacement = SurfaceObject::CreateEmpty(0, 0, 9);
    replacement->SetName("r");
    // The replacement, created with number 9, is renumbered 1; the object handed back has no
    // model.
    const auto old = assigned.ReplaceObject(1, std::move(replacement));
    EXPECT_EQ(old->Name(), "b");
    EXPECT_EQ(old->Model(), nullptr);
    EXPECT_EQ(assigned.ObjectAt(1).Name(), "r");
    ExpectNumberedAndOwned(assigned);
}

TEST(SurfaceModelTest, AddFromContourAppendsANamedObject) {
    SurfaceModel model;
    model.Resize(1);
    CContourObject traced;
    traced.name = "heart";
    RecordingMessages messages;
    // The new object goes at the end and is returned as a reference into the list.
    SurfaceObject& added = model.AddFromContour(traced, messages);
    EXPECT_EQ(&added, &model.ObjectAt(1));
    EXPECT_EQ(added.Name(), "heart");
    EXPECT_EQ(added.needsRebuild, 1);
    ExpectNumberedAndOwned(model);
}

TEST(SurfaceModelTest, ClearingMeasurementsEndsPerTriangleNaming) {
    SurfaceModel model;
    model.AppendMeasuredPoint({1, 2, 3});
    model.perTriangleNaming = 1;
    // Clearing the points also switches perTriangleNaming off.
    model.ClearMeasurements();
    EXPECT_TRUE(model.measuredPoints.empty());
    EXPECT_EQ(model.perTriangleNaming, 0);
}

TEST(SurfaceModelTest, HeaderDefaults) {
    const SurfaceModel model;
    EXPECT_EQ(model.version, 78);
    EXPECT_EQ(model.formatLevel, 2);
    EXPECT_EQ(model.FileType(), "xdf");
    EXPECT_EQ(model.showMarkers, 1);
    // legacyValue and headerValues hold float bit patterns, which are read through BitsFloat.
    EXPECT_EQ(BitsFloat(model.legacyValue), 0.4f);
    EXPECT_EQ(BitsFloat(model.headerValues[1]), 5.934118f);
    EXPECT_EQ(BitsFloat(model.headerValues[3]), 0.125f);
}

}  // namespace
}  // namespace tessaly
