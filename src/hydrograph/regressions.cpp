/*
 * Estimates dam breach peak flows, widths and formation times with empirical formulas and places a
 * modelled breach among them. CompareWithRegressions turns the end state of a run into a depth and
 * a volume, passes them to the estimate of each row of kRegressions, and judges the peak twice:
 * against the span of the rows flagged as band and against the prediction interval of one chosen
 * row. Names, counts and reference lists are built from the same table, so a changed row or flag
 * carries through to them. WideSameDataSpread reads the estimates and therefore needs the figures
 * CompareWithRegressions has filled.
 */
#include "hydrograph/regressions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kG = 9.81;

}  // namespace

// Inside leaves the switch and shares the final return, so a value outside the enumerators also
// yields a text.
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

// Volume and depth enter only as a product, so doubling either one raises the peak by the same
// factor, 2^0.412 or about 1.33.
double PeakMacDonaldLangridgeMonopolis1984(double Vw, double hw) {
    return 1.154 * std::pow(Vw * hw, 0.412);
}

double PeakWebby1996(double Vw, double hw) {
    return 0.0443 * std::sqrt(kG) * std::pow(Vw, 0.365) * std::pow(hw, 1.405);
}

double WidthFroehlich2008(double Vw, double hb, double K0) {
    return 0.27 * K0 * std::pow(Vw, 0.32) * std::pow(hb, 0.04);
}

// Seconds, inversely proportional to hb, which must not be zero. Vw = 98100 and hb = 10 give
// sqrt(98100 / 981) = 10, hence 632 s.
double FormationTimeFroehlich2008(double Vw, double hb) {
    return 63.2 * std::sqrt(Vw / (kG * hb * hb));
}

std::string RegressionName(const Regression& regression) {
    return std::string(regression.columnAuthors) + " " + std::to_string(regression.year);
}

std::string SpanName() {
    static const char* const kWords[] = {"keiner", "einer", "zwei", "drei", "vier",
                                         "fünf",   "sechs", "sieben", "acht", "neun"};
    // Counts the flagged rows, each bool adding 0 or 1. Counts beyond the word list appear as
    // digits; that temporary string lives until the whole return expression is evaluated.
    std::size_t n = 0;
    for (const Regression& r : kRegressions) n += r.band;
    return std::string("Spannweite der ") +
           (n < std::size(kWords) ? kWords[n] : std::to_string(n).c_str()) +
           " zentralen Schätzungen";
}

