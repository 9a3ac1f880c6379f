// A single case's report beyond its dam section: the sensitivity and the
// uncertainty, each on a page of its own, with the distribution picture.
#pragma once

#include <iosfwd>

#include "ensemble/sensitivity.h"
#include "ensemble/uncertainty.h"
#include "hydrograph/hydrograph.h"

// What a single case's report shows; either run may be missing.
struct CaseReport {
    const HydrographInput& input;
    const HydrographResult& result;
    const SensitivityResult* sensitivity = nullptr;
    const UncertaintyResult* uncertainty = nullptr;
};

// The sections "Empfindlichkeit" (the table of elasticities and the
// sentence on the input that matters most) and "Unsicherheit" (the ranges
// of the inputs, N and the seed, the samples outside the application
// range or without result, P5, P50 and P95 of QBmax, BB and the peak's
// time, the shares against the span, what the spread covers and what not,
// and the distribution of QBmax as a picture), where run.
void WriteCaseSpreads(std::ostream& out, const CaseReport& report);
