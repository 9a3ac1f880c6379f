// The inventory of quarvenik-ganglinie: a file of cases in the form of the
// calculator's InputFile.txt, read by the calculator's rules, and the names
// of the files that the cases get.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "hydrograph/hydrograph.h"
#include "hydrograph/summary.h"
#include "input/input_file.h"

// Reads the cases of the inventory `path`. Each accepted value outside its
// application range gives a warning with its line on `err` as it is found
// (each line begun with `program`). Returns none after the message of the
// problem that ends the reading. A lack of memory comes out as
// std::bad_alloc.
std::optional<InputFileRead> ReadInventory(const std::string& path, const std::string& program,
                                           std::ostream& err);

// The rule texts of the values of a case (Vw, HD, BK, mD, Qin) that lie
// outside their application range, in that order; values from the sixth
// position of a line on are judged the same way.
std::vector<std::string> CaseWarnings(const BreachCase& values);

// The file name of case `number` (from 1) of `count` cases with
// `extension`: "fall-007.csv"; the number has three digits, or as many as
// `count` has, so that the names sort in case order.
std::string CaseFileName(std::size_t number, std::size_t count, const std::string& extension);

// With --unsicherheit: P5, P50 and P95 of QBmax over a case's samples.
struct CaseUncertainty {
    bool requested = false;  // the run has it: the overview gains its columns
    bool computed = false;   // the case and at least one of its samples have a result
    double p5 = 0;
    double p50 = 0;
    double p95 = 0;
};

// A case of the inventory after its run: its input, the figures of its
// result (without the series of the picture), its notes (HydrographNotes,
// and for a case without result the reason) and its uncertainty.
struct InventoryCase {
    HydrographInput input;
    HydrographResult result;
    std::vector<HydrographNote> notes;
    CaseUncertainty uncertainty;
};

// Why a run has no result, in German (UTF-8), as a sentence: the model's
// reason with what it means for the values or the steps run.
std::string NoResultExplanation(const HydrographResult& result);

// The notes of a case after its run: HydrographNotes, and the reason for a
// run without result.
std::vector<HydrographNote> InventoryNotes(const HydrographInput& input,
                                           const HydrographResult& result);

// The line for case `number` of `count`, UTF-8 (standard output takes its
// AsciiText): its number, QBmax, the breach share and where that lies
// against the regressions, or the reason it has no result, and the counts
// of its warnings and notes.
std::string InventoryCaseLine(std::size_t number, std::size_t count, const InventoryCase& c);

// The counts of an inventory that standard output and the overview picture
// both give: the cases by where their breach share lies, those without
// result, and the cases with warnings and with notes ("Hinweis").
struct InventoryCounts {
    std::size_t cases = 0;
    std::size_t positions[3] = {0, 0, 0};  // by BandPosition
    std::size_t withoutResult = 0;
    std::size_t warned = 0;
    std::size_t noted = 0;
};
InventoryCounts CountInventory(const std::vector<InventoryCase>& cases);

// The cases with warnings and with notes, as both outputs say it (UTF-8):
// "Fälle mit Warnungen: 2, mit Hinweisen: 1".
std::string NoteCountsText(const InventoryCounts& counts);

// The number of notes of `kind` of a case.
std::size_t CountNotes(const InventoryCase& c, NoteKind kind);
