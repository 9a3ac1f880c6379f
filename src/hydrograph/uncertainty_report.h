// What the sensitivity and the uncertainty of a case look like to the
// user: sections of the summary (plain ASCII), the table of the samples
// (CSV) and the distribution of QBmax as a picture (SVG, UTF-8).
#pragma once

#include <iosfwd>

#include "hydrograph/hydrograph.h"
#include "hydrograph/sensitivity.h"
#include "hydrograph/uncertainty.h"
#include "text/number_text.h"

// The section "Empfindlichkeit" of the summary: the table of elasticities
// and the sentence on the input that matters most.
void WriteSensitivitySection(std::ostream& out, const SensitivityResult& result);

// The section "Unsicherheit" of the summary: the ranges, the samples
// outside the application range, clipped or without result, P5, P50 and
// P95 of QBmax, BB and the time of the peak, and where the breach's share
// lies against the span of the regressions.
void WriteUncertaintySection(std::ostream& out, const UncertaintyResult& result);

// One line per sample after a header: its number, inputs and results and
// its notes; numbers as in the hydrograph table of `format`.
void WriteSamplesCsv(std::ostream& out, const UncertaintyResult& result, NumberFormat format);
// The number of lines of that table after its header.
inline std::size_t SamplesCsvRows(const UncertaintyResult& result) { return result.samples.size(); }

// The empirical distribution function of QBmax over the samples, with P5,
// P50 and P95, the case's own QBmax and the span of the regressions at the
// case's values; the breach's share as a second curve where it differs.
void WriteDistributionSvg(std::ostream& out, const UncertaintyResult& result);
