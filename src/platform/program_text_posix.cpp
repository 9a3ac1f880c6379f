/*
 * Passes the system's bytes through unchanged, except for control characters in console text,
 * which become visible escapes.
 */
#include <cstdio>

#include "platform/program_text.h"

namespace {

std::string WithoutControls(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (const char ch : text) {
        const unsigned char byte = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass, so UTF-8 characters stay whole.
        if (byte >= 0x20 && byte != 0x7F) {
            shown += ch;
            continue;
        }
        // Four characters and the closing null: 0x1B becomes \x1B.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
        shown += escaped;
    }
    return shown;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // With argc 0 there is no program name to skip.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::filesystem::path ArgumentPath(const std::string& argument) { return argument; }

std::string ConsoleText(const std::string& text) { return WithoutControls(text); }

std::string PathText(const std::filesystem::path& path) { return WithoutControls(path.native()); }
