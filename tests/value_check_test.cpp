// The value rules, through both ways of reporting them.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "dialogue/value_messages.h"
#include "input/quantity.h"
#include "input/value_check.h"

namespace {

// Checks the rules for input values at three levels: the bare verdict of JudgeValue, then
// ReadTypedValue, which prints a message and asks again, and CheckFileValue, which prints and may
// end the process with a code. The larger tests are tables of token, key and expected result, run
// row by row in a loop. Both fixtures redirect the shared console streams, and the second also the
// process-end function, and put the standard ones back in TearDown. Q unwraps the key lookup with
// value(), so a misspelt key in a table fails the test instead of going unnoticed.
Quantity Q(const std::string& key) { return QuantityOfKey(key).value(); }

// The value is compared only for Accepted and Warning; the 0 in rows with another verdict is a
// filler.
struct Rule {
    const char* token;
    const char* key;
    ValueVerdict verdict;
    double value;  // where the verdict has one
};

// The rows also fix the order of the rules. Characters come before zero: "-0" is Forbidden
// although Zufluss accepts 0. Among characters the position decides: in "1.2x.3" the x stands
// before the second point, so the verdict is Forbidden and not ExtraPoint, while in "1.5,0" the
// first point is fine and the comma decides.
TEST(JudgeValue, RulesPerKeyAndViolation) {
    const Rule rules[] = {
        // Zero in its spellings: rejected where zero is not allowed.
        {"0", "StauV", ValueVerdict::Zero, 0},
        {"00", "StauH", ValueVerdict::Zero, 0},
        {"0.0", "DammB", ValueVerdict::Zero, 0},
        {"0.", "Boeschung", ValueVerdict::Zero, 0},
        {".", "StauV", ValueVerdict::Zero, 0},
        {"", "StauV", ValueVerdict::Zero, 0},
        {"0", "Zufluss", ValueVerdict::Accepted, 0},
        {".", "Zufluss", ValueVerdict::Accepted, 0},
        {"0.0001", "StauH", ValueVerdict::Warning, 0.0001},
        // Warning bounds are exclusive.
        {"500", "StauV", ValueVerdict::Accepted, 500},
        {"200000", "StauV", ValueVerdict::Accepted, 200000},
        {"499.9", "StauV", ValueVerdict::Warning, 499.9},
        {"200000.5", "StauV", ValueVerdict::Warning, 200000.5},
        {"1", "StauH", ValueVerdict::Accepted, 1},
        {"10.1", "StauH", ValueVerdict::Warning, 10.1},
        {"0.5", "DammB", ValueVerdict::Accepted, 0.5},
        {"12", "DammB", ValueVerdict::Accepted, 12},
        {"0.4", "DammB", ValueVerdict::Warning, 0.4},
        {"4", "Boeschung", ValueVerdict::Accepted, 4},
        {"0.9", "Boeschung", ValueVerdict::Warning, 0.9},
        {"25", "Zufluss", ValueVerdict::Accepted, 25},
        {"25.1", "Zufluss", ValueVerdict::Warning, 25.1},
        // Conversion: a point may stand first or last, leading zeros allowed.
        {".5", "DammB", ValueVerdict::Accepted, 0.5},
        {"5.", "StauH", ValueVerdict::Accepted, 5},
        {"007", "StauH", ValueVerdict::Accepted, 7},
        // Character rule; the leftmost offending character decides.
        {"-3", "StauH", ValueVerdict::Forbidden, 0},
        {"+3", "StauH", ValueVerdict::Forbidden, 0},
        {"1e3", "StauV", ValueVerdict::Forbidden, 0},
        {"3m", "StauH", ValueVerdict::Forbidden, 0},
        {"200'000", "StauV", ValueVerdict::Forbidden, 0},
        {"\xef\xbb\xbf"
         "5000",
         "StauV", ValueVerdict::Forbidden, 0},
        {"2,5", "StauH", ValueVerdict::Comma, 0},
        {"2.5.1", "StauH", ValueVerdict::ExtraPoint, 0},
        {"1.5,0", "StauH", ValueVerdict::Comma, 0},
        {"1.2.3", "StauH", ValueVerdict::ExtraPoint, 0},
        {"a,5", "StauH", ValueVerdict::Forbidden, 0},
        {"1.2x.3", "StauH", ValueVerdict::Forbidden, 0},
        {"-0", "Zufluss", ValueVerdict::Forbidden, 0},
    };
    for (const Rule& r : rules) {
        const ValueCheck check = JudgeValue(r.token, Q(r.key));
        EXPECT_EQ(r.verdict, check.verdict) << r.token << " " << r.key;
        if (r.verdict == ValueVerdict::Accepted || r.verdict == ValueVerdict::Warning) {
            // The comparison is exact, so the conversion must give the same double as the literal
            // in the table; an error in the last bit of 499.9 would fail.
            EXPECT_EQ(r.value, check.value) << r.token << " " << r.key;
        }
    }
}

TEST(JudgeValue, NumbersThatDoNotFitADouble) {
    // A 1 with 400 zeros is 10^400, far beyond the largest double of about 1.8e308.
    const std::string huge = "1" + std::string(400, '0');
    EXPECT_EQ(ValueVerdict::TooLarge, JudgeValue(huge, Quantity::Vw).verdict);
    EXPECT_EQ(ValueVerdict::TooLarge, JudgeValue(huge, Quantity::Qin).verdict);
    // Leading zeros and a fraction change nothing: the number is still about 10^400.
    EXPECT_EQ(ValueVerdict::TooLarge, JudgeValue("000" + huge + ".5", Quantity::HD).verdict);
    // Many digits that do fit are simply their value.
    const ValueCheck many = JudgeValue("123456789012345678901234567890", Quantity::Vw);
    // About 1.2e29 fits a double but lies above the bound of 200000, hence a warning and not
    // TooLarge.
    EXPECT_EQ(ValueVerdict::Warning, many.verdict);
    EXPECT_EQ(1.2345678901234568e29, many.value);
    // Too small for a double is zero.
    EXPECT_EQ(ValueVerdict::Zero,
              JudgeValue("0." + std::string(400, '0') + "1", Quantity::Vw).verdict);
}

// A German locale writes the decimal point as a comma, so a conversion that followed the global
// locale could stop at the point and read "2.5" as 2.
TEST(JudgeValue, ConversionIgnoresTheLocale) {
    // global() returns the locale it replaces; it is kept to be put back at the end.
    const std::locale previous = std::locale::global(std::locale::classic());
    try {
        std::locale::global(std::locale("de_DE.UTF-8"));
    } catch (const std::runtime_error&) {
        // No German locale here: the classic one still checks the path.
    }
    const ValueCheck check = JudgeValue("2.5", Quantity::HD);
    EXPECT_EQ(ValueVerdict::Accepted, check.verdict);
    EXPECT_EQ(2.5, check.value);
    // Later tests in the same process need the old locale. The checks above are EXPECT and not
    // ASSERT, so a failure still reaches this line.
    std::locale::global(previous);
}

// A quantity is named by its exact key or not at all: a misspelt key must
// not pass the checks unchecked.
TEST(QuantityOfKey, ExactKeysOnly) {
    EXPECT_EQ(Quantity::Vw, QuantityOfKey("StauV"));
    EXPECT_EQ(Quantity::mD, QuantityOfKey("Boeschung"));
    // Wrong case, a trailing blank, the symbol instead of the key, and nothing at all.
    for (const char* key : {"stauv", "StauV ", "Vw", ""}) EXPECT_FALSE(QuantityOfKey(key)) << key;
    // An unknown key must throw before any verdict is acted on; this test installs no substitute
    // for the process end.
    EXPECT_THROW(CheckFileValue("0", "Stauvolumen", 1), std::invalid_argument);
}

// Drives ReadTypedValue with an injected console.
class TypedValue : public testing::Test {
protected:
    // The string streams die with the fixture, so the console must not go on referring to them.
    void TearDown() override { SetConsoleStreams(std::cin, std::cout, std::cerr); }

