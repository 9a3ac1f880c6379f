// The reader's rules as data: what ReadInputCases hands back and which
// warnings it gives, without a console. The calculator's wording of the same
// events is tested end to end in e2e_batch_test.cpp.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <new>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "input/input_file.h"
#include "text/escape.h"
#include "run_program.h"

namespace {

// Feeds the input reader with strings, a stream that breaks off and real paths, then compares the
// outcome with expected values, line numbers, warnings and problems. Read and OpenAndRead run the
// reader with a fresh warning collector, and Taken turns its result into a flat Reading that the
// checks look at. Two tables hold the text inputs, one for files read to the end and one for files
// stopped by a problem. FailingBuffer supplies the failures a string stream cannot produce. The
// last test checks how bytes from such lines are escaped.
class CollectedWarnings final : public InputWarnings {
public:
    void OutOfRange(LineNumber lineNumber, Quantity quantity, const std::string&) override {
        // Keeps the quantity's key instead of the enum value, so that the tables can list warnings
        // as plain pairs such as {6, "StauV"}, in the order they arrive.
        seen.emplace_back(lineNumber, RulesOf(quantity).key);
    }
    std::vector<std::pair<LineNumber, std::string>> seen;
};

// A reading with its cases laid out flat again, as the file holds them.
struct Reading {
    bool complete = false;
    InputFileRead read;
    // Stays default-constructed when the reading is complete, so it means something only if
    // complete is false.
    InputProblem problem;
    std::vector<double> values;                  // of the complete cases
    std::vector<LineNumber> lines;               // of each case's first value
    std::vector<unsigned> uncheckedOutOfRange;   // per case
    std::size_t valuesRead = 0;                  // the left-over values too
    std::vector<std::pair<LineNumber, std::string>> warnings;
};

// Works for complete and broken-off readings alike, since the cases gathered before a problem are
// kept. Everything needed from read has to be taken before it is moved into the result near the
// end.
Reading Taken(InputFileRead read, const CollectedWarnings& warnings) {
    Reading r;
    r.complete = !read.problem;
    if (read.problem) r.problem = *read.problem;
    for (const InputCase& c : read.cases) {
        // The order of kCaseQuantities has to match the order in the file, because the tables list
        // the expected values as they stand there.
        for (const Quantity quantity : kCaseQuantities) r.values.push_back(ValueOf(c.values, quantity));
        r.lines.push_back(c.line);
        r.uncheckedOutOfRange.push_back(c.uncheckedOutOfRange);
    }
    // With 15 values in three cases and 2 left over this gives 17, so values of an unfinished case
    // count as read.
    r.valuesRead = r.values.size() + read.leftOver;
    r.read = std::move(read);
    r.warnings = warnings.seen;
    return r;
}

Reading Read(std::istream& in) {
    CollectedWarnings warnings;
    InputFileRead read = ReadInputCases(in, warnings);
    return Taken(std::move(read), warnings);
}

// A string stream translates no line ends, so carriage returns in the tables reach the reader as
// written.
Reading Read(const std::string& content) {
    std::istringstream in(content);
    return Read(in);
}

TEST(ReadInputCases, CompleteFiles) {
    const struct {
        const char* what;
        std::string file;
        std::vector<double> values;
        std::vector<LineNumber> lines;
        // Per case, bit i: the value in the place of quantity i bypassed
        // the checks and lies outside that quantity's range.
        std::vector<unsigned> uncheckedOutOfRange;
        // Values after the last full case: 11 values make two cases and leave 1.
        std::size_t leftOver;
        std::vector<std::pair<LineNumber, std::string>> warnings;
    } cases[] = {
        {"skipped lines count for the line numbers",
         "# Vw HD BK mD Qin\n\n          \n\t\t\n 5 4 3 2 1\n250000 6 4 3 10\n",
         {250000, 6, 4, 3, 10},
         {6},
         {0},
         0,
         {{6, "StauV"}}},
        {"checks restart on every data line; CR LF",
         "5000 3\r\n2 2 1.5\r\n",
         {5000, 3, 2, 2, 1.5},
         {1},
         {0},
         0,
         {{2, "StauV"}}},
        {"from position 6 on unchecked, sign and exponent honoured, judged by their place",
         "10000 5 3 2 0 -1 1e3 x 7 8\n",
         {10000, 5, 3, 2, 0, -1, 1000, 0, 7, 8},
         {1, 1},
         {0, 0b01111},
         0,
         {}},
        {"unchecked values inside the range of their place",
         "10000 5 3 2 0 600 2 1 3 0 9\n",
         {10000, 5, 3, 2, 0, 600, 2, 1, 3, 0},
         {1, 1},
         {0, 0},
         1,
         {}},
        {"several warnings on one line, in order",
         "300 0.5 13 5 26",
         {300, 0.5, 13, 5, 26},
         {1},
         {0},
         0,
         {{1, "StauV"}, {1, "StauH"}, {1, "DammB"}, {1, "Boeschung"}, {1, "Zufluss"}}},
        {"eleven blanks before the values make a data line; cases across lines",
         "           5 4 3 2 1\n\n10000 5 3 2 0 500\n1000 2 1 1 0 7\n",
         {5, 4, 3, 2, 1, 10000, 5, 3, 2, 0, 500, 1000, 2, 1, 1},
         {1, 3, 3},
         {0, 0, 0},
         2,
         {{1, "StauV"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = Read(c.file);
        EXPECT_TRUE(r.complete);
        // Exact comparison of doubles is fine here, as the expected values are whole numbers or
        // halves, which binary represents exactly.
        EXPECT_EQ(c.values, r.values);
        EXPECT_EQ(c.lines, r.lines);
        EXPECT_EQ(c.uncheckedOutOfRange, r.uncheckedOutOfRange);
        EXPECT_EQ(c.leftOver, r.read.leftOver);
        EXPECT_EQ(c.warnings, r.warnings);
    }
}

TEST(ReadInputCases, TheFirstProblemEndsTheReading) {
    const struct {
        const char* what;
        std::string file;
        InputFault fault;
        // Counts from 1, skipped lines included; 0 when the file held no value at all and no line
        // can be blamed.
        LineNumber line;
        std::string text;
        // Place of the bad value on its line, counted from 1: "3,5" in "10000 5 3,5 2 0" is 3. It
        // is 0 when the fault concerns the line or the file.
        std::size_t position;
        // Remains Accepted for faults other than BadValue.
        ValueVerdict verdict;
        // Values earlier on the faulty line count too: the trailing blank after "500 1 0.5 1 0" is
        // met after all five, hence 10 with the line before.
        std::size_t valuesBefore;  // read before the problem, kept
        std::size_t warningsBefore;
    } cases[] = {
        {"zero bytes", "", InputFault::NoValue, 0, "", 0, ValueVerdict::Accepted, 0, 0},
        {"only skipped lines", "# a\n\n \t\n", InputFault::NoValue, 0, "", 0,
         ValueVerdict::Accepted, 0, 0},
        {"trailing blank, text as read", "# a\n10000 5 3 2 0\n500 1 0.5 1 0 \n",
         InputFault::LineUnreadable, 3, "500 1 0.5 1 0 ", 0, ValueVerdict::Accepted, 10, 0},
        {"carriage return at the end of the file stays in the line", "10000 5 3 2 0\r",
         InputFault::LineUnreadable, 1, "10000 5 3 2 0\r", 0, ValueVerdict::Accepted, 5, 0},
        {"control bytes handed back unescaped", "10000 5 3 2 0 \x1b[2J \n",
         InputFault::LineUnreadable, 1, "10000 5 3 2 0 \x1b[2J ", 0, ValueVerdict::Accepted, 6, 0},
        {"zero crest width after a warning", "100 5 0 2 0\n", InputFault::BadValue, 1, "0", 3,
         ValueVerdict::Zero, 2, 1},
        {"comma", "\n\n10000 5 3,5 2 0\n", InputFault::BadValue, 3, "3,5", 3, ValueVerdict::Comma,
         2, 0},
        {"exponent at position 5", "10000 5 3 2 1e3\n", InputFault::BadValue, 1, "1e3", 5,
         ValueVerdict::Forbidden, 4, 0},
        {"extra point", "10000 5 3 2.0.1 0\n", InputFault::BadValue, 1, "2.0.1", 4,
         ValueVerdict::ExtraPoint, 3, 0},
        {"too large", "1" + std::string(400, '0') + " 5 3 2 0\n", InputFault::BadValue, 1,
         "1" + std::string(400, '0'), 1, ValueVerdict::TooLarge, 0, 0},
        {"byte-order mark", "\xef\xbb\xbf# Vw\n", InputFault::BadValue, 1, "\xef\xbb\xbf#", 1,
         ValueVerdict::Forbidden, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Reading r = Read(c.file);
        EXPECT_FALSE(r.complete);
        EXPECT_EQ(c.fault, r.problem.fault);
        EXPECT_EQ(c.line, r.problem.line);
        EXPECT_EQ(c.text, r.problem.text);
        EXPECT_EQ(c.position, r.problem.position);
        EXPECT_EQ(c.verdict, r.problem.verdict);
        EXPECT_EQ(c.valuesBefore, r.valuesRead);
        EXPECT_EQ(c.warningsBefore, r.warnings.size());
    }
}

// A stream that delivers `data` and then fails as a disk or a full memory
// does.
class FailingBuffer : public std::streambuf {
public:
    FailingBuffer(std::string data, bool outOfMemory)
        : data_(std::move(data)), outOfMemory_(outOfMemory) {
        // The get area points into data_ itself, so it is set after the move and data_ must not
        // change afterwards. A copied buffer would still point into the original's string.
        setg(data_.data(), data_.data(), data_.data() + data_.size());
    }

protected:
    // Called once the characters in the get area are used up. It never returns, so the stream does
    // not see an ordinary end of file.
    int_type underflow() override {
        if (outOfMemory_) throw std::bad_alloc();
        // The reader is expected to report this number as the problem's error, so it must be set
        // before the throw.
        errno = EIO;
        throw std::ios_base::failure("read error");
    }

private:
    std::string data_;
    bool outOfMemory_;
};

// The data stops inside a line. Taken for an end of file, "500 1" would pass as a last line
// without a line feed, which is legal, and the reading would look complete.
TEST(ReadInputCases, ReadErrorIsAProblemAndNeverTheEndOfTheFile) {
    FailingBuffer buffer("10000 5 3 2 0\n500 1", false);
    std::istream in(&buffer);
    const Reading r = Read(in);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(InputFault::ReadError, r.problem.fault);
    EXPECT_EQ(EIO, r.problem.error);
    EXPECT_EQ("Lesefehler", FileErrorReason(r.problem));
    // The five values of the first line are kept, while "500 1" from the interrupted line is not
    // counted.
    EXPECT_EQ(5u, r.valuesRead);
}

// Stream input functions normally catch what the buffer throws and just set badbit. The reader has
// to let bad_alloc through to the caller instead of turning it into an InputProblem.
TEST(ReadInputCases, LackOfMemoryIsNotTakenForAReadError) {
    FailingBuffer buffer("10000 5 3 2 0\n", true);
    std::istream in(&buffer);
    EXPECT_THROW(Read(in), std::bad_alloc);
}

// Opens `path` and reads it; the problem of either step.
Reading OpenAndRead(const std::string& path) {
    CollectedWarnings warnings;
    InputFileRead read = ReadInputFile(path, warnings);
    return Taken(std::move(read), warnings);
}

TEST(ReadInputFile, ProblemsWithTheirReasonAndAGoodFile) {
    const std::string dir = MakeTempDir();
    const Reading missing = OpenAndRead(dir + "/quarvenik-fehlt.txt");
    EXPECT_FALSE(missing.complete);
    EXPECT_EQ(InputFault::CannotOpen, missing.problem.fault);
    EXPECT_EQ("Datei nicht gefunden", FileErrorReason(missing.problem));
    // A directory may be opened; reading it fails, with the same reason.
    const Reading directory = OpenAndRead(dir);
    EXPECT_FALSE(directory.complete);
    EXPECT_EQ("ist ein Verzeichnis", FileErrorReason(directory.problem));

    const std::string path = dir + "/quarvenik-input-test.txt";
    // The carriage return belongs to the line end here; without the line feed after it the line
    // would be unreadable.
    WriteFile(path, "10000 5 3 2 0\r\n");
    const Reading good = OpenAndRead(path);
    EXPECT_TRUE(good.complete);
    EXPECT_EQ(5u, good.valuesRead);
    // Reached even after a failed comparison, because the EXPECT checks above do not end the test
    // as ASSERT would.
    RemoveTree(dir);
}

TEST(EscapedLine, OnlyPrintableAsciiAndTabsStay) {
    EXPECT_EQ("5000 3\t2", EscapedLine("5000 3\t2"));
    // The length 9 is needed because of the zero byte: built from the literal alone, the string
    // would end after "[2J". Escapes use two upper-case hex digits, and the carriage return is
    // escaped although the tab is not.
    EXPECT_EQ("\\x1B[2J\\x00\\x7F\\xC3\\xA4\\x0D",
              EscapedLine(std::string("\x1b[2J\0\x7f\xc3\xa4\r", 9)));
}

}  // namespace
