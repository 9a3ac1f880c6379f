// The output files of the hydrograph tool: which of them are one file, and
// a case computed into them.
#pragma once

#include <string>

#include "hydrograph/hydrograph.h"
#include "hydrograph/hydrograph_output.h"
#include "report/atomic_output_file.h"

// True if an output to `path` is written directly, not replaced: it exists
// and is a device or a pipe. Two outputs may share such a file, as nothing
// of either is lost.
bool IsDeviceOrPipe(const std::string& path);

// Where a file written to `path` ends up: its links followed and its
// directories resolved.
std::string OutputPlace(const std::string& path);

// True if `a` and `b` name the same file: the same file on disk, through
// links of any kind, or the same place for files that do not exist yet.
bool SameOutputFile(const std::string& a, const std::string& b);

// A case's output files: its table written into `csv` while the run goes,
// then, if the run has a result, its picture into `svg` (either may be
// null). Both are closed, not committed, so that the caller commits them
// when all of its outputs are complete. `failed` is the first of them that
// could not be written. Throws RunInterrupted soon after Ctrl-C.
struct CaseOutputs {
    HydrographResult result;
    const AtomicOutputFile* failed = nullptr;
};
CaseOutputs ComputeIntoFiles(const HydrographInput& input, NumberFormat format,
                             AtomicOutputFile* csv, AtomicOutputFile* svg);
