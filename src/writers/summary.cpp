/*
 * Turns a run's figures into German text and prints the ASCII summary of a case. HydrographFigures
 * builds rows of label, value, formula, meaning and interval in UTF-8; WriteHydrographSummary
 * prints them through Lines and Line, which convert to ASCII before padding the columns. The
 * smaller text functions supply single sentences, and the time functions choose the unit in which
 * a time is also given. Times are held as counts of 0.01 s steps until they are printed. Notes are
 * printed in three places by kind and subject: under the inputs, after the model's results and
 * beside the verdict.
 */
#include "writers/summary.h"

#include <algorithm>
#include <locale>
#include <ostream>

#include "quarvenik_version.h"
#include "text/escape.h"
#include "text/number_text.h"

namespace {

// A no-break space, which the ASCII summary holds apart while it breaks
// its lines.
const std::string kNoBreak = "\u00A0";

// The width of the summary's prose lines.
constexpr std::size_t kSummaryWidth = 88;

// A text of 30 characters in a column of 48 gets 18 blanks, a longer one none. The test is needed
// because the unsigned difference would wrap to a huge count. Sizes are bytes, which equal
// characters only for text already in ASCII.
void Pad(std::ostream& out, std::size_t used, std::size_t width) {
    out << std::string(used < width ? width - used : 0, ' ');
}

// One summary line: the label padded to a common width, then the value and,
// in a column of its own, how it is computed.
void Line(std::ostream& out, const std::string& label, const std::string& value,
          const std::string& formula = "") {
    out << "  " << label;
    // The blank written before the value comes on top of the padding, so a label longer than 48
    // still stays apart from it.
    Pad(out, label.size(), 48);
    out << " " << value;
    if (!formula.empty()) {
        Pad(out, value.size(), 11);
        out << " " << formula;
    }
    out << '\n';
}

// UTF-8 `text` in ASCII, broken into lines of `width` with `indent` blanks
// before every line after the first; never at a no-break space, which is
// held apart as a control character while the lines are broken.
std::vector<std::string> AsciiLines(std::string text, std::size_t width, std::size_t indent) {
    // Each pass replaces one no-break space and searches again from the start; the loop ends
    // because the replacement holds none.
    for (std::size_t at; (at = text.find(kNoBreak)) != std::string::npos;)
        text.replace(at, kNoBreak.size(), "\x01");
    std::vector<std::string> lines = WrappedLines(AsciiText(text), width, indent);
    for (std::string& line : lines) std::replace(line.begin(), line.end(), '\x01', ' ');
    return lines;
}

// A note in ASCII, its lines after the first indented under its text; a
// value warning, the calculator's own text, whole on one line as the
// calculator writes it. The no-break spaces are held apart as a control
// character while the ASCII text is broken into lines.
void WriteNote(std::ostream& out, const HydrographNote& note) {
    if (note.Kind() == NoteKind::Warning) {
        out << AsciiText(NoteLine(note)) << '\n';
        return;
    }
    const std::string line = NoteLine(note);
    // The indent is the position just after the first \": \", so with a prefix of seven characters
    // later lines start under column 10. Without a \": \" the sum npos + 2 wraps to 1, an indent
    // of one blank.
    for (const std::string& part : AsciiLines(line, kSummaryWidth, line.find(": ") + 2))
        out << part << '\n';
}

// A volume in the summary's form, 812'000 m³.
std::string Volume(double x) { return GroupedDigits(FourDigits(x)) + " m³"; }

// A duration in seconds, exact, and in minutes or hours where that reads
// better.
std::string DurationText(std::int64_t step) {
    // From 600 s the minutes are added and from 10800 s the hours instead: step 1234567 is
    // 12345.67 s, followed by 3.429 h. Both limits are inclusive here, while TimeUnitFor moves to
    // the larger unit only beyond them.
    std::string text = StepTimeText(step) + " s";
    const double seconds = static_cast<double>(step) * kBreachStep;
    if (seconds >= 3 * 3600) {
        text += " = " + FourDigits(seconds / 3600) + " h";
    } else if (seconds >= 600) {
        text += " = " + FourDigits(seconds / 60) + " min";
    }
    return text;
}

// The ASCII summary's line of a figure, its label indented by `indent`.
void Line(std::ostream& out, const SummaryFigure& f, const std::string& indent = "") {
    // The indent is made part of the label, so the padding shrinks by as much and the values line
    // up across indented and plain rows.
    Line(out, indent + AsciiText(f.label), AsciiText(f.value), AsciiText(f.formula));
    // The meaning is written on one line whatever its length. The interval is wrapped: with an
    // indent of 2 the parts get 82 characters, which with the 2 + 4 blanks in front makes 88.
    if (!f.meaning.empty()) out << indent << "    " << AsciiText(f.meaning) << '\n';
    // The interval and the place in it, broken to the summary's width.
    if (!f.interval.empty())
        for (const std::string& part : AsciiLines(f.interval, kSummaryWidth - indent.size() - 4, 2))
            out << indent << "    " << part << '\n';
}

void Lines(std::ostream& out, const std::vector<SummaryFigure>& figures,
           const std::string& indent = "") {
    for (const SummaryFigure& f : figures) Line(out, f, indent);
}

void WriteTableSection(std::ostream& out, const HydrographInput& input, const HydrographResult& r) {
    out << "\nTabelle:\n";
    Line(out, "Fester Zeilenabstand", StepTimeText(r.tableStride) + " s");
    // A default spacing is explained by its rule. One the user gave is classified again by
    // FitOfInterval, and the original number is repeated only where the table's spacing differs
    // from it.
    if (r.tableStrideDefault) {
        out << "    Vorgabe: der groesste von 0.01, 0.02, 0.05 ... 10 s mit mindestens "
            << kRowsBeforePeak << " Zeilen\n    vor dem Maximum.\n";
    } else {
        const std::string given = "    Angegeben " + RoundTripText(input.intervalSeconds) + " s, ";
        switch (FitOfInterval(input.intervalSeconds)) {
            case IntervalFit::AsGiven:
                out << "    Wie angegeben.\n";
                break;
            case IntervalFit::Rounded:
                out << given << "auf ganze Zeitschritte zu 0.01 s gerundet.\n";
                break;
            case IntervalFit::Raised:
                out << given << "auf den kleinsten Abstand von 0.01 s angehoben.\n";
                break;
            case IntervalFit::Capped:
                out << given << "auf den groessten Abstand von " << StepTimeText(kMaxBreachSteps)
                    << " s begrenzt.\n";
                break;
        }
    }
    std::string largest = FourDigits(r.tableMaxOutflow) + " m3/s, ";
    // Equality of the doubles is taken to mean that the peak falls on a row of the table.
    // Otherwise the shortfall is relative to QBmax: 985 against 1000 is 1.5 % below. When both are
    // 0 this branch is taken and the division is not reached.
    if (r.tableMaxOutflow == r.figures.QBmax) {
        largest += "gleich QBmax (das Maximum liegt auf einer Zeile)";
    } else {
        largest += PercentText((r.figures.QBmax - r.tableMaxOutflow) / r.figures.QBmax * 100) + " unter QBmax";
    }
    Line(out, "Groesster Abfluss der Tabelle", largest);
}

// The notes that qualify the comparison, written with it.
bool IsComparisonNote(const HydrographNote& note) {
    // WriteHydrographSummary leaves these subjects out of its general notices and
    // WritePeakComparison prints them, so a subject added here moves its notice to the verdict
    // instead of repeating it.
    return note.subject == NoteSubject::InflowDominates ||
           note.subject == NoteSubject::OutsideTheData;
}

// The peak against the regressions: the span, what of QBmax is compared
// with it and where that lies.
void WritePeakComparison(std::ostream& out, const HydrographResult& r,
                         const SummaryFigures& figures, const std::vector<HydrographNote>& notes) {
    const RegressionFigures& g = r.figures.regressions;
    out << "  Spitzenabfluss Qp\n";
    Lines(out, figures.peaks, "  ");
    out << "  " << AsciiText(SpanName()) << ": " << AsciiText(SpanText(g))
        << ";\n";
    // An empty text means there is nothing to say about shared data, and the line is dropped
    // rather than left as a lone full stop.
    if (const std::string same = SameDataText(); !same.empty())
        out << "  " << AsciiText(same) << ".\n";
    out << "  Die Regressionen schaetzen den Abfluss aus dem Speicher; QBmax enthaelt auch den\n"
           "  Zufluss, der durch die Bresche fliesst. Verglichen wird daher der Breschenanteil,\n"
           "  wo der Zufluss den Scheitel bestimmt, QBmax desselben Damms mit Qin = 0:\n";
    Lines(out, figures.share, "  ");
    for (const std::string& line : AsciiLines(VerdictText(g), kSummaryWidth - 2, 0))
        out << "  " << line << "\n";
    // The notes on the comparison belong to the verdict they qualify.
    for (const HydrographNote& note : notes)
        if (IsComparisonNote(note)) WriteNote(out, note);
    // Written for each run, whatever `notes` holds, since it is built here from a constant text.
    WriteNote(out, {NoteSubject::OutsideTheData, kOutsideTheData});
}

// The rows of the regressions of `quantity` in the table's order: the peaks
// by their names, the others "nach Froehlich (2008), Überströmen"; each
// with its prediction interval and where the model's figure lies in it.
std::vector<SummaryFigure> RegressionRows(const RunFigures& run, RegressionQuantity quantity) {
    // Indexed by the value of RegressionQuantity, so the units must stay in the order of that
    // enumeration.
    static const char* const kUnits[] = {" m³/s", " m", " s"};
    const auto q = static_cast<std::size_t>(quantity);
    std::vector<SummaryFigure> rows;
    for (std::size_t i = 0; i < kRegressionCount; ++i) {
        const Regression& row = kRegressions[i];
        // Rows of other quantities are skipped without renumbering, because `i` is also the index
        // into the estimates and the argument of IntervalOfRow, both of which refer to the whole
        // table.
        if (row.quantity != quantity) continue;
        std::string label = std::string(quantity == RegressionQuantity::Peak ? "" : "nach ") +
                            row.authors + " (" + std::to_string(row.year) + ")";
        if (*row.qualifier != '\0') label += std::string(", ") + row.qualifier;
        // This stays in place for a regression without a published error. Otherwise it is replaced
        // by the two bounds, and the position and percentile follow only if the model's figure was
        // compared.
        std::string interval = "kein Prognoseintervall veröffentlicht";
        if (row.error.given) {
            const IntervalPosition p = IntervalOfRow(run, i);
            interval = "Prognoseintervall (Wahl 2004): ";
            interval += FourDigits(p.low) + " bis " + FourDigits(p.high) + kUnits[q] + "; ";
            if (p.compared) {
                interval += ComparedName(run, quantity) + std::string(" ") +
                            BandPositionText(p.position) + ", " + PercentileText(p.percentile);
            } else {
                interval += "kein Vergleich, da BB = 0";
            }
        }
        // The braces fill SummaryFigure by position: label, value, formula, meaning, interval.
        // Swapping two of these strings would still compile.
        rows.push_back({label, FourDigits(run.regressions.estimates[i]) + kUnits[q], row.formula,
                        row.meaning, interval});
    }
    return rows;
}

}  // namespace

