// The notes of a hydrograph run that an engineer must not miss. No I/O.
#pragma once

#include <string>
#include <vector>

#include "hydrograph/hydrograph.h"

// What a note is about: a value outside its application range, the level
// above the crest, a breach short of the base, a peak that the inflow
// dominates, why a case of an inventory has no result, or its samples
// without result (--unsicherheit).
enum class NoteSubject : unsigned char {
    Value,
    CrestRise,
    BaseNotReached,
    InflowDominates,
    OutsideTheData,
    NoResult,
    SamplesWithoutResult
};

// What a note is called: a value outside its range is a "Warnung", what the
// run says about the comparison or the model a "Hinweis".
enum class NoteKind : unsigned char { Warning, Notice, NoResult };

// One note; its text in UTF-8 for the pictures, AsciiText of it for the
// console and the tables.
struct HydrographNote {
    NoteSubject subject = NoteSubject::Value;
    std::string text;
    NoteKind Kind() const {
        return subject == NoteSubject::Value      ? NoteKind::Warning
               : subject == NoteSubject::NoResult ? NoteKind::NoResult
                                                  : NoteKind::Notice;
    }
};

// The note with its kind in front: "Hinweis: Der Wasserstand ...", UTF-8.
std::string NoteLine(const HydrographNote& note);

// A rise of the level above the crest by less than this is the first
// seconds' inflow ahead of the small notch's outflow, numerical noise.
constexpr double kCrestRiseNoted = 0.01;  // [m]

// The notes of a run, in this order: the warnings of the input, a level
// above the crest by kCrestRiseNoted or more, a breach that did not reach
// the base, a peak that the inflow dominates, two fits of the same data
// that differ by more than a factor 2 for this dam.
// Of the run only its figures are needed, so that an inventory writes the
// notes again from what it keeps.
std::vector<HydrographNote> HydrographNotes(const HydrographInput& input, const RunFigures& run);
