// The German summary of a hydrograph run and the notes that an engineer
// must not miss. Independent of the global locale.
#pragma once

#include <iosfwd>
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
// the base, a peak that the inflow dominates.
std::vector<HydrographNote> HydrographNotes(const HydrographInput& input,
                                            const HydrographResult& result);

// A figure of the summary and of the report, UTF-8: its label, its value
// and, in a column of its own, how it is computed; `meaning` says in a
// line of its own what it stands for, where two figures of one name differ
// in what they measure. The summary writes AsciiText of each.
struct SummaryFigure {
    std::string label;
    std::string value;
    std::string formula = "";
    std::string meaning = "";
};

// The figures of a run with a result, in the groups that the summary and
// the report show them in.
struct SummaryFigures {
    std::vector<SummaryFigure> model;      // the model's results, volumes and balance
    std::vector<SummaryFigure> peaks;      // the three peak regressions
    std::vector<SummaryFigure> share;      // QBmax, the inflow at the peak, the breach share
    std::vector<SummaryFigure> widths;     // average breach width, regression and model
    std::vector<SummaryFigure> formation;  // the formation times and the peak's time
};
SummaryFigures HydrographFigures(const HydrographResult& result);

// The inputs as the texts name them: "Vw = 10'000 m³, HD = 5 m, BK = 3 m,
// mD = 2, Qin = 10 m³/s", UTF-8.
std::string CaseValuesText(const BreachCase& values);

// The span of the regressions as a sentence's figures: "369.9 bis 739.6 m³/s".
std::string SpanText(const RegressionFigures& g);

// The verdict: "Der Breschenanteil liegt innerhalb der Spannweite."
std::string VerdictText(const RegressionFigures& g);

// The German summary: the assumptions of the run, the model's results, the
// volumes and volume balance, the comparison with the regressions and, if a
// table was made, its spacing and largest outflow.
void WriteHydrographSummary(std::ostream& out, const HydrographInput& input,
                            const HydrographResult& result);
