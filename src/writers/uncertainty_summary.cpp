/*
 * Turns the results of a sensitivity run and an uncertainty run into German sentences and table
 * cells, then prints them as plain ASCII sections. The work has two stages: SensitivityTextsOf and
 * UncertaintyTextsOf build UTF-8 texts without any layout, and the two Write functions convert,
 * pad and wrap them. An empty text or list is the signal between the stages: the writers leave out
 * a part or print a replacement sentence where a field stayed empty. Numbers are formatted while
 * the texts are built, so both stages show the same digits.
 */
#include "writers/uncertainty_summary.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <ostream>
#include <string>
#include <utility>

#include "hydrograph/hydrograph.h"
#include "input/quantity.h"
#include "text/escape.h"
#include "text/number_text.h"

namespace {

// Serves as a marker too: WriteUncertaintySection compares a truncation with this text and prints
// its own copy with fixed line breaks. A change of the wording has to be made in both places.
const char* const kUniformInflowTruncated =
    "Qin: die Spanne reicht unter 0; gleichverteilt von 0 bis zum oberen Ende, bei 0 "
    "abgeschnitten (keine Stichprobe wird auf 0 gesetzt).";

// Blanks after a text of `used` characters up to `width`, at least one.
std::string PadTo(std::size_t used, std::size_t width) {
    // The comparison comes before the subtraction because the sizes are unsigned: a text longer
    // than `width` would otherwise ask for a huge string.
    return std::string(used < width ? width - used : 1, ' ');
}

// A summary line as the hydrograph summary writes them: the label padded
// to a common width, then the value; in ASCII.
void Line(std::ostream& out, const std::string& label, const std::string& value) {
    // The conversion comes before the padding, since only in ASCII does the number of bytes equal
    // the number of columns; an umlaut takes two bytes in UTF-8.
    const std::string ascii = AsciiText(label);
    out << "  " << ascii << PadTo(ascii.size(), 48) << " " << AsciiText(value) << '\n';
}

// Inputs in the stream's default notation (six significant digits), as
// the calculator echoes them: 1.1 times 2 shows as 2.2.
std::string Value(double x) { return SignificantText(x, 6); }

// A negative number brings its own sign, and 0 stays without one.
std::string Signed(double x) { return (x > 0 ? "+" : "") + FourDigits(x); }

// A relative change as a per cent with three digits: "+4.92 %".
std::string SignedPercent(double change) {
    return (change > 0 ? "+" : "") + SignificantText(change * 100, 3) + " %";
}

std::string UnitSuffix(Quantity q) {
    // A dimensionless quantity has the unit "-", which is put in brackets so that it does not read
    // as a minus sign after the number.
    const std::string unit = RulesOf(q).unit;
    return unit == "-" ? " [-]" : " " + WithUmlauts(unit);
}

std::string Samples(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " Stichprobe" : " Stichproben");
}

// `whole` must not be 0. Callers either pass a substitute of 1 or have returned before when no
// sample has a result. Example: 57 of 250 gives "22.8 %".
std::string Percent(std::size_t part, std::size_t whole) {
    return SignificantText(100.0 * static_cast<double>(part) / static_cast<double>(whole), 3) +
           " %";
}

