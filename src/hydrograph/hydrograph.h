// The breach hydrograph of one case: the step loop of ComputeBreach,
// observed, sampled into rows; its volumes and mass balance; and the
// empirical regressions that reviewers compare QBmax with. No I/O here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Column indices of a sampled hydrograph. A hydrograph is a
// std::vector<std::vector<double>> of kColumnCount columns of equal length,
// one entry per row, rows in time order.
enum HydrographColumn : std::size_t {
    kColumnTime,         // start time of the step t [s]
    kColumnInflow,       // inflow of the step Qi [m3/s]
    kColumnOutflow,      // outflow of the step Q [m3/s]
    kColumnLevel,        // water level h at the start of the step [m]
    kColumnApex,         // breach apex elevation z at the start of the step [m]
    kColumnBottomWidth,  // breach bottom width at the start of the step [m]
    kColumnCount,
};

// The model's time step [s].
constexpr double kBreachStep = 0.01;

// Steps between two sampled rows for an interval in seconds: the interval
// in steps of 0.01 s, rounded, at least 1 and at most kMaxBreachSteps. The
// rows are chosen by step index, not by comparing the accumulated time,
// whose rounding drifts (the step at 100 s starts at 100.00000000001425).
std::int64_t StepsPerInterval(double intervalSeconds);

// Runs one case and samples it twice:
// - `table`: the steps 0, tableStride, 2*tableStride, ...;
// - `plot`: an even stride that starts at 1 and doubles whenever the rows
//   reach 2*plotPoints, so it ends with plotPoints to 2*plotPoints rows on
//   long runs (plotPoints >= 1);
// both plus the peak step (the first step with the largest outflow) and the
// last step, without duplicates.
// Scalars: the peak outflow QBmax and its step's start time, the bottom
// width BB and level after the last step, the time when the end test was
// met, the inflow and outflow volumes (sums of Qi*0.01 and Q*0.01) and the
// number of steps.
// Returns false if the simulation stopped without a result (its QBmax is
// NaN); the outputs are then incomplete.
bool ComputeHydrograph(double Vw, double HD, double BK, double mD, double Qin,
                       std::int64_t tableStride, std::size_t plotPoints,
                       std::vector<std::vector<double>>& table,
                       std::vector<std::vector<double>>& plot, double& QBmax, double& peakTime,
                       double& BB, double& endLevel, double& endTime, double& inflowVolume,
                       double& outflowVolume, std::int64_t& steps);

// Water balance of a run with the model's storage curve V(h) = alpha*h^m:
// absolute = V(HD) - V(endLevel) + inflowVolume - outflowVolume [m3], and
// relative = absolute / outflowVolume.
void MassBalance(double Vw, double HD, double BK, double endLevel, double inflowVolume,
                 double outflowVolume, double& startVolume, double& endVolume, double& absolute,
                 double& relative);

// Empirical regressions for comparison (SI units, Vw [m3], heights [m]).
// Peak outflow [m3/s] after Froehlich (1995): 0.607 Vw^0.295 hw^1.24.
double PeakFroehlich1995(double Vw, double hw);
// Peak outflow [m3/s] after MacDonald and Langridge-Monopolis (1984):
// 1.154 (Vw hw)^0.412.
double PeakMacDonaldLangridgeMonopolis1984(double Vw, double hw);
// Peak outflow [m3/s] after Webby (1996): 0.0443 sqrt(9.81) Vw^0.365 hw^1.40.
double PeakWebby1996(double Vw, double hw);
// Average breach width [m] after Froehlich (2008): 0.27 K0 Vw^0.32 hb^0.04,
// K0 = 1.3 for overtopping.
constexpr double kFroehlichOvertopping = 1.3;
double WidthFroehlich2008(double Vw, double hb, double K0);
