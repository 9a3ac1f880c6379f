// The batch driver in-process with a stand-in model, for what the real
// model cannot show quickly: a case at the step bound, and cases that
// finish in any order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "dialogue/dialogue.h"
#include "run_program.h"

namespace {

// The outcome by the case's volume: 1001 reaches the step bound, 1002
// turns non-finite, 1003 has invalid values, any other is computed. The
// cases finish last to first.
void StandInModel(std::size_t caseCount, const BreachCaseSource& caseAt,
                  const BreachOutcomeSink& caseDone, const BreachRunControl&) {
    // The cases are all fetched in ascending order before the first is reported, which leaves the
    // loop below free to finish them backwards.
    std::vector<BreachCase> cases;
    for (std::size_t i = 0; i < caseCount; ++i) cases.push_back(caseAt(i));
    // The test comes before the decrement, so the unsigned index ends after 0 without wrapping,
    // and a count of 0 runs nothing.
    for (std::size_t i = caseCount; i-- > 0;) {
        BreachOutcome outcome;
        if (cases[i].Vw == 1001) {
            outcome.status = BreachStatus::StepLimit;
        } else if (cases[i].Vw == 1002) {
            outcome.status = BreachStatus::NonFinite;
        } else if (cases[i].Vw != 1003) {
            // The report rows below expect these as 12.3 and 5.7, so the rounding shows. Volume
            // 1003 matches no branch and keeps the default outcome, which the test expects to be
            // reported as invalid values.
            outcome = {12.34, 5.66, BreachStatus::Computed, 1, 1};
        }
        caseDone(i, outcome);
    }
}

class BatchDriver : public testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        // Must be read before the change of directory, as TearDown returns to it. The input and
        // the report go by bare file names, so each test works in a directory of its own.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        SetConsoleStreams(in_, out_, err_);
    }
    void TearDown() override {
        // The standard streams go back in before the fixture's string streams are destroyed.
        SetConsoleStreams(std::cin, std::cout, std::cerr);
        // Leave the directory before removing it: Windows does not delete the current directory of
        // a process.
        std::filesystem::current_path(previous_);
        RemoveTree(dir_);
    }
    std::string Report() { return ReadTextFile("OutputFile4FileInput.txt"); }
    std::string dir_;
    std::filesystem::path previous_;
    std::istringstream in_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(BatchDriver, EachCaseWithoutResultIsWarnedOfWithItsReasonInCaseOrder) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // RunBatch starts.
    std::ofstream("InputFile.txt") << "1001 5 3 2 0\n10000 5 3 2 0\n1003 5 3 2 0\n"
                                      "1002 5 3 2 0\n1001 5 3 2 0\n";
    RunBatch(StandInModel);
    const auto warning = [](int k, const std::string& reason) {
        return "\nWarnung: Fall Nr. " + std::to_string(k) + " konnte nicht berechnet werden (" +
               reason + "); QBmax und BB sind als nan eingetragen.\n\n";
    };
    const std::string bound = "keine Loesung nach 1000000000 Zeitschritten";
    // The model reports case 5 first and case 1 last, yet the warnings are expected as 1, 3, 4, 5,
    // counted from one.
    EXPECT_EQ("\nInputFile.txt wurde erfolgreich eingelesen.\n\nBerechnung .....abgeschlossen\n" +
                  warning(1, bound) + warning(3, "ungueltige Werte") +
                  warning(4, "die Simulation wurde numerisch ungueltig") + warning(5, bound) +
                  "\nResultate sind in OutputFile4FileInput.txt gespeichert.\n\n\n",
              out_.str());
    EXPECT_EQ("", err_.str());
    // The leading line break ties the first row to the start of a line; the rows must follow each
    // other without a gap, in input order.
    const std::string rows =
        "\n1001\t5\t3\t2\t0\tnan\tnan\n"
        "10000\t5\t3\t2\t0\t12.3\t5.7\n"
        "1003\t5\t3\t2\t0\tnan\tnan\n"
        "1002\t5\t3\t2\t0\tnan\tnan\n"
        "1001\t5\t3\t2\t0\tnan\tnan\n";
    EXPECT_NE(std::string::npos, Report().find(rows));
}

}  // namespace
