/*
 * File helpers for the tests and a search for the smallest address space in which a program
 * starts. The search only calls the given function and looks for exit code 127.
 */
#include "run_program.h"

#include <filesystem>
#include <fstream>
#include <sstream>

// The paths are UTF-8, on Windows too.
void RemoveTree(const std::string& path) {
    // With an error code, a path that does not exist or cannot be removed raises no exception.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::u8path(path), ignored);
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream file(std::filesystem::u8path(path));
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream file(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    file << content;
}

std::vector<long long> LimitsAboveTheStart(const std::function<ProgramRun(long long)>& run,
                                           long long span, long long step) {
    const long long page = 4096;
    long long fails = 1 << 20;   // no program of this size loads in 1 MiB
    long long starts = 64 << 20;
    if (run(starts).exitCode == 127) return {};
    // Bisects between a limit that fails and one that starts, in whole pages: the first try is
    // 32.5 MiB, and the loop stops when the two are one page apart.
    while (starts - fails > page) {
        const long long middle = (fails + starts) / 2 / page * page;
        (run(middle).exitCode == 127 ? fails : starts) = middle;
    }
    std::vector<long long> limits;
    for (long long limit = starts; limit < starts + span; limit += step) limits.push_back(limit);
    return limits;
}
