/*
 * Takes the program's arguments over as the system's own bytes and makes text and paths fit to
 * show by spelling control characters out as \xNN. Only the shown form is changed: a path built
 * from an argument keeps its bytes.
 */
#include <cstdio>

#include "platform/program_text.h"

namespace {

void AppendEscaped(std::string& shown, unsigned char byte) {
    // Four characters, as in \x1B, and the terminating null.
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
}

std::string WithoutControls(const std::string& text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // A C1 control in UTF-8 (U+009B is the terminals' CSI) as its bytes.
        const unsigned char next =
            i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // C2 9B is shown as \xC2\x9B, while C2 B0 (the degree sign) stays as it is.
        if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            AppendEscaped(shown, byte);
            AppendEscaped(shown, next);
            ++i;
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendEscaped(shown, byte);
        } else {
            shown += text[i];
        }
    }
    return shown;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    // With argc 0 the range is empty instead of beginning beyond its end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::filesystem::path ArgumentPath(const std::string& argument) { return argument; }

std::string ConsoleText(const std::string& text) { return WithoutControls(text); }

std::string PathText(const std::filesystem::path& path) { return WithoutControls(path.native()); }