// The one-sided elasticities of QBmax, -10 % and +10 % apart, marked where
// they differ by more than a factor 1.5 (a breakpoint of the calibration
// lies between); then a warning for each run outside the application range.
void OneSidedTexts(const SensitivityResult& r, SensitivityTexts& t) {
    for (const SensitivityRow& s : r.rows) {
        // A row given as a difference starts from an inflow of 0, where no relative change of the
        // input exists, so it has no one-sided elasticities. Index 0 is QBmax.
        if (s.difference || !s.valid[0]) continue;
        // Dividing by the negative change gives both sides the same sign when QBmax moves steadily
        // with the input: 4 % less at -10 % is -0.04 / -0.1 = +0.4.
        const double down = s.QBmaxDown / -kSensitivityChange;
        const double up = s.QBmaxUp / kSensitivityChange;
        const double low = std::min(std::fabs(down), std::fabs(up));
        const double high = std::max(std::fabs(down), std::fabs(up));
        // A product rather than a quotient, so that a side of 0 needs no division: it is marked as
        // soon as the other side is not 0. Only the sizes count: for -0.9088 and +0.4516 the test
        // is 0.9088 > 0.6774, so the row is marked.
        const bool mark = high > 1.5 * low;
        t.oneSidedMarked = t.oneSidedMarked || mark;
        t.oneSided.push_back({WithUmlauts(RulesOf(s.quantity).name),
                              Signed(down) + " / " + Signed(up) + (mark ? "  *" : "")});
    }
    // A loop of its own, as the warnings depend on the inputs alone: rows that the first loop
    // skips are checked here too.
    for (const SensitivityRow& s : r.rows) {
        const std::pair<const BreachCase*, const char*> runs[] = {{&s.down, "-10 %"},
                                                                   {&s.up, "+10 %"}};
        for (const auto& [values, change] : runs) {
            // A difference row has no lower run to warn about. The pointer tells which of the two
            // runs this is. The label "Qin = 1" used below has to agree with kInflowStepFromZero,
            // which the other sentences print.
            if (s.difference && values == &s.down) continue;
            const double x = ValueOf(*values, s.quantity);
            if (!OutsideWarningRange(s.quantity, x)) continue;
            const std::string symbol = RulesOf(s.quantity).symbol;
            t.outsideRuns.push_back("Warnung: Die Rechnung mit " +
                                    std::string(s.difference ? "Qin = 1" : change) + " " +
                                    symbol + " (" + symbol + " = " + Value(x) +
                                    UnitSuffix(s.quantity) +
                                    ") liegt außerhalb der Anwendungsgrenzen.");
        }
    }
}

}  // namespace

