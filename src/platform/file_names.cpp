#include "platform/file_names.h"

#include <cstddef>

namespace fs = std::filesystem;

namespace {

// The device that a name is, in capitals, or "": what comes before the
// first dot, without the blanks at its end, compared case-blind.
template <class Char>
std::string DeviceName(const std::basic_string<Char>& name) {
    std::size_t end = name.find(Char('.'));
    if (end == std::basic_string<Char>::npos) end = name.size();
    while (end > 0 && name[end - 1] == Char(' ')) --end;
    std::string base;
    for (std::size_t k = 0; k < end; ++k) {
        const Char c = name[k];
        if (c < Char(0x20) || c > Char(0x7e)) return "";
        base += static_cast<char>(c >= Char('a') && c <= Char('z') ? c - Char('a') + Char('A') : c);
    }
    for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
        if (base == device) return base;
    if (base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
        base[3] >= '1' && base[3] <= '9')
        return base;
    return "";
}

}  // namespace

PathNameFault WindowsNameFault(const fs::path& path) {
    for (const fs::path& part : path.relative_path()) {
        const fs::path::string_type& name = part.native();
        if (name.empty() || part == "." || part == "..") continue;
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
    }
    return PathNameFault();
}
