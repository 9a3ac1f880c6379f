#include "ganglinie/case_files.h"

#include <optional>

#include "writers/hydrograph_picture.h"
#include "writers/hydrograph_table.h"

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
                             AtomicOutputFile* csv, AtomicOutputFile* svg,
                             const HydrographRunOptions& options) {
    CaseOutputs outputs;
    std::optional<CsvFileWriter> table;
    if (csv != nullptr) table.emplace(*csv, format);
    outputs.result = ComputeHydrograph(input, table ? &*table : nullptr, options);
    if (!outputs.result.HasResult()) return outputs;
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
