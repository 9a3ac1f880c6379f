// Runs the real program in a directory of its own with piped standard input.
#pragma once

#include <string>
#include <vector>

// The console output as the program meant it: where the console is in text
// mode with CR LF line ends (Windows), they are turned into "\n" here, and
// rawOut and rawErr keep the bytes as they came.
struct ProgramRun {
    std::string out;
    std::string err;
    int exitCode = -1;  // -1: did not exit normally
    std::string rawOut;
    std::string rawErr;
};

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
                      const std::string& input, const std::string& workdir);

// A fresh empty directory, removed with everything in it by RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& path);

// The bytes of a file.
std::string ReadFile(const std::string& path);
// A file that a program wrote in text mode, read back in text mode: on
// Windows its CR LF line ends come back as "\n".
std::string ReadTextFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// The C library's words for a directory opened as a file to read: POSIX
// fails the read with EISDIR, Windows refuses the open with EACCES.
std::string DirectoryAsFileError();
