#include <cerrno>
#include <filesystem>
#include <fstream>
#include <locale>
#include <ostream>
#include <sstream>

#include "console/console.h"
#include "input/input.h"
#include "text/escape.h"

namespace {

// The whitespace of the classic locale, whatever the user's locale says.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

bool IsSkipped(const std::string& line) {
    if (line.empty()) return true;
    if (line[0] == '#') return true;
    return (line[0] == ' ' || line[0] == '\t') && line.size() <= 10;
}

// Standard formatted extraction of a decimal number, independent of the
// locale; a token from which no number can be read is 0.
double ExtractNumber(const std::string& token) {
    std::istringstream stream(token);
    stream.imbue(std::locale::classic());
    double value = 0;
    stream >> value;
    return value;
}

// One line of the file without its line end; false at the end of the file
// or, with ReadError in `problem`, after a read error. getline turns a lack
// of memory and a read error alike into a bad stream; with badbit in the
// exception mask the lack of memory comes out as std::bad_alloc and the
// read error as a failure of the stream.
bool ReadLine(std::istream& in, std::string& line, InputProblem& problem) {
    errno = 0;
    try {
        if (!std::getline(in, line)) return false;
    } catch (const std::ios_base::failure&) {
        // Never retried, never taken for the end of a complete file.
        problem.fault = InputFault::ReadError;
        problem.error = errno;
        return false;
    }
    // A carriage return before the newline belongs to the line end.
    if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Splits a data line into tokens, has positions 1 to 5 judged and appends
// the values; false with the problem that stops the reading.
bool ReadDataLine(const std::string& line, LineNumber lineNumber, InputWarnings& warnings,
                  InputFileValues& read, InputProblem& problem) {
    std::string::size_type pos = 0;
    std::size_t position = 1;
    for (;;) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos == line.size()) {
            problem.fault = InputFault::LineUnreadable;
            problem.line = lineNumber;
            problem.text = line;
            return false;
        }
        const std::string::size_type start = pos;
        while (pos < line.size() && !IsBlank(line[pos])) ++pos;
        const std::string token = line.substr(start, pos - start);
        if (position <= 5) {
            const char* const key = kQuantityKeys[position - 1];
            double checked;
            const ValueVerdict verdict = JudgeValue(token, key, checked);
            if (verdict == ValueVerdict::Warning) warnings.OutOfRange(lineNumber, key);
            if (verdict != ValueVerdict::Accepted && verdict != ValueVerdict::Warning) {
                problem.fault = InputFault::BadValue;
                problem.line = lineNumber;
                problem.text = token;
                problem.position = position;
                problem.verdict = verdict;
                return false;
            }
        }
        read.values.push_back(ExtractNumber(token));
        read.unchecked.push_back(position > 5);
        ++position;
        if (pos == line.size()) return true;
    }
}

// The calculator writes each warning as the reader finds it.
class ConsoleWarnings final : public InputWarnings {
public:
    void OutOfRange(LineNumber lineNumber, const std::string& key) override {
        ReportFileValue(ValueVerdict::Warning, key, lineNumber);
    }
};

// The calculator's end of a reading: the problem's message, the pause and
// its exit code.
[[noreturn]] void Fail(const InputProblem& problem, const std::string& path) {
    const bool unreadable =
        problem.fault == InputFault::CannotOpen || problem.fault == InputFault::ReadError;
    if (unreadable && problem.error == ENOMEM) EndForLackOfMemory();
    std::ostream& out = ConsoleOut();
    switch (problem.fault) {
        case InputFault::CannotOpen:
        case InputFault::ReadError:
            ConsoleErr() << "\nInputFile.txt ist nicht vorhanden / kann nicht geoeffnet werden: "
                         << path << " (" << FileErrorReason(problem) << ")\n"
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
    ReportFileValue(problem.verdict, kQuantityKeys[problem.position - 1], problem.line);
    EndProcess(kExitCharacterRule);  // not reached: a violation ends the process
}

}  // namespace

bool OpenInputFile(const std::string& path, std::ifstream& file, InputProblem& problem) {
    errno = 0;
    // Binary: the reader itself takes a carriage return before the newline
    // as part of the line end, on every platform alike.
    file.open(path, std::ios::in | std::ios::binary);
    if (file.is_open()) return true;
    problem.fault = InputFault::CannotOpen;
    problem.error = errno;
    // Where a directory cannot even be opened as a file (Windows says only
    // "access denied"), the reason is still that it is a directory.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) problem.error = EISDIR;
    return false;
}

bool ReadInputValues(std::istream& in, InputWarnings& warnings, InputFileValues& read,
                     InputProblem& problem) {
    in.exceptions(std::ios::badbit);
    std::string line;
    for (LineNumber lineNumber = 1;; ++lineNumber) {
        if (!ReadLine(in, line, problem)) {
            if (problem.fault == InputFault::ReadError) return false;
            break;
        }
        if (!IsSkipped(line) && !ReadDataLine(line, lineNumber, warnings, read, problem))
            return false;
    }
    if (read.values.empty()) {
        problem.fault = InputFault::NoValue;
        return false;
    }
    return true;
}

std::string FileErrorReason(const InputProblem& problem) {
    switch (problem.error) {
        case ENOENT:
            return "Datei nicht gefunden";
        case EACCES:
        case EPERM:
            return "Zugriff verweigert";
        case EISDIR:
            return "ist ein Verzeichnis";
        case ELOOP:
            return "zu viele symbolische Links";
        case 0:
        case EIO:
            return "Lesefehler";
        default:
            return problem.fault == InputFault::ReadError
                       ? "Lesefehler"
                       : "Systemfehler Nr. " + std::to_string(problem.error);
    }
}

std::vector<double> ReadInputFile(const std::string& path) {
    return ReadInputFileValues(path).values;
}

InputFileValues ReadInputFileValues(const std::string& path) {
    std::ifstream file;
    InputProblem problem;
    InputFileValues read;
    ConsoleWarnings warnings;
    if (!OpenInputFile(path, file, problem) || !ReadInputValues(file, warnings, read, problem))
        Fail(problem, path);
    ConsoleOut() << "\nInputFile.txt wurde erfolgreich eingelesen.\n" << std::endl;
    file.close();
    return read;
}
