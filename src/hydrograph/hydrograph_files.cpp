#include "hydrograph/hydrograph_files.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

namespace fs = std::filesystem;

namespace {

// A name part that another run, or another writer of this one, does not
// pick at the same time.
std::string UniqueSuffix() {
    static std::atomic<unsigned> counter{0};
    std::uint64_t bits =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        bits ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // No random source: the clock and the counter still differ.
    }
    bits ^= static_cast<std::uint64_t>(counter.fetch_add(1)) * 0x9E3779B97F4A7C15u;
    static const char digits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (char& ch : text) {
        ch = digits[bits & 15];
        bits >>= 4;
    }
    return text;
}

fs::path Place(const fs::path& path) {
    std::error_code error;
    const fs::path absolute = fs::absolute(path, error).lexically_normal();
    if (error) return path.lexically_normal();
    const fs::path place = fs::weakly_canonical(absolute, error);
    return error ? absolute : place;
}

// /dev/stdout, /dev/fd/3 or /proc/self/fd/1 name a file that is open
// already, perhaps a shell's redirection: replacing the file it leads to
// would cut that off, so such a name is written directly.
bool NamesAnOpenFile(const std::string& path) {
    std::error_code error;
    const std::string absolute = fs::absolute(path, error).lexically_normal().generic_string();
    return !error && (absolute.rfind("/dev/", 0) == 0 || absolute.rfind("/proc/", 0) == 0);
}

}  // namespace

std::string FollowLinks(const std::string& path) {
    fs::path current = path;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) break;
        const fs::path target = fs::read_symlink(current, error);
        if (error) break;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current.string();
}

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
    return OutputPlace(a) == OutputPlace(b);
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

AtomicOutputFile::AtomicOutputFile(std::string path) : path_(std::move(path)) {}

AtomicOutputFile::~AtomicOutputFile() { Discard(); }

bool AtomicOutputFile::Open() {
    std::error_code error;
    const fs::file_status status = fs::status(path_, error);
    if (fs::is_directory(status)) return false;
    if (fs::exists(status) && (!fs::is_regular_file(status) || NamesAnOpenFile(path_))) {
        // A device or a pipe cannot be replaced; nor can it hold half a file.
        direct_ = true;
        stream_.open(path_, std::ios::binary | std::ios::trunc);
        return stream_.is_open();
    }
    // The temporary file goes beside the file the links lead to, also to a
    // file that a dangling link names.
    target_ = FollowLinks(path_);
    for (int attempt = 0; attempt < 16 && temporary_.empty(); ++attempt) {
        const std::string name = target_ + "." + UniqueSuffix() + ".tmp";
        errno = 0;
        // "x": created here and now, never an existing file or link.
        if (std::FILE* file = std::fopen(name.c_str(), "wbx")) {
            std::fclose(file);
            temporary_ = name;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    if (temporary_.empty()) return false;
    stream_.open(temporary_, std::ios::binary | std::ios::trunc);
    return stream_.is_open();
}

std::ostream& AtomicOutputFile::Restart() {
    stream_.close();
    stream_.clear();
    stream_.open(temporary_, std::ios::binary | std::ios::trunc);
    if (!stream_) ok_ = false;
    return stream_;
}

bool AtomicOutputFile::Close() {
    if (stream_.is_open()) stream_.close();
    if (stream_.fail()) ok_ = false;
    return ok_;
}

bool AtomicOutputFile::Commit() {
    if (!ok_) return false;
    if (direct_) return true;
    std::error_code error;
    fs::rename(temporary_, target_, error);
    if (error) return false;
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
