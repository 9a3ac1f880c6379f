#include <string>
#include <vector>

#include "hydrograph/summary.h"
#include "inventory/inventory.h"
#include "text/escape.h"
#include "text/number_text.h"

std::string NoResultExplanation(const HydrographResult& result) {
    std::string text = WithUmlauts(NoResultReason(result.status));
    if (result.status == BreachStatus::InvalidInputs) {
        text += ": Vw, HD, BK und mD müssen größer als 0 sein, Qin darf nicht negativ sein";
    } else if (result.status == BreachStatus::NonFinite) {
        text += " (nach " + std::to_string(result.steps) + " Zeitschritten)";
    }
    return text + ".";
}

std::vector<HydrographNote> InventoryNotes(const HydrographInput& input,
                                           const HydrographResult& result) {
    std::vector<HydrographNote> notes = HydrographNotes(input, result);
    if (!result.HasResult()) notes.push_back({NoteSubject::NoResult, NoResultExplanation(result)});
    return notes;
}

std::size_t CountNotes(const InventoryCase& c, NoteKind kind) {
    std::size_t n = 0;
    for (const HydrographNote& note : c.notes) n += note.Kind() == kind;
    return n;
}

namespace {

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string InventoryCaseLine(std::size_t number, std::size_t count, const InventoryCase& c) {
    std::string line = CaseFileName(number, count, "");
    line.replace(0, 5, "Fall ");
    line += ": ";
    if (c.result.HasResult()) {
        const RegressionFigures& g = c.result.regressions;
        line += "QBmax = " + FourDigits(c.result.QBmax) + " m³/s, Breschenanteil " +
                FourDigits(g.breachShare) + " m³/s " + BandPositionText(g.position) +
                " der Spannweite der Regressionen";
    } else {
        line += "ohne Ergebnis, " + NoResultExplanation(c.result);
        line.pop_back();  // the full stop: the counts may follow
    }
    // The reason of a case without result is the line itself, not counted.
    std::string counts;
    if (const std::size_t n = CountNotes(c, NoteKind::Warning); n > 0)
        counts = Counted(n, "Warnung", "Warnungen");
    if (const std::size_t n = CountNotes(c, NoteKind::Notice); n > 0)
        counts += (counts.empty() ? "" : ", ") + Counted(n, "Hinweis", "Hinweise");
    if (!counts.empty()) line += "; " + counts;
    return line;
}

InventoryCounts CountInventory(const std::vector<InventoryCase>& cases) {
    InventoryCounts counts;
    counts.cases = cases.size();
    for (const InventoryCase& c : cases) {
        if (c.result.HasResult()) {
            ++counts.positions[static_cast<std::size_t>(c.result.regressions.position)];
        } else {
            ++counts.withoutResult;
        }
        counts.warned += CountNotes(c, NoteKind::Warning) > 0;
        counts.noted += CountNotes(c, NoteKind::Notice) > 0;
    }
    return counts;
}

std::string NoteCountsText(const InventoryCounts& counts) {
    return "Fälle mit Warnungen: " + std::to_string(counts.warned) +
           ", mit Hinweisen: " + std::to_string(counts.noted);
}
