/*
 * Turns a finished hydrograph run into German plain text: a list of notes for callers and a
 * summary of aligned lines on a stream. WriteHydrographSummary goes from the inputs and
 * assumptions through the model's results and notes to the comparison with the regressions, and
 * adds the table section if the run has a table. The figures come ready from HydrographResult and
 * its RegressionFigures; little beyond percentages and durations is calculated here. Line and Pad
 * give the sections their common columns, and the summary tells warnings from other notes by their
 * text prefix.
 */
#include "hydrograph/summary.h"

#include <locale>
#include <ostream>

#include "text/number_text.h"

std::vector<std::string> HydrographNotes(const HydrographInput& input,
                                         const HydrographResult& result) {
    std::vector<std::string> notes;
    for (const std::string& warning : input.warnings) notes.push_back("Warnung: " + warning);
    // What follows reads levels, the formation step and the breach depth of the run, so without a
    // result the input's warnings are the whole list.
    if (!result.HasResult()) return notes;
    // Below a millimetre the rise is the first seconds' inflow ahead of the
    // small notch's outflow, and means nothing for the comparison.
    const double rise = result.maxLevel - input.values.HD;
    // The limit itself counts: with HD = 5 m a highest level of 5.02 m is noted, one of 5.004 m is
    // not.
    if (rise >= kCrestRiseNoted)
        notes.push_back("Der Wasserstand steigt ueber die Dammkrone: bis " +
                        FourDigits(result.maxLevel) +
                        " m bei t = " + StepTimeText(result.maxLevelStep) + " s, " +
                        FourDigits(rise) + " m ueber der Krone.");
    // A negative step means that the apex never reached the base; the formation time in the
    // summary relies on the same sign.
    if (FormationStep(result) < 0)
        notes.push_back("Die Bresche erreicht die Dammbasis nicht: sie ist am Ende " +
                        FourDigits(result.regressions.hb) +
                        " m tief statt HD = " + RoundTripText(input.values.HD) + " m, daher BB = 0.");
    return notes;
}

