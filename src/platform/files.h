// File-system services that differ between the operating systems. Each
// platform has one implementation file (files_posix.cpp, files_win32.cpp),
// chosen by the build. Paths are std::filesystem::path throughout: on
// Windows they hold wide characters and reach the system only through its
// wide-character calls, so that a name with umlauts stays itself.
#pragma once

#include <filesystem>
#include <string>

// How an operation on a file that another program may hold open went.
enum class FileAccess {
    Done,
    Refused,  // not allowed, or failed for another reason
    // Another program holds the file open and does not share it (Windows:
    // Excel, a virus scanner, the indexer), still after about two seconds
    // of trying again.
    InUse,
};

// True if `a` and `b` are the same name to the file system: on Windows
// letters are the same in either case ("a.csv" and "A.CSV", umlauts
// included), elsewhere only the same bytes.
bool SameFileName(const std::filesystem::path& a, const std::filesystem::path& b);

// Creates a new, empty file whose path is `prefix` followed by a few
// characters chosen so that no file of that name existed before, with the
// access rights a file newly created by this program gets. Returns the
// path, or an empty path if no file could be created there.
std::filesystem::path CreateUniqueFile(const std::filesystem::path& prefix);

// `path` as a C library's fopen takes it from this program: the system's
// own bytes on POSIX; UTF-8 on Windows, where the libraries built for this
// program open names through the wide-character calls (libxlsxwriter).
std::string CLibraryFileName(const std::filesystem::path& path);

// Whether the existing file `path` may be written, without changing it.
FileAccess ProbeWriteAccess(const std::filesystem::path& path);

// Puts the file `source` in the place of `target` in one step: an existing
// `target` is replaced, and anyone opening `target` finds either the old or
// the new file, never a mix. On failure `source` still exists.
FileAccess ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target);

// True if `path` names the very file that this process's standard output
// (`stream` 1) or standard error (2) goes to: /dev/stdout, or the name of
// the file that a shell redirected it to. Writing that file through a
// second handle would overwrite what the stream writes, or be overwritten.
bool IsStandardStreamFile(const std::filesystem::path& path, int stream);

// False if the folder of `file`, an existing file, lets only the owner of a
// file (or of the folder) remove or replace it, as the sticky bit does on
// /tmp, and this process is none of them and has no privilege: a rename
// onto `file` would be refused, however the file's own permissions read.
bool FolderLetsReplace(const std::filesystem::path& file);

// Gives `file` the owner and group of `model` where this process may (as
// root; a group alone where the process is one of its members); where it
// may not, or the platform has no owners of this kind, nothing changes. A
// link put in the place of `file` is changed itself, never what it leads to.
void TakeOwnerOf(const std::filesystem::path& model, const std::filesystem::path& file);
