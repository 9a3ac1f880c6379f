// What both fuzz targets share: the process end as an exception, a
// directory of their own for the files, the stop on a broken invariant and
// the length of a report.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"

namespace fuzz {

[[noreturn]] inline void ThrowExitCode(int code) { throw code; }

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

inline std::string& FileDirectory() {
    static std::string directory;
    return directory;
}

inline void RemoveFileDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(FileDirectory(), ignored);
}

// A fresh temporary directory for the files of the run, removed when the
// fuzzer ends normally. The working directory stays as it is, so that
// relative corpus paths and crash files work as everywhere.
inline void Prepare() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quarvenik-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    FileDirectory() = pattern;
    std::atexit(RemoveFileDirectory);
    SetEndProcessFunction(ThrowExitCode);
}

inline std::string FilePath(const char* name) { return FileDirectory() + "/" + name; }

// The lines of a report the run wrote; 0 if there is none.
inline std::size_t LineCount(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string line;
    std::size_t lines = 0;
    while (std::getline(file, line)) ++lines;
    return lines;
}

}  // namespace fuzz
