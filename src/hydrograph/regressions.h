// Empirical regressions of other dam breaches that reviewers compare the
// model's results with; not results of the model. SI units, Vw [m3],
// heights [m], g = 9.81 m/s2. Each regression is one row of kRegressions:
// the summary, the pictures, the tables and every sentence that counts or
// names them go over that table.
#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "model/breach_case.h"

// Where the breach share lies against the span of the peak regressions.
enum class BandPosition : unsigned char { Below = 0, Inside = 1, Above = 2 };

// "unterhalb", "innerhalb" or "oberhalb", as the texts say "... der Spannweite".
const char* BandPositionText(BandPosition position);

// Peak outflow [m3/s] after Froehlich (1995): 0.607 Vw^0.295 hw^1.24.
double PeakFroehlich1995(double Vw, double hw);
// Peak outflow [m3/s] after MacDonald and Langridge-Monopolis (1984):
// 1.154 (Vw hw)^0.412.
double PeakMacDonaldLangridgeMonopolis1984(double Vw, double hw);
// Peak outflow [m3/s] after Webby (1996): 0.0443 g^0.5 Vw^0.365 hw^1.405.
double PeakWebby1996(double Vw, double hw);
// Average breach width [m] after Froehlich (2008): 0.27 K0 Vw^0.32 hb^0.04,
// K0 = 1.3 for overtopping.
constexpr double kFroehlichOvertopping = 1.3;
double WidthFroehlich2008(double Vw, double hb, double K0);
// Breach formation time [s] after Froehlich (2008):
// 63.2 (Vw / (g hb^2))^0.5.
double FormationTimeFroehlich2008(double Vw, double hb);
// Average breach width [m] after Froehlich (1995b): 0.1803 K0 Vw^0.32
// hb^0.19, K0 = 1.4 for overtopping.
constexpr double kFroehlich1995Overtopping = 1.4;
double WidthFroehlich1995(double Vw, double hb, double K0);
// Breach formation time [s] after Froehlich (1995b): 0.00254 Vw^0.53
// hb^-0.9 hours.
double FormationTimeFroehlich1995(double Vw, double hb);
// Peak outflow [m3/s] after Froehlich (2016): 0.0175 kM kH (g Vw hw hb^2 /
// Wavg)^0.5 with kM = 1.85 for overtopping, kH = 1 below hb = 6.1 m and
// (hb / 6.1)^(1/8) from there, Wavg = BK + mD HD the mean of the crest and
// the base width.
constexpr double kFroehlich2016Overtopping = 1.85;
double PeakFroehlich2016(const BreachCase& values, double hw, double hb);

// The published uncertainty of a regression's predictions (Wahl 2004, 108
// case studies): the mean e and twice the standard deviation Se of
// e = log10(predicted / observed); the 95 % prediction interval is
// predicted 10^(-e - 2 Se) to predicted 10^(-e + 2 Se). Not given: none.
struct PredictionError {
    bool given = false;
    double meanError = 0;
    double twoSe = 0;
};

// What a regression estimates; the summary, the report and the overview
// group the rows by it.
enum class RegressionQuantity : unsigned char { Peak, Width, FormationTime };

// What a regression is given of a case and its run; values.Vw is the
// volume above the final breach bottom (VolumeAboveBottom).
struct RegressionInput {
    BreachCase values{};
    double hb = 0;  // breach depth after the run, crest to breach bottom [m]
    double hw = 0;  // water above the final breach bottom at the start [m]
};

// One published regression.
struct Regression {
    const char* authors;        // as the summary names them: "MacDonald und Langridge-Monopolis"
    const char* columnAuthors;  // as the overview's columns: "MacDonald Langridge-Monopolis"
    int year;
    RegressionQuantity quantity;
    const char* qualifier;  // after the name in the summary ("Überströmen"), or ""
    const char* formula;    // as the summary writes it, UTF-8
    const char* meaning;    // what the estimate stands for where definitions differ, or ""
    const char* data;       // the failures it was fitted to: equal texts, the same data
    bool band;              // its estimate is one edge candidate of the span
    double (*estimate)(const RegressionInput&);
    PredictionError error;  // of Wahl (2004), where given
    const char* reference;  // the full citation, UTF-8
};

// The citations of the analysis of the regressions' uncertainty, the
// Latin hypercube and the percentiles, UTF-8.
extern const char* const kWahl2004;
extern const char* const kMcKay1979;
extern const char* const kHyndmanFan1996;
// Every citation the outputs rest on, sorted, each once: the rows' and
// those three.
std::vector<std::string> References();

inline constexpr const char* kFroehlich1995a =
    "Froehlich, D. C. (1995a): Peak outflow from breached embankment dam. Journal of Water "
    "Resources Planning and Management 121(1), 90–97.";
