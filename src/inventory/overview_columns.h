// The columns of the overview tables, declared once for the CSV tables and
// the workbook: what each cell of a case holds, told to a sink that writes
// it in its format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "inventory/overview.h"

class OverviewCellSink {
public:
    virtual ~OverviewCellSink() = default;
    // A column's heading, with Excel's number format of its numbers (null:
    // text).
    virtual void Heading(const std::string& name, const char* numberFormat) = 0;
    virtual void Whole(std::size_t n) = 0;
    virtual void Number(double x) = 0;
    // A time of the model, a whole number of its steps of 0.01 s.
    virtual void Seconds(std::int64_t step) = 0;
    // `colour`: the palette's colour of the verdict, null for other text.
    virtual void Text(const std::string& text, const char* colour = nullptr) = 0;
    virtual void Empty() = 0;
    // A field of a list's own column that holds numbers: as written in the
    // CSV tables, as its value in the workbook.
    virtual void ListNumber(const std::string& text, double) { Text(text); }
};

// The headings of the table and the cells of case i, in the same order;
// the numbers in the text of the notes with `point` as decimal point.
void OverviewHeadings(const InventoryOverview& overview, OverviewCellSink& sink);
void OverviewCells(const InventoryOverview& overview, std::size_t i, OverviewCellSink& sink,
                   char point);
