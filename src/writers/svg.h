// What the tool's SVG pictures share: the document's start with its
// metadata, the width, the font, one palette, axis ticks, the label halo
// and the legend.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "hydrograph/regressions.h"

// Every picture is this wide [px]; a report shows them at one scale.
inline constexpr double kPictureWidth = 960;
inline constexpr const char* kPictureFont = "DejaVu Sans, Arial, Helvetica, sans-serif";

// One palette for all pictures, so that a colour means the same in each.
namespace palette {
inline constexpr const char* kOutflow = "#1f5fa8";  // the model's outflow, QBmax's curve
inline constexpr const char* kInflow = "#2a9d3f";   // inflow, the breach share's curve
inline constexpr const char* kLevel = "#d9730d";    // water level, crest; above the span
inline constexpr const char* kPeak = "#c62828";     // the peak; below the span
inline constexpr const char* kBand = "#7e57c2";     // the span of the regressions
inline constexpr const char* kInterval = "#311b92";  // a regression's prediction interval
inline constexpr const char* kSole = "#6d4c41";     // the breach bottom
inline constexpr const char* kMark = "#444444";     // secondary text and marks
}  // namespace palette

// The colour of a breach share below, inside or above the span of the
// regressions, in every picture and the workbook.
const char* PositionColour(BandPosition position);

// The metadata element of every picture of the tool: the program and the
// release that drew it, with its line end.
extern const char kSvgMetadata[];

// The document up to its first drawing: the XML declaration, the svg
// element kPictureWidth wide and `height` high, the title (already
// escaped), the metadata and the white ground. `about` (already escaped),
// if not empty, follows the program in the metadata: the dam, the run's
// assumptions.
void WriteSvgStart(std::ostream& out, double height, const std::string& title,
                   const std::string& about = "");

// A step of 1, 2 or 5 times a power of ten that divides [0, maxValue] into
// about `divisions` parts (1 for a maxValue that is not positive).
double NiceTickStep(double maxValue, int divisions);

// What the tool's pictures share in their labels and legends.
//
// A white outline under a label keeps it legible where it crosses a curve.
inline constexpr const char* kLabelHalo =
    " stroke=\"#ffffff\" stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\"";
// A generous estimate of the width of a character of a label (13 px
// sans-serif: under 7 px in the common fonts), so that labels never run
// into each other or out of the frame.
inline constexpr double kLabelCharWidth = 7.2;

// An entry of a legend: its sample beside its label.
enum class LegendMark { Line, Dot, Ring, Square, Area };
struct LegendEntry {
    std::string label;
    const char* colour;
    LegendMark mark;
    const char* lineStyle = "";  // the attributes of a Line's sample
};
// Where a legend runs and how large its dots are.
struct LegendLayout {
    double left;
    double right;
    double dotRadius;
};
// The entries flow left to right from `y` and wrap; returns the y of the
// last row.
double WriteLegend(std::ostream& out, const std::vector<LegendEntry>& entries, double y,
                   const LegendLayout& layout);
