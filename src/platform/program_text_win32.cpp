#include <windows.h>

#include "platform/program_text.h"

// The C runtime's own reading of the wide-character command line, by the
// same rules as the narrow argv that main gets (quotes, backslashes).
extern "C" {
struct QuarvenikStartupInfo {
    int newMode;
};
int __cdecl __wgetmainargs(int* argc, wchar_t*** argv, wchar_t*** environment, int expandWildcards,
                           QuarvenikStartupInfo* startup);
}

namespace {

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
    return text;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// The code page in which the console shows bytes: the one a console
// window has, or the OEM code page, which cmd and PowerShell assume for
// what a program writes into a pipe or a file.
UINT ConsoleCodePage() {
    const UINT console = GetConsoleOutputCP();
    return console != 0 ? console : GetOEMCP();
}

// Control characters escaped first, then the whole converted at once, so
// that surrogate pairs stay together.
std::string ForConsole(const std::wstring& wide) {
    std::wstring visible;
    for (const wchar_t ch : wide) {
        if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F)) {
            visible += L"\\x";
            visible += L"0123456789ABCDEF"[ch >> 4];
            visible += L"0123456789ABCDEF"[ch & 0xF];
        } else {
            visible += ch;
        }
    }
    if (visible.empty()) return std::string();
    const UINT codePage = ConsoleCodePage();
    const int length = static_cast<int>(visible.size());
    const int size =
        WideCharToMultiByte(codePage, 0, visible.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return Utf8(visible);
    std::string text(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, visible.data(), length, text.data(), size, nullptr, nullptr);
    return text;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** arguments = nullptr;
    wchar_t** environment = nullptr;
    QuarvenikStartupInfo startup{0};
    if (__wgetmainargs(&count, &arguments, &environment, 0, &startup) != 0 || arguments == nullptr)
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> texts;
    for (int i = 1; i < count; ++i) texts.push_back(Utf8(arguments[i]));
    return texts;
}

std::filesystem::path ArgumentPath(const std::string& argument) { return Wide(argument); }

std::string ConsoleText(const std::string& text) { return ForConsole(Wide(text)); }

std::string PathText(const std::filesystem::path& path) { return ForConsole(path.native()); }
