#include "dialogue/value_messages.h"

#include <cerrno>
#include <ostream>
#include <stdexcept>

#include "console/console.h"
#include "input/value_check.h"
#include "platform/program_text.h"
#include "text/escape.h"

namespace {

// The interactive message of a verdict other than Accepted.
std::string InteractiveMessage(ValueVerdict verdict, Quantity quantity) {
    const std::string rule = ValueRuleText(verdict, quantity);
    return verdict == ValueVerdict::Warning ? "\nWarnung: " + rule : "\n" + rule;
}

// Head and tail around the line number of a file message.
struct FileMessage {
    std::string head;
    std::string tail;
};

FileMessage FileMessageOf(ValueVerdict verdict, Quantity quantity) {
    switch (verdict) {
        case ValueVerdict::Comma:
            return {"\nBitte im InputFile.txt auf Zeile Nr. ",
                    " einen Punkt (.) als Dezimaltrennzeichen verwenden\n"};
        case ValueVerdict::ExtraPoint:
            return {"\nBitte im InputFile.txt auf Zeile Nr. ",
                    " nur ein Dezimaltrennzeichen (.) verwenden.\n"};
        case ValueVerdict::Forbidden:
        case ValueVerdict::TooLarge:
            return {"\nFehler im InputFile.txt auf Zeile Nr. ",
                    " : " + ValueRuleText(verdict, quantity) + "\n"};
        case ValueVerdict::Zero:
            return {"\nInputFile.txt auf Zeile Nr. ", ": " + ValueRuleText(verdict, quantity) + "\n"};
        case ValueVerdict::Warning:
            return {"\nWarnung: InputFile.txt auf Zeile Nr. ",
                    ": " + ValueRuleText(verdict, quantity) + "\n"};
        case ValueVerdict::Accepted:
            break;
    }
    return {};
}

// Writes the file message of `verdict` (none for Accepted). After a warning
// it returns; after a violation it waits for a key and ends the process.
void ReportFileValue(ValueVerdict verdict, Quantity quantity, LineNumber lineNumber) {
    if (verdict == ValueVerdict::Accepted) return;
    const FileMessage message = FileMessageOf(verdict, quantity);
    ConsoleOut() << message.head << lineNumber << message.tail << std::endl;
    if (verdict == ValueVerdict::Warning) return;
    Pause();
    EndProcess(verdict == ValueVerdict::Zero ? kExitZeroValue : kExitCharacterRule);
}

// The calculator writes each warning as the reader finds it.
class ConsoleWarnings final : public InputWarnings {
public:
    void OutOfRange(LineNumber lineNumber, Quantity quantity, const std::string& token) override {
        CheckFileValue(token, RulesOf(quantity).key, lineNumber);
    }
};

// The calculator's end of a reading: the problem's message, the pause and
// its exit code.
[[noreturn]] void Fail(const InputProblem& problem, const std::filesystem::path& path) {
    const bool unreadable =
        problem.fault == InputFault::CannotOpen || problem.fault == InputFault::ReadError;
    if (unreadable && problem.error == ENOMEM) EndForLackOfMemory();
    std::ostream& out = ConsoleOut();
    switch (problem.fault) {
        case InputFault::CannotOpen:
        case InputFault::ReadError:
            ConsoleErr() << "\nInputFile.txt ist nicht vorhanden / kann nicht geoeffnet werden: "
                         << PathText(path) << " (" << FileErrorReason(problem) << ")\n"
                         << std::endl;
            Pause();
            EndProcess(kExitInputFileUnreadable);
        case InputFault::NoValue:
            out << "\nInputFile.txt ist leer / beeinhaltet keine Werte.\n" << std::endl;
            Pause();
            EndProcess(kExitInputFileEmpty);
        case InputFault::LineUnreadable: {
            // Escaped first: a lack of memory for it must not leave half
            // the message on the screen.
            const std::string shown = EscapedLine(problem.text);
            out << "\nZeile Nr. " << problem.line
                << " im InputFile.txt konnte nicht eingelesen werden:\n"
                << shown << "\nBitte das InputFile.txt entsprechend korrigieren.\n\n"
                << std::endl;
            Pause();
            EndProcess(kExitLineUnreadable);
        }
        case InputFault::BadValue:
            break;
    }
    CheckFileValue(problem.text, RulesOf(problem.CheckedQuantity()).key, problem.line);
    EndProcess(kExitCharacterRule);  // not reached: a violation ends the process
}

}  // namespace

double ReadTypedValue(const std::string& token, const std::string& prompt, Quantity quantity) {
    std::ostream& out = ConsoleOut();
    std::string current = token;
    for (;;) {
        const ValueCheck check = JudgeValue(current, quantity);
        if (check.verdict == ValueVerdict::Accepted) return check.value;
        out << InteractiveMessage(check.verdict, quantity) << std::endl;
        if (check.verdict == ValueVerdict::Warning) return check.value;
        out << prompt << " ";
        current = ReadConsoleToken();
    }
}

void CheckFileValue(const std::string& token, const std::string& key, LineNumber lineNumber) {
    const std::optional<Quantity> quantity = QuantityOfKey(key);
    if (!quantity) throw std::invalid_argument("unknown quantity key " + key);
    ReportFileValue(JudgeValue(token, *quantity).verdict, *quantity, lineNumber);
}

InputFileRead ReadBatchInput(const std::filesystem::path& path) {
    ConsoleWarnings warnings;
    InputFileRead read = ReadInputFile(path, warnings);
    if (read.problem) Fail(*read.problem, path);
    ConsoleOut() << "\nInputFile.txt wurde erfolgreich eingelesen.\n" << std::endl;
    return read;
}
