// Runs the real program in a directory of its own with piped standard input.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    std::string out;
    std::string err;
    int exitCode = -1;  // -1: did not exit normally
};

// What the child runs under besides its arguments and input.
struct ChildSetup {
    long long fileSizeLimit = -1;      // bytes (RLIMIT_FSIZE); -1: as inherited
    long long addressSpaceLimit = -1;  // bytes (RLIMIT_AS); -1: as inherited
    // Started by root: run as the user nobody, for whom file permissions
    // hold; the work directory is opened to everybody for that.
    bool unprivileged = false;
    // The work directory's permissions for an unprivileged child: open to
    // everybody unless a test needs a directory nobody may write.
    unsigned workdirMode = 0777;
};

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
                      const std::string& input, const std::string& workdir,
                      const ChildSetup& setup = ChildSetup());

// A fresh empty directory, removed with everything in it by RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& path);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);
