// The hydrograph as a self-contained SVG picture.
#pragma once

#include <iosfwd>

#include "hydrograph/hydrograph.h"

// The metadata element of every picture of the tool: the program and the
// release that drew it, with its line end.
extern const char kSvgMetadata[];

// A step of 1, 2 or 5 times a power of ten that divides [0, maxValue] into
// about `divisions` parts (1 for a maxValue that is not positive).
double NiceTickStep(double maxValue, int divisions);

// Self-contained SVG: the whole run and, below it, the breach phase, each
// with outflow, inflow and the span of the regressions on the left axis and
// the water level and the crest on the right axis, the peak marked, the
// notes beneath.
void WriteHydrographSvg(std::ostream& out, const HydrographInput& input,
                        const HydrographResult& result);
