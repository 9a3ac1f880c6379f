#include <string>
#include <vector>

#include "hydrograph/summary.h"
#include "inventory/inventory.h"
#include "text/number_text.h"

std::string NoResultExplanation(const HydrographResult& result) {
    std::string text = NoResultReason(result.status);
    if (result.status == BreachStatus::InvalidInputs) {
        text += ": Vw, HD, BK und mD muessen groesser als 0 sein, Qin darf nicht negativ sein";
    } else if (result.status == BreachStatus::NonFinite) {
        text += " (nach " + std::to_string(result.steps) + " Zeitschritten)";
    }
    return text + ".";
}

std::vector<std::string> InventoryNotes(const HydrographInput& input,
                                        const HydrographResult& result) {
    std::vector<std::string> notes = HydrographNotes(input, result);
    if (!result.HasResult()) notes.push_back("Ohne Ergebnis: " + NoResultExplanation(result));
    return notes;
}

std::string InventoryCaseLine(std::size_t number, std::size_t count, const InventoryCase& c) {
    std::string line = CaseFileName(number, count, "");
    line.replace(0, 5, "Fall ");
    line += ": ";
    if (c.result.HasResult()) {
        line += "QBmax = " + FourDigits(c.result.QBmax) + " m3/s, " +
                BandPositionText(c.result.regressions.position) +
                " der Spannweite der Regressionen";
    } else {
        line += "ohne Ergebnis, " + NoResultExplanation(c.result);
        line.pop_back();  // the full stop: the count may follow
    }
    // The reason of a case without result is one of its notes, already said.
    const std::size_t said = c.result.HasResult() ? 0 : 1;
    const std::size_t warnings = c.notes.size() - said;
    if (warnings == 1) line += "; 1 Warnung";
    if (warnings > 1) line += "; " + std::to_string(warnings) + " Warnungen";
    return line;
}