// The limits belong to the smaller unit: 600 s stays in seconds and 10800 s in minutes. The result
// holds the divisor for a time in seconds and the unit's name.
TimeUnit TimeUnitFor(double duration) {
    if (duration > 3 * 3600) return {3600, "h"};
    if (duration > 600) return {60, "min"};
    return {1, "s"};
}

namespace {

// The last step that the run's series hold.
std::int64_t LastStep(const HydrographResult& r) {
    // Steps count from 0, so a run of 500 steps ends at 499. A run without steps yields 0 rather
    // than −1.
    return r.figures.steps > 0 ? r.figures.steps - 1 : 0;
}

}  // namespace

// True when the breach phase ends before 70 % of the run, worked in whole numbers to avoid
// rounding: with a last step of 1000, an end at 699 gives 6990 < 7000 and counts, one at 700 does
// not.
bool HasPhasePanel(const HydrographResult& r) { return r.breachPhaseEnd * 10 < LastStep(r) * 7; }

// The unit follows the span that is shown for the peak, the breach phase where it has its own
// panel and else the whole run, so a long tail does not push an early peak into hours.
TimeUnit PeakAxisUnit(const HydrographResult& r) {
    const std::int64_t end = HasPhasePanel(r) ? r.breachPhaseEnd : LastStep(r);
    return TimeUnitFor(static_cast<double>(end) * kBreachStep);
}

