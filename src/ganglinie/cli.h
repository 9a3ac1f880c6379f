// The command line of quarvenik-ganglinie: its arguments and the single
// case; the inventory command has a file of its own.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs the tool for `args` (without the program name); the summary goes to
// `out`, warnings and errors to `err`. Returns the exit code.
int RunGanglinie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
