// Writes the bundled sample series to the folder given on the command line: two traced objects
// over twelve slices of a 400 x 300 picture series, and the series' adjustment file.
//
//   tessaly-make-sample data/sample
//
// "vessel" is a tube that branches in two halfway up; "nucleus" is an ellipsoid with markers.

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <numbers>

#include "contour/adjustment_file.h"
#include "contour/contour_file.h"
#include "contour/qmv_vector.h"

namespace {

using namespace tessaly;

constexpr int kImageWidth = 400;
constexpr int kImageHeight = 300;
constexpr int kFirstSlice = 1;
constexpr int kLastSlice = 12;

// A closed outline of n points, counter-clockwise on the picture.
std::vector<ContourPoint> Ellipse(double cx, double cy, double rx, double ry, int n) {
    std::vector<ContourPoint> points;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * std::numbers::pi * i / n;
        points.push_back({static_cast<int32_t>(std::lround(cx + rx * std::cos(a))),
                          static_cast<int32_t>(std::lround(cy - ry * std::sin(a))), 0});
    }
    return points;
}

CContourObject Vessel() {
    CContourObject vessel;
    vessel.name = "vessel";
    vessel.colour = {0.85f, 0.2f, 0.2f};
    for (int s = kFirstSlice; s <= kLastSlice; ++s) {
        CContourSlice& slice = vessel.SliceAt(s);
        if (s <= 5) {
            slice.sections[0].points = Ellipse(200, 150, 40, 34, 36);
        } else {
            const int step = s - 5;
            slice.sections[0].points = Ellipse(200 - 9 * step, 150, 24, 22, 28);
            slice.sections[1].points = Ellipse(200 + 9 * step, 150 + 2 * step, 21, 19, 28);
        }
    }
    vessel.slices[kFirstSlice].sections[0].endFlag = 1;
    vessel.slices[kLastSlice].sections[0].endFlag = 2;
    vessel.slices[kLastSlice].sections[1].endFlag = 2;
    return vessel;
}

CContourObject Nucleus() {
    CContourObject nucleus;
    nucleus.name = "nucleus";
    nucleus.colour = {0.25f, 0.6f, 0.95f};
    const int first = 3;
    const int last = 11;
    for (int s = first; s <= last; ++s) {
        const double z = (s - (first + last) / 2.0) / ((last - first) / 2.0 + 0.6);
        const double scale = std::sqrt(1 - z * z);
        nucleus.SliceAt(s).sections[0].points = Ellipse(310, 90, 55 * scale, 40 * scale, 32);
    }
    nucleus.slices[first].sections[0].endFlag = 1;
    nucleus.slices[last].sections[0].endFlag = 2;
    // Reference markers: the type byte is the marker radius in pixels.
    nucleus.slices[5].sections[kMarkerSlot].points = {{250, 60, 4}, {365, 120, 4}};
    nucleus.slices[8].sections[kMarkerSlot].points = {{310, 40, 5}};
    nucleus.slices[8].sections[16].points = {{330, 95, 3}};
    return nucleus;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);

        QmvVector series;
        series.SetImageName("section1.bmp", "bmp");
        series.sliceStep = 1;
        series.sliceSpacing = 0.05f;
        series.imageFieldWidth = 4.0f;
        series.imageWidth = kImageWidth;
        series.imageHeight = kImageHeight;
        series.UpdatePixelSize();
        series.adjustmentPath = "sample.adj";
        // Slices 4 and 9 were cut slightly out of line and were aligned by hand.
        series.adjustments[4] = BuildSliceTransform(0, 240, -160, kImageWidth, kImageHeight);
        series.adjustments[9] = BuildSliceTransform(0.03, -120, 80, kImageWidth, kImageHeight);
        series.objects = {Vessel(), Nucleus()};
        for (CContourObject& object : series.objects) {
            for (const auto& [slice, adjustment] : series.adjustments) {
                object.SliceAt(slice).adjustment = adjustment;
            }
        }

        SaveAdjustments(folder / "sample.adj", series.adjustments);
        for (int i = 0; i < series.ObjectCount(); ++i) {
            SaveXdv(folder / (series.objects[i].name + ".xdv"), series, {i});
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
