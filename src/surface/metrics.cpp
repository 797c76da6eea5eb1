/*
 * Measures one traced object's outlines in model units and builds a volume report from them.
 * MeasureObject walks the non-empty slices in order and scales each outline's pixel perimeter and
 * area by the series' pixel size. It treats each outline as a prism reaching to the next traced
 * slice. FormatVolumeReport writes the result as labelled blocks or as a tab-separated table.
 */
#include "surface/metrics.h"

#include <cmath>

#include "base/text_format.h"

namespace tessaly {

double ContourPerimeter(const CContourSection& section, const QmvVector& series) {
    return section.Perimeter() * series.pixelSize;
}

double ContourArea(const CContourSection& section, const QmvVector& series) {
    const double pixelSize = series.pixelSize;
    // DoubledArea is twice the signed area in pixels, so its sign only reflects winding: a doubled
    // area of -200 at pixel size 0.5 gives 200 × 0.25 × 0.5 = 25.
    return std::fabs(static_cast<double>(section.DoubledArea())) * pixelSize * pixelSize * 0.5;
}

VolumeReport MeasureObject(const CContourObject& object, const QmvVector& series) {
    VolumeReport report;
    for (int s = object.FirstNonEmptySlice(); s < object.SliceCount();) {
        const int next = object.NextNonEmptySlice(s);
        // The gap to the next traced slice sets the prism height, and past the last one the
        // series' slice step is used instead; slices 4 and 7 with spacing 2 give a thickness of 6.
        const int slices = next < object.SliceCount() ? next - s : series.sliceStep;
        const double thickness = static_cast<double>(slices) * series.sliceSpacing;
        for (int i = 0; i < kContourSlots; ++i) {
            const CContourSection& section = object.slices[s].sections[i];
            if (section.Empty()) continue;
            ContourMeasure measure{s, i + 1, ContourPerimeter(section, series),
                                   ContourArea(section, series)};
            report.volume += std::fabs(measure.area * thickness);
            report.surfaceArea += std::fabs(measure.perimeter * thickness);
            // Outlines flagged as where the object starts or ends also add their face once, as a
            // cap.
            if (section.endFlag == 1 || section.endFlag == 2) {
                report.surfaceArea += std::fabs(measure.area);
            }
            report.contours.push_back(measure);
        }
        s = next;
    }
    return report;
}

std::string FormatVolumeReport(const VolumeReport& report, ReportLayout layout) {
    std::string out;
    auto line = [&out](const std::string& text) { out += text + kLineEnd; };
    if (layout == ReportLayout::kLabelled) {
        int lastSlice = -1;
        for (const ContourMeasure& m : report.contours) {
            // A heading is written whenever the slice changes, which relies on the contours being
            // grouped by slice, as MeasureObject appends them.
            if (m.slice != lastSlice) {
                line("Slice depth = " + std::to_string(m.slice));
                line("");
                lastSlice = m.slice;
            }
            line("Contour # " + std::to_string(m.contour));
            line("Perimeter Length = " + FormatNumber(m.perimeter));
            line("Contour Area = " + FormatNumber(m.area));
            line("");
            line("");
        }
        line("Volume = " + FormatNumber(report.volume));
        line("Surface Area = " + FormatNumber(report.surfaceArea));
        line("");
    } else {
        line("Slice\tsection\tperimeter\tarea");
        for (const ContourMeasure& m : report.contours) {
            line(std::to_string(m.slice) + "\t" + std::to_string(m.contour) + "\t" +
                 FormatNumber(m.perimeter) + "\t" + FormatNumber(m.area));
        }
        line("Volume = \t" + FormatNumber(report.volume) + "\tSurface Area = \t" +
             FormatNumber(report.surfaceArea));
        line("");
    }
    return out;
}

std::string VolumeReportFileName(const std::string& objectName) {
    // An object named heart gets heart_vol.txt.
    return objectName + "_vol.txt";
}

}  // namespace tessaly
