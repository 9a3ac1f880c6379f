#include <cerrno>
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

// The reason why the file cannot be opened or read, in German for the
// common cases; the operating system's number for the others at opening.
std::string Reason(int error, bool reading) {
    switch (error) {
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
            return reading ? "Lesefehler" : "Systemfehler Nr. " + std::to_string(error);
    }
}

[[noreturn]] void FailUnreadable(const std::string& path, int error, bool reading) {
    if (error == ENOMEM) EndForLackOfMemory();
    ConsoleErr() << "\nInputFile.txt ist nicht vorhanden / kann nicht geoeffnet werden: " << path
                 << " (" << Reason(error, reading) << ")\n"
                 << std::endl;
    Pause();
    EndProcess(kExitInputFileUnreadable);
}

// The line as it was read, but every byte other than printable ASCII and the
// tab as \xHH: escape sequences in the file must not act on the terminal.
void WriteEscaped(std::ostream& out, const std::string& line) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const char ch : line) {
        const unsigned char byte = static_cast<unsigned char>(ch);
        if ((byte >= 0x20 && byte <= 0x7e) || byte == '\t') {
            out << ch;
        } else {
            out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xf];
        }
    }
}

[[noreturn]] void FailLine(LineNumber lineNumber, const std::string& line) {
    std::ostream& out = ConsoleOut();
    out << "\nZeile Nr. " << lineNumber << " im InputFile.txt konnte nicht eingelesen werden:\n";
    WriteEscaped(out, line);
    out << "\nBitte das InputFile.txt entsprechend korrigieren.\n\n" << std::endl;
    Pause();
    EndProcess(kExitLineUnreadable);
}

// One line of the file without its line end; false at the end of the
// file. getline turns a lack of memory and a read error alike into a bad
// stream; with badbit in the file's exception mask the lack of memory comes
// out as std::bad_alloc and the read error as a failure of the stream.
bool ReadLine(std::ifstream& file, std::string& line, const std::string& path) {
    errno = 0;
    try {
        if (!std::getline(file, line)) return false;
    } catch (const std::ios_base::failure&) {
        // Never retried, never taken for the end of a complete file.
        FailUnreadable(path, errno, true);
    }
    // A carriage return before the newline belongs to the line end.
    if (!file.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Splits a data line into tokens, has positions 1 to 5 checked and appends
// the values.
void ReadDataLine(const std::string& line, LineNumber lineNumber, InputFileValues& read) {
    std::string::size_type pos = 0;
    std::size_t position = 1;
    for (;;) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos == line.size()) FailLine(lineNumber, line);
        const std::string::size_type start = pos;
        while (pos < line.size() && !IsBlank(line[pos])) ++pos;
        const std::string token = line.substr(start, pos - start);
        if (position <= 5) CheckFileValue(token, kQuantityKeys[position - 1], lineNumber);
        read.values.push_back(ExtractNumber(token));
        read.unchecked.push_back(position > 5);
        ++position;
        if (pos == line.size()) return;
    }
}

}  // namespace

std::vector<double> ReadInputFile(const std::string& path) {
    return ReadInputFileValues(path).values;
}

InputFileValues ReadInputFileValues(const std::string& path) {
    errno = 0;
    // Binary: the reader itself takes a carriage return before the newline
    // as part of the line end, on every platform alike.
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) FailUnreadable(path, errno, false);
    file.exceptions(std::ios::badbit);

    InputFileValues read;
    std::string line;
    for (LineNumber lineNumber = 1; ReadLine(file, line, path); ++lineNumber) {
        if (!IsSkipped(line)) ReadDataLine(line, lineNumber, read);
    }

    if (read.values.empty()) {
        ConsoleOut() << "\nInputFile.txt ist leer / beeinhaltet keine Werte.\n" << std::endl;
        Pause();
        EndProcess(kExitInputFileEmpty);
    }
    ConsoleOut() << "\nInputFile.txt wurde erfolgreich eingelesen.\n" << std::endl;
    file.close();
    return read;
}
