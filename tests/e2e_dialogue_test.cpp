// The real program with piped standard input: console output and exit code
// byte for byte.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string kModeQuestion =
    "\nWollen Sie die Eingabeparameter aus dem InputFile.txt einlesen? (j/n) \n";
const std::string kTooLong =
    "\nDie Eingabe beeinhaltet mehr als ein Zeichen und ist ungueltig.\n"
    "Erlaubt sind nur j (=ja) oder n (=nein).\n\n";
const std::string kInvalid =
    "\nDie Eingabe ist ungueltig. Erlaubt sind nur j (=ja) oder n (=nein).\n\n";
const std::string kPause = "Druecken Sie eine beliebige Taste . . . \n";
const std::string kEndOfInput = "\nDie Eingabe wurde vorzeitig beendet.\n";

const std::string kPromptVw = "\nGeben Sie das Stauvolumen Vw ein [m3]: ";
const std::string kPromptHD = "\n\nGeben Sie die Dammhoehe HD ein [m]: ";
const std::string kPromptBK = "\n\nGeben Sie die Dammkronenbreite BK ein [m]:  ";
const std::string kPromptMD = "\n\nGeben Sie die Dammboeschungsneigung mD ein (1:mD) [-]: ";
const std::string kPromptQin = "\n\nGeben Sie den Zufluss Qin ein [m3/s] (dieser kann auch 0 sein): ";

std::string Echoes(const std::string& Vw, const std::string& HD, const std::string& BK,
                   const std::string& mD, const std::string& Qin) {
    return kPromptVw + "\nSie haben Vw = " + Vw + " m3 eingegeben.\n" + kPromptHD +
           "\nSie haben HD = " + HD + " m eingegeben.\n" + kPromptBK + "\nSie haben BK = " + BK +
           " m eingegeben.\n" + kPromptMD + "\nSie haben mD = " + mD + " [-] eingegeben.\n" +
           kPromptQin + "\nSie haben Qin = " + Qin + " m3/s eingegeben.\n\n";
}

std::string Results(const std::string& QBmax, const std::string& BB) {
    return "\n\nMaximaler Breschenabfluss QBmax = " + QBmax + " m3/s\n\n" +
           "Breschenbreite an der Basis BB = " + BB + " m\n\n\n";
}

class Dialogue : public testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir(); }
    void TearDown() override { RemoveTree(dir_); }

    ProgramRun Run(const std::string& input) {
        return RunProgram(QUARVENIK_BINARY, {}, input, dir_);
    }

    // Everything after the banner, which every run writes first.
    static std::string AfterBanner(const std::string& out) {
        const std::string end =
            "--------------------------------------------------------------------------\n\n\n";
        const size_t pos = out.rfind(end);
        return pos == std::string::npos ? "<no banner>" : out.substr(pos + end.size());
    }

    std::string dir_;
};

TEST_F(Dialogue, BannerLayout) {
    const ProgramRun run = Run("x\n");
    std::vector<std::string> lines;
    std::istringstream out(run.out);
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    const std::string hyphens(74, '-');
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(" ", lines[0]);
    EXPECT_EQ(hyphens, lines[1]);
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
    struct Case {
        std::string answers;
        std::string console;  // after the banner, up to the interactive case
    };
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
        EXPECT_EQ(kEndOfInput, run.err);
        EXPECT_EQ(6, run.exitCode);
    }
}

TEST_F(Dialogue, ValidAnswersStartTheirBranch) {
    for (const std::string answer : {"n", "N", "n -t"}) {
        SCOPED_TRACE(answer);
        const ProgramRun run = Run(answer + "\n10000 5 3 2 0\n");
        EXPECT_EQ(kModeQuestion + Echoes("10000", "5", "3", "2", "0") + Results("35.6", "3.9") +
                      kPause,
                  AfterBanner(run.out));
        EXPECT_EQ("", run.err);
        EXPECT_EQ(0, run.exitCode);
    }
    for (const std::string answer : {"j", "J", "j -t"}) {
        SCOPED_TRACE(answer);
        const ProgramRun run = Run(answer + "\n");
        EXPECT_EQ(kModeQuestion + kPause, AfterBanner(run.out));
        EXPECT_EQ(0, run.exitCode);
    }
}

TEST_F(Dialogue, InteractiveCaseOneValuePerLine) {
    const ProgramRun run = Run("n\n10000\n5\n3\n2\n0\n");
    EXPECT_EQ(kModeQuestion + Echoes("10000", "5", "3", "2", "0") + Results("35.6", "3.9") +
                  kPause,
              AfterBanner(run.out));
    EXPECT_EQ("", run.err);
    EXPECT_EQ(0, run.exitCode);
}

TEST_F(Dialogue, EchoesInDefaultNotation) {
    const ProgramRun run = Run("n\n2000000 2.50 3.0 2 0.50\n");
    const std::string out = AfterBanner(run.out);
    EXPECT_EQ(0u, out.find(kModeQuestion + Echoes("2e+06", "2.5", "3", "2", "0.5")));
    EXPECT_EQ(0, run.exitCode);
}

TEST_F(Dialogue, EndOfInputWhileAValueWaits) {
    const ProgramRun run = Run("n\n10000 5\n");
    EXPECT_EQ(kModeQuestion + kPromptVw + "\nSie haben Vw = 10000 m3 eingegeben.\n" + kPromptHD +
                  "\nSie haben HD = 5 m eingegeben.\n" + kPromptBK,
              AfterBanner(run.out));
    EXPECT_EQ(kEndOfInput, run.err);
    EXPECT_EQ(6, run.exitCode);
}

TEST_F(Dialogue, EndOfInputAtOnce) {
    const ProgramRun run = Run("");
    EXPECT_EQ(kModeQuestion, AfterBanner(run.out));
    EXPECT_EQ(kEndOfInput, run.err);
    EXPECT_EQ(6, run.exitCode);
}

TEST_F(Dialogue, LastAnswerWithoutNewlineCounts) {
    const ProgramRun run = Run("n\n10000 5 3 2 0");
    EXPECT_EQ(kModeQuestion + Echoes("10000", "5", "3", "2", "0") + Results("35.6", "3.9") +
                  kPause,
              AfterBanner(run.out));
    EXPECT_EQ(0, run.exitCode);
}

}  // namespace