    // The first token is handed over as already read; the rest is what the input still holds for
    // further attempts.
    double Read(const std::string& first, const std::string& rest, const std::string& key) {
        // Reading the last token of a case can leave the end-of-file state set, and str() does not
        // reset it; without clear() the next case could read nothing.
        in_.clear();
        in_.str(rest);
        SetConsoleStreams(in_, out_, err_);
        return ReadTypedValue(first, "\n\nPROMPT:", Q(key));
    }

    std::istringstream in_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// A rejected token costs one message and one prompt, while a warning accepts the value without
// asking again. So "0" and then 3 for StauV prints both: the zero message with the prompt, then
// the warning, as 3 is below 500.
TEST_F(TypedValue, MessagesPromptAndNewToken) {
    struct Case {
        std::string first;
        const char* rest;
        const char* key;
        double value;
        std::string console;
    };
    // The prompt is passed without a blank after the colon, but the output is expected to have
    // one.
    const std::string again = "\n\nPROMPT: ";
    const Case cases[] = {
        {"5", "", "StauH", 5, ""},
        {"0.0", "1.5", "StauH", 1.5, "\nEine Dammhoehe HD von 0.0 m macht keinen Sinn!\n" + again},
        {"0", "3", "StauV", 3,
         "\nEin Stauvolumen von 0.0 m3 macht keinen Sinn!\n" + again +
             "\nWarnung: Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen (500 < Vw "
             "< 200'000 m3).\n"},
        {"0.3", "", "DammB", 0.3,
         "\nWarnung: Dammkronenbreite BK ausserhalb der vorgesehenen Anwendungsgrenzen (0.5 < "
         "BK < 12 m).\n"},
        {".", "2", "DammB", 2, "\nEine Dammkronenbreite BK von 0.0 m macht keinen Sinn!\n" + again},
        {"0", "2", "Boeschung", 2,
         "\nEine Dammboeschungsneigung von 1:mD = 1:0 bedeutet eine senkrechte Mauer und wird "
         "hier nicht zugelassen.\n" +
             again},
        {"30", "", "Zufluss", 30,
         "\nWarnung: Hochwasserzufluss Qin ausserhalb der vorgesehenen Anwendungsgrenzen (Qin < "
         "25 m3/s).\n"},
        {"5", "", "Boeschung", 5,
         "\nWarnung: Dammboeschungsneigung mD (1:mD) ausserhalb der vorgesehenen "
         "Anwendungsgrenzen (1 < mD < 4 [-]).\n"},
        {"2,5", "2.5.1\n-3 1x 2.5", "StauH", 2.5,
         "\nBitte einen Punkt (.) als Dezimaltrennzeichen verwenden\n" + again +
             "\nBitte nur ein Dezimaltrennzeichen (.) verwenden\n" + again +
             "\nNegative Zahlen, Buchstaben oder Zeichen sind nicht erlaubt!\n" + again +
             "\nNegative Zahlen, Buchstaben oder Zeichen sind nicht erlaubt!\n" + again},
        {"1" + std::string(400, '0'), "4", "StauH", 4, "\nDie Zahl ist zu gross!\n" + again},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // Read() refills only the input, so the output of the previous case has to be dropped
        // here.
        out_.str("");
        EXPECT_EQ(c.value, Read(c.first, c.rest, c.key));
        EXPECT_EQ(c.console, out_.str());
    }
}

TEST_F(TypedValue, RestOfTheLineStaysForTheNextRead) {
    // "1 000" for the volume: 1 is taken with the warning, 000 stays.
    EXPECT_EQ(1.0, Read("1", " 000\n", "StauV"));
    std::string next;
    // Reads from the same stream the console was given, so it sees exactly what ReadTypedValue
    // left there.
    in_ >> next;
    EXPECT_EQ("000", next);
}

// CheckFileValue: the process end is caught as an exception.
[[noreturn]] void ThrowExitCode(int code) { throw code; }

// With ThrowExitCode installed, ending the process becomes an int exception that unwinds into
// Check(), and the test program lives on.
class FileValue : public testing::Test {
protected:
    void SetUp() override {
        SetConsoleStreams(in_, out_, err_);
        SetEndProcessFunction(ThrowExitCode);
    }
    // If the throwing function stayed installed, a process end in a later test would surface as a
    // stray int exception.
    void TearDown() override {
        SetConsoleStreams(std::cin, std::cout, std::cerr);
        SetEndProcessFunction([](int code) { std::exit(code); });
    }