// Step 90000 with minutes as the unit reads as 900 s with 15 min in brackets. With seconds as the
// unit the bracket would only repeat the number and is left out.
std::string TimeWithAxisUnit(std::int64_t step, const TimeUnit& unit) {
    const std::string seconds = StepTimeText(step) + " s";
    if (unit.seconds == 1) return seconds;
    return seconds + " (" + FourDigits(static_cast<double>(step) * kBreachStep / unit.seconds) +
           " " + unit.name + ")";
}

// The rows are grouped as the summary prints them. Fields not given in a row stay empty, and Line
// then leaves out their part. The peak's time is formatted once, because it appears among the
// model's results and again beside the formation times.
SummaryFigures HydrographFigures(const HydrographResult& r) {
    const std::string peakTime = TimeWithAxisUnit(r.figures.peakStep, PeakAxisUnit(r));
    const RegressionFigures& g = r.figures.regressions;
    SummaryFigures f;
    f.model = {
        {"Maximaler Breschenabfluss QBmax", FourDigits(r.figures.QBmax) + " m³/s"},
        {"Zeitpunkt des Maximums (Beginn des Zeitschritts)", peakTime},
        {"Breschenbreite an der Basis BB", FourDigits(r.figures.BB) + " m"},
        {"Breschentiefe am Ende hb = HD − max(z, 0)", FourDigits(g.hb) + " m"},
        {"Höchster Wasserstand",
         FourDigits(r.figures.maxLevel) + " m bei t = " + StepTimeText(r.figures.maxLevelStep) + " s"},
        {"Ende der Rechnung (" + std::to_string(r.figures.steps) + " Schritte zu 0.01 s)",
         DurationText(r.figures.steps)},
        {"Wasserstand am Ende", FourDigits(r.endLevel) + " m"},
        {"Durch die Bresche abgeflossenes Volumen", Volume(r.outflowVolume)},
        {"Zugeflossenes Volumen", Volume(r.inflowVolume)},
        {"Speichervolumen am Anfang alpha HD^m", Volume(r.startVolume)},
        {"Speichervolumen am Ende alpha h^m", Volume(r.endVolume)},
        {"Volumenbilanz Anfang − Ende + Zufluss − Abfluss",
         FixedSignificant(r.balance, 3) + " m³ (" + PercentText(r.relativeBalance * 100) +
             " des Abflussvolumens)"},
    };
    f.peaks = RegressionRows(r.figures, RegressionQuantity::Peak);
    f.share = {
        {"QBmax des Modells", FourDigits(r.figures.QBmax) + " m³/s", "größter Abfluss eines Zeitschritts"},
        {"Zufluss zur Zeit des Maximums Qi", FourDigits(g.inflowAtPeak) + " m³/s",
         "im Zeitschritt von QBmax"},
        {"Breschenanteil QBmax − Qi", FourDigits(g.breachShare) + " m³/s",
         "was der Speicher beim Maximum abgibt"},
        {"QBmax desselben Damms mit Qin = 0", FourDigits(g.storagePeak) + " m³/s",
         "nur aus dem Speicher (zweite Rechnung)"},
    };
    f.widths = RegressionRows(r.figures, RegressionQuantity::Width);
    // The model's own width goes last, under the regressions it is compared with. For BB = 20 m
    // and hb = 10 m the formula shown gives 20 + 10 * 0.364 = 23.64 m.
    f.widths.push_back(
        {"des Modells", FourDigits(g.widthModel) + " m", "BB + hb tan(β), β = 20°"});
    // A negative step means that the breach's bottom never reached the dam's base; value and
    // explanation both switch on it. Step 0 is a valid time.
    const std::int64_t formation = r.figures.formationStep;
    f.formation = RegressionRows(r.figures, RegressionQuantity::FormationTime);
    const auto growth = [&](std::int64_t step) {
        return step < 0 ? std::string("-") : StepTimeText(step) + " s";
    };
    f.formation.insert(f.formation.end(), {
        {"des Modells", formation < 0 ? "-" : StepTimeText(formation) + " s", "",
         formation < 0 ? "die Breschensohle erreicht die Dammbasis nicht"
                       : "bis die Breschensohle die Dammbasis erreicht; die Bresche wird danach "
                         "breiter"},
        {"des Modells bis 90 % der endgültigen BB", growth(r.figures.mostWidthStep), "",
         "bis die Breschenbreite an der Basis 90 % ihres Endwerts erreicht; mit den "
         "Regressionen vergleichbar"},
        {"des Modells bis 50 % der endgültigen BB", growth(r.figures.halfWidthStep)},
        {"Zeitpunkt des Maximums im Modell", peakTime},
    });
    return f;
}