namespace {

// The comparison comes before the subtraction because std::size_t would wrap below zero and ask
// for a gigantic string. Widths are counted in bytes, which equal columns only while the texts
// stay ASCII.
void Pad(std::ostream& out, std::size_t used, std::size_t width) {
    out << std::string(used < width ? width - used : 0, ' ');
}

// One summary line: the label padded to a common width, then the value and,
// in a column of its own, how it is computed.
void Line(std::ostream& out, const std::string& label, const std::string& value,
          const std::string& formula = "") {
    out << "  " << label;
    // A label of 19 characters gets 29 blanks here; one of 48 or more gets none and is parted from
    // its value by the single blank below.
    Pad(out, label.size(), 48);
    out << " " << value;
    // The value is padded only if a formula follows, so other lines end without trailing blanks.
    if (!formula.empty()) {
        Pad(out, value.size(), 11);
        out << " " << formula;
    }
    out << '\n';
}

// A duration in seconds, exact, and in minutes or hours where that reads
// better.
std::string DurationText(std::int64_t step) {
    std::string text = StepTimeText(step) + " s";
    const double seconds = static_cast<double>(step) * kBreachStep;
    // Hours are tested first, since such durations also pass the test for minutes. With steps of
    // 0.01 s, 90000 steps are 900 s and add 15 min, 1440000 steps add 4 h, and anything under 600
    // s stays in seconds.
    if (seconds >= 3 * 3600) {
        text += " = " + FourDigits(seconds / 3600) + " h";
    } else if (seconds >= 600) {
        text += " = " + FourDigits(seconds / 60) + " min";
    }
    return text;
}

void WriteTableSection(std::ostream& out, const HydrographInput& input, const HydrographResult& r) {
    out << "\nTabelle:\n";
    Line(out, "Fester Zeilenabstand", StepTimeText(r.tableStride) + " s");
    if (r.tableStrideDefault) {
        out << "    Vorgabe: der groesste von 0.01, 0.02, 0.05 ... 10 s mit mindestens "
            << kRowsBeforePeak << " Zeilen\n    vor dem Maximum.\n";
    } else {
        const std::string given = "    Angegeben " + RoundTripText(input.intervalSeconds) + " s, ";
        // The fit is worked out again from the requested interval, not read from the result, so
        // FitOfInterval must agree with the rule that set r.tableStride.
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
    // An exact comparison: any difference, however small, goes to the percentage. With QBmax = 500
    // and a largest row of 499 that is 1 / 500 * 100 = 0.2 %. Two zeros count as equal and so
    // never reach the division.
    if (r.tableMaxOutflow == r.QBmax) {
        largest += "gleich QBmax (das Maximum liegt auf einer Zeile)";
    } else {
        largest +=
            SignificantText((r.QBmax - r.tableMaxOutflow) / r.QBmax * 100, 3) + " % unter QBmax";
    }
    Line(out, "Groesster Abfluss der Tabelle", largest);
}

}  // namespace

void WriteHydrographSummary(std::ostream& out, const HydrographInput& input,
                            const HydrographResult& r) {
    // Keeps digit grouping of another locale out of numbers written straight to the stream. The
    // stream keeps this locale after the return.
    out.imbue(std::locale::classic());
    const RegressionFigures& g = r.regressions;
    out << "QUARVENIK Ganglinie: Breschenabfluss ueber die Zeit\n\n";
    out << "Eingabe: Vw = " << RoundTripText(input.values.Vw) << " m3, HD = " << RoundTripText(input.values.HD)
        << " m, BK = " << RoundTripText(input.values.BK) << " m, mD = " << RoundTripText(input.values.mD)
        << " [-], Qin = " << RoundTripText(input.values.Qin) << " m3/s\n";
    for (const std::string& warning : input.warnings) out << "Warnung: " << warning << '\n';

    // The 1 %, 100 s and 0.1 m3/s are fixed text, not taken from the model's constants; a change
    // in the model has to be repeated here.
    out << "\nDie Rechnung:\n"
           "  Zeit 0 ist der Beginn der Bresche: der Stausee steht an der Dammkrone, die\n"
           "  Anfangskerbe reicht 1 % von HD unter die Krone.\n"
           "  Der Zufluss steigt in 100 s gleichmaessig von 0 auf Qin und bleibt dann konstant.\n"
           "  Speicherkurve V(h) = alpha h^m mit alpha = "
        << FourDigits(r.calibration.alpha) << " und m = " << FourDigits(r.calibration.m)
        << ".\n"
           "  Ende: der Abfluss liegt nach dem Maximum wieder innerhalb von 0.1 m3/s am Zufluss.\n";

    out << "\nErgebnis des Modells (vier signifikante Stellen):\n";
    Line(out, "Maximaler Breschenabfluss QBmax", FourDigits(r.QBmax) + " m3/s");
    Line(out, "Zeitpunkt des Maximums (Beginn des Zeitschritts)", StepTimeText(r.peakStep) + " s");
    Line(out, "Breschenbreite an der Basis BB", FourDigits(r.BB) + " m");
    Line(out, "Breschentiefe am Ende hb = HD - max(z, 0)", FourDigits(g.hb) + " m");
    Line(out, "Hoechster Wasserstand",
         FourDigits(r.maxLevel) + " m bei t = " + StepTimeText(r.maxLevelStep) + " s");
    // The step count is part of the label, which stays within the 48 columns up to nine digits.
    Line(out, "Ende der Rechnung (" + std::to_string(r.steps) + " Schritte zu 0.01 s)",
         DurationText(r.steps));
    Line(out, "Wasserstand am Ende", FourDigits(r.endLevel) + " m");
    Line(out, "Durch die Bresche abgeflossenes Volumen", FourDigits(r.outflowVolume) + " m3");
    Line(out, "Zugeflossenes Volumen", FourDigits(r.inflowVolume) + " m3");
    Line(out, "Speichervolumen am Anfang alpha HD^m", FourDigits(r.startVolume) + " m3");
    Line(out, "Speichervolumen am Ende alpha h^m", FourDigits(r.endVolume) + " m3");
    Line(out, "Massenbilanz (Anfang - Ende + Zufluss - Abfluss)",
         SignificantText(r.balance, 3) + " m3 = " + SignificantText(r.relativeBalance * 100, 3) +
             " % des Abflussvolumens");
    // rfind with position 0 tests the start of the note only. Warnings already stand below the
    // inputs, so they are dropped here; the prefix must stay the same as the one HydrographNotes
    // puts in front.
    for (const std::string& note : HydrographNotes(input, r))
        if (note.rfind("Warnung: ", 0) != 0) out << "Hinweis: " << note << '\n';

    out << "\nVergleich mit empirischen Regressionen anderer Dammbrueche (keine Ergebnisse\n"
           "des Modells; g = 9.81 m/s2):\n";
    out << "  hb = " << FourDigits(g.hb)
        << " m: Breschentiefe am Ende der Rechnung, Dammkrone bis Breschensohle.\n";
    out << "  hw = " << FourDigits(g.hw)
        << " m: Wassertiefe ueber der endgueltigen Breschensohle zu Beginn der Bresche.\n";
    out << "  Spitzenabfluss Qp\n";
    Line(out, "  Froehlich (1995)", FourDigits(g.peakFroehlich1995) + " m3/s",
         "0.607 Vw^0.295 hw^1.24");
    Line(out, "  MacDonald und Langridge-Monopolis (1984)",
         FourDigits(g.peakMacDonald1984) + " m3/s", "1.154 (Vw hw)^0.412");
    Line(out, "  Webby (1996)", FourDigits(g.peakWebby1996) + " m3/s",
         "0.0443 g^0.5 Vw^0.365 hw^1.405");
    out << "  Spannweite der drei Regressionen, ohne deren Streuung: " << FourDigits(g.bandLow)
        << " bis " << FourDigits(g.bandHigh) << " m3/s.\n";
    out << "  QBmax des Modells, " << FourDigits(r.QBmax) << " m3/s, liegt "
        << BandPositionText(g.position) << " der Spannweite.\n";
    out << "  Mittlere Breschenbreite\n";
    Line(out, "  nach Froehlich (2008), Ueberstroemen", FourDigits(g.widthFroehlich2008) + " m",
         "0.27 K0 Vw^0.32 hb^0.04 mit K0 = 1.3");
    // The mean of the base width BB and the top width BB + 2 hb tan(beta): BB = 2 m and hb = 5 m
    // with beta = 20 degrees give about 3.82 m.
    Line(out, "  des Modells", FourDigits(g.widthModel) + " m", "BB + hb tan(beta)");
    out << "  Breschenbildungszeit\n";
    Line(out, "  nach Froehlich (2008)", FourDigits(g.formationFroehlich2008) + " s",
         "63.2 (Vw / (g hb^2))^0.5");
    const std::int64_t formation = FormationStep(r);
    // Without this case the negative marker would be printed as a time.
    if (formation < 0) {
        Line(out, "  des Modells", "-", "der Scheitel erreicht die Dammbasis nicht");
    } else {
        Line(out, "  des Modells", StepTimeText(formation) + " s",
             "bis der Scheitel die Dammbasis erreicht");
    }

    // A stride of zero stands for a run without a table, whose spacing and largest row would mean
    // nothing.
    if (r.tableStride > 0) WriteTableSection(out, input, r);
}
