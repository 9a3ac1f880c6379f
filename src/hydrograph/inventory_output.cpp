/*
 * Turns computed inventory cases into German text: a one-line summary for each case and a CSV
 * table with one row per case. InventoryNotes gathers the notes of a case and, for a failed one,
 * adds the reason from NoResultReason. The summary line counts these notes and the table joins
 * them into its last column, so both expect the notes of a case to have been built that way.
 */
#include <ostream>
#include <string>

#include "hydrograph/inventory.h"

namespace {

// Indexed by the regression position plus 1, so the position must be -1, 0 or 1.
const char* const kPositions[] = {"unterhalb", "innerhalb", "oberhalb"};

// A text field, quoted where it holds the separator, a quote or a line
// break.
void AppendCsvText(std::string& line, const std::string& text, char separator) {
    // With ';' as separator, a;b"c becomes "a;b""c", while a text without special characters goes
    // in unchanged.
    if (text.find_first_of(std::string(1, separator) + "\"\n\r") == std::string::npos) {
        line += text;
        return;
    }
    line += '"';
    for (const char ch : text) {
        if (ch == '"') line += '"';
        line += ch;
    }
    line += '"';
}

std::string Joined(const std::vector<std::string>& notes) {
    std::string text;
    for (const std::string& note : notes) {
        if (!text.empty()) text += " | ";
        text += note;
    }
    return text;
}

}  // namespace

// Meaningful only for a result that is not ok: the step count alone tells the three causes apart,
// and whatever is neither 0 nor at the limit counts as a state that was no longer finite. Each
// text must end in a full stop, because InventoryCaseLine cuts off the last character.
std::string NoResultReason(const HydrographResult& result) {
    if (result.steps == 0)
        return "ungueltige Werte: Vw, HD, BK und mD muessen groesser als 0 sein, Qin darf nicht "
               "negativ sein.";
    if (result.steps >= kMaxBreachSteps)
        return "die Grenze von " + std::to_string(kMaxBreachSteps) +
               " Zeitschritten wurde erreicht.";
    return "der Zustand wurde nach " + std::to_string(result.steps) +
           " Zeitschritten nicht endlich.";
}

std::vector<std::string> InventoryNotes(const HydrographInput& input,
                                        const HydrographResult& result) {
    std::vector<std::string> notes = HydrographNotes(input, result);
    // Exactly one note is added for a failed case; InventoryCaseLine subtracts it again.
    if (!result.ok) notes.push_back("Ohne Ergebnis: " + NoResultReason(result));
    return notes;
}

std::string InventoryCaseLine(std::size_t number, std::size_t count, const InventoryCase& c) {
    std::string line = CaseFileName(number, count, "");
    // Swaps the five characters "fall-" for "Fall ", so case 7 of 20 reads "Fall 007", with the
    // same digits as its file name.
    line.replace(0, 5, "Fall ");
    line += ": ";
    if (c.result.ok) {
        line += "QBmax = " + FourDigits(c.result.QBmax) + " m3/s, " +
                kPositions[c.result.regressions.position + 1] + " der Spannweite der Regressionen";
    } else {
        line += "ohne Ergebnis, " + NoResultReason(c.result);
        line.pop_back();  // the full stop: the count may follow
    }
    // The reason of a case without result is one of its notes, already said.
    const std::size_t said = c.result.ok ? 0 : 1;
    // Unsigned: a failed case needs at least its reason among the notes, or the difference wraps
    // around. Three notes of a failed case give "2 Warnungen".
    const std::size_t warnings = c.notes.size() - said;
    if (warnings == 1) line += "; 1 Warnung";
    if (warnings > 1) line += "; " + std::to_string(warnings) + " Warnungen";
    return line;
}

void WriteInventoryCsv(std::ostream& out, const std::vector<InventoryCase>& cases,
                       NumberFormat format) {
    const char* const names[] = {"Fall",
                                 "Vw [m3]",
                                 "HD [m]",
                                 "BK [m]",
                                 "mD [-]",
                                 "Qin [m3/s]",
                                 "QBmax [m3/s]",
                                 "Zeit des Maximums [s]",
                                 "BB [m]",
                                 "Breschentiefe hb [m]",
                                 "Hoechster Wasserstand [m]",
                                 "Breschenbildungszeit des Modells [s]",
                                 "Qp Froehlich 1995 [m3/s]",
                                 "Qp MacDonald Langridge-Monopolis 1984 [m3/s]",
                                 "Qp Webby 1996 [m3/s]",
                                 "Mittlere Breschenbreite Froehlich 2008 [m]",
                                 "Breschenbildungszeit Froehlich 2008 [s]",
                                 "QBmax zur Spannweite der Regressionen",
                                 "Warnungen und Hinweise"};
    const char separator = CsvSeparator(format);
    const char point = CsvDecimalPoint(format);
    std::string line;
    for (const char* name : names) {
        if (!line.empty()) line += separator;
        line += name;
    }
    out << line << '\n';
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const HydrographInput& in = cases[k].input;
        const HydrographResult& r = cases[k].result;
        const RegressionFigures& g = r.regressions;
        line = std::to_string(k + 1);
        // Puts the separator before the value, so the row must already hold its case number.
        const auto number = [&](double x) {
            line += separator;
            AppendCsvNumber(line, x, format);
        };
        for (const double x : {in.Vw, in.HD, in.BK, in.mD, in.Qin}) number(x);
        if (r.ok) {
            number(r.QBmax);
            line += separator + StepTimeText(r.peakStep, point);
            number(r.BB);
            number(g.hb);
            number(r.maxLevel);
            line += separator;
            // A negative step leaves the field empty; its separator is already written, so later
            // columns stay in place.
            if (FormationStep(r) >= 0) line += StepTimeText(FormationStep(r), point);
            for (const double x : {g.peakFroehlich1995, g.peakMacDonald1984, g.peakWebby1996,
                                   g.widthFroehlich2008, g.formationFroehlich2008})
                number(x);
            line += separator;
            line += kPositions[g.position + 1];
        } else {
            // Eleven separators leave columns 7 to 17 empty, and the next one opens column 18,
            // where a successful case has its position. A new result column needs this count
            // raised too.
            line += std::string(11, separator);
            line += separator;
            line += "ohne Ergebnis";
        }
        line += separator;
        AppendCsvText(line, Joined(cases[k].notes), separator);
        out << line << '\n';
    }
}