// Needs at least one row, because the first is taken as the default for the closing sentence, and
// relies on the rows coming sorted by elasticity. With `u` null the texts on the variance shares
// stay empty.
SensitivityTexts SensitivityTextsOf(const SensitivityResult& r, const UncertaintyResult* u) {
    SensitivityTexts t;
    for (const SensitivityRow& s : r.rows) {
        SensitivityRowText row;
        if (s.difference)
            row.before = "Qin = 0, daher statt der Elastizität die Änderung bei Qin = " +
                         RoundTripText(kInflowStepFromZero) + " m³/s, je m³/s:";
        // In the order of the figures: QBmax, BB, time of the peak. Units appear in difference
        // rows only, since an elasticity has none.
        const char* const units[] = {" m³/s", " m", " s"};
        for (std::size_t f = 0; f < kSensitivityFigures; ++f) {
            // One missing figure blanks its own cell, not the row, and switches on the footnote
            // that explains the "-".
            if (!s.valid[f]) {
                row.cells[f] = "-";
                t.undetermined = true;
                continue;
            }
            row.cells[f] = Signed(s.effect[f]) + (s.difference ? units[f] : "");
        }
        row.name = WithUmlauts(RulesOf(s.quantity).name);
        t.rows.push_back(row);
    }
    OneSidedTexts(r, t);
    // The row that the sentence names: the largest share of the variance,
    // else the largest elasticity (the first row).
    const SensitivityRow* named = &r.rows.front();
    // Doubles as a flag: it is filled only when the shares are determined, and the early return
    // further down asks for it.
    std::string why;
    if (u != nullptr) {
        const VarianceShares v = VarianceSharesOf(*u);
        if (!v.determined) {
            t.sharesHead = "Anteile an der Varianz von QBmax: nicht bestimmt (zu wenige "
                           "Stichproben mit Ergebnis, oder QBmax ändert sich nicht).";
        } else {
            t.sharesHead = "Anteile an der Varianz von QBmax unter den Verteilungen von "
                           "--unsicherheit, erster Ordnung, aus den " +
                           Samples(v.samples) +
                           " mit Ergebnis: Quadrate der standardisierten Koeffizienten einer "
                           "linearen Regression von QBmax auf die Werte:";
            // Sorts indices instead of the shares themselves, so that each share keeps its link to
            // its quantity. The stable sort leaves inputs with equal shares in the order of
            // kCaseQuantities.
            std::vector<std::size_t> order;
            for (std::size_t k = 0; k < kCaseValues; ++k)
                if (v.varied[k]) order.push_back(k);
            std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                return v.share[a] > v.share[b];
            });
            const auto percent = [](double x) { return SignificantText(100 * x, 3) + " %"; };
            for (const std::size_t k : order)
                t.shares.push_back(
                    {WithUmlauts(RulesOf(kCaseQuantities[k]).name), percent(v.share[k])});
            t.shares.push_back({"Summe der Anteile", percent(v.sum)});
            // The unexplained part is held at 0 or above, so an R² that rounding lifts just over 1
            // does not show a negative per cent.
            t.shares.push_back({"R² der Regression",
                                percent(v.explained) + ", nicht erklärt " +
                                    percent(std::max(0.0, 1 - v.explained))});
            // The sensitivity rows are in another order than kCaseQuantities, so the row is looked
            // up by its quantity. If none matches, the first row stays named.
            const Quantity largest = kCaseQuantities[LargestShare(v)];
            for (const SensitivityRow& s : r.rows)
                if (s.quantity == largest) named = &s;
            why = " (" + percent(v.share[LargestShare(v)]) + " der Varianz von QBmax)";
        }
    }
    const SensitivityRow& first = *named;
    // Leaves `strongest` empty, which WriteSensitivitySection answers with the sentence that no
    // elasticity is determined. An input named by its share of the variance passes even without a
    // valid elasticity, and the branches below word that case.
    if (why.empty() && (first.difference || !first.valid[0])) return t;
    const std::string symbol = RulesOf(first.quantity).symbol;
    t.strongest = "Am stärksten wirkt " + WithUmlauts(RulesOf(first.quantity).name) + why + ":";
    if (first.difference) {
        // A difference row has one changed run, held in the up fields, so a single change is
        // reported.
        t.change = "QBmax ändert sich um " + SignedPercent(first.QBmaxUp) + " bei Qin = " +
                   RoundTripText(kInflowStepFromZero) + " m³/s.";
    } else if (!first.valid[0]) {
        t.change = "Die Rechnungen mit -10 % und +10 % " + symbol + " haben kein Ergebnis.";
    } else {
        t.change = "QBmax ändert sich um " + SignedPercent(first.QBmaxUp) + " bei +10 % " +
                   symbol + " und um " + SignedPercent(first.QBmaxDown) + " bei -10 % " +
                   symbol + ".";
    }
    return t;
}