inline constexpr const char* kFroehlich1995b =
    "Froehlich, D. C. (1995b): Embankment dam breach parameters revisited. In: Water Resources "
    "Engineering, Proceedings of the 1995 ASCE Conference on Water Resources Engineering, "
    "San Antonio, Texas, 887–891.";
inline constexpr const char* kFroehlich2008 =
    "Froehlich, D. C. (2008): Embankment dam breach parameters and their uncertainties. "
    "Journal of Hydraulic Engineering 134(12), 1708–1721.";

inline constexpr Regression kRegressions[] = {
    {"Froehlich", "Froehlich", 1995, RegressionQuantity::Peak, "", "0.607 Vw^0.295 hw^1.24", "",
     "Froehlich 1995", true,
     [](const RegressionInput& x) { return PeakFroehlich1995(x.values.Vw, x.hw); },
     {true, -0.04, 0.32}, kFroehlich1995a},
    {"MacDonald und Langridge-Monopolis", "MacDonald Langridge-Monopolis", 1984,
     RegressionQuantity::Peak, "", "1.154 (Vw hw)^0.412", "", "MacDonald 1984", true,
     [](const RegressionInput& x) {
         return PeakMacDonaldLangridgeMonopolis1984(x.values.Vw, x.hw);
     },
     {true, 0.13, 0.70},
     "MacDonald, T. C.; Langridge-Monopolis, J. (1984): Breaching characteristics of dam "
     "failures. Journal of Hydraulic Engineering 110(5), 567–586."},
    {"Webby", "Webby", 1996, RegressionQuantity::Peak, "", "0.0443 g^0.5 Vw^0.365 hw^1.405", "",
     "Froehlich 1995", true,
     [](const RegressionInput& x) { return PeakWebby1996(x.values.Vw, x.hw); }, {},
     "Webby, M. G. (1996): Discussion of \"Peak outflow from breached embankment dam\" by "
     "D. C. Froehlich. Journal of Water Resources Planning and Management 122(4), 316–317."},
    {"Froehlich", "Froehlich", 2016, RegressionQuantity::Peak, "",
     "0.0175 kM kH (g Vw hw hb^2 / Wavg)^0.5",
     "kM = 1.85 (Überströmen), kH = 1 unter hb = 6.1 m, Wavg = BK + mD HD",
     "Froehlich 2016", true,
     [](const RegressionInput& x) { return PeakFroehlich2016(x.values, x.hw, x.hb); }, {},
     "Froehlich, D. C. (2016): Predicting peak discharge from gradually breached embankment "
     "dam. Journal of Hydrologic Engineering 21(11), 04016041."},
    {"Froehlich", "Froehlich", 1995, RegressionQuantity::Width, "Überströmen",
     "0.1803 K0 Vw^0.32 hb^0.19 mit K0 = 1.4", "", "Froehlich 1995b", false,
     [](const RegressionInput& x) {
         return WidthFroehlich1995(x.values.Vw, x.hb, kFroehlich1995Overtopping);
     },
     {true, 0.01, 0.39}, kFroehlich1995b},
    {"Froehlich", "Froehlich", 2008, RegressionQuantity::Width, "Überströmen",
     "0.27 K0 Vw^0.32 hb^0.04 mit K0 = 1.3", "", "Froehlich 2008", false,
     [](const RegressionInput& x) {
         return WidthFroehlich2008(x.values.Vw, x.hb, kFroehlichOvertopping);
     },
     {}, kFroehlich2008},
    {"Froehlich", "Froehlich", 1995, RegressionQuantity::FormationTime, "",
     "0.00254 Vw^0.53 hb^-0.9 h", "bis die Bresche ihre endgültige Größe erreicht hat",
     "Froehlich 1995b", false,
     [](const RegressionInput& x) { return FormationTimeFroehlich1995(x.values.Vw, x.hb); },
     {true, -0.22, 0.64}, kFroehlich1995b},
    {"Froehlich", "Froehlich", 2008, RegressionQuantity::FormationTime, "",
     "63.2 (Vw / (g hb^2))^0.5", "bis die Bresche ihre endgültige Größe erreicht hat",
     "Froehlich 2008", false,
     [](const RegressionInput& x) { return FormationTimeFroehlich2008(x.values.Vw, x.hb); }, {},
     kFroehlich2008},
};
constexpr std::size_t kRegressionCount = std::size(kRegressions);

// "Froehlich 1995", as the sentences and the overview's columns name a row.
std::string RegressionName(const Regression& regression);
// The span's name: "Spannweite der vier zentralen Schätzungen", counted
// by the rows that are its edges.
std::string SpanName();
// Which rows of the span rest on the same failures, as a clause:
// "Froehlich 1995 und Webby 1996 beruhen auf denselben Daten"; empty if none do.
std::string SameDataText();
// `text`, then `separator` and SameDataText if there is one.
std::string WithSameData(const std::string& text, const char* separator);

