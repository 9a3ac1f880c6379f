// Output files that are written whole or not at all, for the reports of
// the calculator and the files of the hydrograph tool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <vector>

// Why an output file could not be opened, or replaced.
enum class OpenFailure {
    None,
    Directory,     // the target is a directory
    NotWritable,   // an existing file that this program may not write
    CannotCreate,  // no file can be made beside it, or the device not opened
    // Another program holds the target open and lets nobody write or
    // replace it (Windows: Excel, a virus scanner), still after about two
    // seconds of trying again.
    InUse,
};

// The program's own output streams, for an output that is the very file
// one of them goes to (see IsStandardStreamFile); null: not offered.
struct StandardStreams {
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;
};

// Binary: lines end in '\n' on every system. Text: as the system's text
// files end them (CR LF on Windows).
enum class FileMode { Binary, Text };

// A file written through a temporary file beside its target, which Commit
// renames onto the target; until then an earlier file of that name stays as
// it was, and the temporary file is removed if the writer is destroyed
// without Commit. A symbolic link as target is followed, so the file it
// points to is replaced, not the link; links that lead round in a circle
// are refused. An earlier file that this program may not write
// (write-protected), or that its folder would not let this program replace
// (another's file in a folder such as /tmp), is refused, as its own program
// would refuse it; the new file gets the earlier one's permissions, and its
// owner where this program may give it. A target that exists and is no
// regular file (a device such as /dev/null, a pipe), or whose name or links
// lead through /dev or /proc (/dev/stdout redirected to a file), is written
// directly; if it is the file of one of the `standard` streams, into that
// stream.
class AtomicOutputFile {
public:
    explicit AtomicOutputFile(std::filesystem::path path,
                              StandardStreams standard = StandardStreams(),
                              FileMode mode = FileMode::Binary);
    ~AtomicOutputFile();
    AtomicOutputFile(const AtomicOutputFile&) = delete;
    AtomicOutputFile& operator=(const AtomicOutputFile&) = delete;

    // A new file (nothing of that name exists yet) may then be written in
    // place where no temporary file can be made beside it: there is no
    // earlier file to lose, and the new one is removed unless committed.
    // Call before Open.
    void AllowNewFileInPlace() { newInPlace_ = true; }
    // Creates the temporary file (or opens the device); false if it cannot,
    // with the reason in Failure().
    bool Open();
    // Why Open, Replaceable or Commit failed.
    OpenFailure Failure() const { return failure_; }
    // The stream to write to, emptied: what was written before is dropped.
    // Only for files written through a temporary file (Restartable).
    std::ostream& Restart();
    std::ostream& Stream() { return shared_ != nullptr ? *shared_ : stream_; }
    bool Restartable() const { return !direct_; }
    // Closes the stream; false if anything could not be written.
    bool Close();
    // True if everything was written and the target may still be replaced
    // (it has not become a directory or write-protected meanwhile, nor is
    // it held by another program): asked of all outputs before the first
    // is renamed.
    bool Replaceable();
    // Renames the temporary file onto the target; false if that fails.
    bool Commit();
    // The path as given.
    const std::filesystem::path& Path() const { return path_; }
    // The file that exists only until Commit and goes if the writer is
    // destroyed without it: the temporary file, or a new file written in
    // place; empty if there is none (not open, written directly, committed).
    std::filesystem::path UncommittedFile() const;

private:
    friend class PendingOutputFiles;
    bool CreateTemporary();
    void Discard();

    std::ios::openmode Mode() const;

    std::filesystem::path path_;
    StandardStreams standard_;
    FileMode mode_;
    std::filesystem::path target_;     // the path with its links followed
    std::filesystem::path temporary_;  // empty when written directly
    bool direct_ = false;
    bool newInPlace_ = false;
    bool createdInPlace_ = false;  // written in place as a new file: removed unless committed
    bool ok_ = true;
    OpenFailure failure_ = OpenFailure::None;
    // The earlier file's permissions, which the new one gets.
    bool keepPermissions_ = false;
    std::filesystem::perms permissions_ = std::filesystem::perms::none;
    std::ostream* shared_ = nullptr;  // a standard stream written instead of a file
    std::ofstream stream_;
};

// Complete output files that wait to be committed together, kept small:
// their names in one buffer instead of a stream each, for runs of many
// thousand files. A file not committed is removed with the list.
class PendingOutputFiles {
public:
    PendingOutputFiles() = default;
    ~PendingOutputFiles() { Discard(); }
    PendingOutputFiles(const PendingOutputFiles&) = delete;
    PendingOutputFiles& operator=(const PendingOutputFiles&) = delete;

    // Room for `files` files with `nameBytes` characters of names, so that the
    // list does not grow by doubling.
    void Reserve(std::size_t files, std::size_t nameBytes) {
        entries_.reserve(files);
        names_.reserve(nameBytes);
    }
    // Takes over `file`, closed (Close returned true); `file` is left with
    // nothing to remove or commit.
    void Add(AtomicOutputFile& file);
    std::size_t Size() const { return entries_.size(); }
    // The path of file k as given.
    std::filesystem::path Path(std::size_t k) const;
    // As AtomicOutputFile::Replaceable and Commit, for file k.
    bool Replaceable(std::size_t k);
    bool Commit(std::size_t k);
    // Why the last Replaceable or Commit failed.
    OpenFailure Failure() const { return failure_; }
    // Removes what is not committed.
    void Discard();

private:
    struct Entry {
        std::size_t offset = 0;  // of the path in names_; the target and temporary follow
        std::uint32_t pathLength = 0;
        std::uint32_t targetLength = 0;  // 0: the path itself, no link between
        std::uint32_t temporaryLength = 0;  // 0: written directly
        std::filesystem::perms permissions = std::filesystem::perms::none;
        bool keepPermissions = false;
        bool createdInPlace = false;
    };
    std::filesystem::path Name(std::size_t offset, std::uint32_t length) const {
        return names_.substr(offset, length);
    }
    std::filesystem::path Target(const Entry& e) const {
        return e.targetLength == 0 ? Name(e.offset, e.pathLength)
                                   : Name(e.offset + e.pathLength, e.targetLength);
    }
    std::filesystem::path Temporary(const Entry& e) const {
        return Name(e.offset + e.pathLength + e.targetLength, e.temporaryLength);
    }
    std::filesystem::path::string_type names_;  // in the system's own characters
    std::vector<Entry> entries_;
    OpenFailure failure_ = OpenFailure::None;
};
