#include <exception>

#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "cli/info_writer.h"
#include "contour/adjustment_file.h"
#include "contour/contour_file.h"

namespace tessaly::cli {
namespace {

void DescribeContourObject(const CContourObject& object, InfoWriter& info) {
    int traced = 0;
    int outlines = 0;
    long long points = 0;
    long long markers = 0;
    for (const CContourSlice& slice : object.slices) {
        if (!slice.Empty()) ++traced;
        for (int i = 0; i < kSectionSlots; ++i) {
            const auto count = static_cast<long long>(slice.sections[i].points.size());
            if (i < kContourSlots) {
                outlines += count > 0 ? 1 : 0;
                points += count;
            } else {
                markers += count;
            }
        }
    }
    info.BeginItem("object \"" + object.name + "\"");
    info.Text("name", object.name);
    info.Numbers("colour", {object.colour[0], object.colour[1], object.colour[2]});
    info.Integer("slices", object.SliceCount());
    info.Integer("traced slices", traced);
    info.Integer("outlines", outlines);
    info.Integer("points", points);
    info.Integer("marker points", markers);
    info.EndItem();
}

void DescribeContourSet(const QmvVector& set, InfoWriter& info) {
    info.Integer("file version", set.fileVersion);
    info.Integer("slice step", set.sliceStep);
    info.Number("slice spacing", set.sliceSpacing);
    info.Number("image field width", set.imageFieldWidth);
    info.Number("pixel size", set.pixelSize);
    info.Text("image file name", set.imageFileName);
    info.Text("image base name", set.imageBaseName);
    info.Text("image extension", set.imageExtension);
    info.Integer("first image number", set.firstImageNumber);
    info.Integer("slice number offset", set.sliceNumberOffset);
    info.Text("series folder", set.seriesFolder);
    info.Text("adjustment file", set.adjustmentPath);
    info.BeginList("objects");
    for (const CContourObject& object : set.objects) DescribeContourObject(object, info);
    info.EndList();
}

void DescribeAdjustments(const AdjustmentMap& adjustments, InfoWriter& info) {
    info.Integer("slices", static_cast<long long>(adjustments.size()));
    info.BeginList("adjustments");
    for (const auto& [slice, adjustment] : adjustments) {
        info.BeginItem("slice " + std::to_string(slice));
        info.Integer("slice", slice);
        info.Numbers("matrix", std::vector<double>(adjustment.m.begin(), adjustment.m.end()));
        info.EndItem();
    }
    info.EndList();
}

void DescribeFile(const std::string& path, InfoWriter& info) {
    const std::string type = FileTypeOf(path);
    const FileContents data = MapFile(NativePath(path));
    BinaryReader in(data, path);
    if (type == "xdv" || type == "qmv") {
        QmvVector set;
        if (type == "xdv") {
            ReadXdv(in, set);
        } else {
            ReadQmv(in, set);
        }
        info.BeginFile(path, type == "xdv" ? "contour file" : "older contour file");
        DescribeContourSet(set, info);
        if (type == "xdv" && !in.AtEnd()) {
            info.Integer("bytes after the contour part", static_cast<long long>(in.Remaining()));
        }
        info.EndFile();
    } else if (type == "adj") {
        AdjustmentMap adjustments;
        ReadAdjustments(in, adjustments);
        info.BeginFile(path, "adjustment file");
        DescribeAdjustments(adjustments, info);
        info.EndFile();
    } else {
        throw FileError(path + ": not a file type this program reads");
    }
}

}  // namespace

int InfoCommand(const std::vector<std::string>& args, CommandContext& context) {
    const ParsedArgs parsed = ParseArgs(args, {{}, {"--json"}});
    if (parsed.positional.empty()) throw UsageError("no files given");
    auto info =
        parsed.Has("--json") ? MakeJsonInfoWriter(context.out) : MakeTextInfoWriter(context.out);
    int status = kSuccess;
    for (const std::string& path : parsed.positional) {
        try {
            DescribeFile(path, *info);
        } catch (const FileError& error) {
            info->FileError(path, error.what());
            context.err << "tessaly-cli info: " << error.what() << '\n';
            status = kFailure;
        }
    }
    info->Finish();
    return status;
}

}  // namespace tessaly::cli
