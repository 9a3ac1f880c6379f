/*
 * Writes up to two HTML sections for a single case, the sensitivity and the uncertainty.
 * WriteCaseSpreads is the entry and leaves out a section whose run is a null pointer. Each section
 * first has its wording prepared by SensitivityTextsOf or UncertaintyTextsOf, then sets those
 * strings into markup in a fixed order; empty strings and lists in them switch off the parts they
 * belong to. The prepared strings are plain text and pass through HtmlText on their way out.
 */
#include "writers/spreads_report.h"

#include <ostream>
#include <sstream>
#include <string>

#include "hydrograph/hydrograph.h"
#include "writers/distribution_picture.h"
#include "writers/html_report.h"
#include "writers/uncertainty_summary.h"

namespace {

// Writes only the table's lines; the caller opens and closes the table around the call. That lets
// two lists share one table, as the ranges and counts do, and an empty list adds nothing.
void Rows(std::ostream& out, const std::vector<SectionLine>& lines) {
    for (const SectionLine& line : lines)
        out << "<tr><th>" << HtmlText(line.label) << "</th><td>" << HtmlText(line.value)
            << "</td></tr>\n";
}

// The result is plain text with the dam's name as entered, so callers still have to pass it
// through HtmlText.
std::string DamHeading(const HydrographInput& input, const char* what) {
    const std::string named = DamNameText(input.dam);
    return std::string(what) + (named.empty() ? "" : ": " + named);
}

// `u` is null when the case has no uncertainty run; it is only handed on to SensitivityTextsOf and
// not read here.
void WriteSensitivity(std::ostream& out, const HydrographInput& input,
                      const SensitivityResult& r, const UncertaintyResult* u) {
    const SensitivityTexts t = SensitivityTextsOf(r, u);
    // By the formula in this text, Y = 100 with 90 at −10 % and 120 at +10 % gives (120 − 90) /
    // 100 / 0.2 = 1.5. The one-sided values further down would be 1 and 2, whose mean is that 1.5.
    // The header's four cells fix the layout: each row needs a name and three cells, and the
    // colspan below has to match.
    out << "<section class=\"damm\" id=\"empfindlichkeit\">\n<h2>"
        << HtmlText(DamHeading(input, "Empfindlichkeit")) << "</h2>\n"
        << "<p>Jeder Wert einzeln 10 % kleiner und 10 % größer, die anderen fest. Elastizität = "
           "(Y(+10 %) − Y(−10 %)) / Y / 0.2: die relative Änderung des Ergebnisses Y je "
           "relative Änderung des Werts; nach ihrer Größe für QBmax geordnet.</p>\n"
           "<table class=\"liste\">\n<tr><th>Wert</th><th class=\"wert\">QBmax</th>"
           "<th class=\"wert\">BB</th><th class=\"wert\">Zeitpunkt des Maximums</th></tr>\n";
    for (const SensitivityRowText& row : t.rows) {
        if (!row.before.empty())
            out << "<tr><td colspan=\"4\" class=\"klein\">" << HtmlText(row.before)
                << "</td></tr>\n";
        out << "<tr><td>" << HtmlText(row.name) << "</td>";
        for (const std::string& cell : row.cells)
            out << "<td class=\"wert\">" << HtmlText(cell) << "</td>";
        out << "</tr>\n";
    }
    out << "</table>\n";
    if (t.undetermined)
        out << "<p class=\"klein\">−: nicht bestimmt (der Wert des Falls ist 0, oder eine "
               "Rechnung blieb ohne Ergebnis).</p>\n";
    // The footnote on the asterisk sits inside this block because the marks it explains appear
    // only in this table.
    if (!t.oneSided.empty()) {
        out << "<h3>Einseitige Elastizitäten von QBmax</h3>\n<p class=\"klein\">(Y(−10 %) − Y) / "
               "Y / −0.1 und (Y(+10 %) − Y) / Y / 0.1</p>\n<table class=\"zahlen\">\n";
        Rows(out, t.oneSided);
        out << "</table>\n";
        if (t.oneSidedMarked)
            out << "<p class=\"klein\">*: die beiden Seiten unterscheiden sich um mehr als den "
                   "Faktor 1.5; zwischen ihnen liegt eine Stufe der Kalibrierung, der Mittelwert "
                   "täuscht.</p>\n";
    }
    if (!t.outsideRuns.empty()) {
        out << "<ul class=\"hinweise\">\n";
        for (const std::string& warning : t.outsideRuns)
            out << "<li>" << HtmlText(warning) << "</li>\n";
        out << "</ul>\n";
    }
    // Heading and table are tested separately, so the sentence can stand without any shares below
    // it.
    if (!t.sharesHead.empty()) out << "<p>" << HtmlText(t.sharesHead) << "</p>\n";
    if (!t.shares.empty()) {
        out << "<table class=\"zahlen\">\n";
        Rows(out, t.shares);
        out << "</table>\n";
    }
    if (t.strongest.empty()) {
        out << "<p class=\"urteil\">Für QBmax ist keine Elastizität bestimmt.</p>\n";
    } else {
        out << "<p class=\"urteil\">" << HtmlText(t.strongest + " " + t.change) << "</p>\n";
    }
    out << "</section>\n";
}

void WriteUncertainty(std::ostream& out, const HydrographInput& input,
                      const UncertaintyResult& r) {
    const UncertaintyTexts t = UncertaintyTextsOf(r);
    out << "<section class=\"damm\" id=\"unsicherheit\">\n<h2>"
        << HtmlText(DamHeading(input, "Unsicherheit")) << "</h2>\n<p>"
        << "Jeder genannte Wert " << HtmlText(t.drawn) << ", die anderen fest; " << t.samples
        << (t.samples == 1 ? " Stichprobe" : " Stichproben") << " (Latin Hypercube, Startwert "
        << r.request.seed << ").</p>\n<h3>Bereiche der Werte und Stichproben</h3>\n"
        << "<table class=\"zahlen\">\n";
    Rows(out, t.ranges);
    Rows(out, t.counts);
    out << "</table>\n";
    for (const std::string& truncation : t.truncations)
        out << "<p class=\"klein\">" << HtmlText(truncation) << "</p>\n";
    // Without percentiles there is nothing to tabulate or draw. The section is closed here before
    // returning, since the closing tag at the end of the function is not reached.
    if (t.percentiles.empty()) {
        out << "<p class=\"urteil\">Keine Stichprobe hat ein Ergebnis.</p>\n</section>\n";
        return;
    }
    out << "<h3>Ergebnisse der " << t.computed
        << (t.computed == 1 ? " Stichprobe" : " Stichproben")
        << " mit Ergebnis</h3>\n<table class=\"liste\">\n<tr><th></th><th class=\"wert\">P5</th>"
           "<th class=\"wert\">P50</th><th class=\"wert\">P95</th>"
           "<th class=\"wert\">Fall selbst</th></tr>\n";
    for (const auto& row : t.percentiles) {
        out << "<tr><td>" << HtmlText(row.label) << "</td>";
        for (const std::string& cell : row.cells)
            out << "<td class=\"wert\">" << HtmlText(cell) << "</td>";
        out << "</tr>\n";
    }
    // Under R-7 the five sorted values 10, 20, 30, 40 and 50 have their P5 at 0.05 * 4 = 0.2 of
    // the way from the first to the second, which is 12.
    out << "</table>\n<p class=\"klein\">Perzentile nach R-7 (Hyndman und Fan): linear zwischen "
           "den sortierten Werten interpoliert, wie QUANTIL.INKL in Excel.</p>\n"
           "<h3>Breschenanteil QBmax − Qi zum weitesten Prognoseintervall, bei den Werten "
           "jeder Stichprobe</h3>\n<table class=\"zahlen\">\n";
    Rows(out, t.positions);
    out << "</table>\n";
    // An empty heading drops the whole part on the regressions' error, including the remark in
    // errorsNone.
    if (!t.errorsHead.empty()) {
        out << "<h3>Mit dem Fehler der Regressionen</h3>\n<p>" << HtmlText(t.errorsHead)
            << "</p>\n<table class=\"zahlen\">\n";
        Rows(out, t.errors);
        out << "</table>\n";
        if (!t.errorsNone.empty())
            out << "<p class=\"klein\">" << HtmlText(t.errorsNone) << "</p>\n";
    }
    out << "<p>Die Streuung gibt nur wieder, wie QBmax, BB und der Zeitpunkt des "
           "Maximums auf die genannten Bereiche der Eingaben antworten. Sie enthält weder die "
           "Unsicherheit des Modells selbst noch die Streuung der empirischen Regressionen noch "
           "Werte außerhalb der Bereiche; die Perzentile sind keine Vertrauensgrenzen für den "
           "wirklichen Abfluss.</p>\n";
    // WriteInlineSvg takes the finished picture as a string, so it is drawn into a buffer first.
    std::ostringstream picture;
    WriteDistributionSvg(picture, r);
    out << "<figure>\n";
    WriteInlineSvg(out, picture.str(), "verteilung");
    out << "<figcaption class=\"klein\">Verteilung von QBmax über die Stichproben mit "
           "Ergebnis.</figcaption>\n</figure>\n</section>\n";
}

}  // namespace

void WriteCaseSpreads(std::ostream& out, const CaseReport& report) {
    if (report.sensitivity != nullptr)
        WriteSensitivity(out, report.input, *report.sensitivity, report.uncertainty);
    if (report.uncertainty != nullptr) WriteUncertainty(out, report.input, *report.uncertainty);
}
