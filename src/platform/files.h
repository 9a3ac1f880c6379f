// File-system services that differ between the operating systems. Each
// platform has one implementation file (files_posix.cpp, files_win32.cpp),
// chosen by the build.
#pragma once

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
