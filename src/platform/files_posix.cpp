#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace fs = std::filesystem;

bool SameFileName(const fs::path& a, const fs::path& b) { return a.native() == b.native(); }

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
