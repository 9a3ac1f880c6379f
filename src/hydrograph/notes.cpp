/*
 * Turns the figures of a finished run into German sentences, and puts a word for its kind in front
 * of a single note. The notes are built from the input's warnings, its HD and the run's figures
 * alone, so they can be made again without the run's series. Each condition is tested on its own,
 * so one run can give several notes, in a fixed order.
 */
#include "hydrograph/notes.h"

#include "text/escape.h"
#include "text/number_text.h"

std::string NoteLine(const HydrographNote& note) {
    const NoteKind k = note.Kind();
    // Any kind other than Warning and Notice falls through to the last text, so a kind added to
    // NoteKind needs its own branch here.
    const char* const kind = k == NoteKind::Warning  ? "Warnung: "
                             : k == NoteKind::Notice ? "Hinweis: "
                                                     : "Ohne Ergebnis: ";
    return kind + note.text;
}

namespace {

// "t = 116.15 s" that stays on one line.
std::string AtTime(std::int64_t step) { return "t\u00A0=\u00A0" + StepTimeText(step) + "\u00A0s"; }

}  // namespace

std::vector<HydrographNote> HydrographNotes(const HydrographInput& input, const RunFigures& result) {
    std::vector<HydrographNote> notes;
    for (const std::string& warning : input.warnings)
        notes.push_back({NoteSubject::Value, WithUmlauts(warning)});
    // The input's warnings are already in the list and go out even without a result. The rest must
    // not run then: QBmax is NaN, and a formationStep still at its initial -1 would read as a
    // breach short of the base.
    if (!result.HasResult()) return notes;
    // A no-break space (\u00A0) between a figure and its unit, so that no
    // line breaks there.
    const double rise = result.maxLevel - input.values.HD;
    // The rise is in metres and printed in centimetres: HD = 10 and a highest level of 10.02 give
    // 2.000 cm. A level that stays below the crest makes it negative, hence no note.
    if (rise >= kCrestRiseNoted)
        notes.push_back({NoteSubject::CrestRise,
                         "Der Wasserstand steigt über die Dammkrone: bis " +
                             FourDigits(result.maxLevel) + "\u00A0m bei " +
                             AtTime(result.maxLevelStep) + ", " + FourDigits(rise * 100) +
                             "\u00A0cm über der Krone. Das Modell kennt keinen Abfluss über die "
                             "übrige Krone; steigt der Wasserstand deutlich über sie, ist QBmax "
                             "eine untere Schätzung."});
    // A base reached only by the last step has formationStep equal to the number of steps, not -1,
    // and gives no note.
    if (result.formationStep < 0)
        notes.push_back({NoteSubject::BaseNotReached,
                         "Die Bresche erreicht die Dammbasis nicht: sie ist am Ende " +
                             FourDigits(result.regressions.hb) +
                             "\u00A0m tief statt HD\u00A0=\u00A0" + RoundTripText(input.values.HD) +
                             "\u00A0m, daher BB\u00A0=\u00A00."});
    const RegressionFigures& g = result.regressions;
    // An inflow of 30 at a QBmax of 40 m³/s is reported as 75 %.
    if (g.inflowDominates)
        notes.push_back({NoteSubject::InflowDominates,
                         "Der Zufluss bestimmt den Scheitel: zur Zeit des Maximums fließen " +
                             FourDigits(g.inflowAtPeak) + "\u00A0m³/s zu, " +
                             FixedSignificant(g.inflowAtPeak / result.QBmax * 100, 3) +
                             "\u00A0% von QBmax. Verglichen wird daher QBmax desselben Damms "
                             "mit Qin\u00A0=\u00A00, " +
                             FourDigits(g.storagePeak) + "\u00A0m³/s."});
    if (const SameDataSpread spread = WideSameDataSpread(g); spread.wide)
        notes.push_back({NoteSubject::OutsideTheData,
                         spread.names + ", Anpassungen an dieselben Daten, liegen für diesen Damm "
                         "um den Faktor " + FixedSignificant(spread.factor, 3) +
                         " auseinander: Er liegt außerhalb der Daten, auf denen sie beruhen, und "
                         "der Vergleich ist unsicher."});
    return notes;
}