namespace {

// "2000 m3 (20 %)" for a relative amount, "0.2 m" for an absolute one.
std::string AbsoluteAmount(const InputSpread& spread, Quantity q, double h) {
    // `h` is already in the unit of the quantity. The amount as requested follows only when it is
    // relative; otherwise it would repeat the same number.
    return Value(h) + UnitSuffix(q) + (spread.relative ? " (" + AmountText(spread, q) + ")" : "");
}

// The range line of a varied quantity with an amount above 0.
std::string RangeText(const InputSpreads& spreads, Quantity q, double value) {
    const InputSpread& spread = spreads.Of(q);
    const double half = HalfWidth(spread, value);
    const std::string amount = AmountText(spread, q);
    // Only the inflow has its lower end raised to 0: 10 with a half width of 15 reads 0 to 25, not
    // -5 to 25. Other quantities show the plain difference.
    const double low = q == Quantity::Qin && value - half < 0 ? 0 : value - half;
    const std::string range = Value(low) + " bis " + Value(value + half) + UnitSuffix(q);
    // `half` changes its meaning with the distribution: half the range for the uniform and
    // triangular ones, the standard deviation for the normal and lognormal ones.
    switch (spread.distribution) {
        case Distribution::Uniform:
            // When all spreads are uniform, the opening sentence of the section says so through
            // `drawn`, and naming it again in each line would be noise.
            return (spreads.AllUniform() ? "" : "gleichverteilt, ") + range + " (" +
                   Value(value) + " ± " + amount + ")";
        case Distribution::Triangular:
            return "dreieckverteilt, " + range + ", Spitze bei " + Value(value) + " (" +
                   Value(value) + " ± " + amount + ")";
        case Distribution::Normal:
            return "normalverteilt um " + Value(value) + UnitSuffix(q) +
                   ", Standardabweichung " + AbsoluteAmount(spread, q, half);
        // Leaves the switch for the return at the end, which also gives the function a value on
        // the path that no case ends.
        case Distribution::Lognormal:
            break;
    }
    return "lognormalverteilt, Mittelwert " + Value(value) + UnitSuffix(q) +
           ", Standardabweichung " + AbsoluteAmount(spread, q, half);
}

// "2.28 %", or "weniger als 0.001 %" for a part too small to matter.
std::string PartText(double part) {
    // `part` is a fraction, so the limit 1e-5 is the 0.001 % of the text.
    return part < 1e-5 ? "weniger als 0.001 %" : SignificantText(100 * part, 3) + " %";
}

}  // namespace

