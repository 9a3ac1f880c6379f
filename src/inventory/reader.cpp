/*
 * Reads the user's input file into the cases to compute, or says in German on the error stream why
 * it cannot. The first bytes decide between a workbook, a list with a header row and plain values
 * in the form of InputFile.txt. Workbooks and lists come back from their readers as one structure,
 * which a common step turns into the result: it reports warnings first, then a problem that ends
 * the reading, then the dams refused one by one. The last functions word the warnings of a case
 * and choose the names of its files.
 */
#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <new>
#include <ostream>
#include <set>
#include <utility>

#include "input/input_file.h"
#include "input/quantity.h"
#include "input/value_check.h"
#include "inventory/inventory.h"
#include "inventory/list_reader.h"
#include "inventory/overview.h"
#include "inventory/workbook_reader.h"
#include "platform/program_text.h"
#include "text/encoding.h"
#include "text/escape.h"

namespace {

// After the first kShownWarnings of `count` warnings: how many more.
void MoreWarnings(const std::string& head, std::size_t count, std::ostream& err) {
    // The count is the total, the shown warnings included: with kShownWarnings + 3 of them the
    // message says 3. Up to the limit nothing is written.
    if (count <= kShownWarnings) return;
    err << head << ": Warnung: " << count - kShownWarnings
        << " weitere Werte ausserhalb der vorgesehenen Anwendungsgrenzen; die Tabellen nennen "
           "sie je Fall. Es wird trotzdem gerechnet.\n";
}

// The warnings of a file, the first kShownWarnings with their line, then
// their count.
class InventoryWarnings final : public InputWarnings {
public:
    InventoryWarnings(std::string head, std::ostream& err) : head_(std::move(head)), err_(err) {}
    void OutOfRange(LineNumber lineNumber, Quantity quantity, const std::string&) override {
        // Goes on counting past the limit, since End needs the total. The comparison uses the
        // count before the increment, so exactly the first kShownWarnings are printed.
        if (count_++ >= kShownWarnings) return;
        err_ << head_ << ", Zeile " << lineNumber
             << ": Warnung: " << ValueRuleText(ValueVerdict::Warning, quantity)
             << " Es wird trotzdem gerechnet.\n";
    }
    // To be called once the reading is over; before that the count would be too low.
    void End() const { MoreWarnings(head_, count_, err_); }

private:
    std::string head_;
    std::ostream& err_;
    std::size_t count_ = 0;
};

// The rule of a value, ended by a full stop: the two rules about decimal
// points end without one, and another sentence follows.
std::string RuleSentence(ValueVerdict verdict, Quantity quantity) {
    std::string rule = ValueRuleText(verdict, quantity);
    // The last such mark has to be the last character. A rule without one gives npos, which
    // differs as well, and gets its full stop. An empty rule stays empty, because size() - 1 then
    // wraps round to npos.
    if (rule.find_last_of(".!") != rule.size() - 1) rule += '.';
    return rule;
}

// A file in the form of InputFile.txt.
std::optional<InventoryInput> ReadCaseFile(const std::filesystem::path& path,
                                           const std::string& program, const std::string& head,
                                           bool tabbedHeader, std::ostream& err) {
    // Warnings go out while the file is read, so they stand before the message about a problem and
    // also appear for a file that fails in the end.
    InventoryWarnings warnings(head, err);
    InputFileRead read = ReadInputFile(path, warnings);
    warnings.End();
    if (!read.problem) {
        // Only the cases and leftOver are filled in; the fields that describe a list keep their
        // defaults.
        InventoryInput input;
        input.cases = std::move(read.cases);
        input.leftOver = read.leftOver;
        return input;
    }
    const InputProblem& problem = *read.problem;
    switch (problem.fault) {
        case InputFault::CannotOpen:
        case InputFault::ReadError:
            // Lack of memory says nothing about the file, so it is passed on as an exception and
            // not worded as a fault of the file.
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
    // Completes the message of whichever case applied, none of which ends the line itself. The
    // hints below are lines of their own.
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
    // A file with a mark gets this hint and not the one about tabs, even if its first line names
    // columns. The advice on Excel's file types is added for UTF-16 only.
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
    // Independent of the two hints above. If InputFile.txt was asked for, the file in the folder
    // is InputFile.txt.txt, and the hint is to rename it to InputFile.txt.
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
    // The column counts from 0, as an index into the headers. One beyond the header row, or with a
    // blank heading, is named by its letter alone.
    std::string text = "Spalte " + ColumnLetter(column);
    if (column < headers.size()) {
        std::string name = headers[column];
        // For a heading of blanks the search gives npos and this erase takes everything. The next
        // search then gives npos too, and npos + 1 is 0, so erasing from 0 leaves the empty string
        // as it is.
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (!name.empty()) text += " (" + Shown(name) + ")";
    }
    return text;
}

// The symbol of a quantity, "BK".
std::string Symbol(Quantity quantity) {
    const std::string name = RulesOf(quantity).name;
    // What follows the last space. A name without a space comes back whole, since npos + 1 is 0.
    return name.substr(name.rfind(' ') + 1);
}

// "fuer BK: BK, Dammkronenbreite ...; fuer Qin: ..." of `quantities`.
std::string AcceptedNames(const std::vector<Quantity>& quantities) {
    std::string text;
    for (const Quantity quantity : quantities)
        text += (text.empty() ? "fuer " : "; fuer ") + Symbol(quantity) + ": " +
                AcceptedNamesText(quantity);
    return text;
}

// The problem of a list as a sentence that begins with its row, or with
// ":" for one of the whole list; ASCII.
std::string ListProblemText(const ListRead& read, const ListProblem& p) {
    // The caller puts the file's name directly in front of the text, so each text brings its own
    // leading space or punctuation. For a refused dam TakeList also cuts off the first two
    // characters; a fault that can refuse a single dam therefore has to begin with ", ".
    const std::vector<std::string>& headers = read.headers;
    const auto column = [&](std::size_t c) { return ColumnText(c, headers); };
    const std::string row = "Zeile " + std::to_string(p.row);
    const std::string at = row + ", " + column(p.column);
    // Words from the list or the options pass through Shown wherever they enter a message below,
    // and a new case has to do the same.
    const std::string field = "\"" + Shown(p.text) + "\"";
    const std::string sign = read.sign == DecimalSign::Comma ? "," : ".";
    switch (p.fault) {
        case ListFault::MissingColumns: {
            // Three names become "A, B und C", two "A und B". The test for the first name has to
            // precede that for the last, because a single name is both.
            std::string names;
            for (std::size_t k = 0; k < p.missing.size(); ++k)
                names += (k == 0                      ? ""
                          : k + 1 == p.missing.size() ? " und "
                                                      : ", ") +
                         std::string(RulesOf(p.missing[k]).name);
            // The example at the end of the message takes the first of the quantities, so this
            // fault needs at least one entry in p.missing.
            return ": Die Kopfzeile (" + row + ") hat keine Spalte fuer " + names +
                   ". Erkannt werden " + AcceptedNames(p.missing) +
                   ". Andere Namen ordnet --spalten zu, etwa --spalten \"" +
                   Symbol(p.missing.front()) + "=Name der Spalte\".";
        }
        case ListFault::NoHeader: {
            // With no header found, nothing tells which columns are lacking, so the accepted names
            // of all quantities are listed.
            const std::vector<Quantity> all(std::begin(kCaseQuantities), std::end(kCaseQuantities));
            return ": Die Kopfzeile wurde nicht gefunden: keine der ersten 50 Zeilen nennt eine "
                   "Spalte der Liste. Erkannt werden " +
                   AcceptedNames(all) +
                   "; dazu wahlweise ID, Name und Koordinaten. Andere Namen ordnet --spalten zu.";
        }
        case ListFault::UnknownHeader:
            return ", " + row + ": Die Kopfzeile hat keine Spalte \"" + Shown(p.text) +
                   "\", die --spalten der Spalte " + Shown(p.otherText) + " zuordnet.";
        case ListFault::MissingPartner:
            return ": Zur " + column(p.column) +
                   " fehlt in der Kopfzeile die Spalte der anderen Koordinate (" +
                   CoordinateNamesText() + ").";
        case ListFault::DuplicateColumn:
            return ", " + row + ": Die " + column(p.otherColumn) + " und die " + column(p.column) +
                   " nennen dieselbe Spalte; jede darf nur einmal vorkommen.";
        case ListFault::TwoCoordinatePairs:
            return ", " + row + ": Die " + column(p.otherColumn) + " und die " + column(p.column) +
                   " gehoeren zu verschiedenen Koordinatenpaaren; erlaubt ist eines (Ost/Nord, "
                   "X/Y oder Laenge/Breite).";
        case ListFault::TooManyColumns:
            // The column counts from 0, hence the 1 added to make a number of columns.
            return ", " + row + ": Die Kopfzeile hat " + std::to_string(p.column + 1) +
                   " Spalten; eine Liste hat hoechstens " + std::to_string(kMaxListColumns) + ".";
        case ListFault::TooLong:
            return ", " + at + ": Das Feld ist laenger als " + std::to_string(kMaxCellCharacters) +
                   " Zeichen; so lang sind Namen, IDs und Felder einer Liste nicht.";
        case ListFault::UnclosedQuote:
            return ", " + at +
                   ": Das Anfuehrungszeichen des Feldes wird bis zum Ende der Datei nicht "
                   "geschlossen.";
        case ListFault::TextAfterQuote:
            return ", " + at +
                   ": Nach dem schliessenden Anfuehrungszeichen des Feldes folgt weiterer Text; "
                   "ein Anfuehrungszeichen im Feld wird verdoppelt (\"\").";
        // Two forms of one fault. If both places are the same cell, a single number holds point
        // and comma, as 1.234,5 does. Otherwise two cells use different signs, and the message
        // quotes both.
        case ListFault::MixedDecimalSigns:
            if (p.row == p.otherRow && p.column == p.otherColumn)
                return ", " + at + ": Wert " + field +
                       " abgelehnt: Punkt und Komma in einer Zahl; Tausender werden ohne "
                       "Trennzeichen oder mit ' geschrieben.";
            return ": Die Liste mischt Dezimalkomma und Dezimalpunkt: " + at + " " + field +
                   " und Zeile " + std::to_string(p.otherRow) + ", " + column(p.otherColumn) +
                   " \"" + Shown(p.otherText) +
                   "\". Alle Zahlen einer Liste haben dasselbe Dezimaltrennzeichen; Tausender "
                   "werden ohne Trennzeichen oder mit ' geschrieben.";
        case ListFault::RowsEndedByCr:
            return ": Die Zeilen enden mit CR allein, wie Excel fuer Mac sie als \"CSV "
                   "(Macintosh)\" schreibt. Speichern Sie die Liste als \"CSV UTF-8\".";
        case ListFault::NoDam:
            return " hat eine Kopfzeile, aber keinen Damm.";
        case ListFault::NotAWorkbook:
            // The text is a tag here and is not quoted: "ods" selects the first message, anything
            // else the second.
            return p.text == "ods"
                       ? " ist eine OpenDocument-Tabelle (.ods); gelesen werden "
                         "Excel-Arbeitsmappen "
                         "(.xlsx) und CSV. Speichern Sie sie als .xlsx oder CSV."
                       : " ist ein ZIP-Archiv, aber keine Excel-Arbeitsmappe (.xlsx): ihr fehlt "
                         "xl/workbook.xml.";
        case ListFault::BrokenWorkbook:
            return ": Die Arbeitsmappe ist beschaedigt oder unvollstaendig (" + Shown(p.text) +
                   "). Oeffnen Sie sie in Excel und speichern Sie sie neu.";
        case ListFault::NoSheet:
            // An empty name means that the workbook has no sheet at all; otherwise it is the sheet
            // that was asked for and not found.
            if (p.text.empty()) return ": Die Arbeitsmappe hat kein Tabellenblatt.";
            return ": Die Arbeitsmappe hat kein Blatt \"" + Shown(p.text) +
                   "\" (--blatt); ihre Tabellenblaetter: " + Shown(p.otherText) + ".";
        case ListFault::FormulaWithoutValue:
            return ", " + at + ": Die Zelle fuer " + RulesOf(p.quantity).name +
                   " hat eine Formel ohne gespeicherten Wert; oeffnen und speichern Sie die "
                   "Arbeitsmappe in Excel, damit ihr Ergebnis darin steht.";
        case ListFault::ExtraField:
            // Only the letter is given, since a field outside the header row has no heading.
            return ", " + row + ", Spalte " + ColumnLetter(p.column) + ": Der Wert " + field +
                   " steht ausserhalb der Spalten der Kopfzeile.";
        case ListFault::EmptyValue:
            return ", " + at + ": Der Wert " + RulesOf(p.quantity).name + " fehlt.";
        // Between semicolons either sign can be the decimal sign, so for a superfluous one the
        // message names the sign of this list, for instance (,). Other verdicts, and lists with
        // another separator, get the general rule.
        case ListFault::BadValue:
            return ", " + at + ": Wert " + field + " (" + RulesOf(p.quantity).name +
                   ") abgelehnt: " +
                   (p.verdict == ValueVerdict::ExtraPoint && read.separator == ';'
                        ? "Bitte nur ein Dezimaltrennzeichen (" + sign + ") verwenden."
                        : RuleSentence(p.verdict, p.quantity));
        case ListFault::OneCoordinate:
            return ", " + at + ": Die Koordinate fehlt; ein Damm hat beide Koordinaten oder keine.";
        case ListFault::BadCoordinate:
            return ", " + at + ": Koordinate " + field +
                   " abgelehnt: erwartet wird eine Zahl aus Ziffern mit hoechstens einem "
                   "Dezimaltrennzeichen und wahlweise einem Vorzeichen.";
        case ListFault::OutsideWgs84:
            return ", " + at + ": Koordinate " + field +
                   " abgelehnt: Eine Laenge nach WGS84 liegt zwischen -180 und 180 Grad, eine "
                   "Breite zwischen -90 und 90 Grad.";
    }
    // Each case above returns, so no listed fault gets here. As the switch has no default label, a
    // compiler can point out an enumerator that has been added without a case.
    return "";
}

// The passed-through columns under names that no column of the tables has
// and none of them twice: "Liste: QBmax [m3/s]", "Gemeinde (2)"; said once.
std::vector<std::string> UniqueColumns(std::vector<std::string> columns, const std::string& program,
                                       std::ostream& err) {
    // Holds keys and not names, so headings that differ only in capitals or spacing count as the
    // same.
    std::set<std::string> used;
    std::vector<std::string> renamed;
    for (std::string& column : columns) {
        // Kept because the numbering below and the check for a change both start from the heading
        // in the list.
        const std::string asWritten = column;
        if (IsOverviewColumn(column)) column = "Liste: " + column;
        // Each attempt is built anew from the heading as written, so numbers do not pile up. With
        // "QBmax [m3/s]" twice, the first becomes "Liste: QBmax [m3/s]"; for the second that key
        // is taken, and it becomes "Liste: QBmax [m3/s] (2)". If a numbered name is taken too, the
        // next number is tried.
        for (int n = 2; !used.insert(HeaderKey(column)).second; ++n)
            column = (IsOverviewColumn(asWritten) ? "Liste: " : "") + asWritten + " (" +
                     std::to_string(n) + ")";
        if (column != asWritten) renamed.push_back(column);
    }
    if (!renamed.empty()) {
        err << program << "Hinweis: "
            << (renamed.size() == 1 ? "Eine Spalte" : std::to_string(renamed.size()) + " Spalten")
            << " der Liste " << (renamed.size() == 1 ? "heisst" : "heissen")
            << " wie eine Spalte der Tabellen oder wie eine andere; in den Tabellen "
            << (renamed.size() == 1 ? "heisst sie" : "heissen sie") << " ";
        // Names at most kShownWarnings columns; the others are only counted.
        for (std::size_t k = 0; k < renamed.size() && k < kShownWarnings; ++k)
            err << (k == 0 ? "" : ", ") << "\"" << Shown(renamed[k]) << "\"";
        if (renamed.size() > kShownWarnings)
            err << " und " << renamed.size() - kShownWarnings << " weitere";
        err << ".\n";
    }
    // Number and order are unchanged, which matters because the cells of a dam are matched to
    // these columns by position.
    return columns;
}

// The number format of the tables of a list as it was saved.
NumberFormat StyleOf(const ListRead& read) {
    // A workbook has no style of its own: the tables for German Excel.
    if (read.workbook) return NumberFormat::Comma;
    // A comma between the fields leaves the point as the decimal sign, so the sign is not
    // consulted. With another separator the sign decides: a comma gives Comma, anything else
    // Swiss.
    if (read.separator == ',') return NumberFormat::Point;
    return read.sign == DecimalSign::Comma ? NumberFormat::Comma : NumberFormat::Swiss;
}

// A list: the whole file, then its rows.
std::optional<InventoryInput> ReadList(std::istream& file, const std::string& head,
                                       const std::string& program, const ListOptions& options,
                                       std::ostream& err) {
    // A file shorter than the first look at it has left the stream in a failed state, in which
    // seekg would do nothing; the state has to be cleared before going back to the start.
    file.clear();
    file.seekg(0);
    // Into a string piece by piece: a stream that the text went into would
    // take a lack of memory for its end and keep a list cut short.
    std::string bytes;
    char piece[1 << 16];
    // The last piece is usually short: read then reports failure, but gcount tells what arrived. A
    // file of 100000 bytes comes as 65536 and 34464 bytes, and the third attempt with 0 ends the
    // loop.
    while (file.read(piece, sizeof piece) || file.gcount() > 0)
        bytes.append(piece, static_cast<std::size_t>(file.gcount()));
    // Tells a read error from the normal end of the file, which also ends the loop but does not
    // set this state.
    if (file.bad()) {
        err << head << " kann nicht gelesen werden (Lesefehler). Es wurde nichts geschrieben.\n";
        return std::nullopt;
    }
    // The content decides which reader is used, not the extension of the file's name.
    ListRead read = IsZipArchive(bytes) ? ReadInventoryWorkbook(bytes, options)
                                        : ReadInventoryList(bytes, options);
    return TakeList(std::move(read), head, program, err);
}

}  // namespace

// Takes the structure by value because the cases, the dams and the extra columns are moved out of
// it at the end. Headers, sign and separator, on which the messages and the style rest, are left
// in place.
std::optional<InventoryInput> TakeList(ListRead read, const std::string& head,
                                       const std::string& program, std::ostream& err) {
    const std::vector<std::string>& headers = read.headers;
    if (read.twoMarks)
        err << program
            << "Hinweis: Die Eingabedatei beginnt mit zwei Markierungen fuer UTF-8 (BOM), wie "
               "sie entstehen, wenn zwei Programme nacheinander eine speichern; die zweite wird "
               "uebergangen.\n";
    // The reader's warnings are all printed, and MoreWarnings then subtracts kShownWarnings from
    // the total. The numbers add up only if the reader keeps no more than that many.
    for (const ListWarning& w : read.warnings)
        err << head << ", Zeile " << w.row << ", " << ColumnText(w.column, headers)
            << ": Warnung: " << ValueRuleText(ValueVerdict::Warning, w.quantity)
            << " Es wird trotzdem gerechnet.\n";
    MoreWarnings(head, read.warningCount, err);
    // A problem of the list as a whole ends the reading here, but only after the warnings, so the
    // user sees those as well.
    if (read.problem) {
        err << head << ListProblemText(read, *read.problem);
        // The header may be on another sheet of the workbook.
        const ListFault fault = read.problem->fault;
        if (!read.sheet.empty() &&
            (fault == ListFault::NoHeader || fault == ListFault::MissingColumns)) {
            err << " Gelesen wurde das Blatt \"" << Shown(read.sheet)
                << "\"; die Arbeitsmappe hat auch ";
            for (std::size_t k = 0; k < read.otherSheets.size(); ++k)
                err << (k == 0 ? "" : ", ") << "\"" << Shown(read.otherSheets[k]) << "\"";
            err << " (--blatt NAME).";
        }
        err << " Es wurde nichts geschrieben.\n";
        return std::nullopt;
    }
    InventoryInput input;
    // Refusals concern single dams and do not stop the list: the other dams are still computed.
    for (std::size_t k = 0; k < read.refusals.size(); ++k) {
        const auto& [dam, problem] = read.refusals[k];
        // Cuts off the leading ", ", so that the reason can also stand alone: ", Zeile 7, Spalte D
        // (HD): Der Wert HD fehlt." becomes "Zeile 7, Spalte D (HD): Der Wert HD fehlt."
        std::string text = ListProblemText(read, problem).substr(2);
        if (k < kShownWarnings) err << head << ", " << text << " Der Damm wird nicht berechnet.\n";
        // Stored for each refused dam, beyond the printed ones too, since the tables give the
        // reason per dam. The text is moved away here, so the message has to be written before.
        input.refusals.emplace_back(dam, std::move(text));
    }
    if (read.refusals.size() > kShownWarnings)
        err << head << ": " << read.refusals.size() - kShownWarnings
            << " weitere Zeilen abgelehnt; die Tabellen nennen den Grund je Damm. Die Daemme "
               "werden nicht berechnet.\n";
    // Marks the input as a list; ReadCaseFile leaves this field alone.
    input.list = true;
    input.cases = std::move(read.cases);
    input.dams = std::move(read.dams);
    input.extraColumns = UniqueColumns(std::move(read.extraColumns), program, err);
    input.hasIds = read.hasIds;
    input.hasNames = read.hasNames;
    input.coordinates = read.coordinates;
    input.encoding = read.encoding;
    input.headerRow = read.headerRow;
    input.style = StyleOf(read);
    return input;
}

// The order of the tests matters. The signatures of the two kinds of workbook come first, then the
// demand for a sheet, which only a workbook can meet, then the look of a list. Whatever remains is
// read as plain values, and that reader reports what is wrong with it.
std::optional<InventoryInput> ReadInventory(const std::filesystem::path& path,
                                            const std::string& program, std::ostream& err,
                                            const ListOptions& options) {
    const std::string head = program + "Eingabedatei \"" + PathText(path) + "\"";
    bool tabbedHeader = false;
    {
        // Binary, because the signatures and the contents of a workbook have to arrive byte for
        // byte. The enclosing block closes the stream before ReadCaseFile opens the same path.
        std::ifstream file(path, std::ios::in | std::ios::binary);
        // The tests below see only the first 64 KiB; ReadList goes back to the start and reads the
        // whole file.
        std::string start(64 * 1024, '\0');
        if (file.is_open()) {
            file.read(start.data(), static_cast<std::streamsize>(start.size()));
            // Cuts the buffer to what was read. The zero bytes it was created with would otherwise
            // pass for content of a shorter file.
            start.resize(static_cast<std::size_t>(file.gcount()));
        } else {
            start.clear();
        }
        // Excel 97-2003 and workbooks protected by a password are
        // compound files, which no CSV or .xlsx reader takes.
        if (start.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") == 0) {
            err << head
                << " ist eine Arbeitsmappe von Excel 97-2003 (.xls) oder eine mit Kennwort "
                   "geschuetzte; gelesen werden .xlsx ohne Kennwort und CSV. Speichern Sie sie "
                   "in Excel als .xlsx oder CSV. Es wurde nichts geschrieben.\n";
            return std::nullopt;
        }
        if (IsZipArchive(start)) return ReadList(file, head, program, options, err);
        if (!options.sheet.empty()) {
            err << head
                << " ist keine Excel-Arbeitsmappe (.xlsx); --blatt gilt nur fuer eine. "
                   "Es wurde nichts geschrieben.\n";
            return std::nullopt;
        }
        if (IsList(start)) return ReadList(file, head, program, options, err);
        // Looks for a header row separated by tabs. The outcome changes nothing about how the file
        // is read; it only selects a hint should reading it as plain values fail.
        std::string first = start.substr(0, start.find('\n'));
        // With semicolons for its tabs, a header row that names all five
        // values; read alone it holds no dam.
        std::replace(first.begin(), first.end(), '\t', ';');
        if (first.find(';') != std::string::npos) {
            const ListRead header = ReadInventoryList(first);
            // A header row that is recognised but has no rows after it gives NoDam; with any other
            // outcome the hint is left out.
            tabbedHeader = header.problem && header.problem->fault == ListFault::NoDam;
        }
    }
    return ReadCaseFile(path, program, head, tabbedHeader, err);
}

// One text for each value outside its range of application, in the order of kCaseQuantities, and
// none if all lie within. The wording is that of the warnings on the console, without the line.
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
    // At least three digits, more if the count has more: case 7 of 120 is "007", case 7 of 1500 is
    // "0007". Names with these numbers then sort in the order of the cases.
    const std::size_t width = std::max<std::size_t>(3, std::to_string(count).size());
    // The difference is unsigned; without this test a number longer than the width would wrap it
    // round to a huge length.
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string CaseFileName(std::size_t number, std::size_t count, const std::string& id,
                         const std::string& extension) {
    // Case 7 of 120 with the ID "A-12" and the extension ".csv" gives "fall-007-A-12.csv". The ID
    // goes in unchanged, so whether IDs suit a file name has to be settled before, as
    // ChooseCaseNaming does.
    return "fall-" + CaseNumberText(number, count) + (id.empty() ? "" : "-" + id) + extension;
}

// All or none: IDs go into the file names only if each dam has one, of permitted characters and
// length, that no other dam has. The first dam to break this ends the search and gives the reason.
// A list without an ID column returns at once, with no reason.
CaseNaming ChooseCaseNaming(const InventoryInput& input) {
    CaseNaming naming;
    if (!input.hasIds) return naming;
    // Compares with fixed ranges of characters, so the answer does not depend on the locale, and
    // the bytes of an umlaut are turned down.
    const auto safe = [](const std::string& id) {
        return !id.empty() && id.size() <= kMaxIdInFileName &&
               std::all_of(id.begin(), id.end(), [](char ch) {
                   return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                          (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' || ch == '-';
               });
    };
    std::set<std::string> seen;
    for (std::size_t i = 0; i < input.dams.size(); ++i) {
        // Dams and cases run in parallel: the same index has to mean the same dam in both, or the
        // reason would name a wrong row.
        const std::string& id = input.dams[i].id;
        const std::string row = "Zeile " + std::to_string(input.cases[i].line);
        // Tested before the characters, because the next test turns down an empty ID as well and
        // would give the wrong reason.
        if (id.empty()) {
            naming.why = "der Damm in " + row + " hat keine ID";
        } else if (!safe(id)) {
            naming.why = "die ID \"" + EscapedLine(AsciiText(id)) + "\" in " + row +
                         (id.size() > kMaxIdInFileName
                              ? " ist laenger als " + std::to_string(kMaxIdInFileName) + " Zeichen"
                              : " enthaelt andere Zeichen als Buchstaben (A-Z, a-z), Ziffern, "
                                "Punkt, Unterstrich und Bindestrich");
        } else if (!seen.insert(id).second) {
            // Quoted as it is, since an ID that gets this far consists only of the characters
            // permitted above.
            naming.why = "die ID \"" + id + "\" in " + row + " kommt mehrfach vor";
        }
        if (!naming.why.empty()) return naming;
    }
    // Set only after the loop, when no dam has given a reason against it; a list without dams gets
    // here too.
    naming.withIds = true;
    return naming;
}
