/*
 * Turns the kept cases of an inventory into notes, a ranking, counts and German texts.
 * InventoryResults::Add stores a case with the numbers of its warnings and notices, and Notes
 * later writes the note texts again from the kept figures. A case index is the join between the
 * stored cases, the refusal reasons and the labels, so cases have to be added in input order. The
 * line of a case and the closing counts read the stored numbers through CountNotes and so never
 * rebuild a note.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "inventory/inventory.h"
#include "text/escape.h"
#include "text/number_text.h"
#include "writers/summary.h"

// The empty label is static because a reference to it is returned and must outlive the call. An
// input without labels has an empty `dams`, so every index ends there.
const DamLabel& InventoryInput::Label(std::size_t i) const {
    static const DamLabel kNone;
    return i < dams.size() ? dams[i] : kNone;
}

// The binary search needs `refusals` in ascending order of index. The pointer leads into the
// vector and is good only until that vector changes.
const std::string* InventoryInput::Refusal(std::size_t i) const {
    const auto found = std::lower_bound(
        refusals.begin(), refusals.end(), i,
        [](const std::pair<std::size_t, std::string>& r, std::size_t k) { return r.first < k; });
    // The search stops at the first entry not below i, which may belong to a later case: with
    // refusals for 2 and 7, case 5 lands on 7 and gets null.
    return found != refusals.end() && found->first == i ? &found->second : nullptr;
}

// Only invalid inputs and a non-finite run get an addition to the model's reason. The text must go
// on ending in a full stop, because InventoryCaseLine removes the last character.
std::string NoResultExplanation(BreachStatus status, std::int64_t steps) {
    std::string text = WithUmlauts(NoResultReason(status));
    if (status == BreachStatus::InvalidInputs) {
        text += ": Vw, HD, BK und mD müssen größer als 0 sein, Qin darf nicht negativ sein";
    } else if (status == BreachStatus::NonFinite) {
        text += " (nach " + std::to_string(steps) + " Zeitschritten)";
    }
    return text + ".";
}

std::vector<HydrographNote> InventoryNotes(const HydrographInput& input, const RunFigures& result) {
    std::vector<HydrographNote> notes = HydrographNotes(input, result);
    if (!result.HasResult())
        notes.push_back({NoteSubject::NoResult, NoResultExplanation(result.status, result.steps)});
    return notes;
}

HydrographNote SamplesWithoutResultNote(std::size_t withoutResult, std::size_t samples) {
    return {NoteSubject::SamplesWithoutResult, "Unsicherheit: " + std::to_string(withoutResult) +
                                                   " von " + std::to_string(samples) +
                                                   " Stichproben ohne Ergebnis."};
}

InventoryCase RefusedCase() {
    InventoryCase c;
    c.refused = true;
    return c;
}

void InventoryResults::Add(const InventoryCase& kept, const std::vector<HydrographNote>& notes) {
    // The index is taken before the case is pushed, so it is the one this case is about to get.
    // Entries thus arrive in ascending order, as the search in Refusal requires. With several
    // notes only the first one's text is kept as the reason.
    if (kept.refused)
        refusals_.emplace_back(cases_.size(), notes.empty() ? std::string() : notes.front().text);
    Kept k;
    k.kept = kept;
    // Each comparison adds 0 or 1. The counters have 8 bits, so a case may have at most 255 notes
    // of either kind.
    for (const HydrographNote& note : notes) {
        k.warnings += note.Kind() == NoteKind::Warning;
        k.notices += note.Kind() == NoteKind::Notice;
    }
    cases_.push_back(k);
}

// A refused case has no figures to write from and gives its stored reason alone. For the others
// the range warnings are derived anew from the values, and the note on samples comes last. The
// result agrees with CountNotes only if Add was given these same notes.
std::vector<HydrographNote> InventoryResults::Notes(std::size_t i) const {
    if (const std::string* reason = Refusal(i)) return {{NoteSubject::NoResult, *reason}};
    const InventoryCase& c = cases_[i].kept;
    HydrographInput input;
    input.values = c.values;
    input.warnings = CaseWarnings(c.values);
    std::vector<HydrographNote> notes = InventoryNotes(input, c.figures);
    const CaseUncertainty& u = c.uncertainty;
    if (u.samplesWithoutResult > 0)
        notes.push_back(SamplesWithoutResultNote(u.samplesWithoutResult, u.samples));
    return notes;
}

const std::string* InventoryResults::Refusal(std::size_t i) const {
    if (!cases_[i].kept.refused) return nullptr;
    // No comparison with the end is needed: Add makes an entry for every case it stores as
    // refused, so the search finds exactly i.
    const auto found = std::lower_bound(
        refusals_.begin(), refusals_.end(), i,
        [](const std::pair<std::size_t, std::string>& r, std::size_t k) { return r.first < k; });
    return &found->second;
}

// For a kind other than warning or notice the answer is 1 for a case without result and 0
// otherwise; notes of such a kind are not counted in Add.
std::size_t InventoryResults::CountNotes(std::size_t i, NoteKind kind) const {
    return kind == NoteKind::Warning  ? cases_[i].warnings
           : kind == NoteKind::Notice ? cases_[i].notices
                                      : !cases_[i].kept.HasResult();
}

bool HasWarningOrNotice(const std::vector<HydrographNote>& notes) {
    for (const HydrographNote& note : notes)
        if (note.Kind() == NoteKind::Warning || note.Kind() == NoteKind::Notice) return true;
    return false;
}

std::vector<std::size_t> RankByPeak(const InventoryResults& results) {
    std::vector<std::size_t> order(results.Size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Two cases without result compare as equal, and the stable sort then keeps them in case
    // order. Peaks of 5, none, 9 and 5 give the order 2, 0, 3, 1.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const InventoryCase& x = results[a];
        const InventoryCase& y = results[b];
        if (x.HasResult() != y.HasResult()) return x.HasResult();
        return x.HasResult() && x.figures.QBmax > y.figures.QBmax;
    });
    return order;
}

std::string VerdictText(const InventoryCase& c) {
    return c.HasResult() ? BandPositionText(c.figures.regressions.position) : "ohne Ergebnis";
}

std::string DamLabelText(const DamLabel& label) { return DamNameText({label.id, label.name}); }

namespace {

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// `number` is only printed, while `i` looks the case up in `results`; both must mean the same
// case.
std::string InventoryCaseLine(std::size_t number, std::size_t count, const DamLabel& label,
                              const InventoryResults& results, std::size_t i) {
    const InventoryCase& c = results[i];
    std::string line = "Fall " + CaseNumberText(number, count);
    const std::string named = DamLabelText(label);
    if (!named.empty()) line += " (" + named + ")";
    line += ": ";
    if (c.HasResult()) {
        const RegressionFigures& g = c.figures.regressions;
        line += "QBmax = " + FourDigits(c.figures.QBmax) + " m³/s, " +
                ComparedName(c.figures, RegressionQuantity::Peak) + " " +
                FourDigits(g.peakCompared) + " m³/s " + BandPositionText(g.position) + " " +
                kVerdictInterval;
    } else if (const std::string* reason = results.Refusal(i)) {
        line += "nicht berechnet: " + *reason;
    } else {
        line += "ohne Ergebnis, " + NoResultExplanation(c.figures.status, c.figures.steps);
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

// Each case falls either into one slot of both position arrays or into `withoutResult`, so the
// slots of one array and `withoutResult` add up to `cases`. `warned` and `noted` count cases, not
// notes, and a case with both is in both.
InventoryCounts CountInventory(const InventoryResults& results) {
    InventoryCounts counts;
    counts.cases = results.Size();
    for (std::size_t i = 0; i < results.Size(); ++i) {
        const InventoryCase& c = results[i];
        if (c.HasResult()) {
            ++counts.positions[static_cast<std::size_t>(c.figures.regressions.position)];
            ++counts.bandPositions[static_cast<std::size_t>(c.figures.regressions.bandPosition)];
        } else {
            ++counts.withoutResult;
        }
        counts.warned += results.CountNotes(i, NoteKind::Warning) > 0;
        counts.noted += results.CountNotes(i, NoteKind::Notice) > 0;
    }
    return counts;
}

namespace {

// CountInventory fills the slots by the numeric value of BandPosition, so Below, Inside and Above
// must stay 0, 1 and 2 for the words to fit their counts.
std::string ThreeCounts(const std::size_t (&counts)[3]) {
    return std::to_string(counts[0]) + " " + BandPositionText(BandPosition::Below) + ", " +
           std::to_string(counts[1]) + " " + BandPositionText(BandPosition::Inside) + ", " +
           std::to_string(counts[2]) + " " + BandPositionText(BandPosition::Above);
}

}  // namespace

std::string PositionCountsText(const InventoryCounts& counts) {
    return "Breschenanteil " + ThreeCounts(counts.positions) + " " + kVerdictInterval +
           "; zur Spannweite der zentralen Schätzungen " + ThreeCounts(counts.bandPositions);
}

std::string NoteCountsText(const InventoryCounts& counts) {
    return "Fälle mit Warnungen: " + std::to_string(counts.warned) +
           ", mit Hinweisen: " + std::to_string(counts.noted);
}

char ListDecimalPoint(const InventoryInput& input) {
    return input.style ? CsvDecimalPoint(*input.style) : '.';
}

// A column starts as numeric until a field fails, and the first failure ends the search through
// the dams. `any` keeps a column of nothing but empty fields as text.
std::vector<bool> NumericColumns(const InventoryInput& input) {
    std::vector<bool> numeric(input.extraColumns.size(), false);
    for (std::size_t k = 0; k < numeric.size(); ++k) {
        bool any = false;
        bool all = true;
        for (const DamLabel& dam : input.dams) {
            const std::string field(dam.ExtraCells(numeric.size())[k]);
            if (field.empty()) continue;
            any = true;
            if (!ListNumber(field, ListDecimalPoint(input))) {
                all = false;
                break;
            }
        }
        numeric[k] = any && all;
    }
    return numeric;
}
