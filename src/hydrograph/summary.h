// The German summary of a hydrograph run and the notes that an engineer
// must not miss. Independent of the global locale.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "hydrograph/hydrograph.h"

// The plain sentences about a run that an engineer must not miss: the
// warnings of the input, a level above the crest (by kCrestRiseNoted or
// more), a breach that did not reach the base.
constexpr double kCrestRiseNoted = 0.001;  // [m]
std::vector<std::string> HydrographNotes(const HydrographInput& input,
                                         const HydrographResult& result);

// The German summary: the assumptions of the run, the model's results, the
// volumes and mass balance, the comparison with the regressions and, if a
// table was made, its spacing and largest outflow.
void WriteHydrographSummary(std::ostream& out, const HydrographInput& input,
                            const HydrographResult& result);