// Ranges, truncations, regression errors and counts are built for any run; percentiles and
// positions only if at least one sample has a result.
UncertaintyTexts UncertaintyTextsOf(const UncertaintyResult& r) {
    UncertaintyTexts t;
    t.samples = r.samples.size();
    t.computed = r.computed;
    for (const Quantity q : kCaseQuantities) {
        const InputSpread& spread = r.request.spreads.Of(q);
        const double value = ValueOf(r.base, q);
        const double half = HalfWidth(spread, value);
        const std::string amount = AmountText(spread, q);
        std::string text;
        // Covers an input that is not varied as well as one varied by nothing. 20 % of an inflow
        // of 0 is such a case; it is shown as fixed with the note "von 0", so the request does not
        // seem ignored.
        if (half == 0) {
            text = "fest, " + Value(value) + UnitSuffix(q);
            if (spread.varied)
                text += spread.relative && value == 0 ? " (" + amount + " von 0)"
                                                      : " (± " + amount + ")";
        } else {
            text = RangeText(r.request.spreads, q, value);
        }
        t.ranges.push_back({RulesOf(q).symbol, text});
        const double part = TruncatedPart(spread, value);
        // A fixed input cannot be truncated. The negated test also skips a part that is NaN.
        if (half == 0 || !(part > 0)) continue;
        // The uniform inflow gets the fixed sentence instead of the general one, and `continue`
        // keeps it from being listed twice.
        if (q == Quantity::Qin && InflowTruncated(r.request.spreads, r.base)) {
            t.truncations.push_back(kUniformInflowTruncated);
            continue;
        }
        t.truncations.push_back(std::string(RulesOf(q).symbol) + ": unter 0 lägen " +
                                PartText(part) +
                                " der Verteilung; sie ist bei 0 abgeschnitten und aus dem Rest "
                                "gezogen (keine Stichprobe wird auf 0 gesetzt).");
    }
    t.drawn = r.request.spreads.AllUniform()
                  ? "gleichverteilt in seinem Bereich"
                  : "nach seiner Verteilung";
    if (r.request.regressionErrors) {
        std::string drawnNames;
        for (const RegressionDraw& d : r.draws)
            drawnNames += (drawnNames.empty() ? "" : ", ") + RegressionName(kRegressions[d.row]);
        t.errorsHead =
            "Mit dem Fehler der Regressionen (--regressionsfehler): je Stichprobe ein Wert von " +
            drawnNames +
            ", Schätzung bei ihren Werten mal 10^d, d normalverteilt mit dem Mittel -e und der "
            "Standardabweichung Se nach Wahl (2004), aus einer eigenen Spalte des Latin "
            "Hypercube. P2.5 bis P97.5 dieser Werte trägt die Unsicherheit der Werte und die "
            "Streuung der Regression zusammen; der Breschenanteil QBmax - Qi jeder Stichprobe "
            "dazu:";
        for (const RegressionDraw& d : r.draws) {
            std::string counts;
            for (const BandPosition position :
                 {BandPosition::Below, BandPosition::Inside, BandPosition::Above}) {
                // The counts are indexed by the numeric value of BandPosition, so their order must
                // follow that enum.
                const std::size_t count = d.byPosition[static_cast<std::size_t>(position)];
                // With no computed sample the divisor becomes 1, since 0 / 0 would print as NaN.
                counts += std::string(counts.empty() ? "" : ", ") + BandPositionText(position) +
                          " " + Percent(count, r.computed == 0 ? 1 : r.computed);
            }
            t.errors.push_back({RegressionName(kRegressions[d.row]),
                                "P2.5 bis P97.5 = " + FourDigits(d.low) + " bis " +
                                    FourDigits(d.high) + " m³/s: " +
                                    counts + "; über dem eigenen gezogenen Wert " +
                                    Percent(d.aboveOwn, r.computed == 0 ? 1 : r.computed)});
        }
        std::string none;
        for (const std::size_t row : UndrawnPeakRegressions())
            none += (none.empty() ? "" : ", ") + RegressionName(kRegressions[row]);
        if (!none.empty())
            t.errorsNone = "Ohne veröffentlichten Fehler, nichts gezogen: " + none + ".";
    }
    std::string outside = Samples(r.outsideRange);
    if (r.outsideRange > 0) {
        std::string which;
        for (std::size_t k = 0; k < kCaseValues; ++k) {
            if (r.outsideBy[k] == 0) continue;
            which += (which.empty() ? "" : ", ") + std::string(RulesOf(kCaseQuantities[k]).symbol) +
                     " " + std::to_string(r.outsideBy[k]);
        }
        outside += " (" + which + "), gerechnet wie alle anderen";
    }
    t.counts.push_back({"Außerhalb der Anwendungsgrenzen", outside});
    // Unsigned subtraction: `computed` counts a subset of the samples and must not exceed them.
    std::string missing = Samples(t.samples - r.computed);
    std::string reasons;
    // The index is the numeric value of a BreachStatus and is cast back to get its reason.
    // Statuses that did not occur are left out.
    for (std::size_t status = 0; status < r.withoutResult.size(); ++status) {
        if (r.withoutResult[status] == 0) continue;
        reasons += (reasons.empty() ? "" : ", ") + std::to_string(r.withoutResult[status]) + " " +
                   NoResultReason(static_cast<BreachStatus>(status));
    }
    if (!reasons.empty()) missing += ": " + reasons;
    t.counts.push_back({"Ohne Ergebnis", missing});
    // Returning here keeps `percentiles` empty, which WriteUncertaintySection takes as the sign
    // that there is nothing more to print, and keeps the Percent call below from dividing by 0.
    if (r.computed == 0) return t;

    const BreachOutcome& own = r.baseResult.outcome;
    // The case itself can fail while samples around it succeed; its column then shows "-" beside
    // valid percentiles.
    const bool ownResult = own.status == BreachStatus::Computed;
    // The rows refer to the percentiles inside `r` without copying them and are used up before the
    // function returns. The time of the peak is its step number times the step length.
    const struct {
        const char* label;
        const Percentiles& p;
        double self;
    } rows[] = {
        {"Maximaler Breschenabfluss QBmax [m³/s]", r.QBmax, own.QBmax},
        {"Breschenbreite an der Basis BB [m]", r.BB, own.BB},
        {"Zeitpunkt des Maximums [s]", r.peakTime, static_cast<double>(own.peakStep) * kBreachStep},
    };
    for (const auto& line : rows)
        t.percentiles.push_back({line.label,
                                 {FourDigits(line.p.p5), FourDigits(line.p.p50),
                                  FourDigits(line.p.p95), ownResult ? FourDigits(line.self) : "-"}});
    for (const BandPosition position :
         {BandPosition::Below, BandPosition::Inside, BandPosition::Above}) {
        const std::size_t count = r.byPosition[static_cast<std::size_t>(position)];
        t.positions.push_back(
            {BandPositionText(position), Samples(count) + " = " + Percent(count, r.computed)});
    }
    return t;
}