// Meant for a breach that ends above the base: the sentence says so without testing it, so the
// caller must check first, as WriteHydrographSummary does. With alpha = 100, m = 3 and z = 2 m the
// volume named is 800 m³ less than Vw.
std::string VolumeText(const RegressionFigures& g, const BreachCase& values) {
    return "Vw = " + GroupedDigits(FourDigits(g.volume)) +
           " m³: Volumen über der endgültigen Breschensohle, Vw − alpha z^m; die Bresche endet "
           "über der Basis, das ganze Stauvolumen ist " +
           GroupedDigits(RoundTripText(values.Vw)) +
           " m³. Die Regressionen nehmen das Volumen über der Sohle.";
}

// The inputs go through RoundTripText rather than FourDigits, so they are not cut to the four
// digits used for results.
std::string CaseValuesText(const BreachCase& v) {
    return "Vw = " + GroupedDigits(RoundTripText(v.Vw)) + " m³, HD = " + RoundTripText(v.HD) +
           " m, BK = " + RoundTripText(v.BK) + " m, mD = " + RoundTripText(v.mD) +
           ", Qin = " + RoundTripText(v.Qin) + " m³/s";
}

std::string SpanText(const RegressionFigures& g) {
    return FourDigits(g.bandLow) + " bis " + FourDigits(g.bandHigh) + " m³/s";
}

