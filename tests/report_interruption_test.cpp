// Ctrl-C, SIGTERM or a closed terminal while a report is written: the new
// file goes, an earlier report stays, and the process then ends by the
// signal, as it would have at once.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/system.h"
#include "report/report_common.h"
#include "run_program.h"

namespace {

std::set<std::string> Files(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

TEST(ReportInterruption, ASignalDuringTheWriteLeavesNoNewFile) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    // Forked where it stands: the child writes into this test's folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string dir = MakeTempDir();
    const std::string report = dir + "/OutputFile4FileInput.txt";
    std::vector<int> signals = {SIGINT, SIGTERM};
    for (const int signal : LostOutputSignals()) signals.push_back(signal);  // a closed terminal
    for (const int signal : signals) {
        // A new report is written in place; an earlier one through a
        // temporary file beside it.
        for (const bool earlier : {false, true}) {
            SCOPED_TRACE(std::to_string(signal) + (earlier ? ", earlier report" : ", new report"));
            if (earlier) WriteFile(report, "alt\n");
            const std::set<std::string> before = Files(dir);
            EXPECT_EXIT(WriteReport(report, dir + "/InputFile.txt",
                                    [&](std::ostream& file) {
                                        file << "neu\n";
                                        std::raise(signal);
                                        file << "weiter\n";
                                    }),
                        [&](int status) { return EndedBySignal(status, signal); }, "");
            EXPECT_EQ(before, Files(dir));
            if (earlier) {
                EXPECT_EQ("alt\n", ReadFile(report));
            }
        }
        RemoveTree(report);
    }
    RemoveTree(dir);
}

}  // namespace
