/*
 * Fills a workbook with the overview, the ranking and the assumptions, a sheet each. The functions
 * that supply columns and cells know only a sink; the one here gathers the headings but passes
 * cells straight on to the workbook. This fixes the order: all headings, then the sheet opened
 * with them, then the cells of each row, closed by EndRow.
 */
#include <string>
#include <utility>
#include <vector>

#include "inventory/overview.h"
#include "inventory/overview_columns.h"
#include "writers/xlsx_workbook.h"

namespace {

// A cell sink into the workbook: the headings gathered for the sheet's
// header row, the cells written straight away.
class WorkbookCells : public OverviewCellSink {
public:
    explicit WorkbookCells(XlsxWorkbook& book) : book_(book) {}
    void Heading(const std::string& name, const char* numberFormat) override {
        columns_.push_back({name, numberFormat});
    }
    void Whole(std::size_t n) override { book_.Number(static_cast<double>(n)); }
    void Number(double x) override { book_.Number(x); }
    // Steps are hundredths of a second: 1234 becomes 12.34. Converting before the division keeps
    // the fraction, which an integer division would drop.
    void Seconds(std::int64_t step) override { book_.Number(static_cast<double>(step) / 100); }
    void Text(const std::string& text, const char* colour) override { book_.Text(text, colour); }
    void Empty() override { book_.Empty(); }
    // Only the value goes into the cell; the text argument is not used.
    void ListNumber(const std::string&, double value) override { book_.Number(value); }
    const std::vector<XlsxColumn>& Columns() const { return columns_; }

private:
    XlsxWorkbook& book_;
    std::vector<XlsxColumn> columns_;
};

}  // namespace

void WriteInventoryWorkbook(XlsxWorkbook& book, const InventoryOverview& overview,
                            const RunSettings& settings) {
    const Assumptions assumptions = AssumptionsOf(settings);
    book.Properties("QUARVENIK Ganglinie: Inventar", AssumptionsLine(assumptions), settings.time);
    {
        WorkbookCells cells(book);
        OverviewHeadings(overview, cells);
        book.Sheet("\u00dcbersicht", cells.Columns());
        for (std::size_t i = 0; i < overview.results.Size(); ++i) {
            OverviewCells(overview, i, cells, CsvDecimalPoint(settings.format));
            book.EndRow();
        }
    }
    {
        // A new sink for this sheet, since headings only accumulate: the first one would bring its
        // columns along.
        WorkbookCells cells(book);
        cells.Heading("Rang", number_format::kWhole);
        OverviewHeadings(overview, cells);
        book.Sheet("Rangliste", cells.Columns());
        for (std::size_t rank = 0; rank < overview.ranking.size(); ++rank) {
            const std::size_t i = overview.ranking[rank];
            // A case without result has no rank.
            if (overview.results[i].HasResult()) {
                cells.Whole(rank + 1);
            } else {
                // Holds the place of the rank, so the cells that follow stay under their headings.
                cells.Empty();
            }
            OverviewCells(overview, i, cells, CsvDecimalPoint(settings.format));
            book.EndRow();
        }
    }
    book.Sheet("Annahmen", {{"Annahme", nullptr}, {"Wert", nullptr}});
    for (const Assumption& a : assumptions) {
        book.Text(a.name);
        book.Text(a.value);
        book.EndRow();
    }
}
