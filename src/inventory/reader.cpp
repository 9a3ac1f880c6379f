#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <new>
#include <ostream>
#include <set>
#include <sstream>
#include <utility>

#include "input/input_file.h"
#include "input/quantity.h"
#include "input/value_check.h"
#include "inventory/inventory.h"
#include "inventory/list_reader.h"
#include "platform/program_text.h"
#include "text/encoding.h"
#include "text/escape.h"

namespace {

class InventoryWarnings final : public InputWarnings {
public:
    InventoryWarnings(std::string head, std::ostream& err) : head_(std::move(head)), err_(err) {}
    void OutOfRange(LineNumber lineNumber, Quantity quantity, const std::string&) override {
        err_ << head_ << ", Zeile " << lineNumber
             << ": Warnung: " << ValueRuleText(ValueVerdict::Warning, quantity)
             << " Es wird trotzdem gerechnet.\n";
    }

private:
    std::string head_;
    std::ostream& err_;
};

// The rule of a value, ended by a full stop: the two rules about decimal
// points end without one, and another sentence follows.
std::string RuleSentence(ValueVerdict verdict, Quantity quantity) {
    std::string rule = ValueRuleText(verdict, quantity);
    if (rule.find_last_of(".!") != rule.size() - 1) rule += '.';
    return rule;
}

// A file in the form of InputFile.txt.
std::optional<InventoryInput> ReadCaseFile(const std::filesystem::path& path,
                                           const std::string& program, const std::string& head,
                                           bool tabbedHeader, std::ostream& err) {
    InventoryWarnings warnings(head, err);
    InputFileRead read = ReadInputFile(path, warnings);
    if (!read.problem) {
        InventoryInput input;
        input.cases = std::move(read.cases);
        input.leftOver = read.leftOver;
        return input;
    }
    const InputProblem& problem = *read.problem;
    switch (problem.fault) {
        case InputFault::CannotOpen:
        case InputFault::ReadError:
            if (problem.error == ENOMEM) throw std::bad_alloc();
            err << head
                << (problem.fault == InputFault::CannotOpen ? " kann nicht geoeffnet werden ("
                                                            : " kann nicht gelesen werden (")
                << FileErrorReason(problem) << ").";
            break;
        case InputFault::NoValue:
            err << head
                << " enthaelt keine Werte (sie ist leer oder hat nur Kommentar- und "
                   "Leerzeilen).";
            break;
        case InputFault::LineUnreadable:
            err << head << ", Zeile " << problem.line
                << ": Die Zeile kann nicht eingelesen werden (Leerraum nach dem letzten Wert "
                   "oder kein Wert): \""
                << EscapedLine(problem.text) << "\"";
            break;
        case InputFault::BadValue: {
            const Quantity quantity = problem.CheckedQuantity();
            err << head << ", Zeile " << problem.line << ": Wert " << problem.position << " ("
                << RulesOf(quantity).name << ") \"" << EscapedLine(problem.text)
                << "\" abgelehnt: " << RuleSentence(problem.verdict, quantity);
            break;
        }
    }
    err << " Es wurde nichts geschrieben.\n";
    // The causes that the message cannot show: how an editor saved the
    // file, and a name that Windows shows without its second ".txt".
    const char* const saved = read.mark == ByteOrderMark::Utf8    ? "UTF-8 mit BOM"
                              : read.mark == ByteOrderMark::Utf16 ? "Unicode (UTF-16)"
                                                                  : nullptr;
    // Excel's "Unicode-Text" and "Text (Tabstopp-getrennt)" are no lists;
    // Excel cannot save UTF-8 without a mark, so its user needs the CSV types.
    const char* const excelTypes =
        "eine Liste aus Excel als \"CSV (Trennzeichen-getrennt)\" oder \"CSV UTF-8\"";
    if (saved != nullptr) {
        err << program << "Hinweis: Die Eingabedatei ist als " << saved
            << " gespeichert. Speichern Sie die Datei als ANSI oder als UTF-8 ohne BOM";
        if (read.mark == ByteOrderMark::Utf16) err << ", " << excelTypes;
        err << ".\n";
    } else if (tabbedHeader) {
        err << program
            << "Hinweis: Die erste Zeile nennt Spalten, durch Tabulatoren getrennt; eine Liste "
               "liest das Programm mit Semikolon oder Komma zwischen den Feldern. Speichern Sie "
            << excelTypes << ".\n";
    }
    if (problem.withTxtAgain) {
        const std::string name = PathText(path.filename());
        err << program << "Hinweis: Im Ordner liegt eine Datei " << name
            << ".txt; Windows blendet die Endung .txt aus. Benennen Sie sie in " << name
            << " um.\n";
    }
    return std::nullopt;
}

// A dam's text from the list on the console: plain ASCII, nothing that
// acts on the terminal.
std::string Shown(const std::string& text) { return EscapedLine(AsciiText(text)); }

// "Spalte D (HD)": the letter as Excel shows it and the header's name.
std::string ColumnText(std::size_t column, const std::vector<std::string>& headers) {
    std::string text = "Spalte " + ColumnLetter(column);
    if (column < headers.size()) {
        std::string name = headers[column];
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (!name.empty()) text += " (" + Shown(name) + ")";
    }
    return text;
}

// The first line of a file, to tell a list from the form of InputFile.txt.
std::string FirstLine(std::istream& in) {
    std::string line;
    std::getline(in, line);
    return line;
}

void ReportListProblem(const ListRead& read, const std::vector<std::string>& headers,
                       const std::string& head, std::ostream& err) {
    const ListProblem& p = *read.problem;
    const auto column = [&](std::size_t c) { return ColumnText(c, headers); };
    const std::string at = head + ", Zeile " + std::to_string(p.row) + ", " + column(p.column);
    const std::string field = "\"" + Shown(p.text) + "\"";
    switch (p.fault) {
        case ListFault::MissingColumn:
            err << head << ": Die Kopfzeile hat keine Spalte " << RulesOf(p.quantity).name
                << "; erwartet werden die Spalten Vw, HD, BK, mD und Qin, dazu wahlweise ID, "
                   "Name und Ost/Nord, X/Y oder Laenge/Breite.";
            break;
        case ListFault::MissingPartner:
            err << head << ": Zur " << column(p.column) << " fehlt in der Kopfzeile die Spalte "
                << "der anderen Koordinate (Ost und Nord, X und Y oder Laenge und Breite).";
            break;
        case ListFault::DuplicateColumn:
            err << head << ", Zeile 1: Die " << column(p.otherColumn) << " und die "
                << column(p.column) << " nennen dieselbe Spalte; jede darf nur einmal vorkommen.";
            break;
        case ListFault::TwoCoordinatePairs:
            err << head << ", Zeile 1: Die " << column(p.otherColumn) << " und die "
                << column(p.column)
                << " gehoeren zu verschiedenen Koordinatenpaaren; erlaubt ist eines (Ost/Nord, "
                   "X/Y oder Laenge/Breite).";
            break;
        case ListFault::UnclosedQuote:
            err << at
                << ": Das Anfuehrungszeichen des Feldes wird bis zum Ende der Datei nicht "
                   "geschlossen.";
            break;
        case ListFault::TextAfterQuote:
            err << at
                << ": Nach dem schliessenden Anfuehrungszeichen des Feldes folgt weiterer "
                   "Text; ein Anfuehrungszeichen im Feld wird verdoppelt (\"\").";
            break;
        case ListFault::ExtraField:
            err << head << ", Zeile " << p.row << ", Spalte " << ColumnLetter(p.column)
                << ": Der Wert " << field << " steht ausserhalb der Spalten der Kopfzeile.";
            break;
        case ListFault::EmptyValue:
            err << at << ": Der Wert " << RulesOf(p.quantity).name << " fehlt.";
            break;
        case ListFault::BadValue:
            err << at << ": Wert " << field << " (" << RulesOf(p.quantity).name << ") abgelehnt: "
                << (p.verdict == ValueVerdict::ExtraPoint && read.separator == ';'
                        ? std::string("Bitte nur ein Dezimaltrennzeichen (,) verwenden.")
                        : RuleSentence(p.verdict, p.quantity));
            break;
        case ListFault::PointInCommaList:
            err << at << ": Wert " << field
                << " abgelehnt: In einer Liste mit Semikolon ist das Komma das "
                   "Dezimaltrennzeichen; ein Punkt (etwa als Tausendertrennung) ist nicht "
                   "erlaubt.";
            break;
        case ListFault::OneCoordinate:
            err << at << ": Die Koordinate fehlt; ein Damm hat beide Koordinaten oder keine.";
            break;
        case ListFault::BadCoordinate:
            err << at << ": Koordinate " << field
                << " abgelehnt: erwartet wird eine Zahl aus Ziffern mit hoechstens einem "
                   "Dezimaltrennzeichen und wahlweise einem Vorzeichen.";
            break;
        case ListFault::OutsideWgs84:
            err << at << ": Koordinate " << field
                << " abgelehnt: Eine Laenge nach WGS84 liegt zwischen -180 und 180 Grad, eine "
                   "Breite zwischen -90 und 90 Grad.";
            break;
        case ListFault::NoDam:
            err << head << " hat eine Kopfzeile, aber keinen Damm.";
            break;
        case ListFault::RowsEndedByCr:
            err << head
                << ": Die Zeilen enden mit CR allein, wie Excel fuer Mac sie als \"CSV "
                   "(Macintosh)\" schreibt. Speichern Sie die Liste als \"CSV UTF-8\".";
            break;
    }
    err << " Es wurde nichts geschrieben.\n";
}

// A list: the whole file, then its rows.
std::optional<InventoryInput> ReadList(std::istream& file, const std::string& head,
                                       std::ostream& err) {
    file.clear();
    file.seekg(0);
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        err << head << " kann nicht gelesen werden (Lesefehler). Es wurde nichts geschrieben.\n";
        return std::nullopt;
    }
    const std::string text = content.str();
    ListRead read = ReadInventoryList(text);
    const std::vector<std::string>& headers = read.headers;
    for (const ListWarning& w : read.warnings)
        err << head << ", Zeile " << w.row << ", " << ColumnText(w.column, headers)
            << ": Warnung: " << ValueRuleText(ValueVerdict::Warning, w.quantity)
            << " Es wird trotzdem gerechnet.\n";
    if (read.problem) {
        ReportListProblem(read, headers, head, err);
        return std::nullopt;
    }
    InventoryInput input;
    input.list = true;
    input.cases = std::move(read.cases);
    input.dams = std::move(read.dams);
    input.extraColumns = std::move(read.extraColumns);
    input.hasIds = read.hasIds;
    input.hasNames = read.hasNames;
    input.coordinates = read.coordinates;
    input.encoding = read.encoding;
    input.decimalPoint = read.separator == ';' ? ',' : '.';
    return input;
}

}  // namespace

