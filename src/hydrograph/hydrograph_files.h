// Output files that are written whole or not at all.
#pragma once

#include <fstream>
#include <string>

#include "hydrograph/hydrograph.h"
#include "hydrograph/hydrograph_output.h"

// A file written through a temporary file beside its target, which Commit
// renames onto the target; until then an earlier file of that name stays as
// it was, and the temporary file is removed if the writer is destroyed
// without Commit. A symbolic link as target is followed, so the file it
// points to is replaced, not the link. A target that exists and is no
// regular file (a device such as /dev/null, a pipe), or that lies under
// /dev or /proc (/dev/stdout redirected to a file), is written directly.
// Written in binary mode: lines end in '\n' on every system.
class AtomicOutputFile {
public:
    explicit AtomicOutputFile(std::string path);
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    // Creates the temporary file (or opens the device); false if it cannot.
    bool Open();
    // The stream to write to, emptied: what was written before is dropped.
    // Only for files written through a temporary file (Restartable).
    std::ostream& Restart();
    std::ostream& Stream() { return stream_; }
    bool Restartable() const { return !direct_; }
    // Closes the stream; false if anything could not be written.
    bool Close();
    // Renames the temporary file onto the target; false if that fails.
    bool Commit();
    // The path as given.
    const std::string& Path() const { return path_; }

private:
    void Discard();

    std::string path_;
    std::string target_;     // the path with its links followed
    std::string temporary_;  // empty when written directly
    bool direct_ = false;
    bool ok_ = true;
    std::ofstream stream_;
};

// The path's final target after following symbolic links (at most 40, as
// the systems do); the path itself if it is no link.
std::string FollowLinks(const std::string& path);

// Where a file written to `path` ends up: its links followed and its
// directories resolved.
std::string OutputPlace(const std::string& path);

// True if `a` and `b` name the same file: the same file on disk, through
// links of any kind, or the same place for files that do not exist yet.
bool SameOutputFile(const std::string& a, const std::string& b);

// True if `path` names an existing directory.
bool IsDirectory(const std::string& path);

// A case's output files: its table written into `csv` while the run goes,
// then, if the run has a result, its picture into `svg` (either may be
// null). Both are closed, not committed, so that the caller commits them
// when all of its outputs are complete. `failed` is the first of them that
// could not be written. Throws RunInterrupted soon after Ctrl-C.
struct CaseOutputs {
    HydrographResult result;
    const AtomicOutputFile* failed = nullptr;
};
CaseOutputs ComputeIntoFiles(const HydrographInput& input, NumberFormat format,
                             AtomicOutputFile* csv, AtomicOutputFile* svg);
