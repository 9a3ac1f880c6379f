#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/file_names.h"
#include "platform/files.h"

namespace fs = std::filesystem;

bool SameFileName(const fs::path& a, const fs::path& b) { return a.native() == b.native(); }

std::string CLibraryFileName(const fs::path& path) { return path.native(); }

namespace {

// The umask can only be read by setting it. Read once: two threads that
// each set it to 0 and back at the same time would leave it at 0, and
// every later file writable by all.
mode_t FileCreationMask() {
    static const mode_t mask = [] {
        const mode_t current = umask(0);
        umask(current);
        return current;
    }();
    return mask;
}

}  // namespace

// mkstemp creates the file for its owner only; a report should get the
// rights of any file the program creates (0666 less the umask).
fs::path CreateUniqueFile(const fs::path& prefix) {
    std::string path = prefix.native() + "XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0) return fs::path();
    fchmod(fd, static_cast<mode_t>(0666 & ~FileCreationMask()));
    close(fd);
    return path;
}

// Opening an existing file for appending changes nothing in it and fails
// where writing it would fail: write protection, a read-only file system.
// No program can hold a file here so that others may not write it.
FileAccess ProbeWriteAccess(const fs::path& path) {
    std::ofstream probe(path, std::ios::out | std::ios::app);
    return probe.is_open() ? FileAccess::Done : FileAccess::Refused;
}

FileAccess ReplaceFile(const fs::path& source, const fs::path& target) {
    return std::rename(source.c_str(), target.c_str()) == 0 ? FileAccess::Done
                                                            : FileAccess::Refused;
}

bool IsStandardStreamFile(const fs::path& path, int stream) {
    struct stat file;
    struct stat standard;
    return (stream == 1 || stream == 2) && stat(path.c_str(), &file) == 0 &&
           fstat(stream, &standard) == 0 && file.st_dev == standard.st_dev &&
           file.st_ino == standard.st_ino;
}

bool FolderLetsReplace(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    struct stat target;
    struct stat place;
    // What cannot be looked at is left to the rename to tell.
    if (stat(file.c_str(), &target) != 0 || stat(folder.c_str(), &place) != 0) return true;
    if ((place.st_mode & S_ISVTX) == 0) return true;
    const uid_t me = geteuid();
    return me == 0 || me == target.st_uid || me == place.st_uid;
}

void TakeOwnerOf(const std::filesystem::path& model, const std::filesystem::path& file) {
    struct stat owner;
    struct stat now;
    if (stat(model.c_str(), &owner) != 0 || lstat(file.c_str(), &now) != 0) return;
    if (now.st_uid == owner.st_uid && now.st_gid == owner.st_gid) return;
    if (lchown(file.c_str(), owner.st_uid, owner.st_gid) == 0) return;
    if (now.st_gid != owner.st_gid) lchown(file.c_str(), static_cast<uid_t>(-1), owner.st_gid);
}

// "aus " and "nul.txt" are names like any other here.
PathNameFault SystemNameFault(const std::filesystem::path&) { return PathNameFault(); }
