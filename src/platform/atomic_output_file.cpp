#include "platform/atomic_output_file.h"

#include <algorithm>
#include <cstddef>
#include <string>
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
    const std::string absolute = fs::absolute(path, error).lexically_normal().generic_u8string();
    return !error && (absolute.rfind("/dev/", 0) == 0 || absolute.rfind("/proc/", 0) == 0);
}

// The most units of a file name on the common file systems: 255 bytes, or
// on Windows 255 UTF-16 units.
constexpr std::size_t kMaxNameUnits = 255;

// True if `unit` continues a character begun before it: a continuation
// byte of UTF-8, or the second half of a UTF-16 surrogate pair.
template <class Unit>
bool ContinuesCharacter(Unit unit) {
    if constexpr (sizeof(Unit) == 1) {
        return (static_cast<unsigned char>(unit) & 0xC0) == 0x80;
    } else {
        return unit >= 0xDC00 && unit <= 0xDFFF;
    }
}

// Whether `target` may still be replaced: it has not become a directory or
// write-protected meanwhile, nor is it held by another program. None, or
// why not.
OpenFailure TargetReplaceable(const fs::path& target) {
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status)) return OpenFailure::Directory;
    if (!fs::is_regular_file(status)) return OpenFailure::None;
    const FileAccess access = ProbeWriteAccess(target);
    if (access == FileAccess::Done && FolderLetsReplace(target)) return OpenFailure::None;
    return access == FileAccess::InUse ? OpenFailure::InUse : OpenFailure::NotWritable;
}

// The temporary file onto its target, with the earlier file's permissions.
// None, or why not.
OpenFailure RenameOntoTarget(const fs::path& temporary, const fs::path& target,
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
    const FileAccess access = ReplaceFile(temporary, target);
    if (access == FileAccess::Done) return OpenFailure::None;
    return access == FileAccess::InUse ? OpenFailure::InUse : OpenFailure::CannotCreate;
}

}  // namespace

AtomicOutputFile::AtomicOutputFile(fs::path path, StandardStreams standard, FileMode mode)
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
    target_ = chain.back();
    if (fs::is_regular_file(status)) {
        // Renaming needs only the right to write the folder: a file that
        // its owner protected would be replaced all the same. A folder
        // such as /tmp may refuse the rename of another's file although it
        // may be written: known now, nothing is written in vain.
        const FileAccess access = ProbeWriteAccess(target_);
        if (access != FileAccess::Done || !FolderLetsReplace(target_)) {
            failure_ = access == FileAccess::InUse ? OpenFailure::InUse : OpenFailure::NotWritable;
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
    fs::path::string_type name = target_.filename().native();
    const std::size_t added = 16;  // ".tmp-" and the characters of CreateUniqueFile
    if (name.size() + added > kMaxNameUnits) {
        std::size_t cut = kMaxNameUnits - added;
        // Not inside a character of several units.
        while (cut > 0 && ContinuesCharacter(name[cut])) --cut;
        name.resize(cut);
    }
    for (const fs::path::string_type& prefix : {name, fs::path::string_type()}) {
        fs::path temporaryName(prefix);
        temporaryName += ".tmp-";
        temporary_ = CreateUniqueFile(target_.parent_path() / temporaryName);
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

bool AtomicOutputFile::Replaceable() {
    if (!ok_) return false;
    if (direct_) return true;
    failure_ = TargetReplaceable(target_);
    return failure_ == OpenFailure::None;
}

bool AtomicOutputFile::Commit() {
    if (!ok_) return false;
    createdInPlace_ = false;  // complete: it stays
    if (direct_) return true;
    failure_ = RenameOntoTarget(temporary_, target_, keepPermissions_, permissions_);
    if (failure_ != OpenFailure::None) return false;
    temporary_.clear();
    return true;
}

fs::path AtomicOutputFile::UncommittedFile() const {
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
    entry.pathLength = static_cast<std::uint32_t>(file.path_.native().size());
    const bool own = file.target_.native() != file.path_.native();
    entry.targetLength = own ? static_cast<std::uint32_t>(file.target_.native().size()) : 0;
    entry.temporaryLength =
        file.direct_ ? 0 : static_cast<std::uint32_t>(file.temporary_.native().size());
    entry.permissions = file.permissions_;
    entry.keepPermissions = file.keepPermissions_;
    entry.createdInPlace = file.createdInPlace_;
    names_ += file.path_.native();
    if (own) names_ += file.target_.native();
    if (!file.direct_) names_ += file.temporary_.native();
    entries_.push_back(entry);
    // The list removes or commits it now.
    file.temporary_.clear();
    file.createdInPlace_ = false;
}

fs::path PendingOutputFiles::Path(std::size_t k) const {
    return Name(entries_[k].offset, entries_[k].pathLength);
}

bool PendingOutputFiles::Replaceable(std::size_t k) {
    Entry& e = entries_[k];
    if (e.temporaryLength == 0) return true;
    failure_ = TargetReplaceable(Target(e));
    return failure_ == OpenFailure::None;
}

bool PendingOutputFiles::Commit(std::size_t k) {
    Entry& e = entries_[k];
    e.createdInPlace = false;  // complete: it stays
    if (e.temporaryLength == 0) return true;
    failure_ = RenameOntoTarget(Temporary(e), Target(e), e.keepPermissions, e.permissions);
    if (failure_ != OpenFailure::None) return false;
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
