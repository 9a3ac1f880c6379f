#include "input/input_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

namespace {

// The whitespace of the classic locale, whatever the user's locale says.
bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

ByteOrderMark MarkOf(const std::string& firstLine) {
    if (firstLine.rfind("\xEF\xBB\xBF", 0) == 0) return ByteOrderMark::Utf8;
    if (firstLine.rfind("\xFF\xFE", 0) == 0 || firstLine.rfind("\xFE\xFF", 0) == 0)
        return ByteOrderMark::Utf16;
    return ByteOrderMark::None;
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

// Gathers the values into cases of five as the lines deliver them.
class CaseCollector {
public:
    explicit CaseCollector(std::vector<InputCase>& cases) : cases_(cases) {}

    void Add(double value, bool unchecked, LineNumber lineNumber) {
        if (filled_ == 0) {
            pending_ = InputCase{};
            pending_.line = lineNumber;
        }
        const Quantity quantity = kCaseQuantities[filled_];
        ValueOf(pending_.values, quantity) = value;
        if (unchecked && !WithinApplicationRange(quantity, value))
            pending_.uncheckedOutOfRange |= static_cast<std::uint8_t>(1u << filled_);
        if (++filled_ < kCaseValues) return;
        cases_.push_back(pending_);
        filled_ = 0;
    }

    std::size_t Pending() const { return filled_; }

private:
    std::vector<InputCase>& cases_;
    InputCase pending_;
    std::size_t filled_ = 0;
};

// Splits a data line into tokens, has positions 1 to 5 judged and adds the
// values; false with the problem that stops the reading.
bool ReadDataLine(const std::string& line, LineNumber lineNumber, InputWarnings& warnings,
                  CaseCollector& collector, InputProblem& problem) {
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
        const bool checked = position <= kCaseValues;
        if (checked) {
            const Quantity quantity = kCaseQuantities[position - 1];
            const ValueVerdict verdict = JudgeValue(token, quantity).verdict;
            if (verdict == ValueVerdict::Warning) warnings.OutOfRange(lineNumber, quantity, token);
            if (!Accepts(verdict)) {
                problem.fault = InputFault::BadValue;
                problem.line = lineNumber;
                problem.text = token;
                problem.position = position;
                problem.verdict = verdict;
                return false;
            }
        }
        collector.Add(ExtractNumber(token), !checked, lineNumber);
        ++position;
        if (pos == line.size()) return true;
    }
}

}  // namespace

InputFileRead ReadInputCases(std::istream& in, InputWarnings& warnings) {
    in.exceptions(std::ios::badbit);
    InputFileRead read;
    CaseCollector collector(read.cases);
    InputProblem problem;
    std::string line;
    bool ok = true;
    for (LineNumber lineNumber = 1;; ++lineNumber) {
        if (!ReadLine(in, line, problem)) {
            ok = problem.fault != InputFault::ReadError;
            break;
        }
        if (lineNumber == 1) read.mark = MarkOf(line);
        if (!IsSkipped(line) && !ReadDataLine(line, lineNumber, warnings, collector, problem)) {
            ok = false;
            break;
        }
    }
    read.leftOver = collector.Pending();
    if (ok && read.cases.empty() && read.leftOver == 0) {
        problem.fault = InputFault::NoValue;
        ok = false;
    }
    if (!ok) read.problem = std::move(problem);
    return read;
}

InputFileRead ReadInputFile(const std::filesystem::path& path, InputWarnings& warnings) {
    errno = 0;
    // Binary: the reader itself takes a carriage return before the newline
    // as part of the line end, on every platform alike.
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (file.is_open()) return ReadInputCases(file, warnings);
    InputProblem problem;
    problem.fault = InputFault::CannotOpen;
    problem.error = errno;
    // Where a directory cannot even be opened as a file (Windows says only
    // "access denied"), the reason is still that it is a directory.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) problem.error = EISDIR;
    if (problem.error == ENOENT) {
        std::error_code error;
        problem.folder = std::filesystem::absolute(path, error).parent_path();
        std::filesystem::path again = path;
        again += ".txt";
        problem.withTxtAgain = std::filesystem::is_regular_file(again, ignored);
    }
    InputFileRead read;
    read.problem = std::move(problem);
    return read;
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
