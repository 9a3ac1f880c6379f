#include "writers/html_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "input/quantity.h"
#include "platform/system.h"
#include "quarvenik_version.h"
#include "text/escape.h"
#include "text/number_text.h"
#include "writers/hydrograph_picture.h"
#include "writers/svg.h"

std::string ReportDateText(std::time_t now) {
    std::tm local{};
    if (!LocalTime(now, local) || local.tm_year + 1900 < 1000 || local.tm_year + 1900 > 9999)
        return "unbekannt";
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d, %02d:%02d Uhr", local.tm_mday,
                  local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min);
    return text;
}

namespace {

// On screen a page-wide column; printed, A4 with every dam beginning a page
// and its picture below the tables, whole, at the page's width (beside the
// tables it would shrink its labels below legibility): on the next page
// unless it fits. Printed a half point smaller, so that the tables of a
// case with warnings keep to one page instead of leaving a few lines alone
// on the next. Sizes in pt and
// mm, so that the printed page looks as planned whatever the screen.
const char kStyle[] = R"(html {
  font-family: "DejaVu Sans", Arial, Helvetica, sans-serif;
  font-size: 9pt;
  color: #111;
  background: #fff;
}
body { margin: 0 auto; padding: 6mm; max-width: 184mm; line-height: 1.25; }
h1 { font-size: 14pt; margin: 0 0 1mm; }
h2 { font-size: 11pt; margin: 0 0 1.5mm; padding-bottom: 1mm; border-bottom: 0.5pt solid #888; }
h3 { font-size: 9.5pt; margin: 3mm 0 1mm; break-after: avoid; }
header { margin-bottom: 3mm; }
header p { margin: 0; color: #444; }
table.kopf { border-collapse: collapse; margin: 1.5mm 0 0; }
table.kopf th, table.kopf td {
  text-align: left;
  font-weight: normal;
  vertical-align: top;
  padding: 0.2mm 3mm 0.2mm 0;
}
table.kopf th { color: #555; white-space: nowrap; }
section.damm { break-before: page; }
header + section.damm { break-before: auto; }
section.damm + section.damm { border-top: 0.5pt solid #888; margin-top: 8mm; padding-top: 2mm; }
.spalten { display: flex; gap: 7mm; align-items: flex-start; }
.spalte { flex: 1 1 0; min-width: 0; }
table.zahlen { border-collapse: collapse; width: 100%; }
table.zahlen th, table.zahlen td {
  text-align: left;
  font-weight: normal;
  vertical-align: top;
  padding: 0.25mm 1.5mm 0.25mm 0;
}
table.zahlen td.wert { text-align: right; padding-right: 0; }
table.zahlen tr { break-inside: avoid; }
table.zahlen th span, .klein { color: #555; font-size: 7pt; }
table.zahlen th span { display: block; }
table.zahlen tr.gruppe th { font-weight: bold; padding-top: 1mm; }
table.liste { width: 100%; border-collapse: collapse; }
table.liste th, table.liste td {
  text-align: left;
  vertical-align: top;
  padding: 0.25mm 2mm 0.25mm 0;
}
table.liste th { border-bottom: 0.5pt solid #888; }
table.liste .wert { text-align: right; }
table.liste td.wert { white-space: nowrap; }
table.liste td.kennung { white-space: nowrap; }
table.liste tr { break-inside: avoid; }
table.eingabe { width: 100%; border-collapse: collapse; }
table.eingabe th, table.eingabe td {
  text-align: left;
  font-weight: normal;
  padding: 0.25mm 2mm 0.25mm 0;
}
table.eingabe td.ausserhalb { color: #7a1f1f; font-weight: bold; }
p.klein { margin: 0.5mm 0 1mm; }
p.urteil { font-weight: bold; margin: 1mm 0; }
ul.hinweise { margin: 0.5mm 0; padding-left: 4mm; color: #7a1f1f; }
figure { margin: 4mm 0 0; break-inside: avoid; }
figcaption { margin-top: 2mm; }
section.literatur ul { columns: 2; column-gap: 6mm; }
section.literatur li { break-inside: avoid; }
figure svg { display: block; margin: 0 auto; width: 100%; height: auto; max-height: 250mm; }
@media print {
  html { font-size: 8.5pt; }
  body { padding: 0; max-width: none; }
  section.damm + section.damm { border-top: none; margin-top: 0; padding-top: 0; }
}
)";

// `text` as a CSS string in double quotes: a line break as \A, and < > &
// as escapes, so that no text can end the style element and the page stays
// well-formed XML.
std::string CssString(const std::string& text) {
    std::string css = "\"";
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char ch = text[k];
        // DEL and the C1 controls (C2 80 to C2 9F), which HTML forbids.
        if (ch == '\x7F') {
            css += ' ';
            continue;
        }
        if (ch == '\xC2' && k + 1 < text.size() &&
            static_cast<unsigned char>(text[k + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[k + 1]) <= 0x9F) {
            css += ' ';
            ++k;
            continue;
        }
        if (ch == '"' || ch == '\\') {
            css += '\\';
            css += ch;
        } else if (ch == '\n') {
            css += "\\A ";
        } else if (ch == '<' || ch == '>' || ch == '&') {
            // Hexadecimal, ended by a blank.
            css += ch == '<' ? "\\3C " : ch == '>' ? "\\3E " : "\\26 ";
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            css += ' ';
        } else {
            css += ch;
        }
    }
    return css + "\"";
}

// A text of several lines (a cell of a list with line breaks), as lines.
std::string LinesHtml(const std::string& text) {
    std::string html;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos
                                                                         : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        html += HtmlText(line);
        if (end == std::string::npos) return html;
        html += "<br/>";
        start = end + 1;
    }
}

// The printed pages: A4, their margin boxes with the running head, the
// project, the program and date, and the page number; a section with a
// running head of its own on pages named after it.
void WritePageRules(std::ostream& out, const ReportPage& page) {
    const ReportHead& head = page.head;
    const std::string own = page.running.empty() ? page.title : page.running;
    const std::string running = head.office.empty() ? own : head.office + " · " + own;
    out << "@page {\n  size: A4;\n  margin: 13mm 13mm 12mm;\n"
           "  @top-left { content: "
        << CssString(running)
        << "; font-size: 7.5pt; color: #444; vertical-align: bottom; }\n";
    if (!head.project.empty())
        out << "  @top-right { content: " << CssString(head.project)
            << "; font-size: 7.5pt; color: #444; vertical-align: bottom; }\n";
    out << "  @bottom-left { content: "
        << CssString("quarvenik-ganglinie " QUARVENIK_VERSION ", " + page.date)
        << "; font-size: 7.5pt; color: #444; vertical-align: top; }\n"
           "  @bottom-right { content: \"Seite \" counter(page) \" von \" counter(pages); "
           "font-size: 7.5pt; color: #444; vertical-align: top; }\n}\n";
    for (const SectionRunningHead& section : page.sections) {
        const std::string text =
            head.office.empty() ? section.text : head.office + " · " + section.text;
        out << "@page " << section.id << " { @top-left { content: " << CssString(text)
            << "; } }\n#" << section.id << " { page: " << section.id << "; }\n";
    }
}

// A formula with its powers raised: "Vw^0.295" as Vw<sup>0.295</sup>.
std::string FormulaHtml(const std::string& formula) {
    std::string html;
    for (std::size_t i = 0; i < formula.size();) {
        if (formula[i] != '^') {
            const std::size_t next = formula.find('^', i);
            html += HtmlText(formula.substr(i, next - i));
            i = next == std::string::npos ? formula.size() : next;
            continue;
        }
        std::size_t end = i + 1;
        while (end < formula.size() &&
               (std::isdigit(static_cast<unsigned char>(formula[end])) != 0 ||
                formula[end] == '.' ||
                (end == i + 1 && std::isalpha(static_cast<unsigned char>(formula[end])) != 0)))
            ++end;
        html += "<sup>" + HtmlText(formula.substr(i + 1, end - i - 1)) + "</sup>";
        i = end;
    }
    return html;
}

// A value that keeps its figures and units on one line; a remark in
// parentheses after them may wrap.
std::string ValueHtml(const std::string& value) {
    const std::size_t remark = std::min(value.find(" ("), value.size());
    // Escaped as a whole, so that a character of several bytes stays one.
    std::string html;
    for (const char ch : HtmlText(value.substr(0, remark)))
        html += ch == ' ' ? std::string("&#160;") : std::string(1, ch);
    return html + HtmlText(value.substr(remark));
}

// A figure as a row: its label with how it is computed and what it means
// beneath, its value.
void FigureRow(std::ostream& out, const SummaryFigure& f) {
    out << "<tr><th>" << FormulaHtml(f.label);
    if (!f.formula.empty()) out << "<span>" << FormulaHtml(f.formula) << "</span>";
    if (!f.meaning.empty()) out << "<span>" << HtmlText(f.meaning) << "</span>";
    // Only an interval that is given: the rows without one are named once
    // below the table.
    if (f.interval.rfind("Prognoseintervall", 0) == 0)
        out << "<span>" << HtmlText(f.interval) << "</span>";
    out << "</th><td class=\"wert\">" << ValueHtml(f.value) << "</td></tr>\n";
}

void GroupRow(std::ostream& out, const std::string& title) {
    out << "<tr class=\"gruppe\"><th colspan=\"2\">" << HtmlText(title) << "</th></tr>\n";
}

void FigureRows(std::ostream& out, const std::vector<SummaryFigure>& figures) {
    for (const SummaryFigure& f : figures) FigureRow(out, f);
}

// The unit of a quantity as the report writes it: m³, m, [-].
std::string UnitText(Quantity quantity) {
    const std::string unit = RulesOf(quantity).unitText;
    return unit.empty() ? "[-]" : unit;
}

// The application range of a quantity as the warnings state it:
// "500 < Vw < 200'000 m³", "Qin < 25 m³/s".
std::string RangeText(Quantity quantity) {
    const QuantityRules& rules = RulesOf(quantity);
    const std::string symbol = rules.symbol;
    std::string text;
    if (std::isfinite(rules.lowest)) text = GroupedDigits(RoundTripText(rules.lowest)) + " < ";
    text += symbol + " < " + GroupedDigits(RoundTripText(rules.highest));
    return text + " " + UnitText(quantity);
}

// The inputs side by side: name, value, application range.
void WriteInputs(std::ostream& out, const BreachCase& values) {
    std::string names, texts, ranges;
    for (const Quantity quantity : kCaseQuantities) {
        const double value = ValueOf(values, quantity);
        std::string text = RoundTripText(value);
        if (quantity == Quantity::Vw) text = GroupedDigits(text);
        const std::string unit = UnitText(quantity);
        if (unit != "[-]") text += " " + unit;
        names += "<th>" + HtmlText(WithUmlauts(RulesOf(quantity).name)) + "</th>";
        texts += std::string(OutsideWarningRange(quantity, value) ? "<td class=\"ausserhalb\">"
                                                                  : "<td>") +
                 HtmlText(text) + "</td>";
        ranges += "<td class=\"klein\">" + HtmlText(RangeText(quantity)) + "</td>";
    }
    out << "<h3>Eingabe</h3>\n<table class=\"eingabe\">\n<tr>" << names << "</tr>\n<tr>" << texts
        << "</tr>\n<tr>" << ranges << "</tr>\n</table>\n";
}

// The comparison with the regressions: the peak with its verdict, the
// width and the formation time.
void WriteComparison(std::ostream& out, const BreachCase& values, const HydrographResult& r,
                     const SummaryFigures& f) {
    const RegressionFigures& g = r.figures.regressions;
    out << "<div class=\"spalte\">\n<h3>Vergleich mit empirischen Regressionen anderer "
           "Dammbrüche</h3>\n"
           "<p class=\"klein\">Keine Ergebnisse des Modells; g = 9.81 m/s². hb = "
        << FourDigits(g.hb)
        << " m: Breschentiefe am Ende der Rechnung, Dammkrone bis Breschensohle. hw = "
        << FourDigits(g.hw)
        << " m: Wassertiefe über der endgültigen Breschensohle zu Beginn der Bresche. "
        << (g.volume != values.Vw ? HtmlText(VolumeText(g, values)) + " " : "")
        << "Prognoseintervalle (95 %) nach Wahl (2004) für "
        << HtmlText(IntervalNames())
        << "; für die übrigen ist kein Prognoseintervall veröffentlicht.</p>\n"
           "<table class=\"zahlen\">\n";
    GroupRow(out, "Spitzenabfluss Qp");
    FigureRows(out, f.peaks);
    FigureRow(out, {SpanName(), SpanText(g), "", SameDataText()});
    out << "</table>\n<p class=\"klein\">Die Regressionen schätzen den Abfluss aus dem Speicher; "
           "QBmax enthält auch den Zufluss, der durch die Bresche fließt. Verglichen wird daher "
           "der Breschenanteil, wo der Zufluss den Scheitel bestimmt, QBmax desselben Damms mit "
           "Qin = 0:</p>\n<table class=\"zahlen\">\n";
    FigureRows(out, f.share);
    out << "</table>\n<p class=\"urteil\">" << HtmlText(VerdictText(g)) << "</p>\n"
        << "<p class=\"klein\">Hinweis: " << HtmlText(kOutsideTheData) << "</p>\n</div>\n";
}

// What the picture shows, as its caption.
void WriteAssumptions(std::ostream& out, const HydrographResult& r) {
    out << "<figcaption class=\"klein\">Die Rechnung: Zeit 0 ist der Beginn der Bresche; der "
           "Stausee "
           "steht an der Dammkrone, die Anfangskerbe reicht 1 % von HD unter die Krone. Der "
           "Zufluss steigt in 100 s gleichmäßig von 0 auf Qin und bleibt dann konstant. "
           "Speicherkurve V(h) = alpha h<sup>m</sup> mit alpha = "
        << FourDigits(r.calibration.alpha) << " und m = " << FourDigits(r.calibration.m)
        << ". z ist die Höhe der Breschensohle über der Dammbasis. Die Rechnung läuft in "
           "Schritten zu 0.01 s, bis der Abfluss nach dem Maximum höchstens 0.1 m³/s über dem "
           "Zufluss liegt.</figcaption>\n";
}

// The picture with its caption on a page of its own.
void WritePicture(std::ostream& out, const std::string& picture, const std::string& prefix,
                  const HydrographResult& r) {
    out << "<figure>\n";
    WriteInlineSvg(out, picture, prefix);
    WriteAssumptions(out, r);
    out << "</figure>\n";
}

}  // namespace

void WriteInlineSvg(std::ostream& out, const std::string& picture, const std::string& prefix) {
    std::size_t from = 0;
    if (picture.compare(0, 5, "<?xml") == 0) {
        from = picture.find("?>");
        from = from == std::string::npos ? picture.size() : from + 2;
        while (from < picture.size() && (picture[from] == '\n' || picture[from] == '\r')) ++from;
    }
    const std::string id = " id=\"";
    for (std::size_t at; (at = picture.find(id, from)) != std::string::npos && !prefix.empty();) {
        out.write(picture.data() + from, static_cast<std::streamsize>(at + id.size() - from));
        out << prefix << '-';
        from = at + id.size();
    }
    out.write(picture.data() + from, static_cast<std::streamsize>(picture.size() - from));
}

// Numbers reach the stream as text only, so that the stream's locale does
// not matter and is not changed: a stream imbued after it began to write
// into a file that refuses the data loses its conversion and throws when it
// is closed.
void WriteReportStart(std::ostream& out, const ReportPage& page) {
    out << "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\"/>\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"/>\n"
           "<meta name=\"generator\" content=\"quarvenik-ganglinie " QUARVENIK_VERSION
           "\"/>\n";
    const ReportHead& head = page.head;
    if (!head.author.empty()) out << "<meta name=\"author\" content=\"" << HtmlText(head.author) << "\"/>\n";
    out << "<title>" << HtmlText(page.title) << "</title>\n<style>\n";
    WritePageRules(out, page);
    out << kStyle << "</style>\n</head>\n<body>\n<header>\n<h1>" << HtmlText(page.title)
        << "</h1>\n<table class=\"kopf\">\n";
    // The title block two by two: who and for whom, then when and with what.
    std::vector<std::pair<std::string, std::string>> cells;
    const std::pair<const char*, const std::string&> rows[] = {
        {"Stelle", head.office}, {"Projekt", head.project}, {"Bearbeitet", head.author},
        {"Geprüft", head.checker}};
    for (const auto& [label, value] : rows)
        if (!value.empty()) cells.push_back({label, LinesHtml(value)});
    cells.push_back({"Erstellt", "mit quarvenik-ganglinie " QUARVENIK_VERSION " am " +
                                     HtmlText(page.date)});
    for (std::size_t k = 0; k < cells.size(); k += 2) {
        out << "<tr><th>" << cells[k].first << "</th><td>" << cells[k].second << "</td>";
        if (k + 1 < cells.size())
            out << "<th>" << cells[k + 1].first << "</th><td>" << cells[k + 1].second << "</td>";
        out << "</tr>\n";
    }
    out << "</table>\n";
    if (!page.assumptions.empty()) {
        out << "<p class=\"klein annahmen\">Annahmen: ";
        for (std::size_t k = 0; k < page.assumptions.size(); ++k)
            out << (k == 0 ? "" : "; ") << HtmlText(page.assumptions[k].first) << ": "
                << HtmlText(page.assumptions[k].second);
        out << ".</p>\n";
    }
    out << "</header>\n";
}

void WriteReportEnd(std::ostream& out) {
    out << "<section class=\"literatur\">\n<h3>Literatur</h3>\n<ul class=\"klein\">\n";
    for (const std::string& reference : References())
        out << "<li>" << HtmlText(reference) << "</li>\n";
    out << "</ul>\n</section>\n</body>\n</html>\n";
}

DamReportSection DamSectionOf(const HydrographInput& input, const HydrographResult& result) {
    DamReportSection dam;
    const std::string named = DamNameText(input.dam);
    dam.heading = named.empty() ? "Fall: " + CaseValuesText(input.values) : named;
    if (!input.dam.id.empty()) dam.facts.push_back({"ID", input.dam.id});
    if (!input.dam.name.empty()) dam.facts.push_back({"Name", input.dam.name});
    dam.input = input;
    dam.result = result;
    dam.result.plot = {};
    dam.result.breachPhase = {};
    dam.notes = HydrographNotes(input, result.figures);
    if (result.HasResult()) {
        std::ostringstream picture;
        WriteHydrographSvg(picture, input, result);
        dam.picture = picture.str();
    }
    return dam;
}

void WriteDamSection(std::ostream& out, const DamReportSection& dam) {
    out << "<section class=\"damm\"";
    if (!dam.id.empty()) out << " id=\"" << HtmlText(dam.id) << "\"";
    out << ">\n<h2>" << HtmlText(dam.heading) << "</h2>\n";
    if (!dam.facts.empty()) {
        out << "<table class=\"zahlen\">\n";
        for (const ReportFact& fact : dam.facts)
            out << "<tr><th>" << HtmlText(fact.label) << "</th><td>" << LinesHtml(fact.value)
                << "</td></tr>\n";
        out << "</table>\n";
    }
    if (!dam.notComputed.empty()) {
        out << "<h3>Ohne Ergebnis: nicht berechnet</h3>\n<p>" << HtmlText(dam.notComputed)
            << "</p>\n</section>\n";
        return;
    }
    const HydrographResult& r = dam.result;
    WriteInputs(out, dam.input.values);
    if (r.HasResult()) {
        const SummaryFigures figures = HydrographFigures(r);
        out << "<div class=\"spalten\">\n<div class=\"spalte\">\n<h3>Ergebnis des Modells</h3>\n"
               "<p class=\"klein\">Vier signifikante Stellen.</p>\n<table class=\"zahlen\">\n";
        FigureRows(out, figures.model);
        // The widths and formation times under the model's results, where
        // the column has room: the model's own figures beside the
        // regressions'.
        out << "</table>\n<h3>Mittlere Breschenbreite</h3>\n<table class=\"zahlen\">\n";
        FigureRows(out, figures.widths);
        out << "</table>\n<h3>Breschenbildungszeit, verschieden definiert</h3>\n"
               "<table class=\"zahlen\">\n";
        FigureRows(out, figures.formation);
        out << "</table>\n</div>\n";
        WriteComparison(out, dam.input.values, r, figures);
        out << "</div>\n";
    } else {
        out << "<h3>Ohne Ergebnis</h3>\n<p>Die Simulation wurde nach " << std::to_string(r.figures.steps)
            << " Zeitschritten ohne Ergebnis abgebrochen.</p>\n";
    }
    if (!dam.notes.empty()) {
        out << "<h3>Warnungen und Hinweise</h3>\n<ul class=\"hinweise\">\n";
        for (const HydrographNote& note : dam.notes)
            out << "<li>" << HtmlText(NoteLine(note)) << "</li>\n";
        out << "</ul>\n";
    }
    if (!dam.picture.empty()) WritePicture(out, dam.picture, dam.id, r);
    out << "</section>\n";
}
