#include "inventory/inventory.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <ostream>
#include <utility>

#include "input/input_file.h"
#include "input/quantity.h"
#include "input/value_check.h"
#include "platform/program_text.h"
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

}  // namespace

std::optional<InputFileRead> ReadInventory(const std::filesystem::path& path,
                                           const std::string& program, std::ostream& err) {
    const std::string head = program + "Eingabedatei \"" + PathText(path) + "\"";
    InventoryWarnings warnings(head, err);
    InputFileRead read = ReadInputFile(path, warnings);
    if (!read.problem) return read;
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
            const std::string rule = ValueRuleText(problem.verdict, quantity);
            err << head << ", Zeile " << problem.line << ": Wert " << problem.position << " ("
                << RulesOf(quantity).name << ") \"" << EscapedLine(problem.text)
                << "\" abgelehnt: " << rule;
            // The two rules about decimal points end without a full stop;
            // another sentence follows.
            if (rule.find_last_of(".!") != rule.size() - 1) err << '.';
            break;
        }
    }
    err << " Es wurde nichts geschrieben.\n";
    // The causes that the message cannot show: how an editor saved the
    // file, and a name that Windows shows without its second ".txt".
    const char* const saved = read.mark == ByteOrderMark::Utf8    ? "UTF-8 mit BOM"
                              : read.mark == ByteOrderMark::Utf16 ? "Unicode (UTF-16)"
                                                                  : nullptr;
    if (saved != nullptr) {
        err << program << "Hinweis: Die Eingabedatei ist als " << saved
            << " gespeichert. Speichern Sie die Datei als ANSI oder als UTF-8 ohne BOM.\n";
    }
    if (problem.withTxtAgain) {
        const std::string name = PathText(path.filename());
        err << program << "Hinweis: Im Ordner liegt eine Datei " << name
            << ".txt; Windows blendet die Endung .txt aus. Benennen Sie sie in " << name
            << " um.\n";
    }
    return std::nullopt;
}

std::vector<std::string> CaseWarnings(const BreachCase& values) {
    std::vector<std::string> warnings;
    for (const Quantity quantity : kCaseQuantities) {
        if (!WithinApplicationRange(quantity, ValueOf(values, quantity)))
            warnings.push_back(ValueRuleText(ValueVerdict::Warning, quantity));
    }
    return warnings;
}

std::string CaseFileName(std::size_t number, std::size_t count, const std::string& extension) {
    std::string digits = std::to_string(number);
    const std::size_t width = std::max<std::size_t>(3, std::to_string(count).size());
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return "fall-" + digits + extension;
}
