/*
 * Derives the comparison figures between a finished breach run and empirical dam breach formulas.
 * CompareWithRegressions gets the breach depth from the final apex, feeds it with Vw into the
 * formulas for peak, width and time, and then places the model's breach share in the span of the
 * three peaks. The functions keep no state, but inside CompareWithRegressions each figure builds
 * on those set before it.
 */
#include "hydrograph/regressions.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kG = 9.81;

}  // namespace

const char* BandPositionText(BandPosition position) {
    switch (position) {
        case BandPosition::Below:
            return "unterhalb";
        case BandPosition::Above:
            return "oberhalb";
        case BandPosition::Inside:
            break;
    }
    return "innerhalb";
}

double PeakFroehlich1995(double Vw, double hw) {
    return 0.607 * std::pow(Vw, 0.295) * std::pow(hw, 1.24);
}

double PeakMacDonaldLangridgeMonopolis1984(double Vw, double hw) {
    return 1.154 * std::pow(Vw * hw, 0.412);
}

double PeakWebby1996(double Vw, double hw) {
    return 0.0443 * std::sqrt(kG) * std::pow(Vw, 0.365) * std::pow(hw, 1.405);
}

double WidthFroehlich2008(double Vw, double hb, double K0) {
    return 0.27 * K0 * std::pow(Vw, 0.32) * std::pow(hb, 0.04);
}

double FormationTimeFroehlich2008(double Vw, double hb) {
    return 63.2 * std::sqrt(Vw / (kG * hb * hb));
}

// An apex below 0 counts as 0, so the depth is at most HD: with HD = 10, an apex of -0.5 gives 10
// and one of 4 gives 6.
double BreachDepth(double HD, double endApex) { return HD - std::max(endApex, 0.0); }

BandPosition PositionInBand(double value, double low, double high) {
    return value < low    ? BandPosition::Below
           : value > high ? BandPosition::Above
                          : BandPosition::Inside;
}

RegressionFigures CompareWithRegressions(const BreachCase& input, const BreachEnd& end) {
    RegressionFigures g;
    g.hb = BreachDepth(input.HD, end.apex);
    // The run starts with the reservoir at the crest.
    g.hw = g.hb;
    g.peakFroehlich1995 = PeakFroehlich1995(input.Vw, g.hw);
    g.peakMacDonald1984 = PeakMacDonaldLangridgeMonopolis1984(input.Vw, g.hw);
    g.peakWebby1996 = PeakWebby1996(input.Vw, g.hw);
    // The exponents of the three formulas differ, so which one is smallest depends on Vw and hw;
    // the edges are therefore picked by value.
    g.bandLow = std::min({g.peakFroehlich1995, g.peakMacDonald1984, g.peakWebby1996});
    g.bandHigh = std::max({g.peakFroehlich1995, g.peakMacDonald1984, g.peakWebby1996});
    g.inflowAtPeak = end.inflowAtPeak;
    g.breachShare = BreachShare(end.QBmax, end.inflowAtPeak);
    g.inflowDominates = InflowDominates(end.QBmax, end.inflowAtPeak);
    g.position = PositionInBand(g.breachShare, g.bandLow, g.bandHigh);
    g.widthFroehlich2008 = WidthFroehlich2008(input.Vw, g.hb, kFroehlichOvertopping);
    // Both sides together add 2 hb tan(beta) at the crest and nothing at the bottom, so the mean
    // width gains hb tan(beta), about 3.64 m for hb = 10 m.
    g.widthModel = end.BB + g.hb * std::tan(kBreachSideAngle);
    g.formationFroehlich2008 = FormationTimeFroehlich2008(input.Vw, g.hb);
    return g;
}
