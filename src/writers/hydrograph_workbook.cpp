/*
 * Collects a run's table rows in memory and afterwards writes them, with the inputs, results and
 * assumptions, into two sheets of a workbook. HydrographRowsKept is filled through Start and Row
 * while the run goes; WriteHydrographWorkbook then reads it through Rows and Stride. A sheet is
 * filled cell by cell and EndRow closes each line, so the cells must follow the order of the
 * columns declared for that sheet.
 */
#include "writers/hydrograph_workbook.h"

#include <string>

#include "input/quantity.h"
#include "model/breach_case.h"
#include "writers/hydrograph_table.h"

void HydrographRowsKept::Start(std::int64_t stride) {
    stride_ = stride;
    rows_.clear();
    more_ = false;
}

void HydrographRowsKept::Row(const HydrographRow& row) {
    // The first row refused sets the flag that TooMany() reads; exactly kXlsxMostRows rows still
    // leave it false.
    if (rows_.size() < kXlsxMostRows) {
        rows_.push_back(row);
    } else {
        more_ = true;
    }
}

void WriteHydrographWorkbook(XlsxWorkbook& book, const HydrographInput& input,
                             const HydrographResult& result, const HydrographRowsKept& rows,
                             const RunSettings& settings) {
    const Assumptions assumptions = AssumptionsOf(settings);
    const std::string named = DamNameText(input.dam);
    book.Properties("QUARVENIK Ganglinie: Breschenabfluss" + (named.empty() ? "" : ": " + named),
                    AssumptionsLine(assumptions), settings.time);
    std::vector<XlsxColumn> columns;
    // The list is still empty for the first name only, which gives the time two decimals and the
    // other columns kFigure.
    for (const char* name : kHydrographColumns)
        columns.push_back({name, columns.empty() ? "0.00" : number_format::kFigure});
    book.Sheet("Ganglinie", columns);
    for (const HydrographRow& row : rows.Rows()) {
        // Steps are hundredths of a second: step 1234 is written as 12.34.
        book.Number(static_cast<double>(row.step) / 100);
        for (const double value : {row.Qi, row.Q, row.h, row.z, BreachBottomWidth(row.z)})
            book.Number(value);
        book.EndRow();
    }
    book.Sheet("Annahmen", {{"Annahme", nullptr}, {"Wert", number_format::kFigure}});
    for (const auto& [name, value] : {std::pair<const char*, const std::string&>{"ID", input.dam.id},
                                      {"Name", input.dam.name}}) {
        if (value.empty()) continue;
        book.Text(name);
        book.Text(value);
        book.EndRow();
    }
    for (const Quantity q : kCaseQuantities) {
        const QuantityRules& rules = RulesOf(q);
        book.Text(std::string(rules.name) + " [" + rules.unit + "]");
        book.Number(ValueOf(input.values, q));
        book.EndRow();
    }
    const std::pair<const char*, double> results[] = {
        {"QBmax [m3/s]", result.figures.QBmax},
        {"Zeit des Maximums [s]", static_cast<double>(result.figures.peakStep) / 100},
        {"BB [m]", result.figures.BB},
        {"Zeilenabstand der Tabelle [s]", static_cast<double>(rows.Stride()) / 100}};
    for (const auto& [name, value] : results) {
        book.Text(name);
        book.Number(value);
        book.EndRow();
    }
    for (const Assumption& a : assumptions) {
        book.Text(a.name);
        book.Text(a.value);
        book.EndRow();
    }
}
