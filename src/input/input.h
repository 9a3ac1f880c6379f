// Checks of typed and file values and the reader of the batch input file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The quantity keys in the fixed order of a case: Vw, HD, BK, mD, Qin.
inline const char* const kQuantityKeys[] = {"StauV", "StauH", "DammB", "Boeschung", "Zufluss"};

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

constexpr int kExitInputFileUnreadable = 1;
constexpr int kExitInputFileEmpty = 2;
constexpr int kExitLineUnreadable = 3;
