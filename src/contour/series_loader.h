#pragma once

#include <string>
#include <vector>

#include "base/message_sink.h"
#include "contour/qmv_vector.h"

namespace tessaly {

// What reading one contour file into a series gave.
struct ContourFileLoad {
    enum class Outcome { kLoaded, kSkipped, kFailed };
    Outcome outcome = Outcome::kFailed;
    std::string error;  // why a file failed
    bool Loaded() const { return outcome == Outcome::kLoaded; }
    int firstNewObject = 0;  // index of the first object the file added
    int newObjects = 0;
    int16_t fileVersion = 0;
    bool hasModelPart = false;   // an older ".xdv" file that continues with a model part
    size_t modelPartOffset = 0;  // where that model part starts in the file
    std::vector<int> renamed;    // objects that got "#" appended to make their names unique
};

// Brings the objects of one contour file (".xdv" or ".qmv") into the set, as resuming a series
// does: a file whose title names an object already loaded is skipped with a message; the file is
// read into a temporary set, so a file that cannot be read changes nothing and is reported with
// "Could not load file!" and the reason; the first file gives the series its parameters and its
// folder (the file's own folder). A ".qmv" object is named after the file title and stays in
// normalised units until the caller converts it; names of ".xdv" objects are made unique.
ContourFileLoad AppendContourFile(QmvVector& set, const std::string& path, MessageSink& messages);

// Whether the file reads as a contour file (".xdv" or ".qmv"); the reason when it does not.
bool IsReadableContourFile(const std::string& path, std::string& error);

// Appends "#" to later objects whose names equal an earlier one, so that a, a, a become a, a#, a##.
// Returns the indices of the renamed objects.
std::vector<int> MakeNamesUnique(QmvVector& set);

}  // namespace tessaly
