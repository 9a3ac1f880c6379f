#include "hydrograph/regressions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

std::string RegressionName(const Regression& regression) {
    return std::string(regression.columnAuthors) + " " + std::to_string(regression.year);
}

std::string SpanName() {
    static const char* const kWords[] = {"keiner", "einer", "zwei", "drei", "vier",
                                         "fünf",   "sechs", "sieben", "acht", "neun"};
    std::size_t n = 0;
    for (const Regression& r : kRegressions) n += r.band;
    return std::string("Spannweite der ") +
           (n < std::size(kWords) ? kWords[n] : std::to_string(n).c_str()) + " Regressionen";
}

std::string SameDataText() {
    // Each group of the span's rows on the same data, in the table's order.
    std::vector<std::string> clauses;
    for (std::size_t i = 0; i < kRegressionCount; ++i) {
        const Regression& first = kRegressions[i];
        if (!first.band) continue;
        bool earlier = false;
        for (std::size_t k = 0; k < i; ++k)
            earlier = earlier || (kRegressions[k].band &&
                                  std::string(kRegressions[k].data) == first.data);
        if (earlier) continue;
        std::vector<std::string> names{RegressionName(first)};
        for (std::size_t k = i + 1; k < kRegressionCount; ++k)
            if (kRegressions[k].band && std::string(kRegressions[k].data) == first.data)
                names.push_back(RegressionName(kRegressions[k]));
        if (names.size() < 2) continue;
        std::string clause = names[0];
        for (std::size_t k = 1; k < names.size(); ++k)
            clause += (k + 1 == names.size() ? " und " : ", ") + names[k];
        clauses.push_back(clause + " beruhen auf denselben Daten");
    }
    std::string text;
    for (const std::string& clause : clauses) text += (text.empty() ? "" : "; ") + clause;
    return text;
}

std::string WithSameData(const std::string& text, const char* separator) {
    const std::string same = SameDataText();
    return same.empty() ? text : text + separator + same;
}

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
    const RegressionInput x{input, g.hb, g.hw};
    bool first = true;
    for (std::size_t i = 0; i < kRegressionCount; ++i) {
        const Regression& row = kRegressions[i];
        g.estimates[i] = row.estimate(x);
        if (!row.band) continue;
        g.bandLow = first ? g.estimates[i] : std::min(g.bandLow, g.estimates[i]);
        g.bandHigh = first ? g.estimates[i] : std::max(g.bandHigh, g.estimates[i]);
        first = false;
    }
    g.inflowAtPeak = end.inflowAtPeak;
    g.breachShare = BreachShare(end.QBmax, end.inflowAtPeak);
    g.inflowDominates = InflowDominates(end.QBmax, end.inflowAtPeak);
    g.position = PositionInBand(g.breachShare, g.bandLow, g.bandHigh);
    g.widthModel = end.BB + g.hb * std::tan(kBreachSideAngle);
    return g;
}
