/*
 * Implements the info subcommand: each named file is read according to its extension and
 * summarised through an InfoWriter, as indented text or as JSON. DescribeFile maps the file, reads
 * it with the matching reader and hands the result to a describer for contour sets, adjustments,
 * models or pictures. A FileError for one file is written into the output and to standard error,
 * and the loop goes on with the next file, leaving the exit status at failure. Other exceptions
 * are not caught here.
 */
#include <exception>

#include "base/errors.h"
#include "base/file_io.h"
#include "cli/commands.h"
#include "cli/info_writer.h"
#include "contour/adjustment_file.h"
#include "contour/contour_file.h"
#include "digitize/picture_probe.h"
#include "digitize/slice_image.h"
#include "model/model_file.h"
#include "model/surface_model.h"
#include "model/surface_object.h"

namespace tessaly::cli {
namespace {

void DescribeContourObject(const CContourObject& object, InfoWriter& info) {
    // Traced counts non-empty slices; outlines counts contour slots holding at least one point.
    // For example, a slice whose slot 0 holds 10 points, slot 1 none and a marker slot 3 adds one
    // outline, 10 points and 3 marker points.
    int traced = 0;
    int outlines = 0;
    // Point totals are summed across every slice and slot, so they are kept in long long.
    long long points = 0;
    long long markers = 0;
    for (const CContourSlice& slice : object.slices) {
        if (!slice.Empty()) ++traced;
        for (int i = 0; i < kSectionSlots; ++i) {
            const auto count = static_cast<long long>(slice.sections[i].points.size());
            // Slots below kContourSlots are outlines; the remaining slots up to kSectionSlots hold
            // markers.
            if (i < kContourSlots) {
                outlines += count > 0 ? 1 : 0;
                points += count;
            } else {
                markers += count;
            }
        }
    }
    // The label is printed only by the text writer; the JSON writer drops it, hence the separate
    // name field.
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
        // The matrix entries are copied into a vector of doubles for Numbers.
        info.Numbers("matrix", std::vector<double>(adjustment.m.begin(), adjustment.m.end()));
        info.EndItem();
    }
    info.EndList();
}

void DescribeModel(const SurfaceModel& model, InfoWriter& info) {
    info.Integer("version", model.version);
    info.Integer("format level", model.formatLevel);
    info.BeginList("objects");
    for (int i = 0; i < model.ObjectCount(); ++i) {
        const SurfaceObject& object = model.ObjectAt(i);
        const BoundingBox& b = object.mesh.bounds;
        info.BeginItem("object \"" + object.Name() + "\"");
        info.Text("name", object.Name());
        info.Numbers("colour", {object.colour[0], object.colour[1], object.colour[2]});
        info.Integer("opacity", object.Opacity());
        info.Integer("shininess", object.Shininess());
        info.Integer("visible", object.visible);
        // Bounds are listed as x, y and z pairs, each minimum before its maximum.
        info.Numbers("bounds", {b.xmin, b.xmax, b.ymin, b.ymax, b.zmin, b.zmax});
        info.Integer("vertices", static_cast<long long>(object.mesh.vertices.size()));
        info.Integer("triangles", static_cast<long long>(object.mesh.triangles.size()));
        info.Integer("normals", static_cast<long long>(object.mesh.normals.size()));
        info.Integer("marker triangles",
                     static_cast<long long>(MarkerTriangleList(object.mesh).size()));
        info.EndItem();
    }
    info.EndList();
}

void DescribePicture(const std::string& path, InfoWriter& info) {
    // Loading checks the whole picture, so that a damaged one is reported here too.
    CSliceImage picture;
    // The loader's own error text is preferred; a generic one is used only when it gives none.
    if (!picture.LoadPicture(NativePath(path))) {
        throw FileError(picture.LastError().empty() ? path + ": cannot be read"
                                                    : picture.LastError());
    }
    // Bits per pixel come from the file header as stored, read separately from the loaded picture.
    const PictureHeader header = ProbePicture(NativePath(path));
    // Only bmp and jpg reach this function, so anything but jpg is labelled BMP.
    info.BeginFile(path, FileTypeOf(path) == "jpg" ? "JPEG picture" : "BMP picture");
    info.Integer("width", picture.Width());
    info.Integer("height", picture.Height());
    info.Integer("bits per pixel", header.storedBitsPerPixel);
    info.EndFile();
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
        // For xdv files, bytes left unread after the contour part are reported as a count.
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
    } else if (type == "xdf" || type == "qmf" || type == "fct") {
        SurfaceModel model;
        // Messages from loading are collected here and never shown.
        RecordingMessages messages;
        if (type == "xdf") {
            model.Load(in, messages);
        } else if (type == "qmf") {
            model.LoadFast(in, messages);
        } else if (!model.LoadFacets(data.Bytes(), path, messages)) {
            throw FileError(path + ": not a facet file (no GRAFIX line)");
        }
        info.BeginFile(path, "model file");
        DescribeModel(model, info);
        info.EndFile();
    } else if (type == "bmp" || type == "jpg") {
        DescribePicture(path, info);
    } else {
        throw FileError(path + ": not a file type this program reads");
    }
}

}  // namespace

int InfoCommand(const std::vector<std::string>& args, CommandContext& context) {
    const ParsedArgs parsed = ParseArgs(args, {{}, {"--json"}});
    if (parsed.positional.empty()) throw UsageError("no files given");
    // One writer serves every file; Finish must run at the end, since the JSON writer emits
    // nothing before it.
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
