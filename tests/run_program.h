// Runs the real program in a directory of its own with piped standard input.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    std::string out;
    std::string err;
    int exitCode = -1;  // -1: did not exit normally
};

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
                      const std::string& input, const std::string& workdir);

// A fresh empty directory, removed with everything in it by RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& path);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
