#include "ganglinie/case_files.h"

#include <optional>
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
    bool Restartable() const override { return a_.Restartable() && b_.Restartable(); }

private:
    HydrographTableSink& a_;
    HydrographTableSink& b_;
};

}  // namespace

CaseOutputs ComputeIntoFiles(const HydrographInput& input, NumberFormat format,
                             AtomicOutputFile* csv, AtomicOutputFile* svg,
                             const HydrographRunOptions& options, HydrographTableSink* rows) {
    CaseOutputs outputs;
    std::optional<CsvFileWriter> table;
    if (csv != nullptr) table.emplace(*csv, format, HydrographCsvComment(input.dam));
    std::optional<BothSinks> both;
    if (table && rows != nullptr) both.emplace(*table, *rows);
    HydrographTableSink* sink = both ? static_cast<HydrographTableSink*>(&*both)
                                : table ? static_cast<HydrographTableSink*>(&*table)
                                        : rows;
    outputs.result = ComputeHydrograph(input, sink, options);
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
