// What the end-to-end tests of quarvenik-ganglinie share: a fixture that
// runs the program in a temporary directory, and small text helpers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace ganglinie {

namespace fs = std::filesystem;

inline std::vector<std::string> Args(std::vector<std::string> values,
                                     std::vector<std::string> more) {
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

class Ganglinie : public testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir(); }
    void TearDown() override { RemoveTree(dir_); }
    ProgramRun Run(const std::vector<std::string>& args, const ChildSetup& setup = ChildSetup()) {
        return RunProgram(QUARVENIK_GANGLINIE_BINARY, args, "", dir_, setup);
    }
    // Runs the program through the POSIX shell `script`, to which it is $0
    // and `args` are "$@".
    ProgramRun RunInShell(const std::string& script, const std::vector<std::string>& args,
                          const ChildSetup& setup = ChildSetup()) {
        return RunProgram("/bin/sh", Args({"-c", script, QUARVENIK_GANGLINIE_BINARY}, args), "",
                          dir_, setup);
    }
    // The names in a directory (by default the test's own), links included.
    std::set<std::string> Files(const std::string& below = "") const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(fs::u8path(below.empty() ? dir_ : Path(below))))
            names.insert(entry.path().filename().u8string());
        return names;
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // An empty directory again, for the next case of a table.
    void StartAfresh() {
        RemoveTree(dir_);
        fs::create_directory(dir_);
    }
    // A usage error: exit code 2, `message` on standard error, nothing on
    // standard output and no file but `files`.
    void ExpectUsageError(const std::vector<std::string>& args, const std::string& message,
                          const std::set<std::string>& files = {}) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        SCOPED_TRACE(line);
        const ProgramRun run = Run(args);
        EXPECT_EQ(2, run.exitCode);
        EXPECT_NE(std::string::npos, run.err.find(message)) << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_EQ(files, Files());
    }
    // Runs the program with `args` under a rising limit of the address
    // space, from `fromKb` to `toKb` kilobytes, each time with nothing in
    // the directory but `kept`. Every run either does not even load (127),
    // or ends with exit code 5, its message and no file but `kept`, or
    // succeeds and is checked by `success`: never an abort, never half a
    // file. Returns how many runs the limit ended.
    int RunsShortOfMemory(int fromKb, int toKb, int stepKb, const std::vector<std::string>& args,
                          const std::set<std::string>& kept,
                          const std::function<void(const ProgramRun&)>& success) {
        int short_ = 0;
        for (int kilobytes = fromKb; kilobytes <= toKb; kilobytes += stepKb) {
            SCOPED_TRACE(kilobytes);
            for (const std::string& name : Files())
                if (kept.count(name) == 0) RemoveTree(Path(name));
            const ProgramRun run = RunInShell(
                "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"", args);
            if (run.exitCode == 127) continue;
            if (run.exitCode == 5) {
                ++short_;
                EXPECT_NE(std::string::npos, run.err.find("Der Arbeitsspeicher reicht nicht aus"))
                    << run.err;
                EXPECT_EQ(kept, Files());
                continue;
            }
            EXPECT_EQ(0, run.exitCode) << run.err;
            success(run);
        }
        return short_;
    }
    // Runs the program with `args` and its standard output sent by a POSIX
    // shell into `file` of the directory, instead of a pipe.
    ProgramRun RunWithOutputTo(const std::string& file, const std::vector<std::string>& args,
                               const ChildSetup& setup = ChildSetup()) {
        return RunInShell("f=$1; shift; exec \"$0\" \"$@\" > \"$f\"", Args({file}, args), setup);
    }
    std::string dir_;
};

// A report with its date ("24.12.2026, 20:21 Uhr") as "<Datum>": the one
// thing in the outputs that differs from run to run.
inline std::string WithoutReportDate(const std::string& report) {
    static const std::regex date(R"(\d\d\.\d\d\.\d{4}, \d\d:\d\d Uhr)");
    return std::regex_replace(report, date, "<Datum>");
}

// What the tool says when its memory is short.
inline const char* const kShortOfMemory =
    "quarvenik-ganglinie: Der Arbeitsspeicher reicht nicht aus; das Programm wurde "
    "abgebrochen. Nicht fertig geschriebene Dateien wurden entfernt.\n";

inline bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace ganglinie
