// The sections "Empfindlichkeit" and "Unsicherheit" of the summary
// (plain ASCII).
#pragma once

#include <iosfwd>

#include "ensemble/sensitivity.h"
#include "ensemble/uncertainty.h"

// The section "Empfindlichkeit" of the summary: the table of elasticities
// and the sentence on the input that matters most.
void WriteSensitivitySection(std::ostream& out, const SensitivityResult& result);

// The section "Unsicherheit" of the summary: the ranges, the samples
// outside the application range, clipped or without result, P5, P50 and
// P95 of QBmax, BB and the time of the peak, and where the breach's share
// lies against the span of the regressions.
void WriteUncertaintySection(std::ostream& out, const UncertaintyResult& result);
