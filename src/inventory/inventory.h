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

// A case of the inventory after its run: its input, the figures of its
// result (without the series of the picture) and its warnings and notes
// (the value warnings, a level above the crest, a breach short of the
// base, and for a case without result the reason).
// With --unsicherheit: P5, P50 and P95 of QBmax over the case's samples.
struct CaseUncertainty {
    bool requested = false;  // the run has it: the overview gains its columns
    bool computed = false;   // the case and at least one of its samples have a result
    double p5 = 0;
    double p50 = 0;
    double p95 = 0;
};

struct InventoryCase {
    HydrographInput input;
    HydrographResult result;
    std::vector<std::string> notes;
    CaseUncertainty uncertainty;
};

// Why a run has no result, in German, as a sentence: the model's reason
// with what it means for the values or the steps run.
std::string NoResultExplanation(const HydrographResult& result);

// The notes of a case after its run: HydrographNotes, and the reason for a
// run without result.
std::vector<std::string> InventoryNotes(const HydrographInput& input,
                                        const HydrographResult& result);

// The line of standard output for case `number` of `count`: its number,
// QBmax and where it lies against the regressions, or the reason it has no
// result, and the count of its notes.
std::string InventoryCaseLine(std::size_t number, std::size_t count, const InventoryCase& c);
