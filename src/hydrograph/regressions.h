// Empirical regressions of other dam breaches that reviewers compare the
// model's results with; not results of the model. SI units, Vw [m3],
// heights [m], g = 9.81 m/s2.
#pragma once

#include "model/breach_case.h"

// Where the breach share lies against the span of the three peak
// regressions.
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
    double peakFroehlich1995 = 0;
    double peakMacDonald1984 = 0;
    double peakWebby1996 = 0;
    double bandLow = 0;                            // the smallest of the three peaks
    double bandHigh = 0;                           // the largest
    double inflowAtPeak = 0;                       // Qi of the step with the largest outflow [m3/s]
    double breachShare = 0;                        // BreachShare(QBmax, inflowAtPeak) [m3/s]
    bool inflowDominates = false;                  // InflowDominates(QBmax, inflowAtPeak)
    BandPosition position = BandPosition::Inside;  // of the breach share against the span
    double widthFroehlich2008 = 0;                 // average breach width [m]
    double widthModel = 0;                         // BB + hb tan(beta), beta = 20 degrees [m]
    double formationFroehlich2008 = 0;             // breach formation time [s]
};

// What the comparison needs of a run: its results and its end state.
struct BreachEnd {
    double QBmax = 0;
    double BB = 0;
    double apex = 0;          // breach apex elevation after the last step [m]
    double inflowAtPeak = 0;  // Qi of the step with the largest outflow [m3/s]
};

RegressionFigures CompareWithRegressions(const BreachCase& input, const BreachEnd& end);
