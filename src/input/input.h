// Checks of typed and file values and the reader of the batch input file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// The quantity keys in the fixed order of a case: Vw, HD, BK, mD, Qin.
inline const char* const kQuantityKeys[] = {"StauV", "StauH", "DammB", "Boeschung", "Zufluss"};
// Their names in messages of the hydrograph tool, in the same order.
inline const char* const kQuantityNames[] = {"Stauvolumen Vw", "Dammhoehe HD",
                                             "Dammkronenbreite BK", "Dammboeschungsneigung mD",
                                             "Zufluss Qin"};

// Checks a typed token for the quantity `key` ("StauV", "StauH", "DammB",
// "Boeschung", "Zufluss"); asks again on the console until a value is
// acceptable and returns it. The caller has written the prompt and read
// `token`.
double ReadTypedValue(std::string token, std::string prompt, std::string key);

// A physical line of InputFile.txt, counted from 1; 64 bits, so that the
// count of a file with more than 2^32 lines does not wrap.
using LineNumber = std::uint64_t;

// Checks a token of line `lineNumber` of InputFile.txt for the quantity
// `key`. Returns if the value is acceptable (after a warning if it lies
// outside its application range); otherwise writes the message, waits for a
// key and ends the process with exit code 4 or 5.
void CheckFileValue(std::string token, std::string key, LineNumber lineNumber);

// What the value rules say about one token; shared by both checks.
enum class ValueVerdict {
    Accepted,
    Warning,     // outside the application range: accepted after a warning
    Comma,       // a comma as decimal separator
    ExtraPoint,  // a second point
    Forbidden,   // a character other than digits and the point
    TooLarge,    // passes the character rule but does not fit a double
    Zero,        // zero where the quantity does not allow it
};

// Applies the character rule, the conversion, the zero rule and the
// warning range of `key`. `value` is the converted value where there is one.
ValueVerdict JudgeValue(const std::string& token, const std::string& key, double& value);

// The German text of the rule behind `verdict` for `key`, as the dialogue
// words it, without its leading line break or "Warnung: "; empty for
// Accepted. For callers that report the rules in their own frame.
std::string ValueRuleText(ValueVerdict verdict, const std::string& key);

// True if `value`, as a value of the quantity `key`, lies within the
// application range: inside the warning range, and for the inflow also not
// negative. For values that bypassed the checks (from the sixth position of
// a line on), which may be zero, negative or of any size.
bool WithinApplicationRange(const std::string& key, double value);

constexpr int kExitCharacterRule = 4;
constexpr int kExitZeroValue = 5;

// Writes the file message of `verdict` (none for Accepted) for a value of the
// quantity `key` on line `lineNumber`. After a warning it returns; after a
// violation it waits for a key and ends the process with exit code 4 or 5.
void ReportFileValue(ValueVerdict verdict, const std::string& key, LineNumber lineNumber);

// Reads InputFile.txt: skips comment, empty and short blank- or tab-led
// lines, checks positions 1 to 5 of every data line and returns all values
// in file order. Every fatal problem of the file writes its message, waits
// for a key and ends the process (exit codes 1 to 5).
std::vector<double> ReadInputFile(const std::string& path = "InputFile.txt");

// The values of InputFile.txt and which of them were taken unchecked.
struct InputFileValues {
    std::vector<double> values;   // in file order
    std::vector<bool> unchecked;  // per value: from the sixth position of its line on
};

// ReadInputFile, telling also which values were not checked.
InputFileValues ReadInputFileValues(const std::string& path = "InputFile.txt");

// The reader's rules without the console, for every program that reads
// files of this form: the problem that ends the reading is handed back as
// data, and each front end words it in its own frame.
enum class InputFault {
    CannotOpen,      // `error`: the operating system's number
    ReadError,       // a read error that is not the end of the file; `error`
    NoValue,         // the file holds no value
    LineUnreadable,  // no token can be taken from the rest of line `line`, text `text`
    BadValue,        // token `text` at position `position` of line `line` breaks `verdict`
};

struct InputProblem {
    InputFault fault = InputFault::NoValue;
    int error = 0;
    LineNumber line = 0;
    // LineUnreadable: the line as read, without its line end; BadValue: the token.
    std::string text;
    std::size_t position = 0;                       // BadValue: 1 to 5
    ValueVerdict verdict = ValueVerdict::Accepted;  // BadValue
};

// Told of every accepted value outside its application range, in file
// order: the line and the quantity key of the value.
class InputWarnings {
public:
    virtual void OutOfRange(LineNumber lineNumber, const std::string& key) = 0;

protected:
    ~InputWarnings() = default;
};

// Opens `path` for ReadInputValues; false with CannotOpen in `problem`.
bool OpenInputFile(const std::string& path, std::ifstream& file, InputProblem& problem);

// Reads `in` line by line to its end by the rules of InputFile.txt and
// appends its values to `read`. Returns true if the file held at least one
// value and all of it could be read; otherwise false after the first fatal
// problem, with the problem in `problem` (the values read until then stay
// in `read`). Puts badbit into the exception mask of `in`; a lack of
// memory comes out as std::bad_alloc.
bool ReadInputValues(std::istream& in, InputWarnings& warnings, InputFileValues& read,
                     InputProblem& problem);

// Why a file cannot be opened (CannotOpen) or read (ReadError), in German,
// for example "Datei nicht gefunden".
std::string FileErrorReason(const InputProblem& problem);

constexpr int kExitInputFileUnreadable = 1;
constexpr int kExitInputFileEmpty = 2;
constexpr int kExitLineUnreadable = 3;
