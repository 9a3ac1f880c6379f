#include "platform/file_names.h"

#include <cstddef>

namespace fs = std::filesystem;

namespace {

// The device that a name (UTF-8) is, in capitals, or "": what comes before
// the first dot or colon, without the blanks at its end, compared
// case-blind.
std::string DeviceName(const std::string& name) {
    std::size_t end = name.find_first_of(".:");
    if (end == std::string::npos) end = name.size();
    while (end > 0 && name[end - 1] == ' ') --end;
    std::string base = name.substr(0, end);
    for (char& c : base)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (base == device) return base;
    if (base.size() < 4 || (base.compare(0, 3, "COM") != 0 && base.compare(0, 3, "LPT") != 0))
        return "";
    const std::string digit = base.substr(3);
    if (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') return base;
    for (const char* superscript : {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"})
        if (digit == superscript) return base;
    return "";
}

// The first character of `name` (UTF-8) that Windows takes in no name, or "".
std::string ForbiddenCharacter(const std::string& name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || std::string("<>:\"|?*").find(c) != std::string::npos)
            return std::string(1, c);
    return "";
}

// "C:", a drive where a root such as \\.\ puts it first.
bool IsDrive(const std::string& name) {
    return name.size() == 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

}  // namespace

PathNameFault WindowsNameFault(const fs::path& path) {
    bool first = true;
    for (const fs::path& part : path.relative_path()) {
        const std::string name = part.u8string();
        // \\.\C:\ comes here as "\\", ".", "C:" (also "/" elsewhere).
        if (name.empty() || name == "/" || name == "\\" || name == ".") continue;
        const bool drive = first && IsDrive(name);
        first = false;
        if (name == ".." || drive) continue;
        PathNameFault found;
        found.part = part;
        if (name.back() == ' ') {
            found.fault = NameFault::TrailingBlank;
            return found;
        }
        if (name.back() == '.') {
            found.fault = NameFault::TrailingDot;
            return found;
        }
        found.device = DeviceName(name);
        if (!found.device.empty()) {
            found.fault = NameFault::Device;
            return found;
        }
        found.character = ForbiddenCharacter(name);
        if (!found.character.empty()) {
            found.fault = NameFault::Character;
            return found;
        }
    }
    return PathNameFault();
}
