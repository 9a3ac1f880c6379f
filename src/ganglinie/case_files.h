// A case of the hydrograph tool computed into its output files.
#pragma once

#include <memory>
#include <string>

#include "hydrograph/hydrograph.h"
#include "platform/atomic_output_file.h"
#include "text/number_text.h"

// A case's output files: its table written into `csv` while the run goes,
// then, if the run has a result, its picture into `svg` (either may be
// null). Both are closed, not committed, so that the caller commits them
// when all of its outputs are complete. `failed` is the first of them that
// could not be written. `options.poll` may stop the run by throwing.
// `rows`, if given, takes the table's rows as well, for a workbook.
struct CaseOutputs {
    HydrographResult result;
    const AtomicOutputFile* failed = nullptr;
    std::string picture;  // the SVG text written, if CaseFileRun was asked to keep it
};

// The same in two parts, for a case that runs with others in lockstep:
// Table() is the sink for its run, Finish closes the table and writes the
// picture from the run's result, keeping its text in `picture` if
// `keepPicture` (for a report that shows it too).
class CaseFileRun {
public:
    CaseFileRun(const HydrographInput& input, NumberFormat format, AtomicOutputFile* csv,
                AtomicOutputFile* svg, bool keepPicture = false);
    ~CaseFileRun();
    CaseFileRun(const CaseFileRun&) = delete;
    CaseFileRun& operator=(const CaseFileRun&) = delete;
    HydrographTableSink* Table() const { return table_.get(); }
    CaseOutputs Finish(const HydrographInput& input, HydrographResult result);

private:
    AtomicOutputFile* csv_;
    AtomicOutputFile* svg_;
    bool keepPicture_;
    std::unique_ptr<HydrographTableSink> table_;
};

CaseOutputs ComputeIntoFiles(const HydrographInput& input, NumberFormat format,
                             AtomicOutputFile* csv, AtomicOutputFile* svg,
                             const HydrographRunOptions& options,
                             HydrographTableSink* rows = nullptr);
