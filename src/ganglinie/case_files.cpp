/*
 * Writes a case's table to its file row by row during the run, and its picture afterwards from the
 * result. A CaseFileRun is used in three steps: take the sink from Table(), run the case into it,
 * then pass the result to Finish, which closes the files. ComputeIntoFiles does all three for a
 * single case and can send the rows to a second sink as well. The files belong to the caller and
 * must outlive the CaseFileRun.
 */
#include "ganglinie/case_files.h"

#include <optional>
#include <sstream>
#include <utility>

#include "writers/hydrograph_picture.h"
#include "writers/hydrograph_table.h"

namespace {

// The table goes into the output file while the run goes.
class CsvFileWriter : public HydrographCsvWriter {
public:
    CsvFileWriter(AtomicOutputFile& file, NumberFormat format, std::string comment)
        : HydrographCsvWriter(format, std::move(comment)), file_(file) {}
    bool Restartable() const override { return file_.Restartable(); }

protected:
    // The first call takes the stream as opened; a later one means that the table begins anew, so
    // the file is restarted.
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

// The rows to two sinks.
class BothSinks : public HydrographTableSink {
public:
    BothSinks(HydrographTableSink& a, HydrographTableSink& b) : a_(a), b_(b) {}
    void Start(std::int64_t stride) override {
        a_.Start(stride);
        b_.Start(stride);
    }
    void Row(const HydrographRow& row) override {
        a_.Row(row);
        b_.Row(row);
    }
    // One sink that cannot start over is enough to rule it out, as both must hold the same rows.
    bool Restartable() const override { return a_.Restartable() && b_.Restartable(); }

private:
    HydrographTableSink& a_;
    HydrographTableSink& b_;
};

}  // namespace

CaseFileRun::CaseFileRun(const HydrographInput& input, NumberFormat format, AtomicOutputFile* csv,
                         AtomicOutputFile* svg, bool keepPicture)
    : csv_(csv), svg_(svg), keepPicture_(keepPicture) {
    if (csv != nullptr)
        table_ = std::make_unique<CsvFileWriter>(*csv, format, HydrographCsvComment(input.dam));
}

CaseFileRun::~CaseFileRun() = default;

CaseOutputs CaseFileRun::Finish(const HydrographInput& input, HydrographResult result) {
    CaseOutputs outputs;
    outputs.result = std::move(result);
    // Without a result the files stay unclosed and `failed` stays null, so the caller must ask
    // HasResult() before it trusts `failed`.
    if (!outputs.result.HasResult()) return outputs;
    if (csv_ != nullptr && !csv_->Close()) {
        outputs.failed = csv_;
        return outputs;
    }
    if (svg_ != nullptr) {
        // Collected in memory first, so that the file and the kept text are the same picture.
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
                             const HydrographRunOptions& options, HydrographTableSink* rows) {
    CaseFileRun files(input, format, csv, svg);
    HydrographTableSink* const table = files.Table();
    std::optional<BothSinks> both;
    // `both` lives in this function because the sink must last until ComputeHydrograph returns;
    // with neither a table nor `rows` the sink is null.
    if (table != nullptr && rows != nullptr) both.emplace(*table, *rows);
    HydrographTableSink* const sink = both    ? static_cast<HydrographTableSink*>(&*both)
                                      : table ? table
                                              : rows;
    return files.Finish(input, ComputeHydrograph(input, sink, options));
}
