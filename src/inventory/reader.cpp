#include "inventory/inventory.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <new>
#include <ostream>
#include <utility>

#include "input/input.h"
#include "text/escape.h"

namespace {

class InventoryWarnings final : public InputWarnings {
public:
    InventoryWarnings(std::string head, std::ostream& err) : head_(std::move(head)), err_(err) {}
    void OutOfRange(LineNumber lineNumber, const std::string& key) override {
        err_ << head_ << ", Zeile " << lineNumber
             << ": Warnung: " << ValueRuleText(ValueVerdict::Warning, key)
             << " Es wird trotzdem gerechnet.\n";
    }

private:
    std::string head_;
    std::ostream& err_;
};

std::size_t PositionIndex(const InputProblem& problem) { return problem.position - 1; }

}  // namespace

bool ReadInventory(const std::string& path, const std::string& program, std::ostream& err,
                   std::vector<double>& values) {
    const std::string head = program + "Eingabedatei \"" + EscapedLine(path) + "\"";
    std::ifstream file;
    InputProblem problem;
    InputFileValues read;
    InventoryWarnings warnings(head, err);
    if (OpenInputFile(path, file, problem) && ReadInputValues(file, warnings, read, problem)) {
        values = std::move(read.values);
        return true;
    }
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
            const std::size_t k = PositionIndex(problem);
            const std::string rule = ValueRuleText(problem.verdict, kQuantityKeys[k]);
            err << head << ", Zeile " << problem.line << ": Wert " << problem.position << " ("
                << kQuantityNames[k] << ") \"" << EscapedLine(problem.text)
                << "\" abgelehnt: " << rule;
            // The two rules about decimal points end without a full stop;
            // another sentence follows.
            if (rule.find_last_of(".!") != rule.size() - 1) err << '.';
            break;
        }
    }
    err << " Es wurde nichts geschrieben.\n";
    return false;
}

std::vector<std::string> CaseWarnings(const double* values) {
    std::vector<std::string> warnings;
    for (std::size_t k = 0; k < 5; ++k) {
        if (!WithinApplicationRange(kQuantityKeys[k], values[k]))
            warnings.push_back(ValueRuleText(ValueVerdict::Warning, kQuantityKeys[k]));
    }
    return warnings;
}

std::string CaseFileName(std::size_t number, std::size_t count, const std::string& extension) {
    std::string digits = std::to_string(number);
    const std::size_t width = std::max<std::size_t>(3, std::to_string(count).size());
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return "fall-" + digits + extension;
}
