// Which file a path leads to: its links followed, its place resolved, and
// whether two paths are one file.
#pragma once

#include <filesystem>
#include <vector>

// The names that `path` leads through: itself, then the target of each
// symbolic link in turn (at most 40, as the systems follow).
std::vector<std::filesystem::path> LinkChain(const std::filesystem::path& path);

// The path's final target after following symbolic links; the path itself
// if it is no link.
std::filesystem::path FollowLinks(const std::filesystem::path& path);

// Where a file written to `path` ends up: its links followed and its
// directories resolved.
std::filesystem::path OutputPlace(const std::filesystem::path& path);

// True if `a` and `b` name the same file: the same file on disk, through
// links of any kind, or the same place for files that do not exist yet.
bool SameOutputFile(const std::filesystem::path& a, const std::filesystem::path& b);

// True if an output to `path` is written directly, not replaced: it exists
// and is a device or a pipe. Two outputs may share such a file, as nothing
// of either is lost.
bool IsDeviceOrPipe(const std::filesystem::path& path);
