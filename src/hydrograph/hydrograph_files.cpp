#include "hydrograph/hydrograph_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "console/platform.h"

namespace fs = std::filesystem;

namespace {

fs::path Place(const fs::path& path) {
    // Resolved by the system from the absolute path as it stands: simplified
    // as text first, "L/../a" would become "a", where the system takes the
    // parent of the directory that the link L leads to.
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error);
    if (error) return path.lexically_normal();
    const fs::path place = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : place;
}

// /dev/stdout, /dev/fd/3 or /proc/self/fd/1 name a file that is open
// already, perhaps a shell's redirection: replacing the file it leads to
// would cut that off, so such a name is written directly.
bool NamesAnOpenFile(const fs::path& path) {
    std::error_code error;
    const std::string absolute = fs::absolute(path, error).lexically_normal().generic_string();
    return !error && (absolute.rfind("/dev/", 0) == 0 || absolute.rfind("/proc/", 0) == 0);
}

// The names that `path` leads through: itself, then the target of each
// symbolic link in turn (at most 40, as the systems follow).
std::vector<fs::path> LinkChain(const std::string& path) {
    std::vector<fs::path> chain{fs::path(path)};
    for (int hop = 0; hop < 40; ++hop) {
        const fs::path& current = chain.back();
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) break;
        const fs::path target = fs::read_symlink(current, error);
        if (error) break;
        chain.push_back(target.is_absolute() ? target : current.parent_path() / target);
    }
    return chain;
}

// Opening an existing file for appending changes nothing in it and fails
// where writing it would fail: write protection, a file held elsewhere.
bool CanWriteExisting(const std::string& path) {
    std::ofstream probe(path, std::ios::out | std::ios::app | std::ios::binary);
    return probe.is_open();
}

// The most bytes of a file name on the common file systems.
constexpr std::size_t kMaxNameBytes = 255;

}  // namespace

std::string FollowLinks(const std::string& path) { return LinkChain(path).back().string(); }

std::string OutputPlace(const std::string& path) { return Place(FollowLinks(path)).string(); }

bool SameOutputFile(const std::string& a, const std::string& b) {
    // Existing files as the system resolves them (it also knows links that
    // name no path, such as /dev/stdout on a pipe).
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) {
        const bool same = fs::equivalent(a, b, error);
        if (!error) return same;
    }
    // Not there yet: the same place after resolving the directories (from
    // the absolute path: a relative one without an existing part would stay
    // as it is, "a" apart from "./a").
    if (!FileNamesIgnoreCase()) return OutputPlace(a) == OutputPlace(b);
    const auto folded = [](std::string place) {
        for (char& ch : place)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        return place;
    };
    return folded(OutputPlace(a)) == folded(OutputPlace(b));
}

bool IsDeviceOrPipe(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::exists(status) && !fs::is_regular_file(status) && !fs::is_directory(status);
}

AtomicOutputFile::AtomicOutputFile(std::string path, StandardStreams standard)
    : path_(std::move(path)), standard_(standard) {}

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
        stream_.open(path_, std::ios::binary | std::ios::trunc);
        if (!stream_.is_open()) failure_ = OpenFailure::CannotCreate;
        return stream_.is_open();
    }
    // The temporary file goes beside the file the links lead to, also to a
    // file that a dangling link names.
    target_ = chain.back().string();
    if (fs::is_regular_file(status)) {
        // Renaming needs only the right to write the folder: a file that
        // its owner protected would be replaced all the same.
        if (!CanWriteExisting(target_)) {
            failure_ = OpenFailure::NotWritable;
            return false;
        }
        keepPermissions_ = true;
        permissions_ = status.permissions();
    }
    if (!CreateTemporary()) {
        failure_ = OpenFailure::CannotCreate;
        return false;
    }
    stream_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!stream_.is_open()) failure_ = OpenFailure::CannotCreate;
    return stream_.is_open();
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
    stream_.open(temporary_, std::ios::binary | std::ios::trunc);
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
    std::error_code error;
    const fs::file_status status = fs::status(target_, error);
    if (fs::is_directory(status)) return false;
    return !fs::is_regular_file(status) || CanWriteExisting(target_);
}

bool AtomicOutputFile::Commit() {
    if (!ok_) return false;
    if (direct_) return true;
    if (keepPermissions_) {
        std::error_code ignored;  // a file system without them keeps its own
        fs::permissions(temporary_, permissions_, ignored);
    }
    if (!ReplaceFile(temporary_, target_)) return false;
    temporary_.clear();
    return true;
}

void AtomicOutputFile::Discard() {
    if (stream_.is_open()) stream_.close();
    if (temporary_.empty()) return;
    std::error_code ignored;
    fs::remove(temporary_, ignored);
    temporary_.clear();
}

namespace {

// The table goes into the output file while the run goes.
class CsvFileWriter : public HydrographCsvWriter {
public:
    CsvFileWriter(AtomicOutputFile& file, NumberFormat format)
        : HydrographCsvWriter(format), file_(file) {}
    bool Restartable() const override { return file_.Restartable(); }

protected:
    std::ostream& Begin() override {
        if (!started_) {
            started_ = true;
            return file_.Stream();
        }
        return file_.Restart();
    }

private:
    AtomicOutputFile& file_;
    bool started_ = false;
};

}  // namespace

CaseOutputs ComputeIntoFiles(const HydrographInput& input, NumberFormat format,
                             AtomicOutputFile* csv, AtomicOutputFile* svg) {
    CaseOutputs outputs;
    std::optional<CsvFileWriter> table;
    if (csv != nullptr) table.emplace(*csv, format);
    outputs.result = ComputeHydrograph(input, table ? &*table : nullptr);
    if (!outputs.result.ok) return outputs;
    if (csv != nullptr && !csv->Close()) {
        outputs.failed = csv;
        return outputs;
    }
    if (svg != nullptr) {
        WriteHydrographSvg(svg->Stream(), input, outputs.result);
        if (!svg->Close()) outputs.failed = svg;
    }
    return outputs;
}
