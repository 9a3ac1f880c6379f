// The printable report of the hydrograph tool: one self-contained HTML file
// (UTF-8, its style sheet and pictures inline, no script, nothing fetched)
// that a browser prints as A4 ("Drucken als PDF"). Its markup is also
// well-formed XML, so that the tests read it with their XML checks.
//
// A report is written straight into a stream, part by part, so that one of
// many dams holds only the section being written (the stream's locale is
// neither used nor changed):
//
//   WriteReportStart(out, {"Bericht ...", ReportDateText(std::time(nullptr))});
//   ... blocks of the caller's own, e.g. <section class="block">...</section>
//   for each dam: WriteDamSection(out, DamSectionOf(...) with heading and id);
//   WriteReportEnd(out);
//
// Printed, every dam section begins a new page, except one that directly
// follows the page's head, and its picture takes the page after its
// tables: a dam is two pages (a single case's report is just that). The
// caller's own blocks may use the page's classes: `table.zahlen` (a row
// <tr><th>label<span>how it is computed</span></th><td class="wert">figure
// </td></tr>, a heading row <tr class="gruppe">), `p.urteil`,
// `ul.hinweise`, `.klein` (small grey text), `table.liste` (a list of many
// dams, one row each: `.wert` right-aligned figures, `td.kennung` kept on
// one line); text in them goes through HtmlText.
#pragma once

#include <ctime>
#include <iosfwd>
#include <string>
#include <vector>

#include "hydrograph/hydrograph.h"
#include "text/escape.h"  // HtmlText
#include "writers/summary.h"

// The date of a report in German: "24.12.2026, 19:47 Uhr", local time;
// "unbekannt" if the clock gives none.
std::string ReportDateText(std::time_t now);

// The head of the page, UTF-8.
struct ReportPage {
    std::string title;  // the document's title and its first heading
    std::string date;   // shown after the program and its version
};

// The document up to its first block: the style sheet, the title, the
// program's name and version, the date.
void WriteReportStart(std::ostream& out, const ReportPage& page);

// Closes the document.
// Closes the page after the references of every regression and method.
void WriteReportEnd(std::ostream& out);

// A line of a dam's own data above its inputs (an ID, a name, coordinates),
// UTF-8.
struct ReportFact {
    std::string label;
    std::string value;
};

// One dam's section. The result may have none (the notes then say why);
// its series are not used, the picture is given as text.
struct DamReportSection {
    std::string heading;  // UTF-8: "Fall 3: Talsperre Au"
    // The section's id, for links from an overview, and the prefix of the
    // ids in its picture, which stay unique among many dams: letters,
    // digits, '-' and '_', starting with a letter; "" for none.
    std::string id;
    std::vector<ReportFact> facts;
    HydrographInput input;
    HydrographResult result;
    std::vector<HydrographNote> notes;  // HydrographNotes, or the inventory's notes
    // The case's picture as WriteHydrographSvg writes it (its XML
    // declaration is left out); "" for none.
    std::string picture;
    // Why the case was not computed (a refused row of a list); then the
    // section has its heading, facts and this reason only.
    std::string notComputed;
};

// The section of a case just run: its input, its result without the
// series, HydrographNotes and, if it has a result, its picture. Heading
// "Fall: " and CaseValuesText, no id, no facts.
DamReportSection DamSectionOf(const HydrographInput& input, const HydrographResult& result);

// Writes one dam's section: its heading and facts, the inputs with their
// application ranges, the model's results, the comparison with the
// regressions and its verdict, the notes and the picture.
void WriteDamSection(std::ostream& out, const DamReportSection& dam);
