// The reader of files in the form of InputFile.txt: the rules of its lines
// and values, and its cases. It says what it found; each program words the
// problems and the warnings in its own frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "input/quantity.h"
#include "input/value_check.h"
#include "model/breach_case.h"

// A physical line of the file, counted from 1; 64 bits, so that the count
// of a file with more than 2^32 lines does not wrap.
using LineNumber = std::uint64_t;

// The problem that ends a reading.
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
    // CannotOpen, the file not found: the folder it was looked for in, and
    // whether a file of its name with ".txt" once more lies there (Windows
    // hides the known extension, so "InputFile.txt" in Explorer may be
    // InputFile.txt.txt).
    std::filesystem::path folder;
    bool withTxtAgain = false;
    LineNumber line = 0;
    // LineUnreadable: the line as read, without its line end; BadValue: the token.
    std::string text;
    std::size_t position = 0;                       // BadValue: 1 to 5
    ValueVerdict verdict = ValueVerdict::Accepted;  // BadValue
    // BadValue: the quantity its position checks it for.
    Quantity CheckedQuantity() const { return kCaseQuantities[position - 1]; }
};

// A complete case of the file: five consecutive values of the file, taken
// as Vw, HD, BK, mD, Qin whatever lines they stand on.
struct InputCase {
    BreachCase values{};
    LineNumber line = 0;  // of its first value
    // Bit i set: the value in the place of kCaseQuantities[i] bypassed the
    // checks (it stood at the sixth position of its line or later) and lies
    // outside that quantity's application range.
    std::uint8_t uncheckedOutOfRange = 0;
};

// A byte-order mark at the start of the file. Its bytes are no values, so
// such a file always fails on its first line; the mark names the cause: an
// editor saved it as "UTF-8 mit BOM" or as "Unicode" (UTF-16).
enum class ByteOrderMark { None, Utf8, Utf16 };

// What a reading found: the complete cases in file order and the values
// after the last of them; `problem` if it ended early (the cases read until
// then stay).
struct InputFileRead {
    std::vector<InputCase> cases;
    std::size_t leftOver = 0;  // 0 to 4
    std::optional<InputProblem> problem;
    ByteOrderMark mark = ByteOrderMark::None;
};

// Told of every accepted value outside its application range, in file
// order: its line, the quantity it was checked for and its token.
class InputWarnings {
public:
    virtual void OutOfRange(LineNumber lineNumber, Quantity quantity, const std::string& token) = 0;

protected:
    ~InputWarnings() = default;
};

// Reads `in` line by line to its end: skips comment, empty and short
// blank- or tab-led lines, checks positions 1 to 5 of every data line and
// cuts the values into cases of five. A file without any value is the
// problem NoValue. Puts badbit into the exception mask of `in`; a lack of
// memory comes out as std::bad_alloc.
InputFileRead ReadInputCases(std::istream& in, InputWarnings& warnings);

// Opens the file `path` and reads it with ReadInputCases; CannotOpen if it
// cannot be opened.
InputFileRead ReadInputFile(const std::filesystem::path& path, InputWarnings& warnings);

// Why a file cannot be opened (CannotOpen) or read (ReadError), in German,
// for example "Datei nicht gefunden".
std::string FileErrorReason(const InputProblem& problem);
