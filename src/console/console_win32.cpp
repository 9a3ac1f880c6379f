#include <conio.h>
#include <windows.h>
// windows.h names its own ReplaceFile.
#undef ReplaceFile

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "console/platform.h"

namespace {

// GetConsoleMode succeeds only on a real console; _isatty would also say
// yes for the NUL device, and a pause would then wait for a key forever.
bool IsConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

}  // namespace

bool StandardInputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }

bool StandardOutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

bool StandardErrorIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

// The width of the console window, not of its (often wider) buffer: the
// line must fit what the user sees.
int StandardErrorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) == 0) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

// _getch reads the key from the console itself, past the stream buffer and
// without echo; Ctrl-C arrives as an ordinary key. Keys typed before the
// wait (while a batch computed) are discarded first. A key that sends two
// codes (arrows, function keys: 0 or 0xE0 first) is read whole, and what
// else it sent (a character outside the code page) is discarded, so that
// nothing is left for whatever reads the console next.
void WaitForTerminalKey() {
    const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(console);
    const int key = _getch();
    if (key == 0 || key == 0xE0) _getch();
    FlushConsoleInputBuffer(console);
}

bool LocalTime(std::time_t now, std::tm& local) { return localtime_s(&local, &now) == 0; }

// Windows has no signal for a file-size limit.
void IgnoreFileSizeLimitSignal() {}

std::vector<int> LostOutputSignals() { return {}; }

bool FileNamesIgnoreCase() { return true; }

// CREATE_NEW fails if the name exists, so a name is taken only once. The
// new file gets the access rights that the folder gives its new files.
std::string CreateUniqueFile(const std::string& prefix) {
    // The inventory run of the hydrograph tool makes files on several threads.
    static std::atomic<std::uint32_t> counter{0};
    const std::uint32_t process = GetCurrentProcessId();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t mix = (static_cast<std::uint64_t>(process) << 32) ^ GetTickCount64() ^
                            (static_cast<std::uint64_t>(++counter) * 0x9E3779B97F4A7C15u);
        std::string path = prefix;
        for (int i = 0; i < 8; ++i, mix /= 36)
            path += "0123456789abcdefghijklmnopqrstuvwxyz"[mix % 36];
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return path;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return "";
}

// Within one volume, as beside the report, the move replaces the file in
// one step.
bool ReplaceFile(const std::string& source, const std::string& target) {
    return MoveFileExA(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// Windows has no name such as /dev/stdout, but a redirection to a file
// that is also named as an output: the same volume and file index.
bool IsStandardStreamFile(const std::string& path, int stream) {
    if (stream != 1 && stream != 2) return false;
    const HANDLE standard = GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (standard == INVALID_HANDLE_VALUE || standard == nullptr ||
        GetFileType(standard) != FILE_TYPE_DISK)
        return false;
    const HANDLE file =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION a;
    BY_HANDLE_FILE_INFORMATION b;
    const bool same = GetFileInformationByHandle(standard, &a) &&
                      GetFileInformationByHandle(file, &b) &&
                      a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
                      a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    CloseHandle(file);
    return same;
}
