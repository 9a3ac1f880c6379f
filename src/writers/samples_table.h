// The table of the samples of an uncertainty run (CSV).
#pragma once

#include <cstddef>
#include <iosfwd>

#include "ensemble/uncertainty.h"
#include "text/number_text.h"

// One line per sample after a header: its number, inputs and results and
// its notes; numbers as in the hydrograph table of `format`.
void WriteSamplesCsv(std::ostream& out, const UncertaintyResult& result, NumberFormat format);
// The number of lines of that table after its header.
inline std::size_t SamplesCsvRows(const UncertaintyResult& result) { return result.samples.size(); }