std::string SameDataText() {
    // Each group of the span's rows on the same data, in the table's order.
    std::vector<std::string> clauses;
    for (std::size_t i = 0; i < kRegressionCount; ++i) {
        const Regression& first = kRegressions[i];
        if (!first.band) continue;
        // A group is written once, at its first flagged row; later rows with the same data text
        // are skipped here.
        bool earlier = false;
        for (std::size_t k = 0; k < i; ++k)
            earlier = earlier || (kRegressions[k].band &&
                                  std::string(kRegressions[k].data) == first.data);
        if (earlier) continue;
        std::vector<std::string> names{RegressionName(first)};
        for (std::size_t k = i + 1; k < kRegressionCount; ++k)
            if (kRegressions[k].band && std::string(kRegressions[k].data) == first.data)
                names.push_back(RegressionName(kRegressions[k]));
        // A row that shares its data with no other flagged row makes no clause.
        if (names.size() < 2) continue;
        std::string clause = names[0];
        // Commas between the names and "und" before the last: A, B, C becomes "A, B und C".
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

double WidthFroehlich1995(double Vw, double hb, double K0) {
    return 0.1803 * K0 * std::pow(Vw, 0.32) * std::pow(hb, 0.19);
}

// The formula itself yields hours; the factor 3600 returns seconds, as FormationTimeFroehlich2008
// does.
double FormationTimeFroehlich1995(double Vw, double hb) {
    return 0.00254 * std::pow(Vw, 0.53) * std::pow(hb, -0.9) * 3600;
}

double PeakFroehlich2016(const BreachCase& values, double hw, double hb) {
    // The height factor is 1 up to 6.1 and grows from there without a jump, since (6.1 /
    // 6.1)^0.125 is 1 as well.
    const double kH = hb < 6.1 ? 1 : std::pow(hb / 6.1, 0.125);
    const double Wavg = values.BK + values.mD * values.HD;
    return 0.0175 * kFroehlich2016Overtopping * kH * std::sqrt(kG * values.Vw * hw * hb * hb / Wavg);
}

const char* const kWahl2004 =
    "Wahl, T. L. (2004): Uncertainty of predictions of embankment dam breach parameters. "
    "Journal of Hydraulic Engineering 130(5), 389–397.";
const char* const kMcKay1979 =
    "McKay, M. D.; Beckman, R. J.; Conover, W. J. (1979): A comparison of three methods for "
    "selecting values of input variables in the analysis of output from a computer code. "
    "Technometrics 21(2), 239–245.";
const char* const kHyndmanFan1996 =
    "Hyndman, R. J.; Fan, Y. (1996): Sample quantiles in statistical packages. The American "
    "Statistician 50(4), 361–365.";

std::vector<std::string> References() {
    std::vector<std::string> all = {kWahl2004, kMcKay1979, kHyndmanFan1996};
    for (const Regression& row : kRegressions) all.push_back(row.reference);
    // unique removes only adjacent duplicates, so the sort must come first. Rows citing the same
    // publication then leave one entry.
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

// The error is log10(predicted) - log10(observed), so a positive mean error shifts the interval
// below the estimate. With estimate 100, mean error 0 and twoSe 1 the limits are 10 and 1000.
// Estimate and value must be positive for a finite percentile; without a given error the result
// keeps its defaults.
IntervalPosition PositionInInterval(double estimate, const PredictionError& error, double value) {
    IntervalPosition p;
    if (!error.given) return p;
    p.given = true;
    p.low = estimate * std::pow(10.0, -error.meanError - error.twoSe);
    p.high = estimate * std::pow(10.0, -error.meanError + error.twoSe);
    p.position = PositionInBand(value, p.low, p.high);
    // log10(observed) = log10(predicted) - e, e normal with its mean and
    // standard deviation: P(observed <= value).
    const double z = (std::log10(value / estimate) + error.meanError) / (error.twoSe / 2);
    // This is 100 times the normal distribution function at z: z = 0 gives 50, z = 2 about 97.7.
    p.percentile = 50 * std::erfc(-z / std::sqrt(2.0));
    return p;
}

std::string PercentileText(double percentile) {
    // The two cut-offs keep the rounded number within 1 to 99. The negated comparison also sends
    // NaN into this branch.
    if (!(percentile >= 0.5)) return "unter dem 1.\u00A0Perzentil";
    if (percentile >= 99.5) return "über dem 99.\u00A0Perzentil";
    return std::to_string(static_cast<int>(std::lround(percentile))) + ".\u00A0Perzentil";
}

std::string IntervalNames(RegressionQuantity quantity) {
    std::string names;
    for (const Regression& row : kRegressions)
        if (row.quantity == quantity && row.error.given)
            names += (names.empty() ? "" : ", ") + RegressionName(row);
    return names;
}

std::string IntervalNames() {
    // Indexed by the numeric value of RegressionQuantity, so the order must match the enumerators
    // and a new quantity needs a word here.
    static const char* const kWhat[] = {"Qp", "Breschenbreite", "Bildungszeit"};
    std::string names;
    for (const Regression& row : kRegressions)
        if (row.error.given)
            names += (names.empty() ? "" : ", ") + RegressionName(row) + " (" +
                     kWhat[static_cast<std::size_t>(row.quantity)] + ")";
    return names;
}

// Picks the peak row with the largest twoSe, the first one on a tie. kRegressionCount means that
// none was found; VerdictName and CompareWithRegressions index the table with the result
// unchecked, so the table must keep at least one peak row with a given error.
std::size_t VerdictRow() {
    std::size_t widest = kRegressionCount;
    for (std::size_t i = 0; i < kRegressionCount; ++i) {
        const Regression& row = kRegressions[i];
        if (row.quantity == RegressionQuantity::Peak && row.error.given &&
            (widest == kRegressionCount || row.error.twoSe > kRegressions[widest].error.twoSe))
            widest = i;
    }
    return widest;
}

std::string VerdictName() {
    return std::string(kVerdictInterval) + " (" + RegressionName(kRegressions[VerdictRow()]) + ")";
}

const char* const kOutsideTheData =
    "Die Regressionen sind an Brüchen meist größerer Dämme angepasst (Wahl 2004: 108 "
    "Fallstudien, etwa drei Viertel unter 15 m hoch, wenige kleine Speicher); für kleine Dämme "
    "sind sie außerhalb ihrer Daten verwendet.";

// Looks at pairs of span rows fitted to the same data and keeps the pair furthest apart, if its
// factor exceeds 2. Estimates of 100 and 250 give 2.5 and count; 100 and 200 give exactly 2 and do
// not. Without such a pair the default result is returned.
SameDataSpread WideSameDataSpread(const RegressionFigures& g) {
    SameDataSpread widest;
    for (std::size_t i = 0; i < kRegressionCount; ++i) {
        if (!kRegressions[i].band) continue;
        for (std::size_t k = i + 1; k < kRegressionCount; ++k) {
            if (!kRegressions[k].band || std::string(kRegressions[k].data) != kRegressions[i].data)
                continue;
            const double a = g.estimates[i];
            const double b = g.estimates[k];
            const double factor = std::max(a, b) / std::min(a, b);
            if (factor > 2 && factor > widest.factor)
                widest = {true,
                          RegressionName(kRegressions[i]) + " und " + RegressionName(kRegressions[k]),
                          factor};
        }
    }
    return widest;
}

double VolumeAboveBottom(const BreachCase& input, double endApex) {
    // An apex at or below zero, or NaN, leaves nothing to subtract, so the full volume counts.
    if (!(endApex > 0)) return input.Vw;
    const BreachCalibration cal = CalibrateBreach(input.Vw, input.HD, input.BK);
    return input.Vw - cal.alpha * std::pow(endApex, cal.m);
}

// A negative apex counts as 0, so the depth does not exceed HD: with HD = 10, an apex of 3 gives 7
// and one of -2 gives 10.
double BreachDepth(double HD, double endApex) { return HD - std::max(endApex, 0.0); }

// Both limits belong to the band.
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
    g.volume = VolumeAboveBottom(input, end.apex);
    // The rows get a copy of the case with the reduced volume; the caller's input stays as it is.
    BreachCase above = input;
    above.Vw = g.volume;
    const RegressionInput x{above, g.hb, g.hw};
    bool first = true;
    for (std::size_t i = 0; i < kRegressionCount; ++i) {
        const Regression& row = kRegressions[i];
        // Estimated before the band test, because the verdict row and other rows outside the span
        // need their figures too.
        g.estimates[i] = row.estimate(x);
        if (!row.band) continue;
        // The first flagged row sets both limits, so the defaults of the fields cannot widen the
        // span.
        g.bandLow = first ? g.estimates[i] : std::min(g.bandLow, g.estimates[i]);
        g.bandHigh = first ? g.estimates[i] : std::max(g.bandHigh, g.estimates[i]);
        first = false;
    }
    g.inflowAtPeak = end.inflowAtPeak;
    g.breachShare = BreachShare(end.QBmax, end.inflowAtPeak);
    g.inflowDominates = InflowDominates(end.QBmax, end.inflowAtPeak);
    g.storagePeak = end.storagePeak;
    // Where the inflow dominates, the storage peak is compared instead, unless it is NaN; then the
    // breach share stands in.
    g.peakCompared = g.inflowDominates && !std::isnan(end.storagePeak) ? end.storagePeak : g.breachShare;
    g.bandPosition = PositionInBand(g.peakCompared, g.bandLow, g.bandHigh);
    const std::size_t v = VerdictRow();
    g.position = PositionInInterval(g.estimates[v], kRegressions[v].error, g.peakCompared).position;
    // Two sides leaning by this angle add 2 * hb * tan(angle) over the depth; half of that gives
    // the width at mid-depth.
    g.widthModel = end.BB + g.hb * std::tan(kBreachSideAngle);
    return g;
}
