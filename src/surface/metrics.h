#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "contour/qmv_vector.h"

namespace tessaly {

// The measures of one traced outline, in model units.
struct ContourMeasure {
    int slice = 0;
    int contour = 0;  // slot + 1
    double perimeter = 0;
    double area = 0;
};

// An object's outlines measured one by one and its volume and surface area estimated from them,
// each outline standing as a prism up to the next traced slice.
struct VolumeReport {
    std::vector<ContourMeasure> contours;
    double volume = 0;
    double surfaceArea = 0;
};

double ContourPerimeter(const CContourSection& section, const QmvVector& series);
double ContourArea(const CContourSection& section, const QmvVector& series);

VolumeReport MeasureObject(const CContourObject& object, const QmvVector& series);

enum class ReportLayout { kLabelled, kTable };

// The report text, CR LF line ends.
std::string FormatVolumeReport(const VolumeReport& report, ReportLayout layout);

// The default file name of an object's report.
std::string VolumeReportFileName(const std::string& objectName);

}  // namespace tessaly
