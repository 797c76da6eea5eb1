/*
 * Brings contour files into a series. AppendContourFile checks the file title against loaded
 * object names and reads the file into a temporary QmvVector with ReadQmv or ReadXdv. Only after a
 * successful read does it merge: the first file replaces the set but keeps its adjustments and
 * picture size, and later files only append objects. MakeNamesUnique runs afterwards for ".xdv"
 * files. IsReadableContourFile uses the same readers and touches no set.
 */
#include "contour/series_loader.h"

#include "base/file_io.h"
#include "contour/contour_file.h"

namespace tessaly {

ContourFileLoad AppendContourFile(QmvVector& set, const std::string& path, MessageSink& messages) {
    ContourFileLoad result;
    const std::string title = FileTitleOf(path);
    // The title check comes before the file is opened, so a duplicate is skipped without reading
    // it.
    for (const CContourObject& object : set.objects) {
        if (object.name == title) {
            messages.Tell(FormatMessage("An object named %s is already loaded; skipping file %s ",
                                        title.c_str(), path.c_str()));
            result.outcome = ContourFileLoad::Outcome::kSkipped;
            return result;
        }
    }

    const std::string type = FileTypeOf(path);
    QmvVector read;
    try {
        const FileContents data = MapFile(NativePath(path));
        BinaryReader in(data, path);
        if (type == "qmv") {
            ReadQmv(in, read);
            // The object takes the same title string the duplicate check compared against.
            read.objects.front().name = title;
        } else if (type == "xdv") {
            ReadXdv(in, read);
            // A model part is reported when bytes remain after the contours and the version is not
            // the current one; the offset is recorded either way.
            result.hasModelPart = !in.AtEnd() && read.fileVersion != kContourFileVersion;
            result.modelPartOffset = in.Position();
        } else {
            throw FileError(path + ": not a contour file (.xdv or .qmv)");
        }
    } catch (const FileError& error) {
        messages.Tell("Could not load file!");
        messages.Diagnostic(error.what());
        result.error = error.what();
        return result;
    }
    // One byte of the fixed folder buffer stays free, so the folder is cut to kSeriesFolderBytes -
    // 1 bytes.
    read.seriesFolder = FolderOf(path).substr(0, kSeriesFolderBytes - 1);

    result.outcome = ContourFileLoad::Outcome::kLoaded;
    result.fileVersion = read.fileVersion;
    // Taken before the merge, so it indexes the first appended object; 0 for the first file.
    result.firstNewObject = set.ObjectCount();
    result.newObjects = read.ObjectCount();
    if (set.objects.empty()) {
        // The first file of a series gives the series its parameters; adjustments already
        // loaded for the series stay.
        read.adjustments = std::move(set.adjustments);
        read.adjustmentsLoaded = set.adjustmentsLoaded;
        // Picture size describes the current slice picture, not the file, so it is kept from the
        // set.
        read.imageWidth = set.imageWidth;
        read.imageHeight = set.imageHeight;
        set = std::move(read);
    } else {
        for (CContourObject& object : read.objects) set.objects.push_back(std::move(object));
    }
    // Returns the renamed indices so the caller can report them.
    if (type == "xdv") result.renamed = MakeNamesUnique(set);
    return result;
}

bool IsReadableContourFile(const std::string& path, std::string& error) {
    try {
        const FileContents data = MapFile(NativePath(path));
        BinaryReader in(data, path);
        QmvVector read;
        const std::string type = FileTypeOf(path);
        if (type == "xdv") {
            ReadXdv(in, read);
        } else if (type == "qmv") {
            ReadQmv(in, read);
        } else {
            throw FileError(path + ": not a contour file (.xdv or .qmv)");
        }
        return true;
    } catch (const FileError& failure) {
        error = failure.what();
        return false;
    }
}

// Each later name is compared with every earlier one in its current form: a, a, a gives i=1 "a#";
// for i=2 the match with j=0 makes "a#", then that matches j=1, making "a##". Each index is
// recorded once.
std::vector<int> MakeNamesUnique(QmvVector& set) {
    std::vector<int> renamed;
    for (int i = 1; i < set.ObjectCount(); ++i) {
        for (int j = 0; j < i; ++j) {
            if (set.objects[j].name == set.objects[i].name) {
                set.objects[i].name += "#";
                if (renamed.empty() || renamed.back() != i) renamed.push_back(i);
            }
        }
    }
    return renamed;
}

}  // namespace tessaly
