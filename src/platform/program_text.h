// The text that passes between a program and the system other than file
// contents: its command line, and the paths and arguments that it writes
// on the console. Each platform has one implementation file
// (program_text_posix.cpp, program_text_win32.cpp).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The program's arguments after its name: on Windows read from the
// wide-character command line and held as UTF-8, so that no character is
// lost to the code page; elsewhere the bytes as given. `argc` and `argv`
// are main's.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The path that an argument of ProgramArguments names.
std::filesystem::path ArgumentPath(const std::string& argument);

// An argument of ProgramArguments (or other UTF-8 text) as the console
// shows it: on Windows in the console's output code page, or where the
// output has no console (a pipe, a file) in the OEM code page that cmd and
// PowerShell read it in, with '?' for what the code page lacks; elsewhere
// its bytes. Control characters (C0, DEL and C1, the latter on POSIX as the
// two bytes of their UTF-8) are written as \xHH, so that they cannot act on
// the terminal.
std::string ConsoleText(const std::string& text);

// A path as the console shows it, in the same way.
std::string PathText(const std::filesystem::path& path);
