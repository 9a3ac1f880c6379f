// A case of the hydrograph tool computed into its output files.
#pragma once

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
};
CaseOutputs ComputeIntoFiles(const HydrographInput& input, NumberFormat format,
                             AtomicOutputFile* csv, AtomicOutputFile* svg,
                             const HydrographRunOptions& options,
                             HydrographTableSink* rows = nullptr);
