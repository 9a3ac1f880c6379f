#include <cerrno>
#include <cstring>
#include <fstream>
#include <locale>
#include <ostream>
#include <sstream>

#include "console/console.h"
#include "input/input.h"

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

[[noreturn]] void FailUnreadable(const std::string& path, int error) {
    const char* reason = error != 0 ? std::strerror(error) : "unbekannter Lesefehler";
    ConsoleErr() << "\nInputFile.txt ist nicht vorhanden / kann nicht geoeffnet werden: " << path
                 << " (" << reason << ")\n"
                 << std::endl;
    Pause();
    EndProcess(kExitInputFileUnreadable);
}

[[noreturn]] void FailLine(unsigned lineNumber, const std::string& line) {
    ConsoleOut() << "\nZeile Nr. " << lineNumber
                 << " im InputFile.txt konnte nicht eingelesen werden:\n"
                 << line << "\nBitte das InputFile.txt entsprechend korrigieren.\n\n"
                 << std::endl;
    Pause();
    EndProcess(kExitLineUnreadable);
}

}  // namespace

std::vector<double> ReadInputFile(const std::string& path) {
    errno = 0;
    // Binary: the line-end and character rules here are the file's own, not
    // a text mode's (on Windows that would take "\r\r\n" for one line end
    // and end the file at a Ctrl-Z byte).
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) FailUnreadable(path, errno);

    std::vector<double> values;
    unsigned lineNumber = 1;
    std::string line;
    for (;;) {
        errno = 0;
        if (!std::getline(file, line)) break;
        // A carriage return before the newline belongs to the line end.
        if (!file.eof() && !line.empty() && line.back() == '\r') line.pop_back();
        if (!IsSkipped(line)) {
            std::string::size_type pos = 0;
            std::size_t position = 1;
            for (;;) {
                while (pos < line.size() && IsBlank(line[pos])) ++pos;
                if (pos == line.size()) FailLine(lineNumber, line);
                const std::string::size_type start = pos;
                while (pos < line.size() && !IsBlank(line[pos])) ++pos;
                const std::string token = line.substr(start, pos - start);
                if (position <= 5) CheckFileValue(token, kQuantityKeys[position - 1], lineNumber);
                values.push_back(ExtractNumber(token));
                ++position;
                if (pos == line.size()) break;
            }
        }
        ++lineNumber;
    }
    // A read error is not the end of the file: never retry it, never take
    // it for a complete file.
    if (file.bad()) FailUnreadable(path, errno);

    if (values.empty()) {
        ConsoleOut() << "\nInputFile.txt ist leer / beeinhaltet keine Werte.\n" << std::endl;
        Pause();
        EndProcess(kExitInputFileEmpty);
    }
    ConsoleOut() << "\nInputFile.txt wurde erfolgreich eingelesen.\n" << std::endl;
    file.close();
    return values;
}
