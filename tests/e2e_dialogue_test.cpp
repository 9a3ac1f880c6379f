// The real program with piped standard input: console output and exit code
// byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "quarvenik_version.h"
#include "run_program.h"

namespace {

using namespace e2e;

using Dialogue = ProgramTest;

// The expected banner is described by its shape and a few names, not by its full text, so its
// wording can change within these limits.
TEST_F(Dialogue, BannerLayout) {
    // An invalid answer is enough to see the banner, the message and the repeated question; the
    // input then ends and so does the program.
    const ProgramRun run = Run("x\n");
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    // Round brackets are needed: braces would make a string of the two characters with the codes
    // 74 and '-'.
    const std::string hyphens(74, '-');
    // The lines are accessed by index up to 21 below, so a shorter output has to stop the test
    // here.
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(" ", lines[0]);
    EXPECT_EQ(hyphens, lines[1]);
    // Five rows of the picture, each 74 characters wide like the hyphens, made of asterisks and
    // blanks with at least one asterisk.
    for (int i = 2; i < 7; ++i) {
        EXPECT_EQ(74u, lines[i].size()) << i;
        EXPECT_EQ(std::string::npos, lines[i].find_first_not_of("* ")) << i;
        EXPECT_NE(std::string::npos, lines[i].find('*')) << i;
    }
    EXPECT_EQ(hyphens, lines[7]);
    // Three title lines, an empty line, three reference lines, an empty
    // line, three attribution lines, the closing row and two empty lines.
    for (int i : {8, 9, 10, 12, 13, 14, 16, 17, 18}) {
        EXPECT_FALSE(lines[i].empty()) << i;
        // Control characters and bytes above 0x7E fail here, so neither an umlaut nor a stray
        // carriage return can slip into these lines.
        EXPECT_EQ(std::string::npos, lines[i].find_first_not_of(
                                         " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTU"
                                         "VWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"))
            << "plain ASCII, line " << i;
    }
    EXPECT_NE(std::string::npos, lines[8].find("QUARVENIK"));
    EXPECT_NE(std::string::npos, lines[9].find("QBmax"));
    EXPECT_NE(std::string::npos, lines[9].find("Quarvenik"));
    EXPECT_EQ(',', lines[9].back());
    EXPECT_TRUE(lines[11].empty());
    EXPECT_TRUE(lines[15].empty());
    EXPECT_EQ(hyphens, lines[19]);
    EXPECT_TRUE(lines[20].empty());
    EXPECT_TRUE(lines[21].empty());
    EXPECT_EQ(kModeQuestion + kInvalid + kModeQuestion, AfterBanner(run.out));
}

TEST_F(Dialogue, ModeAnswers) {
    // `console` leaves out the question that follows the last answer; the loop adds it.
    struct Case {
        std::string answers;
        std::string console;  // after the banner, up to the interactive case
    };
    // An empty line or one wrong character is invalid, anything longer is too long. The option
    // "-t" is accepted after a small letter, so "J -t" and "N -t" count as too long here.
    const Case cases[] = {
        {"x\n", kModeQuestion + kInvalid},
        {"\n", kModeQuestion + kInvalid},
        {"ja\n", kModeQuestion + kTooLong},
        {"nein\n", kModeQuestion + kTooLong},
        {"j \n", kModeQuestion + kTooLong},
        {"J -t\n", kModeQuestion + kTooLong},
        {"N -t\n", kModeQuestion + kTooLong},
        {"jj\nx\n", kModeQuestion + kTooLong + kModeQuestion + kInvalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        // Each invalid answer is followed by the question again; the input
        // then ends there.
        const ProgramRun run = Run(c.answers);
        EXPECT_EQ(c.console + kModeQuestion, AfterBanner(run.out));
        // The end of the input has its own exit code 6 and a message on standard error, which
        // keeps it apart from the invalid answers on the console.
        EXPECT_EQ(kEndOfInput, run.err);
        EXPECT_EQ(6, run.exitCode);
    }
}

TEST_F(Dialogue, ValidAnswersStartTheirBranch) {
    // The values follow on one line, and the first line is used up by the mode question, so "n -t"
    // must not leave its option behind as a value.
    for (const std::string answer : {"n", "N", "n -t"}) {
        SCOPED_TRACE(answer);
        const ProgramRun run = Run(answer + "\n10000 5 3 2 0\n");
        EXPECT_EQ(kModeQuestion + Echoes("10000", "5", "3", "2", "0") + Results("35.6", "3.9") +
                      kReportSaved + kPause,
                  AfterBanner(run.out));
        EXPECT_EQ("", run.err);
        EXPECT_EQ(0, run.exitCode);
    }
    // The missing input file shows which branch was taken: exit code 1 and its message on standard
    // error, without a prompt for a value.
    for (const std::string answer : {"j", "J", "j -t"}) {
        SCOPED_TRACE(answer);
        // The batch run, here without an input file.
        const ProgramRun run = Run(answer + "\n");
        EXPECT_EQ(kModeQuestion + kPause, AfterBanner(run.out));
        EXPECT_EQ(NoInputFileIn(dir_), run.err);
        EXPECT_EQ(1, run.exitCode);
    }
}

// Answers piped from a file with Windows line ends: the carriage return
// before the newline belongs to the line end.
TEST_F(Dialogue, AnswersWithWindowsLineEnds) {
    const std::string interactive =
        Echoes("10000", "5", "3", "2", "0") + Results("35.6", "3.9") + kReportSaved + kPause;
    // A line holding just CR and LF counts as empty and is invalid, not too long. Without a
    // newline the CR stays in the answer: "j\r" has two characters and is too long, and the input
    // then ends with code 6. The rows with "j" end with code 1, as there is no input file.
    const struct {
        std::string answers;
        std::string console;  // after the banner
        int exitCode;
    } cases[] = {
        {"n\r\n10000\r\n5\r\n3\r\n2\r\n0\r\n", kModeQuestion + interactive, 0},
        {"N\r\n10000 5 3 2 0\r\n", kModeQuestion + interactive, 0},
        {"n -t\r\n10000 5 3 2 0\r\n", kModeQuestion + interactive, 0},
        {"x\r\nj\r\n", kModeQuestion + kInvalid + kModeQuestion + kPause, 1},
        {"\r\nja\r\nn\r\n10000 5 3 2 0\r\n",
         kModeQuestion + kInvalid + kModeQuestion + kTooLong + kModeQuestion + interactive, 0},
        // Not before a newline: part of the answer.
        {"j\r", kModeQuestion + kTooLong + kModeQuestion, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        const ProgramRun run = Run(c.answers);
        EXPECT_EQ(c.console, AfterBanner(run.out));
        EXPECT_EQ(c.exitCode, run.exitCode);
    }
}

TEST_F(Dialogue, InteractiveCaseOneValuePerLine) {
    // One value per line must give the same text as five on one line; the prompts appear in both
    // cases.
    const ProgramRun run = Run("n\n10000\n5\n3\n2\n0\n");
    EXPECT_EQ(kModeQuestion + Echoes("10000", "5", "3", "2", "0") + Results("35.6", "3.9") +
                  kReportSaved + kPause,
              AfterBanner(run.out));
    EXPECT_EQ("", run.err);
    EXPECT_EQ(0, run.exitCode);
}

TEST_F(Dialogue, EchoesInDefaultNotation) {
    const ProgramRun run = Run("n\n2000000 2.50 3.0 2 0.50\n");
    // In the dialogue this warning ends with one line break, in the batch run with two, so the
    // texts can't be shared.
    const std::string vwWarning =
        "\nWarnung: Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen (500 < Vw < "
        "200'000 m3).\n";
    std::string expected = Echoes("2e+06", "2.5", "3", "2", "0.5");
    // The warning belongs between the first prompt and the echo of the value. The echoes begin
    // with that prompt, so its length is the place to insert.
    expected.insert(kPromptVw.size(), vwWarning);
    // Position 0 means that the output starts with this text. The results for this volume follow
    // and are not compared.
    EXPECT_EQ(0u, AfterBanner(run.out).find(kModeQuestion + expected));
    EXPECT_EQ(0, run.exitCode);
}

TEST_F(Dialogue, EndOfInputWhileAValueWaits) {
    // Two of five values are given: both are echoed, the third prompt appears, and then the run
    // ends without results.
    const ProgramRun run = Run("n\n10000 5\n");
    EXPECT_EQ(kModeQuestion + kPromptVw + "\nSie haben Vw = 10000 m3 eingegeben.\n" + kPromptHD +
                  "\nSie haben HD = 5 m eingegeben.\n" + kPromptBK,
              AfterBanner(run.out));
    EXPECT_EQ(kEndOfInput, run.err);
    EXPECT_EQ(6, run.exitCode);
}

TEST_F(Dialogue, EndOfInputAtOnce) {
    // Even without a single byte of input the question is printed before the end is noticed.
    const ProgramRun run = Run("");
    EXPECT_EQ(kModeQuestion, AfterBanner(run.out));
    EXPECT_EQ(kEndOfInput, run.err);
    EXPECT_EQ(6, run.exitCode);
}

TEST_F(Dialogue, LastAnswerWithoutNewlineCounts) {
    // The input ends directly behind the last digit, and the 0 must still be taken as the inflow
    // and not as a premature end.
    const ProgramRun run = Run("n\n10000 5 3 2 0");
    EXPECT_EQ(kModeQuestion + Echoes("10000", "5", "3", "2", "0") + Results("35.6", "3.9") +
                  kReportSaved + kPause,
              AfterBanner(run.out));
    EXPECT_EQ(0, run.exitCode);
}

TEST_F(Dialogue, VersionAndOtherArguments) {
    // --version anywhere: the name and release, nothing read, nothing written.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"}, {"-x", "--version"}}) {
        // The piped answers would start a calculation, so the output shows that the option takes
        // precedence over them.
        const ProgramRun run = RunProgram(QUARVENIK_BINARY, args, "n\n10000 5 3 2 0\n", dir_);
        EXPECT_EQ("quarvenik " QUARVENIK_VERSION "\n", run.out);
        EXPECT_EQ("", run.err);
        EXPECT_EQ(0, run.exitCode);
        // This has to come before the ordinary runs below, which save a report in the same folder.
        EXPECT_TRUE(std::filesystem::is_empty(dir_));
    }
    // Every other argument is ignored: the run is the one without them.
    const ProgramRun plain = Run("n\n10000 5 3 2 0\n");
    // "-version" with one hyphen is among the ignored arguments. Both runs get the same input and
    // folder, so their outputs can be compared directly.
    const ProgramRun run =
        RunProgram(QUARVENIK_BINARY, {"--hilfe", "-version", "x"}, "n\n10000 5 3 2 0\n", dir_);
    EXPECT_EQ(plain.out, run.out);
    EXPECT_EQ(plain.err, run.err);
    EXPECT_EQ(0, run.exitCode);
}

}  // namespace
