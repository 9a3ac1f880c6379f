#include "platform/atomic_output_file.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/file_identity.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// /dev/stdout, /dev/fd/3 or /proc/self/fd/1 name a file that is open
// already, perhaps a shell's redirection: replacing the file it leads to
// would cut that off, so such a name is written directly.
bool NamesAnOpenFile(const fs::path& path) {
    std::error_code error;
    const std::string absolute = fs::absolute(path, error).lexically_normal().generic_string();
    return !error && (absolute.rfind("/dev/", 0) == 0 || absolute.rfind("/proc/", 0) == 0);
}


// Opening an existing file for appending changes nothing in it and fails
// where writing it would fail: write protection, a file held elsewhere.
bool CanWriteExisting(const std::string& path) {
    std::ofstream probe(path, std::ios::out | std::ios::app);
    return probe.is_open();
}

// Whether `target` may still be replaced: it has not become a directory or
// write-protected meanwhile.
bool TargetReplaceable(const std::string& target) {
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status)) return false;
    return !fs::is_regular_file(status) || (CanWriteExisting(target) && FolderLetsReplace(target));
}

// The temporary file onto its target, with the earlier file's permissions.
bool RenameOntoTarget(const std::string& temporary, const std::string& target,
                      bool keepPermissions, fs::perms permissions) {
    if (keepPermissions) {
        // The earlier file's owner too, where this process may give it (as
        // root in another user's folder): else that user could no longer
        // replace the file. Before the permissions, which a change of owner
        // may clear in part.
        TakeOwnerOf(target, temporary);
        std::error_code ignored;  // a file system without them keeps its own
        fs::permissions(temporary, permissions, ignored);
    }
    return ReplaceFile(temporary, target);
}

// The most bytes of a file name on the common file systems.
constexpr std::size_t kMaxNameBytes = 255;

}  // namespace

AtomicOutputFile::AtomicOutputFile(std::string path, StandardStreams standard, FileMode mode)
    : path_(std::move(path)), standard_(standard), mode_(mode) {}

std::ios::openmode AtomicOutputFile::Mode() const {
    return std::ios::out | std::ios::trunc |
           (mode_ == FileMode::Binary ? std::ios::binary : std::ios::openmode{});
}

AtomicOutputFile::~AtomicOutputFile() { Discard(); }

bool AtomicOutputFile::Open() {
    std::error_code error;
    const fs::file_status status = fs::status(path_, error);
    if (fs::is_directory(status)) {
        failure_ = OpenFailure::Directory;
        return false;
    }
    const std::vector<fs::path> chain = LinkChain(path_);
    const std::pair<std::ostream*, int> streams[] = {{standard_.out, 1}, {standard_.err, 2}};
    for (const auto& [stream, number] : streams) {
        if (stream != nullptr && fs::exists(status) && IsStandardStreamFile(path_, number)) {
            // One position in the file for both: what the stream writes
            // follows the table instead of overwriting it.
            direct_ = true;
            shared_ = stream;
            return true;
        }
    }
    if (fs::exists(status) && (!fs::is_regular_file(status) ||
                               std::any_of(chain.begin(), chain.end(), NamesAnOpenFile))) {
        // A device or a pipe cannot be replaced; nor can it hold half a file.
        direct_ = true;
        stream_.open(path_, Mode());
        if (!stream_.is_open()) failure_ = OpenFailure::CannotCreate;
        return stream_.is_open();
    }
    // Links that lead round in a circle name no file: the rename would put
    // a file in the place of the link.
    std::error_code ignored;
    if (fs::is_symlink(fs::symlink_status(chain.back(), ignored))) {
        failure_ = OpenFailure::CannotCreate;
        return false;
    }
    // The temporary file goes beside the file the links lead to, also to a
    // file that a dangling link names.
    target_ = chain.back().string();
    if (fs::is_regular_file(status)) {
        // Renaming needs only the right to write the folder: a file that
        // its owner protected would be replaced all the same. A folder
        // such as /tmp may refuse the rename of another's file although it
        // may be written: known now, nothing is written in vain.
        if (!CanWriteExisting(target_) || !FolderLetsReplace(target_)) {
            failure_ = OpenFailure::NotWritable;
            return false;
        }
        keepPermissions_ = true;
        permissions_ = status.permissions();
    }
    if (CreateTemporary()) {
        stream_.open(temporary_, Mode());
        if (stream_.is_open()) return true;
        Discard();
    }
    if (newInPlace_ && !fs::exists(fs::symlink_status(path_, ignored))) {
        stream_.open(path_, Mode());
        if (stream_.is_open()) {
            direct_ = true;
            createdInPlace_ = true;
            return true;
        }
    }
    failure_ = OpenFailure::CannotCreate;
    return false;
}

