// A single case's table as an Excel workbook (--xlsx): the sheets
// "Ganglinie" (the rows of the CSV table, numbers as numbers) and
// "Annahmen" (the inputs, the results and the run's assumptions).
#pragma once

#include <cstdint>
#include <vector>

#include "hydrograph/hydrograph.h"
#include "writers/assumptions.h"
#include "writers/xlsx_workbook.h"

// The table's rows while the run goes, for the workbook written at its end;
// rows past what a sheet takes are counted, not kept.
class HydrographRowsKept : public HydrographTableSink {
public:
    void Start(std::int64_t stride) override;
    void Row(const HydrographRow& row) override;
    const std::vector<HydrographRow>& Rows() const { return rows_; }
    std::int64_t Stride() const { return stride_; }  // steps between two rows
    // More rows than a sheet takes: the workbook cannot be written.
    bool TooMany() const { return rows_.size() >= kXlsxMostRows && more_; }

private:
    std::vector<HydrographRow> rows_;
    bool more_ = false;
    std::int64_t stride_ = 1;
};

void WriteHydrographWorkbook(XlsxWorkbook& book, const HydrographInput& input,
                             const HydrographResult& result, const HydrographRowsKept& rows,
                             const RunSettings& settings);
