// The inventory of quarvenik-ganglinie: a file of cases in the form of the
// calculator's InputFile.txt, read by the calculator's rules, or a list of
// named dams as Excel writes it; the names of the files that the cases
// get, and what is kept of each case for the overview.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hydrograph/hydrograph.h"
#include "input/input_file.h"
#include "inventory/list_reader.h"
#include "text/number_text.h"
#include "writers/summary.h"

// An inventory as read: its cases and, from a list, what it says of each
// dam.
struct InventoryInput {
    std::vector<InputCase> cases;
    std::size_t leftOver = 0;    // values after the last complete case (InputFile.txt form)
    bool list = false;           // read from a list with a header row
    std::vector<DamLabel> dams;  // a list: one per case; else empty
    std::vector<std::string> extraColumns;
    bool hasIds = false;
    bool hasNames = false;
    CoordinateColumns coordinates = CoordinateColumns::None;
    ListEncoding encoding = ListEncoding::Utf8;
    LineNumber headerRow = 1;  // of a list, after its title rows
    // The number format of a list as it was saved, which its tables keep
    // unless --format says otherwise; none for the form of InputFile.txt.
    std::optional<NumberFormat> style;
    // The cases that are not computed, by index, with the reason (ASCII):
    // a refused row of a list, a spread that would leave the values' range.
    std::vector<std::pair<std::size_t, std::string>> refusals;

    // The reason case i is not computed, or null.
    const std::string* Refusal(std::size_t i) const;

    // The label of case i; an empty one for a file without labels.
    const DamLabel& Label(std::size_t i) const;
};

// The decimal point of the list's numbers (its style); '.' for none.
char ListDecimalPoint(const InventoryInput& input);

// Per own column of the list: true if it holds numbers, every field that
// is not empty a ListNumber and one at least, so that the workbook and the
// map layer give them as numbers (a year, a height), the rest as text.
std::vector<bool> NumericColumns(const InventoryInput& input);

// Reads the cases of the inventory `path`: a list if its first line is a
// header row, otherwise the form of InputFile.txt. Each accepted value
// outside its application range gives a warning with its line (and for a
// list its column) on `err` (each line begun with `program`). Returns none
// after the message of the problem that ends the reading. A lack of memory
// comes out as std::bad_alloc.
std::optional<InventoryInput> ReadInventory(const std::filesystem::path& path,
                                            const std::string& program, std::ostream& err,
                                            const ListOptions& options = {});

// A list read by ReadInventoryList or from a workbook, with its warnings,
// refused rows and problem on `err`; `head` begins the messages of the
// file ("program: Eingabedatei \"x\"").
std::optional<InventoryInput> TakeList(ListRead read, const std::string& head,
                                       const std::string& program, std::ostream& err);

// The rule texts of the values of a case (Vw, HD, BK, mD, Qin) that lie
// outside their application range, in that order; values from the sixth
// position of a line on are judged the same way.
std::vector<std::string> CaseWarnings(const BreachCase& values);

// The number of case `number` (from 1) of `count` cases: three digits, or
// as many as `count` has, so that the names sort in case order ("007").
std::string CaseNumberText(std::size_t number, std::size_t count);

// The file name of case `number` of `count` cases with `extension`:
// "fall-007.csv", or with an ID "fall-007-TA-12.csv".
std::string CaseFileName(std::size_t number, std::size_t count, const std::string& id,
                         const std::string& extension);

// Whether the case files carry the IDs of a list: only if every dam has
// one, all differ and each is safe as part of a file name (letters,
// digits, '.', '_', '-', at most 40 characters). `why` says why not, for a
// list with IDs; empty otherwise.
struct CaseNaming {
    bool withIds = false;
    std::string why;
};
CaseNaming ChooseCaseNaming(const InventoryInput& input);
constexpr std::size_t kMaxIdInFileName = 40;

// With --unsicherheit: P5, P50 and P95 of QBmax over a case's samples.
struct CaseUncertainty {
    bool requested = false;  // the run has it: the overview gains its columns
    bool computed = false;   // the case and at least one of its samples have a result
    double p5 = 0;
    double p50 = 0;
    double p95 = 0;
    // For the note on samples without result, written again from these.
    std::uint32_t samples = 0;
    std::uint32_t samplesWithoutResult = 0;
};

// The note on the samples of a case without result.
HydrographNote SamplesWithoutResultNote(std::size_t withoutResult, std::size_t samples);