std::optional<InventoryInput> ReadInventory(const std::filesystem::path& path,
                                            const std::string& program, std::ostream& err) {
    const std::string head = program + "Eingabedatei \"" + PathText(path) + "\"";
    bool tabbedHeader = false;
    {
        std::ifstream file(path, std::ios::in | std::ios::binary);
        std::string first = file.is_open() ? FirstLine(file) : std::string();
        if (IsListHeader(first)) return ReadList(file, head, err);
        // With semicolons for its tabs, a header row that names all five
        // values; read alone it holds no dam.
        std::replace(first.begin(), first.end(), '\t', ';');
        if (first.find(';') != std::string::npos) {
            const ListRead header = ReadInventoryList(first);
            tabbedHeader = header.problem && header.problem->fault == ListFault::NoDam;
        }
    }
    return ReadCaseFile(path, program, head, tabbedHeader, err);
}

std::vector<std::string> CaseWarnings(const BreachCase& values) {
    std::vector<std::string> warnings;
    for (const Quantity quantity : kCaseQuantities) {
        if (!WithinApplicationRange(quantity, ValueOf(values, quantity)))
            warnings.push_back(ValueRuleText(ValueVerdict::Warning, quantity));
    }
    return warnings;
}

std::string CaseNumberText(std::size_t number, std::size_t count) {
    std::string digits = std::to_string(number);
    const std::size_t width = std::max<std::size_t>(3, std::to_string(count).size());
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string CaseFileName(std::size_t number, std::size_t count, const std::string& id,
                         const std::string& extension) {
    return "fall-" + CaseNumberText(number, count) + (id.empty() ? "" : "-" + id) + extension;
}

CaseNaming ChooseCaseNaming(const InventoryInput& input) {
    CaseNaming naming;
    if (!input.hasIds) return naming;
    const auto safe = [](const std::string& id) {
        return !id.empty() && id.size() <= kMaxIdInFileName &&
               std::all_of(id.begin(), id.end(), [](char ch) {
                   return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                          (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' || ch == '-';
               });
    };
    std::set<std::string> seen;
    for (std::size_t i = 0; i < input.dams.size(); ++i) {
        const std::string& id = input.dams[i].id;
        const std::string row = "Zeile " + std::to_string(input.cases[i].line);
        if (id.empty()) {
            naming.why = "der Damm in " + row + " hat keine ID";
        } else if (!safe(id)) {
            naming.why = "die ID \"" + EscapedLine(AsciiText(id)) + "\" in " + row +
                         (id.size() > kMaxIdInFileName
                              ? " ist laenger als " + std::to_string(kMaxIdInFileName) + " Zeichen"
                              : " enthaelt andere Zeichen als Buchstaben (A-Z, a-z), Ziffern, "
                                "Punkt, Unterstrich und Bindestrich");
        } else if (!seen.insert(id).second) {
            naming.why = "die ID \"" + id + "\" in " + row + " kommt mehrfach vor";
        }
        if (!naming.why.empty()) return naming;
    }
    naming.withIds = true;
    return naming;
}
