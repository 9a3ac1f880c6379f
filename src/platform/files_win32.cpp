#include <windows.h>
// windows.h names its own ReplaceFile.
#undef ReplaceFile

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/file_names.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// How long a file held open by another program is tried again: an indexer
// or a virus scanner lets go within moments, and Excel when it is closed.
constexpr ULONGLONG kRetryMilliseconds = 2000;
constexpr DWORD kRetryPause = 50;

bool HeldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// True if another program holds `path` open without letting it be deleted
// or renamed, which is what a rename onto it or away from it meets.
bool HeldAgainstRenaming(const fs::path& path) {
    const HANDLE file =
        CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return false;
    }
    return HeldByAnother(GetLastError());
}

// Runs `attempt` (true on success) again while `inUse` says that another
// program holds the file, for about two seconds.
template <class Attempt, class InUse>
FileAccess TryWhileInUse(Attempt attempt, InUse inUse) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (attempt()) return FileAccess::Done;
        if (!inUse(GetLastError())) return FileAccess::Refused;
        if (GetTickCount64() - start >= kRetryMilliseconds) return FileAccess::InUse;
        Sleep(kRetryPause);
    }
}

}  // namespace

// As the file system compares names: letter by letter in either case.
bool SameFileName(const fs::path& a, const fs::path& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// CREATE_NEW fails if the name exists, so a name is taken only once. The
// new file gets the access rights that the folder gives its new files.
std::string CLibraryFileName(const fs::path& path) {
    return path.u8string();  // C++17: UTF-8 in a std::string
}

fs::path CreateUniqueFile(const fs::path& prefix) {
    // The inventory run of the hydrograph tool makes files on several threads.
    static std::atomic<std::uint32_t> counter{0};
    const std::uint32_t process = GetCurrentProcessId();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::uint64_t mix = (static_cast<std::uint64_t>(process) << 32) ^ GetTickCount64() ^
                            (static_cast<std::uint64_t>(++counter) * 0x9E3779B97F4A7C15u);
        std::wstring path = prefix.native();
        for (int i = 0; i < 8; ++i, mix /= 36)
            path += L"0123456789abcdefghijklmnopqrstuvwxyz"[mix % 36];
        const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return path;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    return fs::path();
}

// Opened for writing and closed at once: nothing in the file changes. A
// program that holds the file and shares it for reading only (Excel) makes
// this a sharing violation.
FileAccess ProbeWriteAccess(const fs::path& path) {
    return TryWhileInUse(
        [&] {
            const HANDLE file = CreateFileW(
                path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file == INVALID_HANDLE_VALUE) return false;
            CloseHandle(file);
            return true;
        },
        HeldByAnother);
}

// Within one volume, as beside the report, the move replaces the file in
// one step. A target held open without delete sharing (a virus scanner,
// the indexer) makes it fail with "access denied", as a protected folder
// would: asked which it is, the file itself tells.
FileAccess ReplaceFile(const fs::path& source, const fs::path& target) {
    return TryWhileInUse(
        [&] {
            return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        },
        [&](DWORD error) {
            return HeldByAnother(error) ||
                   (error == ERROR_ACCESS_DENIED &&
                    (HeldAgainstRenaming(target) || HeldAgainstRenaming(source)));
        });
}

// Windows has no name such as /dev/stdout, but a redirection to a file
// that is also named as an output: the same volume and file index.
bool IsStandardStreamFile(const fs::path& path, int stream) {
    if (stream != 1 && stream != 2) return false;
    const HANDLE standard = GetStdHandle(stream == 1 ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (standard == INVALID_HANDLE_VALUE || standard == nullptr ||
        GetFileType(standard) != FILE_TYPE_DISK)
        return false;
    const HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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

PathNameFault SystemNameFault(const std::filesystem::path& path) {
    if (path.native().rfind(L"\\\\?\\", 0) == 0) return PathNameFault();
    return WindowsNameFault(path);
}