namespace {

// A sentence of the summary in ASCII, every line begun with `indent`
// blanks and `hanging` more after the first, wrapped at 80 characters.
void Sentence(std::ostream& out, const std::string& utf8, std::size_t indent,
              std::size_t hanging) {
    // The wrap width is reduced by `indent`, because the blanks are added after wrapping; indent
    // and text together then keep to 80 columns.
    for (const std::string& line : WrappedLines(AsciiText(utf8), 80 - indent, hanging))
        out << std::string(indent, ' ') << line << '\n';
}

}  // namespace

// Sets the classic locale on the caller's stream and leaves it there, so later output is affected
// too. Fixed sentences are already spelled in ASCII; texts from SensitivityTextsOf pass through
// AsciiText first.
void WriteSensitivitySection(std::ostream& out, const SensitivityResult& r,
                             const UncertaintyResult* u) {
    out.imbue(std::locale::classic());
    out << "\nEmpfindlichkeit: jeder Wert einzeln 10 % kleiner und 10 % groesser, die anderen\n"
           "fest. Elastizitaet = (Y(+10 %) - Y(-10 %)) / Y / 0.2: die relative Aenderung des\n"
           "Ergebnisses Y je relative Aenderung des Werts; nach ihrer Groesse fuer QBmax\n"
           "geordnet:\n";
    // Prints the heading and the data rows alike, so the columns cannot drift apart. The cells are
    // converted before they are measured, for the padding counts bytes.
    const auto row = [&](const std::string& label, const std::array<std::string, 3>& utf8) {
        std::array<std::string, 3> cells;
        for (std::size_t k = 0; k < 3; ++k) cells[k] = AsciiText(utf8[k]);
        const std::string ascii = AsciiText(label);
        out << "  " << ascii << PadTo(ascii.size(), 28) << cells[0] << PadTo(cells[0].size(), 12)
            << cells[1] << PadTo(cells[1].size(), 12) << cells[2] << '\n';
    };
    row("Wert", {"QBmax", "BB", "Zeitpunkt des Maximums"});
    const SensitivityTexts t = SensitivityTextsOf(r, u);
    for (const SensitivityRowText& s : t.rows) {
        // Explains why the next row holds changes with units instead of elasticities, so it has to
        // come before that row.
        if (!s.before.empty()) out << "  " << AsciiText(s.before) << "\n";
        row(s.name, s.cells);
    }
    if (t.undetermined)
        out << "  -: nicht bestimmt (der Wert des Falls ist 0, oder eine Rechnung blieb ohne\n"
               "  Ergebnis).\n";
    out << "Einseitige Elastizitaeten von QBmax, (Y(-10 %) - Y) / Y / -0.1 und\n"
           "(Y(+10 %) - Y) / Y / 0.1:\n";
    for (const SectionLine& line : t.oneSided) Line(out, line.label, line.value);
    if (t.oneSidedMarked)
        out << "  *: die beiden Seiten unterscheiden sich um mehr als den Faktor 1.5; zwischen\n"
               "  ihnen liegt eine Stufe der Kalibrierung, der Mittelwert taeuscht.\n";
    for (const std::string& warning : t.outsideRuns) out << AsciiText(warning) << "\n";
    if (!t.sharesHead.empty()) Sentence(out, t.sharesHead, 0, 0);
    for (const SectionLine& line : t.shares) Line(out, line.label, line.value);
    if (t.strongest.empty()) {
        out << "Fuer QBmax ist keine Elastizitaet bestimmt.\n";
        return;
    }
    out << AsciiText(t.strongest) << "\n  " << AsciiText(t.change) << "\n";
}

