// The assumptions of a run, as every output states them: the program and
// its release, the date, the options that shape the results.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "ensemble/uncertainty.h"
#include "model/breach_lanes.h"
#include "text/number_text.h"

struct Assumption {
    std::string name;   // "Unsicherheit"
    std::string value;  // "Vw +- 20 %, HD +- 0.3 m, gleichverteilt"
};
using Assumptions = std::vector<Assumption>;

// What a run was asked for.
struct RunSettings {
    std::time_t time = 0;  // of the run; ReportDateText gives its date
    std::string input;           // the inventory file, empty for one case
    double intervalSeconds = 0;  // 0: the default spacing
    NumberFormat format = NumberFormat::Point;
    std::string crs;  // empty: none, or WGS84 for longitudes and latitudes
    std::optional<UncertaintyRequest> uncertainty;
    // The kernel of an inventory's dams (--schnell); the scalar one is not
    // stated.
    LaneKernel kernel = LaneKernel::Scalar;
};

// Its assumptions, in the order the outputs list them (UTF-8).
Assumptions AssumptionsOf(const RunSettings& settings);
// All of them on one line: "Programm: quarvenik-ganglinie 1.0.0; Datum: ...".
std::string AssumptionsLine(const Assumptions& assumptions);
