// Output files that are written whole or not at all.
#pragma once

#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>

#include "hydrograph/hydrograph.h"
#include "hydrograph/hydrograph_output.h"

// Why an output file could not be opened.
enum class OpenFailure {
    None,
    Directory,     // the target is a directory
    NotWritable,   // an existing file that this program may not write
    CannotCreate,  // no file can be made beside it, or the device not opened
};

// The program's own output streams, for an output that is the very file
// one of them goes to (see IsStandardStreamFile); null: not offered.
struct StandardStreams {
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
};

// A file written through a temporary file beside its target, which Commit
// renames onto the target; until then an earlier file of that name stays as
// it was, and the temporary file is removed if the writer is destroyed
// without Commit. A symbolic link as target is followed, so the file it
// points to is replaced, not the link. An earlier file that this program
// may not write (write-protected) is refused, as its own program would
// refuse it; the new file gets the earlier one's permissions. A target that
// exists and is no regular file (a device such as /dev/null, a pipe), or
// whose name or links lead through /dev or /proc (/dev/stdout redirected to
// a file), is written directly; if it is the file of one of the
// `standard` streams, into that stream. Written in binary mode: lines end
// in '\n' on every system.
class AtomicOutputFile {
public:
    explicit AtomicOutputFile(std::string path, StandardStreams standard = StandardStreams());
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    // Creates the temporary file (or opens the device); false if it cannot,
    // with the reason in Failure().
    bool Open();
    OpenFailure Failure() const { return failure_; }
    // The stream to write to, emptied: what was written before is dropped.
    // Only for files written through a temporary file (Restartable).
    std::ostream& Restart();
    std::ostream& Stream() { return shared_ != nullptr ? *shared_ : stream_; }
    bool Restartable() const { return !direct_; }
    // Closes the stream; false if anything could not be written.
    bool Close();
    // True if everything was written and the target may still be replaced
    // (it has not become a directory or write-protected meanwhile): asked
    // of all outputs before the first is renamed.
    bool Replaceable() const;
    // Renames the temporary file onto the target; false if that fails.
    bool Commit();
    // The path as given.
    const std::string& Path() const { return path_; }

private:
    bool CreateTemporary();
    void Discard();

    std::string path_;
    StandardStreams standard_;
    std::string target_;     // the path with its links followed
    std::string temporary_;  // empty when written directly
    bool direct_ = false;
    bool ok_ = true;
    OpenFailure failure_ = OpenFailure::None;
    // The earlier file's permissions, which the new one gets.
    bool keepPermissions_ = false;
    std::filesystem::perms permissions_ = std::filesystem::perms::none;
    std::ostream* shared_ = nullptr;  // a standard stream written instead of a file
    std::ofstream stream_;
};

// True if an output to `path` is written directly, not replaced: it exists
// and is a device or a pipe. Two outputs may share such a file, as nothing
// of either is lost.
bool IsDeviceOrPipe(const std::string& path);

// The path's final target after following symbolic links (at most 40, as
// the systems do); the path itself if it is no link.
std::string FollowLinks(const std::string& path);

// Where a file written to `path` ends up: its links followed and its
// directories resolved.
std::string OutputPlace(const std::string& path);

// True if `a` and `b` name the same file: the same file on disk, through
// links of any kind, or the same place for files that do not exist yet.
bool SameOutputFile(const std::string& a, const std::string& b);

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