// Prints in the order in which a reader needs it: what was drawn, what was lost, then the results.
// Like the sensitivity section, it leaves the classic locale set on the stream.
void WriteUncertaintySection(std::ostream& out, const UncertaintyResult& r) {
    out.imbue(std::locale::classic());
    const UncertaintyTexts t = UncertaintyTextsOf(r);
    out << '\n';
    Sentence(out,
             "Unsicherheit: jeder genannte Wert " + t.drawn + ", die anderen fest; " + Samples(t.samples) +
                 " (Latin Hypercube, Startwert " + std::to_string(r.request.seed) + "):",
             0, 0);
    for (const SectionLine& line : t.ranges) Line(out, line.label, line.value);
    for (const std::string& truncation : t.truncations) {
        // Compares the characters, not the pointers, as `truncation` is a std::string. The other
        // truncation texts vary in length and are wrapped by Sentence.
        if (truncation == kUniformInflowTruncated)
            out << "  Qin: die Spanne reicht unter 0; gleichverteilt von 0 bis zum oberen Ende, bei 0\n"
                   "  abgeschnitten (keine Stichprobe wird auf 0 gesetzt).\n";
        else
            Sentence(out, truncation, 2, 0);
    }
    for (const SectionLine& line : t.counts) Line(out, line.label, line.value);
    // Ends the section for a run without results, including the part on regression errors,
    // although its texts have been built.
    if (t.percentiles.empty()) {
        out << "Keine Stichprobe hat ein Ergebnis.\n";
        return;
    }
    out << "Ergebnisse der " << Samples(t.computed) << " mit Ergebnis:\n";
    const auto row = [&](const std::string& utf8, const std::array<std::string, 4>& cells) {
        const std::string label = AsciiText(utf8);
        out << "  " << label << PadTo(label.size(), 48) << " " << cells[0];
        for (std::size_t k = 1; k < 4; ++k) out << PadTo(cells[k - 1].size(), 11) << cells[k];
        out << '\n';
    };
    // The heading goes through the same lambda with an empty label, which is padded to the full 48
    // columns and so lines up with the figures.
    row("", {"P5", "P50", "P95", "Fall selbst"});
    for (const auto& line : t.percentiles) row(line.label, line.cells);
    out << "  Perzentile nach R-7 (Hyndman und Fan): linear zwischen den sortierten Werten\n"
           "  interpoliert, wie QUANTIL.INKL in Excel.\n"
           "  P5 bis P95 deckt nur die Unsicherheit der genannten Werte ab, nicht den Fehler\n"
           "  des Modells selbst: P95 ist keine obere Schranke des Abflusses.\n";
    out << "Breschenanteil QBmax - Qi zum weitesten Prognoseintervall, bei den Werten jeder\n"
           "Stichprobe:\n";
    for (const SectionLine& line : t.positions) Line(out, line.label, line.value);
    // An empty head means that the run drew no regression errors.
    if (t.errorsHead.empty()) return;
    Sentence(out, t.errorsHead, 0, 0);
    // These lines are too long for the label column, so label and value are joined into a sentence
    // whose continuation lines are set in by two more blanks.
    for (const SectionLine& line : t.errors) Sentence(out, line.label + ", " + line.value, 2, 2);
    if (!t.errorsNone.empty()) Sentence(out, t.errorsNone, 2, 0);
}
