// Holds a file open as another program does, for the tests of a report
// that is in use: Excel shares it for reading only, a virus scanner or the
// indexer for reading and writing, but not for deleting or renaming.
//   quarvenik_hold_file PATH read|readwrite MILLISECONDS
// Opens PATH (UTF-8), writes "offen" and a newline on standard output, and
// closes the file after MILLISECONDS or, with 0, when its standard input
// ends. Exit code 0; 1 if the file cannot be opened; 2 on a usage error.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring Wide(const char* utf8) {
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
    wide.resize(wide.size() - 1);
    return wide;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string share = argv[2];
    if (share != "read" && share != "readwrite") return 2;
    const HANDLE file = CreateFileW(
        Wide(argv[1]).c_str(), GENERIC_READ,
        share == "read" ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    std::printf("offen\n");
    std::fflush(stdout);
    const long milliseconds = std::atol(argv[3]);
    if (milliseconds > 0) {
        Sleep(static_cast<DWORD>(milliseconds));
    } else {
        char buffer[64];
        DWORD got = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) &&
               got > 0) {
        }
    }
    CloseHandle(file);
    return 0;
}
