#include <charconv>
#include <cmath>
#include <ostream>

#include "console/console.h"
#include "input/input.h"

namespace {

ValueVerdict CheckCharacters(const std::string& token) {
    int points = 0;
    for (const char ch : token) {
        if (ch == ',') return ValueVerdict::Comma;
        if (ch == '.' && ++points == 2) return ValueVerdict::ExtraPoint;
        if (ch != '.' && (ch < '0' || ch > '9')) return ValueVerdict::Forbidden;
    }
    return ValueVerdict::Accepted;
}

// Converts a token of digits with at most one point, independent of the
// locale. A token without any digit is 0. Returns false if the value is too
// large for a double; a value too small for one is 0.
bool ConvertDecimal(const std::string& token, double& value) {
    value = 0;
    const char* first = token.data();
    const char* last = first + token.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        const std::string::size_type point = token.find('.');
        const std::string integerPart = token.substr(0, point);
        if (integerPart.find_first_not_of('0') != std::string::npos) return false;
        value = 0;
    } else if (result.ec != std::errc()) {
        value = 0;
    }
    return true;
}

bool ZeroAllowed(const std::string& key) { return key == "Zufluss"; }

bool OutsideRange(const std::string& key, double value) {
    if (key == "StauV") return value < 500 || value > 200000;
    if (key == "StauH") return value < 1 || value > 10;
    if (key == "DammB") return value < 0.5 || value > 12;
    if (key == "Boeschung") return value < 1 || value > 4;
    if (key == "Zufluss") return value > 25;
    return false;
}

bool IsQuantityKey(const std::string& key) {
    return key == "StauV" || key == "StauH" || key == "DammB" || key == "Boeschung" ||
           key == "Zufluss";
}

// The texts that the interactive and the file messages share after their
// opening words, per key.
std::string ZeroText(const std::string& key) {
    if (key == "StauV") return "Ein Stauvolumen von 0.0 m3 macht keinen Sinn!";
    if (key == "StauH") return "Eine Dammhoehe HD von 0.0 m macht keinen Sinn!";
    if (key == "DammB") return "Eine Dammkronenbreite BK von 0.0 m macht keinen Sinn!";
    return "Eine Dammboeschungsneigung von 1:mD = 1:0 bedeutet eine senkrechte Mauer und wird "
           "hier nicht zugelassen.";
}

std::string WarningText(const std::string& key) {
    if (key == "StauV")
        return "Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen (500 < Vw < "
               "200'000 m3).";
    if (key == "StauH")
        return "Dammhoehe HD ausserhalb der vorgesehenen Anwendungsgrenzen (1 < HD < 10 m).";
    if (key == "DammB")
        return "Dammkronenbreite BK ausserhalb der vorgesehenen Anwendungsgrenzen (0.5 < BK < "
               "12 m).";
    if (key == "Boeschung")
        return "Dammboeschungsneigung mD (1:mD) ausserhalb der vorgesehenen Anwendungsgrenzen "
               "(1 < mD < 4 [-]).";
    return "Hochwasserzufluss Qin ausserhalb der vorgesehenen Anwendungsgrenzen (Qin < 25 "
           "m3/s).";
}

std::string InteractiveMessage(ValueVerdict verdict, const std::string& key) {
    switch (verdict) {
        case ValueVerdict::Comma:
            return "\nBitte einen Punkt (.) als Dezimaltrennzeichen verwenden";
        case ValueVerdict::ExtraPoint:
            return "\nBitte nur ein Dezimaltrennzeichen (.) verwenden";
        case ValueVerdict::Forbidden:
            return "\nNegative Zahlen, Buchstaben oder Zeichen sind nicht erlaubt!";
        case ValueVerdict::TooLarge:
            return "\nDie Zahl ist zu gross!";
        case ValueVerdict::Zero:
            return "\n" + ZeroText(key);
        case ValueVerdict::Warning:
            return "\nWarnung: " + WarningText(key);
        case ValueVerdict::Accepted:
            break;
    }
    return "";
}

// Head and tail around the line number of a file message.
void FileMessage(ValueVerdict verdict, const std::string& key, std::string& head,
                 std::string& tail) {
    switch (verdict) {
        case ValueVerdict::Comma:
            head = "\nBitte im InputFile.txt auf Zeile Nr. ";
            tail = " einen Punkt (.) als Dezimaltrennzeichen verwenden\n";
            return;
        case ValueVerdict::ExtraPoint:
            head = "\nBitte im InputFile.txt auf Zeile Nr. ";
            tail = " nur ein Dezimaltrennzeichen (.) verwenden.\n";
            return;
        case ValueVerdict::Forbidden:
            head = "\nFehler im InputFile.txt auf Zeile Nr. ";
            tail = " : Negative Zahlen, Buchstaben oder Zeichen sind nicht erlaubt!\n";
            return;
        case ValueVerdict::TooLarge:
            head = "\nFehler im InputFile.txt auf Zeile Nr. ";
            tail = " : Die Zahl ist zu gross!\n";
            return;
        case ValueVerdict::Zero:
            head = "\nInputFile.txt auf Zeile Nr. ";
            tail = ": " + ZeroText(key) + "\n";
            return;
        case ValueVerdict::Warning:
            head = "\nWarnung: InputFile.txt auf Zeile Nr. ";
            tail = ": " + WarningText(key) + "\n";
            return;
        case ValueVerdict::Accepted:
            return;
    }
}

}  // namespace

ValueVerdict JudgeValue(const std::string& token, const std::string& key, double& value) {
    value = 0;
    const ValueVerdict characters = CheckCharacters(token);
    if (characters != ValueVerdict::Accepted) return characters;
    if (!ConvertDecimal(token, value)) return ValueVerdict::TooLarge;
    if (!IsQuantityKey(key)) return ValueVerdict::Accepted;
    if (value == 0 && !ZeroAllowed(key)) return ValueVerdict::Zero;
    if (OutsideRange(key, value)) return ValueVerdict::Warning;
    return ValueVerdict::Accepted;
}

bool WithinApplicationRange(const std::string& key, double value) {
    if (!std::isfinite(value) || OutsideRange(key, value)) return false;
    return key != "Zufluss" || value >= 0;
}

std::string ValueRuleText(ValueVerdict verdict, const std::string& key) {
    if (verdict == ValueVerdict::Warning) return WarningText(key);
    const std::string message = InteractiveMessage(verdict, key);
    return message.empty() ? message : message.substr(1);
}

double ReadTypedValue(std::string token, std::string prompt, std::string key) {
    std::ostream& out = ConsoleOut();
    for (;;) {
        double value;
        const ValueVerdict verdict = JudgeValue(token, key, value);
        if (verdict == ValueVerdict::Accepted) return value;
        out << InteractiveMessage(verdict, key) << std::endl;
        if (verdict == ValueVerdict::Warning) return value;
        out << prompt << " ";
        token = ReadConsoleToken();
    }
}

void CheckFileValue(std::string token, std::string key, LineNumber lineNumber) {
    double value;
    const ValueVerdict verdict = JudgeValue(token, key, value);
    ReportFileValue(verdict, key, lineNumber);
}

void ReportFileValue(ValueVerdict verdict, const std::string& key, LineNumber lineNumber) {
    if (verdict == ValueVerdict::Accepted) return;
    std::string head;
    std::string tail;
    FileMessage(verdict, key, head, tail);
    std::ostream& out = ConsoleOut();
    out << head << lineNumber << tail << std::endl;
    if (verdict == ValueVerdict::Warning) return;
    Pause();
    EndProcess(verdict == ValueVerdict::Zero ? kExitZeroValue : kExitCharacterRule);
}
