// Empirical regressions of other dam breaches that reviewers compare the
// model's results with; not results of the model. SI units, Vw [m3],
// heights [m], g = 9.81 m/s2. Each regression is one row of kRegressions:
// the summary, the pictures, the tables and every sentence that counts or
// names them go over that table.
#pragma once

#include <array>
#include <cstddef>
#include <string>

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

// What a regression estimates; the summary, the report and the overview
// group the rows by it.
enum class RegressionQuantity : unsigned char { Peak, Width, FormationTime };

// What a regression is given of a case and its run.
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
};

inline constexpr Regression kRegressions[] = {
    {"Froehlich", "Froehlich", 1995, RegressionQuantity::Peak, "", "0.607 Vw^0.295 hw^1.24", "",
     "Froehlich 1995", true,
     [](const RegressionInput& x) { return PeakFroehlich1995(x.values.Vw, x.hw); }},
    {"MacDonald und Langridge-Monopolis", "MacDonald Langridge-Monopolis", 1984,
     RegressionQuantity::Peak, "", "1.154 (Vw hw)^0.412", "", "MacDonald 1984", true,
     [](const RegressionInput& x) {
         return PeakMacDonaldLangridgeMonopolis1984(x.values.Vw, x.hw);
     }},
    {"Webby", "Webby", 1996, RegressionQuantity::Peak, "", "0.0443 g^0.5 Vw^0.365 hw^1.405", "",
     "Froehlich 1995", true,
     [](const RegressionInput& x) { return PeakWebby1996(x.values.Vw, x.hw); }},
    {"Froehlich", "Froehlich", 2008, RegressionQuantity::Width, "Überströmen",
     "0.27 K0 Vw^0.32 hb^0.04 mit K0 = 1.3", "", "Froehlich 2008", false,
     [](const RegressionInput& x) {
         return WidthFroehlich2008(x.values.Vw, x.hb, kFroehlichOvertopping);
     }},
    {"Froehlich", "Froehlich", 2008, RegressionQuantity::FormationTime, "",
     "63.2 (Vw / (g hb^2))^0.5", "bis die Bresche ihre endgültige Größe erreicht hat",
     "Froehlich 2008", false,
     [](const RegressionInput& x) { return FormationTimeFroehlich2008(x.values.Vw, x.hb); }},
};
constexpr std::size_t kRegressionCount = std::size(kRegressions);

// "Froehlich 1995", as the sentences and the overview's columns name a row.
std::string RegressionName(const Regression& regression);
// The span's name: "Spannweite der drei Regressionen", by the rows that count for it.
std::string SpanName();
// Which rows of the span rest on the same failures, as a clause:
// "Froehlich 1995 und Webby 1996 beruhen auf denselben Daten"; empty if none do.
std::string SameDataText();
// `text`, then `separator` and SameDataText if there is one.
std::string WithSameData(const std::string& text, const char* separator);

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
    std::array<double, kRegressionCount> estimates{};  // by the rows of kRegressions
    double bandLow = 0;                            // the smallest estimate of the span's rows
    double bandHigh = 0;                           // the largest
    double inflowAtPeak = 0;                       // Qi of the step with the largest outflow [m3/s]
    double breachShare = 0;                        // BreachShare(QBmax, inflowAtPeak) [m3/s]
    bool inflowDominates = false;                  // InflowDominates(QBmax, inflowAtPeak)
    BandPosition position = BandPosition::Inside;  // of the breach share against the span
    double widthModel = 0;                         // BB + hb tan(beta), beta = 20 degrees [m]
};

// What the comparison needs of a run: its results and its end state.
struct BreachEnd {
    double QBmax = 0;
    double BB = 0;
    double apex = 0;          // breach apex elevation after the last step [m]
    double inflowAtPeak = 0;  // Qi of the step with the largest outflow [m3/s]
};

RegressionFigures CompareWithRegressions(const BreachCase& input, const BreachEnd& end);
