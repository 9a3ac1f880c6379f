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
    std::error_code error;
    const fs::file_status status = fs::status(target_, error);
    if (fs::is_directory(status)) {
        failure_ = OpenFailure::Directory;
        return false;
    }
    if (!fs::is_regular_file(status)) return true;
    const FileAccess access = ProbeWriteAccess(target_);
    if (access == FileAccess::Done && FolderLetsReplace(target_)) return true;
    failure_ = access == FileAccess::InUse ? OpenFailure::InUse : OpenFailure::NotWritable;
    return false;
}

bool AtomicOutputFile::Commit() {
    if (!ok_) return false;
    createdInPlace_ = false;  // complete: it stays
    if (direct_) return true;
    if (keepPermissions_) {
        // The earlier file's owner too, where this process may give it (as
        // root in another user's folder): else that user could no longer
        // replace the file. Before the permissions, which a change of owner
        // may clear in part.
        TakeOwnerOf(target_, temporary_);
        std::error_code ignored;  // a file system without them keeps its own
        fs::permissions(temporary_, permissions_, ignored);
    }
    const FileAccess access = ReplaceFile(temporary_, target_);
    if (access != FileAccess::Done) {
        failure_ = access == FileAccess::InUse ? OpenFailure::InUse : OpenFailure::CannotCreate;
        return false;
    }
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