// Which figure was compared is read back from the equality of two doubles. This works only while
// peakCompared is an unchanged copy of breachShare in that case; rounding either one would make
// the sentence name the run with Qin = 0.
std::string VerdictText(const RegressionFigures& g) {
    return std::string(g.peakCompared == g.breachShare ? "Der Breschenanteil"
                                                       : "QBmax mit Qin = 0") +
           " liegt " + BandPositionText(g.position) + " " + VerdictName() + " und " +
           BandPositionText(g.bandPosition) + " der " + SpanName() + ".";
}

void WriteHydrographSummary(std::ostream& out, const HydrographInput& input,
                            const HydrographResult& r) {
    // The classic locale keeps digit grouping and decimal commas of the program's locale out of
    // numbers streamed directly, such as kRowsBeforePeak. The stream keeps this locale after the
    // return.
    out.imbue(std::locale::classic());
    const RegressionFigures& g = r.figures.regressions;
    const std::vector<HydrographNote> notes = HydrographNotes(input, r.figures);
    const SummaryFigures figures = HydrographFigures(r);
    out << "QUARVENIK Ganglinie: Breschenabfluss ueber die Zeit (Version " QUARVENIK_VERSION
           ")\n\n";
    out << "Eingabe: Vw = " << GroupedDigits(RoundTripText(input.values.Vw))
        << " m3, HD = " << RoundTripText(input.values.HD)
        << " m, BK = " << RoundTripText(input.values.BK)
        << " m, mD = " << RoundTripText(input.values.mD)
        << " [-], Qin = " << RoundTripText(input.values.Qin) << " m3/s\n";
    // Warnings concern the values entered, so they stand right below them and ahead of any result.
    // The later loops take up the notices.
    for (const HydrographNote& note : notes)
        if (note.Kind() == NoteKind::Warning) WriteNote(out, note);

    out << "\nDie Rechnung:\n"
           "  Zeit 0 ist der Beginn der Bresche: der Stausee steht an der Dammkrone, die\n"
           "  Anfangskerbe reicht 1 % von HD unter die Krone.\n"
           "  Der Zufluss steigt in 100 s gleichmaessig von 0 auf Qin und bleibt dann konstant.\n"
           "  Speicherkurve V(h) = alpha h^m mit alpha = "
        << FourDigits(r.calibration.alpha) << " und m = " << FourDigits(r.calibration.m)
        << ".\n"
           "  z ist die Hoehe der Breschensohle ueber der Dammbasis. Unter 0 liegt die Sohle auf\n"
           "  der Basis; z ist dann die gedachte Spitze der Kerbe, und die Bresche wird breiter.\n"
           "  Die Rechnung laeuft, bis der Abfluss nach dem Maximum hoechstens 0.1 m3/s ueber\n"
           "  dem Zufluss liegt.\n";

    out << "\nErgebnis des Modells (vier signifikante Stellen):\n";
    Lines(out, figures.model);
    // Only notices that do not bear on the regressions are printed here; `notes` is passed on to
    // WritePeakComparison for the others.
    for (const HydrographNote& note : notes)
        if (note.Kind() == NoteKind::Notice && !IsComparisonNote(note))
            WriteNote(out, note);

    out << "\nVergleich mit empirischen Regressionen anderer Dammbrueche (keine Ergebnisse\n"
           "des Modells; g = 9.81 m/s2):\n";
    out << "  hb = " << FourDigits(g.hb)
        << " m: Breschentiefe am Ende der Rechnung, Dammkrone bis Breschensohle.\n";
    out << "  hw = " << FourDigits(g.hw)
        << " m: Wassertiefe ueber der endgueltigen Breschensohle zu Beginn der Bresche.\n";
    // The two volumes differ only if the breach ends above the base, and only then is the smaller
    // one explained. The wrapping width leaves room for the two blanks put before each line.
    if (g.volume != input.values.Vw)
        for (const std::string& line : AsciiLines(VolumeText(g, input.values), kSummaryWidth - 2, 2))
            out << "  " << line << '\n';
    WritePeakComparison(out, r, figures, notes);
    out << "  Mittlere Breschenbreite\n";
    Lines(out, figures.widths, "  ");
    out << "  Breschenbildungszeit, verschieden definiert\n";
    Lines(out, figures.formation, "  ");

    // A stride of 0 stands for a run without a table, which gets no section on it.
    if (r.tableStride > 0) WriteTableSection(out, input, r);
}
