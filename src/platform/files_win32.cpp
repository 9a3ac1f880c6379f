#include <windows.h>
// windows.h names its own ReplaceFile.
#undef ReplaceFile

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/files.h"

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

// The permission to replace a file is the file's own there.
bool FolderLetsReplace(const std::filesystem::path&) { return true; }

// Owners there are part of a file's access control, which a replaced file
// takes from its folder.
void TakeOwnerOf(const std::filesystem::path&, const std::filesystem::path&) {}