// What is kept of a case after its run for the overview, the ranking, the
// map and the report: its values, the figures of its result, without the
// series of the picture, and its uncertainty.
struct InventoryCase {
    BreachCase values{};
    RunFigures figures;
    bool HasResult() const { return figures.HasResult(); }
    CaseUncertainty uncertainty;
    bool refused = false;  // not computed: InventoryInput::Refusal says why
};

// The kept cases in case order with the counts of their notes. The texts
// of the notes are not kept: they name the figures of their case, and
// thousands of cases would carry hundreds of bytes each; they are written
// again from the kept figures when asked for.
class InventoryResults {
public:
    // Room for `cases` cases at once: growing by doubling would need three
    // times the room for a moment.
    void Reserve(std::size_t cases) { cases_.reserve(cases); }
    // `notes`: InventoryNotes of the case, which Notes gives back.
    void Add(const InventoryCase& kept, const std::vector<HydrographNote>& notes);
    std::size_t Size() const { return cases_.size(); }
    const InventoryCase& operator[](std::size_t i) const { return cases_[i].kept; }
    // The notes of case i (InventoryNotes).
    std::vector<HydrographNote> Notes(std::size_t i) const;
    // The number of its notes of `kind`.
    std::size_t CountNotes(std::size_t i, NoteKind kind) const;
    // Why a refused case is not computed (its NoResult note), or null.
    const std::string* Refusal(std::size_t i) const;
    // Whether it has a warning or a notice ("Hinweis").
    bool Noted(std::size_t i) const { return cases_[i].warnings + cases_[i].notices > 0; }

private:
    struct Kept {
        InventoryCase kept;
        std::uint8_t warnings = 0;
        std::uint8_t notices = 0;
    };
    std::vector<Kept> cases_;
    std::vector<std::pair<std::size_t, std::string>> refusals_;  // few: by index
};

// What is kept of a refused case: no values, no result.
InventoryCase RefusedCase();

// The case indices by QBmax, largest first; equal ones and the cases
// without result (last) in case order.
std::vector<std::size_t> RankByPeak(const InventoryResults& results);

// Why a run has no result, in German (UTF-8), as a sentence: the model's
// reason with what it means for the values or the steps run.
std::string NoResultExplanation(BreachStatus status, std::int64_t steps);

// The notes of a case after its run: HydrographNotes, and the reason for a
// run without result.
std::vector<HydrographNote> InventoryNotes(const HydrographInput& input, const RunFigures& run);

// Whether `notes` hold a warning or a notice (InventoryResults::Noted).
bool HasWarningOrNotice(const std::vector<HydrographNote>& notes);

// Where the breach share lies against the regressions ("unterhalb" ...),
// or "ohne Ergebnis".
std::string VerdictText(const InventoryCase& c);

// A dam's ID and name, UTF-8: "TA-12, Mühlbach"; empty for a case without
// either.
std::string DamLabelText(const DamLabel& label);

// The line for case `number` of `count`, UTF-8 (standard output takes its
// AsciiText): its number, ID and name, QBmax, the breach share and where
// that lies against the regressions, or the reason it has no result, and
// the counts of its warnings and notes.
std::string InventoryCaseLine(std::size_t number, std::size_t count, const DamLabel& label,
                              const InventoryResults& results, std::size_t i);

// The counts of an inventory that standard output and the overview picture
// both give: the cases by where their breach share lies, those without
// result, and the cases with warnings and with notes ("Hinweis").
struct InventoryCounts {
    std::size_t cases = 0;
    std::size_t positions[3] = {0, 0, 0};      // by BandPosition, against the widest interval
    std::size_t bandPositions[3] = {0, 0, 0};  // ... against the span of the central estimates
    std::size_t withoutResult = 0;
    std::size_t warned = 0;
    std::size_t noted = 0;
};
InventoryCounts CountInventory(const InventoryResults& results);

// Where the breach shares lie, as the closing line and the report say it
// (UTF-8): against the widest interval, the verdict, and against the span of
// the central estimates, the comparison of earlier releases:
// "Breschenanteil 4 unterhalb, 26 innerhalb, 0 oberhalb des weitesten
// Prognoseintervalls; zur Spannweite der zentralen Schätzungen 12 unterhalb, ...".
std::string PositionCountsText(const InventoryCounts& counts);

// The cases with warnings and with notes, as both outputs say it (UTF-8):
// "Fälle mit Warnungen: 2, mit Hinweisen: 1".
std::string NoteCountsText(const InventoryCounts& counts);
