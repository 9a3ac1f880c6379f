#include "ganglinie/case_files.h"

#include <sstream>
#include <utility>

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

CaseFileRun::CaseFileRun(NumberFormat format, AtomicOutputFile* csv, AtomicOutputFile* svg,
                         bool keepPicture)
    : csv_(csv), svg_(svg), keepPicture_(keepPicture) {
    if (csv != nullptr) table_ = std::make_unique<CsvFileWriter>(*csv, format);
}

CaseFileRun::~CaseFileRun() = default;

CaseOutputs CaseFileRun::Finish(const HydrographInput& input, HydrographResult result) {
    CaseOutputs outputs;
    outputs.result = std::move(result);
    if (!outputs.result.HasResult()) return outputs;
    if (csv_ != nullptr && !csv_->Close()) {
        outputs.failed = csv_;
        return outputs;
    }
    if (svg_ != nullptr) {
        if (keepPicture_) {
            std::ostringstream picture;
            WriteHydrographSvg(picture, input, outputs.result);
            outputs.picture = picture.str();
            svg_->Stream() << outputs.picture;
        } else {
            WriteHydrographSvg(svg_->Stream(), input, outputs.result);
        }
        if (!svg_->Close()) outputs.failed = svg_;
    }
    return outputs;
}

CaseOutputs ComputeIntoFiles(const HydrographInput& input, NumberFormat format,
                             AtomicOutputFile* csv, AtomicOutputFile* svg,
                             const HydrographRunOptions& options) {
    CaseFileRun files(format, csv, svg);
    return files.Finish(input, ComputeHydrograph(input, files.Table(), options));
}
