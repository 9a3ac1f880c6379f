// The hydrograph as a self-contained SVG picture.
#pragma once

#include <iosfwd>

#include "hydrograph/hydrograph.h"

// Self-contained SVG: the whole run and, below it, the breach phase, each
// with outflow, inflow and the span of the regressions on the left axis and
// the water level and the crest on the right axis, the peak marked, the
// notes beneath.
void WriteHydrographSvg(std::ostream& out, const HydrographInput& input,
                        const HydrographResult& result);
