#include "hydrograph/hydrograph_files.h"

#include <filesystem>
#include <optional>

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

}  // namespace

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