    // The exit code, or -1 if the check returned.
    int Check(const std::string& token, const std::string& key, LineNumber line) {
        // Emptied for each call, so that afterwards out_ holds the output of this one check for
        // the caller to compare.
        out_.str("");
        try {
            CheckFileValue(token, key, line);
        } catch (int code) {
            return code;
        }
        // Cannot be confused with the exit codes expected here, 4 and 5.
        return -1;
    }

    std::istringstream in_;
    std::ostringstream out_;
    std::ostringstream err_;
};

// Code 4 stands for a token that is no usable number, 5 for a zero where none is allowed. A value
// outside its range only warns, and the check returns.
TEST_F(FileValue, MessagesAndExitCodes) {
    // Expected only where the process ends; the warnings come without it.
    const std::string pause = "Druecken Sie eine beliebige Taste . . . \n";
    struct Case {
        std::string token;
        const char* key;
        int exitCode;
        std::string console;
    };
    const Case cases[] = {
        {"5000", "StauV", -1, ""},
        {"0", "Zufluss", -1, ""},
        {"2,5", "StauH", 4,
         "\nBitte im InputFile.txt auf Zeile Nr. 12 einen Punkt (.) als Dezimaltrennzeichen "
         "verwenden\n\n" +
             pause},
        {"2.5.1", "StauH", 4,
         "\nBitte im InputFile.txt auf Zeile Nr. 12 nur ein Dezimaltrennzeichen (.) "
         "verwenden.\n\n" +
             pause},
        {"-1", "Zufluss", 4,
         "\nFehler im InputFile.txt auf Zeile Nr. 12 : Negative Zahlen, Buchstaben oder Zeichen "
         "sind nicht erlaubt!\n\n" +
             pause},
        {"9" + std::string(400, '9'), "StauV", 4,
         "\nFehler im InputFile.txt auf Zeile Nr. 12 : Die Zahl ist zu gross!\n\n" + pause},
        {"0", "StauV", 5,
         "\nInputFile.txt auf Zeile Nr. 12: Ein Stauvolumen von 0.0 m3 macht keinen Sinn!\n\n" +
             pause},
        {"0.", "StauH", 5,
         "\nInputFile.txt auf Zeile Nr. 12: Eine Dammhoehe HD von 0.0 m macht keinen Sinn!\n\n" +
             pause},
        {"00", "DammB", 5,
         "\nInputFile.txt auf Zeile Nr. 12: Eine Dammkronenbreite BK von 0.0 m macht keinen "
         "Sinn!\n\n" +
             pause},
        {".", "Boeschung", 5,
         "\nInputFile.txt auf Zeile Nr. 12: Eine Dammboeschungsneigung von 1:mD = 1:0 bedeutet "
         "eine senkrechte Mauer und wird hier nicht zugelassen.\n\n" +
             pause},
        {"200001", "StauV", -1,
         "\nWarnung: InputFile.txt auf Zeile Nr. 12: Stauvolumen Vw ausserhalb der vorgesehenen "
         "Anwendungsgrenzen (500 < Vw < 200'000 m3).\n\n"},
        {"11", "StauH", -1,
         "\nWarnung: InputFile.txt auf Zeile Nr. 12: Dammhoehe HD ausserhalb der vorgesehenen "
         "Anwendungsgrenzen (1 < HD < 10 m).\n\n"},
        {"13", "DammB", -1,
         "\nWarnung: InputFile.txt auf Zeile Nr. 12: Dammkronenbreite BK ausserhalb der "
         "vorgesehenen Anwendungsgrenzen (0.5 < BK < 12 m).\n\n"},
        {"0.5", "Boeschung", -1,
         "\nWarnung: InputFile.txt auf Zeile Nr. 12: Dammboeschungsneigung mD (1:mD) ausserhalb "
         "der vorgesehenen Anwendungsgrenzen (1 < mD < 4 [-]).\n\n"},
        {"26", "Zufluss", -1,
         "\nWarnung: InputFile.txt auf Zeile Nr. 12: Hochwasserzufluss Qin ausserhalb der "
         "vorgesehenen Anwendungsgrenzen (Qin < 25 m3/s).\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.token);
        EXPECT_EQ(c.exitCode, Check(c.token, c.key, 12));
        EXPECT_EQ(c.console, out_.str());
    }
}

// Line numbers beyond 32 bits do not wrap.
TEST_F(FileValue, LineNumbersOfVeryLongFiles) {
    // 2^32 + 12 is 4294967308; cut to 32 bits it would be printed as 12.
    EXPECT_EQ(5, Check("0", "DammB", (LineNumber{1} << 32) + 12));
    EXPECT_EQ(
        "\nInputFile.txt auf Zeile Nr. 4294967308: Eine Dammkronenbreite BK von 0.0 m macht "
        "keinen Sinn!\n\nDruecken Sie eine beliebige Taste . . . \n",
        out_.str());
    // All bits set gives the largest line number, 2^64 - 1. A height of 11 only warns, so the
    // check returns.
    EXPECT_EQ(-1, Check("11", "StauH", ~LineNumber{0}));
    // The blank before and the colon after the number make sure that no digit is missing or added.
    EXPECT_NE(std::string::npos, out_.str().find(" Nr. 18446744073709551615: "));
}

}  // namespace