bool AtomicOutputFile::CreateTemporary() {
    // The target's name and a few characters, shortened to the longest file
    // name that the common file systems take; where even that is too long,
    // the few characters alone.
    const fs::path target(target_);
    std::string name = target.filename().string();
    const std::size_t added = 16;  // ".tmp-" and the characters of CreateUniqueFile
    if (name.size() + added > kMaxNameBytes) {
        std::size_t cut = kMaxNameBytes - added;
        // Not inside a character of several bytes (UTF-8).
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    for (const std::string& prefix : {name, std::string()}) {
        temporary_ = CreateUniqueFile((target.parent_path() / (prefix + ".tmp-")).string());
        if (!temporary_.empty()) break;
    }
    if (temporary_.empty()) return false;
    if (keepPermissions_) {
        // Never readable by more people than the earlier file; writable by
        // its owner while it is written.
        std::error_code ignored;
        fs::permissions(temporary_, permissions_ | fs::perms::owner_read | fs::perms::owner_write,
                        ignored);
    }
    return true;
}

std::ostream& AtomicOutputFile::Restart() {
    stream_.close();
    stream_.clear();
    stream_.open(temporary_, Mode());
    if (!stream_) ok_ = false;
    return stream_;
}

bool AtomicOutputFile::Close() {
    if (shared_ != nullptr) {
        shared_->flush();
        if (shared_->fail()) ok_ = false;
        return ok_;
    }
    if (stream_.is_open()) stream_.close();
    if (stream_.fail()) ok_ = false;
    return ok_;
}

bool AtomicOutputFile::Replaceable() const {
    if (!ok_) return false;
    if (direct_) return true;
    return TargetReplaceable(target_);
}

bool AtomicOutputFile::Commit() {
    if (!ok_) return false;
    createdInPlace_ = false;  // complete: it stays
    if (direct_) return true;
    if (!RenameOntoTarget(temporary_, target_, keepPermissions_, permissions_)) return false;
    temporary_.clear();
    return true;
}

std::string AtomicOutputFile::UncommittedFile() const {
    return createdInPlace_ ? path_ : temporary_;
}

void AtomicOutputFile::Discard() {
    if (stream_.is_open()) stream_.close();
    std::error_code ignored;
    if (createdInPlace_) {
        fs::remove(path_, ignored);
        createdInPlace_ = false;
    }
    if (temporary_.empty()) return;
    fs::remove(temporary_, ignored);
    temporary_.clear();
}

void PendingOutputFiles::Add(AtomicOutputFile& file) {
    Entry entry;
    entry.offset = names_.size();
    entry.pathLength = static_cast<std::uint32_t>(file.path_.size());
    const bool own = file.target_ != file.path_;
    entry.targetLength = own ? static_cast<std::uint32_t>(file.target_.size()) : 0;
    entry.temporaryLength = file.direct_ ? 0 : static_cast<std::uint32_t>(file.temporary_.size());
    entry.permissions = file.permissions_;
    entry.keepPermissions = file.keepPermissions_;
    entry.createdInPlace = file.createdInPlace_;
    names_ += file.path_;
    if (own) names_ += file.target_;
    if (!file.direct_) names_ += file.temporary_;
    entries_.push_back(entry);
    // The list removes or commits it now.
    file.temporary_.clear();
    file.createdInPlace_ = false;
}

std::string PendingOutputFiles::Path(std::size_t k) const {
    return Name(entries_[k].offset, entries_[k].pathLength);
}

bool PendingOutputFiles::Replaceable(std::size_t k) const {
    const Entry& e = entries_[k];
    if (e.temporaryLength == 0) return true;
    return TargetReplaceable(Target(e));
}

bool PendingOutputFiles::Commit(std::size_t k) {
    Entry& e = entries_[k];
    e.createdInPlace = false;  // complete: it stays
    if (e.temporaryLength == 0) return true;
    if (!RenameOntoTarget(Temporary(e), Target(e), e.keepPermissions, e.permissions))
        return false;
    e.temporaryLength = 0;
    return true;
}

void PendingOutputFiles::Discard() {
    std::error_code ignored;
    for (Entry& e : entries_) {
        if (e.createdInPlace) fs::remove(Name(e.offset, e.pathLength), ignored);
        if (e.temporaryLength > 0)
            fs::remove(Temporary(e), ignored);
        e.createdInPlace = false;
        e.temporaryLength = 0;
    }
}
