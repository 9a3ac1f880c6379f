// File-system services that differ between the operating systems. Each
// platform has one implementation file (files_posix.cpp, files_win32.cpp),
// chosen by the build.
#pragma once

#include <filesystem>
#include <string>

// True where the file system finds a name in any case ("a.csv" and
// "A.CSV" are one file), as Windows does.
bool FileNamesIgnoreCase();

// Creates a new, empty file whose path is `prefix` followed by a few
// characters chosen so that no file of that name existed before, with the
// access rights a file newly created by this program gets. Returns the
// path, or an empty string if no file could be created there.
std::string CreateUniqueFile(const std::string& prefix);

// Puts the file `source` in the place of `target` in one step: an existing
// `target` is replaced, and anyone opening `target` finds either the old or
// the new file, never a mix. False on failure; `source` then still exists.
bool ReplaceFile(const std::string& source, const std::string& target);

// True if `path` names the very file that this process's standard output
// (`stream` 1) or standard error (2) goes to: /dev/stdout, or the name of
// the file that a shell redirected it to. Writing that file through a
// second handle would overwrite what the stream writes, or be overwritten.
bool IsStandardStreamFile(const std::string& path, int stream);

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
