/*
 * Keeps a model's objects as an owned list whose index is the object number, with each object
 * pointing back to its model. Every path that adds, moves or replaces objects re-points them
 * through SetModel or PointObjectsHere and, where positions shift, renumbers them, so numbers and
 * back pointers stay matched to the list. Index checks throw std::out_of_range naming the bad
 * index and the valid range, while the flag setters ignore bad indices.
 */
#include "model/surface_model.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "contour/contour_object.h"

namespace tessaly {
namespace {

// Index 5 with 3 objects gives "ObjectAt: object index 5 outside 0..2"; an empty model reads
// "0..-1".
[[noreturn]] void OutOfRange(const char* what, int index, int count) {
    throw std::out_of_range(std::string(what) + ": object index " + std::to_string(index) +
                            " outside 0.." + std::to_string(count - 1));
}

}  // namespace

SurfaceModel::SurfaceModel(SurfaceModel&& other) noexcept
    : SurfaceModelState(std::move(other)),
      objects_(std::move(other.objects_)),
      fileType_(std::move(other.fileType_)),
      fileName_(std::move(other.fileName_)) {
    // The moved-from model is left with an empty list, so it holds no objects that point here.
    other.objects_.clear();
    PointObjectsHere();
}

SurfaceModel& SurfaceModel::operator=(SurfaceModel&& other) noexcept {
    // Without this guard a self-move would move the list onto itself and then clear it, losing
    // every object.
    if (this == &other) return *this;
    SurfaceModelState::operator=(std::move(other));
    objects_ = std::move(other.objects_);
    other.objects_.clear();
    fileType_ = std::move(other.fileType_);
    fileName_ = std::move(other.fileName_);
    PointObjectsHere();
    return *this;
}

void SurfaceModel::PointObjectsHere() {
    for (auto& object : objects_) object->SetModel(this);
}

SurfaceObject& SurfaceModel::ObjectAt(int index) {
    if (index < 0 || index >= ObjectCount()) OutOfRange("ObjectAt", index, ObjectCount());
    return *objects_[index];
}

const SurfaceObject& SurfaceModel::ObjectAt(int index) const {
    if (index < 0 || index >= ObjectCount()) OutOfRange("ObjectAt", index, ObjectCount());
    return *objects_[index];
}

// Shrinking destroys the trailing objects; growing from 2 to 4 adds empty objects numbered 2 and
// 3. The re-pointing covers old and new objects alike.
void SurfaceModel::Resize(int count) {
    if (count < 0) throw std::length_error("model size " + std::to_string(count));
    const int old = ObjectCount();
    objects_.resize(static_cast<size_t>(count));
    for (int i = old; i < count; ++i) {
        objects_[i] = SurfaceObject::CreateEmpty(0, 0, static_cast<int16_t>(i));
    }
    PointObjectsHere();
}

SurfaceObject& SurfaceModel::AddFromContour(const CContourObject& contourObject,
                                            MessageSink& messages) {
    SurfaceObject& object = AppendObject(SurfaceObject::CreateFromContour(contourObject, messages));
    // Bounds are recomputed only when the new object already has vertices; otherwise model bounds
    // stay as they were.
    if (!object.mesh.vertices.empty()) {
        object.ComputeBounds(0, -1);
        ComputeModelBounds();
    }
    return object;
}

SurfaceObject& SurfaceModel::AppendObject(std::unique_ptr<SurfaceObject> object) {
    if (!object) throw std::invalid_argument("AppendObject: no object");
    object->SetModel(this);
    // The number is the list size before the push, which is the index the object lands at.
    object->objectNumber = static_cast<int16_t>(objects_.size());
    objects_.push_back(std::move(object));
    return *objects_.back();
}

void SurfaceModel::AppendObjectsFrom(SurfaceModel& other) {
    // Appending from itself would push into the vector being iterated, so it does nothing.
    if (&other == this) return;
    objects_.reserve(objects_.size() + other.objects_.size());
    for (auto& object : other.objects_) objects_.push_back(std::move(object));
    other.objects_.clear();
    PointObjectsHere();
    // The taken objects are renumbered after this model's own: with 3 objects here and 2 taken,
    // they become 3 and 4.
    RenumberObjects();
}

std::unique_ptr<SurfaceObject> SurfaceModel::ReplaceObject(int index,
                                                           std::unique_ptr<SurfaceObject> object) {
    if (index < 0 || index >= ObjectCount()) OutOfRange("ReplaceObject", index, ObjectCount());
    if (!object) throw std::invalid_argument("ReplaceObject: no object");
    object->SetModel(this);
    object->objectNumber = static_cast<int16_t>(index);
    std::swap(objects_[index], object);
    // After the swap this pointer holds the replaced object, which is detached so it no longer
    // points at this model; the caller owns it.
    object->SetModel(nullptr);
    return object;
}

void SurfaceModel::DeleteObject(int index) {
    if (index < 0 || index >= ObjectCount()) OutOfRange("DeleteObject", index, ObjectCount());
    objects_.erase(objects_.begin() + index);
    // Later objects move down one: deleting object 1 of 4 turns old numbers 2 and 3 into 1 and 2.
    RenumberObjects();
}

void SurfaceModel::RenumberObjects() {
    for (size_t i = 0; i < objects_.size(); ++i) {
        objects_[i]->objectNumber = static_cast<int16_t>(i);
    }
}

void SurfaceModel::SetModifiedAll(uint8_t flag) {
    for (auto& object : objects_) object->modified = flag;
}

// Unlike ObjectAt, a bad index is silently ignored here and in SetNeedsRebuild.
void SurfaceModel::SetModified(int index, uint8_t flag) {
    if (index >= 0 && index < ObjectCount()) objects_[index]->modified = flag;
}

void SurfaceModel::SetNeedsRebuildAll(uint8_t flag) {
    for (auto& object : objects_) object->needsRebuild = flag;
}

void SurfaceModel::SetNeedsRebuild(int index, uint8_t flag) {
    if (index >= 0 && index < ObjectCount()) objects_[index]->needsRebuild = flag;
}

void SurfaceModel::SetLevelOfDetailAll(int32_t level) {
    for (auto& object : objects_) object->levelOfDetail = level;
}

void SurfaceModel::ComputeModelBounds() {
    // Starting from the default box means an empty model keeps the default minima and maxima.
    bounds = BoundingBox{};
    for (const auto& object : objects_) {
        const BoundingBox& b = object->mesh.bounds;
        bounds.xmin = std::min(bounds.xmin, b.xmin);
        bounds.ymin = std::min(bounds.ymin, b.ymin);
        bounds.zmin = std::min(bounds.zmin, b.zmin);
        bounds.xmax = std::max(bounds.xmax, b.xmax);
        bounds.ymax = std::max(bounds.ymax, b.ymax);
        bounds.zmax = std::max(bounds.zmax, b.zmax);
    }
}

void SurfaceModel::ClearMeasurements() {
    measuredPoints.clear();
    perTriangleNaming = 0;
}

}  // namespace tessaly
