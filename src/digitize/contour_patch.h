#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/message_sink.h"
#include "contour/qmv_vector.h"

namespace tessaly {

// Contour patches: plain text files of whole numbers that replace outlines or add markers
// without tracing. Each record is object, slice and section number (1-based), a point count n,
// and n pairs x y in image pixels; line breaks do not matter.

inline constexpr const char* kPatchCannotOpen = "could not open file";
inline constexpr const char* kPatchConfirmation =
    "Operation cannot be undone. Are you sure you want to apply the patch?";

struct PatchPoint {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const PatchPoint&, const PatchPoint&) = default;
};

struct PatchRecord {
    int object = 0;   // 1-based, as written
    int slice = 0;    // 1-based
    int section = 0;  // 1..16 outlines, 17..20 point sets (20 the markers)
    std::vector<PatchPoint> points;
    int line = 0;  // where the record starts, for messages
};

struct ContourPatch {
    std::string fileName;
    std::vector<PatchRecord> records;
};

// Reads the records of a patch. Anything that is not a sound sequence of records is refused with
// a FileError naming the file and the line: text that is not a whole number, numbers beyond 32
// bits, object or slice numbers below 1, section numbers outside 1..20, negative counts, counts
// larger than the numbers that follow, and a last record cut short.
ContourPatch ParseContourPatch(std::string_view text, const std::string& fileName);

struct PatchOptions {
    // Slice numbers above this are refused: the series' slice count, so that a stray number
    // cannot make every object grow thousands of empty slices.
    int sliceCount = 0;
};

struct PatchResult {
    size_t records = 0;
    size_t pointsAdded = 0;           // duplicates of a section's last point are not added
    std::vector<int> newObjects;      // indices of the objects the patch created, ascending
    std::vector<int> changedObjects;  // indices of every object the patch changed, ascending
};

// Refuses (FileError naming the file and the record's line) a patch the set cannot take: an
// object number that would leave a gap of objects nothing fills (a new object must be the next
// number), or a slice number above options.sliceCount.
void CheckContourPatch(const QmvVector& set, const ContourPatch& patch,
                       const PatchOptions& options);

// Checks the patch and applies every record in order; on refusal the set is unchanged. A record
// for outline sections 1..16 empties the section first (the whole slice and object must exist
// for there to be anything to empty), so its points replace what the section held, and a count
// of 0 just empties it. Records for sections 17..20 add to the points already there. Objects and
// slices are created as the points need them; new objects are empty and unnamed. Points take the
// set's current marker radius as their type byte, and a point equal to its section's last point
// is left out. Every changed object is marked modified.
PatchResult ApplyContourPatch(QmvVector& set, const ContourPatch& patch,
                              const PatchOptions& options);

// The patch command once the user has picked the file: reads it ("could not open file" when it
// cannot), refuses a malformed patch with its message, asks the confirmation question, and applies
// it. Returns nothing when the set was left alone.
std::optional<PatchResult> RunContourPatch(QmvVector& set, const std::filesystem::path& path,
                                           const PatchOptions& options, MessageSink& messages,
                                           const std::function<bool(std::string_view)>& confirm);

}  // namespace tessaly