// Where a figure of the model lies in a regression's prediction interval:
// its edges, below / inside / above (edges inside), and the probability
// that the regression's lognormal error leaves the observed value at or
// below it, in per cent. `given` false: the regression has no interval.
struct IntervalPosition {
    bool given = false;
    double low = 0;
    double high = 0;
    BandPosition position = BandPosition::Inside;
    double percentile = 0;
    bool compared = true;  // false: the run has no figure to compare (BB = 0)
};
IntervalPosition PositionInInterval(double estimate, const PredictionError& error, double value);

// "1. Perzentil", "50. Perzentil", "unter 0.1. Perzentil": the percentile
// of a figure in the error's distribution, whole from 1 to 99.
std::string PercentileText(double percentile);

// The rows of `quantity` with a prediction interval, by name:
// "Froehlich 1995, MacDonald Langridge-Monopolis 1984".
std::string IntervalNames(RegressionQuantity quantity);
// ... of every quantity: "Froehlich 1995 (Qp), ... (Breschenbreite) ...".
std::string IntervalNames();

// The verdict's interval: the widest of the peaks' prediction intervals
// (the largest 2 Se), its row of kRegressions.
std::size_t VerdictRow();
// "des weitesten Prognoseintervalls (MacDonald Langridge-Monopolis 1984)",
// and without the name.
std::string VerdictName();
inline constexpr const char* kVerdictInterval = "des weitesten Prognoseintervalls";

// The sentence every comparison carries: the regressions were fitted to
// failures of larger dams (UTF-8).
extern const char* const kOutsideTheData;

// The volume above the final breach bottom, which the regressions were
// fitted to: Vw - alpha z^m where the breach stops z above the base, the
// whole Vw where it reaches the base.
double VolumeAboveBottom(const BreachCase& input, double endApex);

// Breach depth after the run: crest to breach bottom, HD - max(z, 0).
double BreachDepth(double HD, double endApex);

// The regressions estimate the peak released from storage; the model's
// QBmax also carries the inflow that passes through. The breach share is
// what the reservoir gives at the peak, QBmax minus the inflow Qi of the
// step with the largest outflow, and it is what the span judges.
inline double BreachShare(double QBmax, double inflowAtPeak) { return QBmax - inflowAtPeak; }

// The inflow dominates the peak when there is inflow and it is at least
// half of QBmax: the comparison then says little about the breach.
inline bool InflowDominates(double QBmax, double inflowAtPeak) {
    return inflowAtPeak > 0 && inflowAtPeak >= 0.5 * QBmax;
}

// Where `value` lies against [low, high], both edges inside.
BandPosition PositionInBand(double value, double low, double high);

// The figures of the regressions for a case and the model's results.
struct RegressionFigures {
    double hb = 0;  // breach depth after the run, crest to breach bottom [m]
    double hw = 0;  // water above the final breach bottom at the start [m]
    double volume = 0;  // VolumeAboveBottom: what the regressions take for Vw [m3]
    std::array<double, kRegressionCount> estimates{};  // by the rows of kRegressions
    double bandLow = 0;                            // the smallest estimate of the span's rows
    double bandHigh = 0;                           // the largest
    double inflowAtPeak = 0;                       // Qi of the step with the largest outflow [m3/s]
    double breachShare = 0;                        // BreachShare(QBmax, inflowAtPeak) [m3/s]
    bool inflowDominates = false;                  // InflowDominates(QBmax, inflowAtPeak)
    // QBmax of the same dam with Qin = 0 [m3/s] (NaN where not run), and
    // what the peaks are compared with: that where the inflow dominates,
    // else the breach share.
    double storagePeak = 0;
    double peakCompared = 0;
    // The verdict: the breach share against the widest peak interval
    // (VerdictRow); and against the span of the central estimates.
    BandPosition position = BandPosition::Inside;
    BandPosition bandPosition = BandPosition::Inside;
    double widthModel = 0;                         // BB + hb tan(beta), beta = 20 degrees [m]
};

// What the comparison needs of a run: its results and its end state.
struct BreachEnd {
    double QBmax = 0;
    double BB = 0;
    double apex = 0;          // breach apex elevation after the last step [m]
    double inflowAtPeak = 0;  // Qi of the step with the largest outflow [m3/s]
    // QBmax of the same dam run with Qin = 0: QBmax itself without inflow;
    // NaN where it was not run (the samples of an uncertainty run).
    double storagePeak = std::numeric_limits<double>::quiet_NaN();
};

RegressionFigures CompareWithRegressions(const BreachCase& input, const BreachEnd& end);

// The fits of the same data among the span's rows whose estimates differ
// by more than a factor 2 for a case: their names and the factor, or none.
struct SameDataSpread {
    bool wide = false;
    std::string names;  // "Froehlich 1995 und Webby 1996"
    double factor = 1;  // the largest estimate over the smallest
};
SameDataSpread WideSameDataSpread(const RegressionFigures& g);

