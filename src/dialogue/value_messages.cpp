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
// it returns; after a violation it writes `hint` (if any), waits for a key
// and ends the process.
void ReportFileValue(ValueVerdict verdict, Quantity quantity, LineNumber lineNumber,
                     const std::string& hint = std::string()) {
    if (verdict == ValueVerdict::Accepted) return;
    const FileMessage message = FileMessageOf(verdict, quantity);
    std::ostream& out = ConsoleOut();
    out << message.head << lineNumber << message.tail << std::endl;
    if (verdict == ValueVerdict::Warning) return;
    if (!hint.empty()) out << hint << std::endl;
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

// What a byte-order mark says about how the file was saved, with the
// remedy; empty without one.
std::string MarkHint(ByteOrderMark mark) {
    const char* const remedy = " gespeichert. Speichern Sie die Datei als ANSI oder als UTF-8 ohne BOM.\n";
    switch (mark) {
        case ByteOrderMark::Utf8:
            return std::string("Hinweis: InputFile.txt ist als UTF-8 mit BOM") + remedy;
        case ByteOrderMark::Utf16:
            return std::string("Hinweis: InputFile.txt ist als Unicode (UTF-16)") + remedy;
        case ByteOrderMark::None:
            break;
    }
    return std::string();
}

// A line that cannot be read because of whitespace that the screen does
// not show: what it is. Empty where the line shows its fault itself (an
// escaped carriage return, a value followed by nothing).
std::string UnreadableLineHint(const std::string& line) {
    if (line.empty()) return std::string();
    if (line.find_first_not_of(" \t") == std::string::npos)
        return "Hinweis: Die Zeile besteht nur aus Leerzeichen oder Tabulatoren.\n";
    const char* const rule = "; nach dem letzten Wert darf nichts folgen.\n";
    if (line.back() == ' ') return std::string("Hinweis: Die Zeile endet mit einem Leerzeichen") + rule;
    if (line.back() == '\t') return std::string("Hinweis: Die Zeile endet mit einem Tabulator") + rule;
    return std::string();
}

// Where the file was looked for, and a name that Windows shows without
// its second ".txt".
void TellWhereLookedFor(const InputProblem& problem, const std::filesystem::path& path) {
    std::ostream& err = ConsoleErr();
    if (!problem.folder.empty())
        err << "Gesucht im Ordner: " << PathText(problem.folder) << "\n" << std::endl;
    if (problem.withTxtAgain) {
        const std::string name = PathText(path.filename());
        err << "Hinweis: Im Ordner liegt eine Datei " << name
            << ".txt; Windows blendet die Endung .txt aus. Benennen Sie sie in " << name
            << " um.\n"
            << std::endl;
    }
}

// The calculator's end of a reading: the problem's message, the pause and
// its exit code.
[[noreturn]] void Fail(const InputFileRead& read, const std::filesystem::path& path) {
    const InputProblem& problem = *read.problem;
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
            TellWhereLookedFor(problem, path);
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
            const std::string hint = UnreadableLineHint(problem.text) + MarkHint(read.mark);
            out << "\nZeile Nr. " << problem.line
                << " im InputFile.txt konnte nicht eingelesen werden:\n"
                << shown << "\nBitte das InputFile.txt entsprechend korrigieren.\n\n"
                << std::endl;
            if (!hint.empty()) out << hint << std::endl;
            Pause();
            EndProcess(kExitLineUnreadable);
        }
        case InputFault::BadValue:
            break;
    }
    ReportFileValue(problem.verdict, problem.CheckedQuantity(), problem.line,
                    MarkHint(read.mark));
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
    if (read.problem) Fail(read, path);
    ConsoleOut() << "\nInputFile.txt wurde erfolgreich eingelesen.\n" << std::endl;
    return read;
}
