// The hydrograph as a self-contained SVG picture.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "hydrograph/hydrograph.h"

// The metadata element of every picture of the tool: the program and the
// release that drew it, with its line end.
extern const char kSvgMetadata[];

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
enum class LegendMark { Line, Dot, Ring, Area };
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

// Self-contained SVG: the whole run and, below it, the breach phase, each
// with outflow, inflow and the span of the regressions on the left axis and
// the water level and the crest on the right axis, the peak marked, the
// notes beneath.
void WriteHydrographSvg(std::ostream& out, const HydrographInput& input,
                        const HydrographResult& result);
