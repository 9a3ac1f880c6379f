#include <algorithm>
#include <string>
#include <vector>

#include "hydrograph/summary.h"
#include "inventory/inventory.h"
#include "text/escape.h"
#include "text/number_text.h"

const DamLabel& InventoryInput::Label(std::size_t i) const {
    static const DamLabel kNone;
    return i < dams.size() ? dams[i] : kNone;
}

std::string NoResultExplanation(BreachStatus status, std::int64_t steps) {
    std::string text = WithUmlauts(NoResultReason(status));
    if (status == BreachStatus::InvalidInputs) {
        text += ": Vw, HD, BK und mD müssen größer als 0 sein, Qin darf nicht negativ sein";
    } else if (status == BreachStatus::NonFinite) {
        text += " (nach " + std::to_string(steps) + " Zeitschritten)";
    }
    return text + ".";
}

std::vector<HydrographNote> InventoryNotes(const HydrographInput& input,
                                           const HydrographResult& result) {
    std::vector<HydrographNote> notes = HydrographNotes(input, result);
    if (!result.HasResult())
        notes.push_back({NoteSubject::NoResult, NoResultExplanation(result.status, result.steps)});
    return notes;
}

InventoryCase KeptOfCase(const BreachCase& values, const HydrographResult& r) {
    InventoryCase c;
    c.values = values;
    c.status = r.status;
    c.steps = r.steps;
    c.peakStep = r.peakStep;
    c.maxLevelStep = r.maxLevelStep;
    c.formationStep = FormationStep(r);
    c.QBmax = r.QBmax;
    c.BB = r.BB;
    c.maxLevel = r.maxLevel;
    c.endLevel = r.endLevel;
    c.outflowVolume = r.outflowVolume;
    c.inflowVolume = r.inflowVolume;
    c.regressions = r.regressions;
    return c;
}

void InventoryResults::Reserve(std::size_t cases) {
    cases_.reserve(cases);
    firstNote_.reserve(cases + 1);
}

void InventoryResults::Add(const InventoryCase& kept, const std::vector<HydrographNote>& notes) {
    if (firstNote_.empty()) firstNote_.push_back(0);
    cases_.push_back(kept);
    for (const HydrographNote& note : notes) {
        // The value warnings are a few fixed texts; the other notes name
        // the figures of their case.
        const bool shared = note.subject == NoteSubject::Value;
        if (shared) {
            const auto found = warningIndex_.find(note.text);
            if (found != warningIndex_.end()) {
                noteRefs_.push_back(found->second);
                continue;
            }
        }
        const auto index = static_cast<std::uint32_t>(noteTexts_.size());
        noteTexts_.push_back(note);
        if (shared) warningIndex_.emplace(noteTexts_.back().text, index);
        noteRefs_.push_back(index);
    }
    firstNote_.push_back(static_cast<std::uint32_t>(noteRefs_.size()));
}

std::vector<HydrographNote> InventoryResults::Notes(std::size_t i) const {
    std::vector<HydrographNote> notes;
    for (std::uint32_t k = firstNote_[i]; k < firstNote_[i + 1]; ++k)
        notes.push_back(noteTexts_[noteRefs_[k]]);
    return notes;
}

std::size_t InventoryResults::CountNotes(std::size_t i, NoteKind kind) const {
    std::size_t n = 0;
    for (std::uint32_t k = firstNote_[i]; k < firstNote_[i + 1]; ++k)
        n += noteTexts_[noteRefs_[k]].Kind() == kind;
    return n;
}

std::vector<std::size_t> RankByPeak(const InventoryResults& results) {
    std::vector<std::size_t> order(results.Size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const InventoryCase& x = results[a];
        const InventoryCase& y = results[b];
        if (x.HasResult() != y.HasResult()) return x.HasResult();
        return x.HasResult() && x.QBmax > y.QBmax;
    });
    return order;
}

std::string VerdictText(const InventoryCase& c) {
    return c.HasResult() ? BandPositionText(c.regressions.position) : "ohne Ergebnis";
}

std::string DamLabelText(const DamLabel& label) {
    std::string text = label.id;
    if (!label.id.empty() && !label.name.empty()) text += ", ";
    return text + label.name;
}

namespace {

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string InventoryCaseLine(std::size_t number, std::size_t count, const DamLabel& label,
                              const InventoryResults& results, std::size_t i) {
    const InventoryCase& c = results[i];
    std::string line = "Fall " + CaseNumberText(number, count);
    const std::string named = DamLabelText(label);
    if (!named.empty()) line += " (" + named + ")";
    line += ": ";
    if (c.HasResult()) {
        const RegressionFigures& g = c.regressions;
        line += "QBmax = " + FourDigits(c.QBmax) + " m³/s, Breschenanteil " +
                FourDigits(g.breachShare) + " m³/s " + BandPositionText(g.position) +
                " der Spannweite der Regressionen";
    } else {
        line += "ohne Ergebnis, " + NoResultExplanation(c.status, c.steps);
        line.pop_back();  // the full stop: the counts may follow
    }
    // The reason of a case without result is the line itself, not counted.
    std::string counts;
    if (const std::size_t n = results.CountNotes(i, NoteKind::Warning); n > 0)
        counts = Counted(n, "Warnung", "Warnungen");
    if (const std::size_t n = results.CountNotes(i, NoteKind::Notice); n > 0)
        counts += (counts.empty() ? "" : ", ") + Counted(n, "Hinweis", "Hinweise");
    if (!counts.empty()) line += "; " + counts;
    return line;
}

InventoryCounts CountInventory(const InventoryResults& results) {
    InventoryCounts counts;
    counts.cases = results.Size();
    for (std::size_t i = 0; i < results.Size(); ++i) {
        const InventoryCase& c = results[i];
        if (c.HasResult()) {
            ++counts.positions[static_cast<std::size_t>(c.regressions.position)];
        } else {
            ++counts.withoutResult;
        }
        counts.warned += results.CountNotes(i, NoteKind::Warning) > 0;
        counts.noted += results.CountNotes(i, NoteKind::Notice) > 0;
    }
    return counts;
}

std::string NoteCountsText(const InventoryCounts& counts) {
    return "Fälle mit Warnungen: " + std::to_string(counts.warned) +
           ", mit Hinweisen: " + std::to_string(counts.noted);
}
