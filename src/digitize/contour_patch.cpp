/*
 * Reads contour patch text into records, checks them against a contour set and applies them.
 * SplitTokens cuts the text at whitespace and keeps each token's line. PatchParser then consumes
 * the tokens in order, taking four header numbers and then the announced coordinate pairs, and
 * refuses bad input with a FileError naming the file and line. CheckContourPatch runs before the
 * first change, so a refused patch leaves the set untouched. RunContourPatch wraps reading,
 * parsing, checking and the user's confirmation around the apply step.
 */
#include "digitize/contour_patch.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "base/errors.h"
#include "base/file_io.h"

namespace tessaly {
namespace {

struct Token {
    // Views into the patch text, so tokens must not outlive it.
    std::string_view text;
    int line = 0;
};

std::vector<Token> SplitTokens(std::string_view text) {
    std::vector<Token> tokens;
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isspace(c)) {
            // Only newlines advance the line count; other whitespace just separates tokens.
            if (c == '\n') ++line;
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        tokens.push_back({text.substr(start, i - start), line});
    }
    return tokens;
}

std::string Counted(long long count, const char* thing) {
    // Counted(1, "point") gives "1 point" and Counted(3, "point") gives "3 points".
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

class PatchParser {
  public:
    PatchParser(std::string_view text, const std::string& fileName)
        : tokens_(SplitTokens(text)), fileName_(fileName) {}

    std::vector<PatchRecord> Records() {
        std::vector<PatchRecord> records;
        while (next_ < tokens_.size()) records.push_back(Record());
        return records;
    }

  private:
    [[noreturn]] void Refuse(int line, const std::string& problem) const {
        throw FileError(fileName_ + ", line " + std::to_string(line) + ": " + problem);
    }

    int32_t Number() {
        const Token& token = tokens_[next_++];
        std::string_view text = token.text;
        // A lone "+" keeps its sign and is then refused as not a whole number.
        if (text.size() > 1 && text[0] == '+') text.remove_prefix(1);  // from_chars takes no '+'
        int32_t value = 0;
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        // Overflow is tested first so that it gets its own message: 2147483648 is too large, while
        // "12x" is not a whole number.
        if (result.ec == std::errc::result_out_of_range) {
            Refuse(token.line, "the number " + std::string(token.text) + " is too large");
        }
        if (result.ec != std::errc() || result.ptr != end) {
            Refuse(token.line, "\"" + std::string(token.text) + "\" is not a whole number");
        }
        return value;
    }

    PatchRecord Record() {
        PatchRecord record;
        record.line = tokens_[next_].line;
        const size_t left = tokens_.size() - next_;
        // All four header tokens are known to exist before any is read, so Number cannot run off
        // the end here.
        if (left < 4) {
            Refuse(record.line,
                   "the last record is cut short: it needs object, slice and "
                   "section numbers and a point count");
        }
        record.object = Number();
        record.slice = Number();
        record.section = Number();
        const int32_t count = Number();
        if (record.object < 1) Refuse(record.line, "object numbers start at 1");
        if (record.slice < 1) Refuse(record.line, "slice numbers start at 1");
        if (record.section < 1 || record.section > kSectionSlots) {
            Refuse(record.line, "section " + std::to_string(record.section) +
                                    " does not exist (sections are numbered 1 to " +
                                    std::to_string(kSectionSlots) + ")");
        }
        if (count < 0) Refuse(record.line, "negative point count " + std::to_string(count));
        // Counting against the tokens that remain, before reserving, keeps a huge count from
        // allocating and keeps the loop below inside the tokens: a count of 1000 with 10 tokens
        // left is refused.
        const size_t pairsLeft = (tokens_.size() - next_) / 2;
        if (static_cast<size_t>(count) > pairsLeft) {
            Refuse(record.line, "the record announces " + Counted(count, "point") + ", but only " +
                                    Counted(static_cast<long long>(pairsLeft), "coordinate pair") +
                                    " follow");
        }
        record.points.reserve(static_cast<size_t>(count));
        for (int32_t k = 0; k < count; ++k) {
            const int32_t x = Number();
            const int32_t y = Number();
            record.points.push_back({x, y});
        }
        return record;
    }

    std::vector<Token> tokens_;
    size_t next_ = 0;
    // A reference, so the caller's file name must outlive the parser, as it does inside
    // ParseContourPatch.
    const std::string& fileName_;
};

bool SliceExists(const QmvVector& set, int object, int slice) {
    // Takes 0-based indices; object is never negative, since parsed object numbers start at 1.
    return object < set.ObjectCount() && slice < set.objects[object].SliceCount();
}

}  // namespace

ContourPatch ParseContourPatch(std::string_view text, const std::string& fileName) {
    ContourPatch patch;
    patch.fileName = fileName;
    patch.records = PatchParser(text, fileName).Records();
    return patch;
}

void CheckContourPatch(const QmvVector& set, const ContourPatch& patch,
                       const PatchOptions& options) {
    auto refuse = [&](const PatchRecord& record, const std::string& problem) {
        throw FileError(patch.fileName + ", line " + std::to_string(record.line) + ": " + problem);
    };
    // Objects are created one at a time, by the first record that brings them points.
    int objects = set.ObjectCount();
    for (const PatchRecord& record : patch.records) {
        // Records without points create nothing, so they neither take up the next object number
        // nor need a slice check.
        if (record.points.empty()) continue;
        const int object = record.object - 1;
        // With 3 objects, object number 4 is accepted and raises the count to 4; object number 6
        // would then be refused, because number 5 must come first.
        if (object > objects) {
            refuse(record, "object " + std::to_string(record.object) + " does not exist, and a " +
                               "new object must be number " + std::to_string(objects + 1));
        }
        if (object == objects) ++objects;
        // A slice above sliceCount passes only when the set already holds it.
        if (record.slice > options.sliceCount && !SliceExists(set, object, record.slice - 1)) {
            refuse(record, "slice " + std::to_string(record.slice) + " is beyond the series' " +
                               std::to_string(options.sliceCount) + " slices");
        }
    }
}

PatchResult ApplyContourPatch(QmvVector& set, const ContourPatch& patch,
                              const PatchOptions& options) {
    // Checked before the first change, so a refused patch leaves the set as it was.
    CheckContourPatch(set, patch, options);
    PatchResult result;
    result.records = patch.records.size();
    std::set<int> changed;
    const int firstNew = set.ObjectCount();
    // The radius goes into each point's type byte, so it is clamped to 0..255.
    const auto radius = static_cast<uint8_t>(std::clamp(set.markerRadius, 0, 255));
    for (const PatchRecord& record : patch.records) {
        const int object = record.object - 1;
        const int slice = record.slice - 1;
        const int section = record.section - 1;
        // Only sections below kContourSlots are emptied, and only where the slice already exists;
        // other sections keep their points and take more.
        if (section < kContourSlots && SliceExists(set, object, slice)) {
            auto& points = set.objects[object].slices[slice].sections[section].points;
            // Emptying a section that held points counts as a change even when the record adds
            // nothing.
            if (!points.empty()) changed.insert(object);
            points.clear();
        }
        if (record.points.empty()) continue;
        // The check guarantees this index is at most one past the end, so the list grows by no
        // more than one object.
        if (object >= set.ObjectCount()) set.objects.resize(static_cast<size_t>(object) + 1);
        auto& points = set.objects[object].SliceAt(slice).sections[section].points;
        const size_t before = points.size();
        for (const PatchPoint& p : record.points) {
            // Compares with the section's last point, including one kept from before the patch, so
            // a repeat at the join is dropped as well.
            if (!points.empty() && points.back().x == p.x && points.back().y == p.y) continue;
            points.push_back({p.x, p.y, radius});
        }
        if (points.size() > before) changed.insert(object);
        result.pointsAdded += points.size() - before;
    }
    // std::set keeps the indices sorted, so changedObjects comes out ascending.
    for (const int object : changed) set.objects[object].modified = true;
    result.changedObjects.assign(changed.begin(), changed.end());
    for (int i = firstNew; i < set.ObjectCount(); ++i) result.newObjects.push_back(i);
    return result;
}

std::optional<PatchResult> RunContourPatch(QmvVector& set, const std::filesystem::path& path,
                                           const PatchOptions& options, MessageSink& messages,
                                           const std::function<bool(std::string_view)>& confirm) {
    std::vector<std::byte> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const FileError& error) {
        // The user sees the fixed text, and the read error goes to the diagnostic channel.
        messages.Tell(kPatchCannotOpen);
        messages.Diagnostic(error.what());
        return std::nullopt;
    }
    ContourPatch patch;
    try {
        patch = ParseContourPatch(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
            path.string());
        // Checked here as well, so that a refusal is shown before the user is asked to confirm.
        CheckContourPatch(set, patch, options);
    } catch (const FileError& error) {
        messages.Tell(error.what());
        return std::nullopt;
    }
    if (!confirm(kPatchConfirmation)) return std::nullopt;
    return ApplyContourPatch(set, patch, options);
}

}  // namespace tessaly
