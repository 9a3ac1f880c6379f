#include <ostream>
#include <string>

#include "inventory/overview.h"
#include "inventory/overview_columns.h"
#include "text/csv_cell.h"
#include "text/encoding.h"
#include "text/escape.h"
#include "writers/svg.h"
#include "writers/xlsx_workbook.h"

namespace {

// The names of the tables' own columns, which a list's column may not take.
const char* const kOwnColumns[] = {"Rang", "Fall", "ID", "Name",   "Ost",
                                   "Nord", "X",    "Y",  "Laenge", "Breite"};
const char* const kUncertaintyColumns[] = {"QBmax P5 [m3/s]", "QBmax P50 [m3/s]",
                                           "QBmax P95 [m3/s]"};

// The notes with their kinds, in ASCII, as the summary has them.
std::string Joined(const std::vector<HydrographNote>& notes) {
    std::string text;
    for (const HydrographNote& note : notes) {
        if (!text.empty()) text += " | ";
        text += AsciiText(NoteLine(note));
    }
    return text;
}

bool Uncertainty(const InventoryOverview& o) {
    return o.results.Size() > 0 && o.results[0].uncertainty.requested;
}

// The columns of a result before the regressions' and after them.
constexpr std::size_t kModelColumns = 7;
constexpr std::size_t kShareColumns = 3;
constexpr std::size_t kIntervalColumns = 3;  // per regression with an interval

std::size_t IntervalRows() {
    std::size_t n = 0;
    for (const Regression& row : kRegressions) n += row.error.given;
    return n;
}

// "Lage zum weitesten Prognoseintervall (MacDonald Langridge-Monopolis 1984)".
std::string VerdictColumnName() {
    return "Lage zum weitesten Prognoseintervall (" + RegressionName(kRegressions[VerdictRow()]) +
           ")";
}

// "Qp Froehlich 1995 [m3/s]".
std::string RegressionColumnName(const Regression& row) {
    static const char* const kColumns[] = {"Qp ", "Mittlere Breschenbreite ",
                                           "Breschenbildungszeit "};
    static const char* const kUnits[] = {" [m3/s]", " [m]", " [s]"};
    const auto q = static_cast<std::size_t>(row.quantity);
    return kColumns[q] + RegressionName(row) + kUnits[q];
}

// "Qp Froehlich 1995 Prognoseintervall von [m3/s]", "... bis ...",
// "Perzentil im Prognoseintervall Qp Froehlich 1995 [%]".
std::string IntervalColumnName(const Regression& row, int which) {
    const std::string name = RegressionColumnName(row);
    const std::size_t unit = name.rfind(" [");
    const std::string bare = name.substr(0, unit);
    if (which == 2) return "Perzentil im Prognoseintervall " + bare + " [%]";
    return bare + " Prognoseintervall " + (which == 0 ? "von" : "bis") + name.substr(unit);
}

const char* CoordinateFormat(CoordinateColumns columns) {
    return columns == CoordinateColumns::LongitudeLatitude ? number_format::kDegrees
                                                           : number_format::kCoordinate;
}

// A cell sink that appends the fields of one CSV line.
class CsvCells : public OverviewCellSink {
public:
    CsvCells(std::string& line, NumberFormat format)
        : line_(line),
          format_(format),
          separator_(CsvSeparator(format)),
          point_(CsvDecimalPoint(format)) {}
    void Heading(const std::string& name, const char*) override { Text(name); }
    void Whole(std::size_t n) override {
        Next();
        line_ += std::to_string(n);
    }
    void Number(double x) override {
        Next();
        AppendCsvNumber(line_, x, format_);
    }
    void Seconds(std::int64_t step) override {
        Next();
        line_ += StepTimeText(step, point_);
    }
    void Text(const std::string& text, const char* = nullptr) override {
        Next();
        AppendCsvCell(line_, text, format_);
    }
    void Empty() override { Next(); }

private:
    void Next() {
        if (!first_) line_ += separator_;
        first_ = false;
    }
    std::string& line_;
    NumberFormat format_;
    char separator_;
    char point_;
    bool first_ = true;
};

// Writes the table: its lines in the list's encoding, a UTF-8 list's
// byte-order mark first if it had one.
class TableWriter {
public:
    TableWriter(std::ostream& out, ListEncoding encoding) : out_(out), encoding_(encoding) {
        if (encoding == ListEncoding::Utf8WithMark) out_ << "\xEF\xBB\xBF";
    }
    void Line(const std::string& line) {
        if (encoding_ == ListEncoding::Windows1252) {
            out_ << Utf8ToWindows1252(line) << '\n';
        } else {
            out_ << line << '\n';
        }
    }

private:
    std::ostream& out_;
    ListEncoding encoding_;
};

}  // namespace

void OverviewHeadings(const InventoryOverview& o, OverviewCellSink& sink) {
    sink.Heading("Fall", number_format::kWhole);
    const InventoryInput& in = o.input;
    if (in.hasIds) sink.Heading("ID", nullptr);
    if (in.hasNames) sink.Heading("Name", nullptr);
    if (in.coordinates != CoordinateColumns::None) {
        sink.Heading(EastColumnName(in.coordinates), CoordinateFormat(in.coordinates));
        sink.Heading(NorthColumnName(in.coordinates), CoordinateFormat(in.coordinates));
    }
    const std::vector<bool> numeric = NumericColumns(in);
    for (std::size_t k = 0; k < in.extraColumns.size(); ++k)
        sink.Heading(in.extraColumns[k], numeric[k] ? number_format::kGeneral : nullptr);
    using namespace number_format;
    const std::pair<const char*, const char*> columns[] = {
        {"Vw [m3]", kThousands},
        {"HD [m]", kFigure},
        {"BK [m]", kFigure},
        {"mD [-]", kFigure},
        {"Qin [m3/s]", kFigure},
        {"QBmax [m3/s]", kFigure},
        {"Zeit des Maximums [s]", kFigure},
        {"BB [m]", kFigure},
        {"Breschentiefe hb [m]", kFigure},
        {"Hoechster Wasserstand [m]", kFigure},
        {"Breschenbildungszeit des Modells [s]", kFigure},
        {"Zeit des Modells bis 90 % von BB [s]", kFigure}};
    for (const auto& [name, format] : columns) sink.Heading(name, format);
    for (const Regression& row : kRegressions) sink.Heading(RegressionColumnName(row), kFigure);
    for (const Regression& row : kRegressions)
        if (row.error.given)
            for (int which = 0; which < 3; ++which)
                sink.Heading(IntervalColumnName(row, which), kFigure);
    const std::pair<const char*, const char*> shares[] = {
        {"Zufluss zur Zeit des Maximums Qi [m3/s]", kFigure},
        {"Breschenanteil QBmax - Qi [m3/s]", kFigure},
        {"QBmax mit Qin = 0 [m3/s]", kFigure}};
    for (const auto& [name, format] : shares) sink.Heading(name, format);
    sink.Heading(VerdictColumnName(), nullptr);
    sink.Heading("Lage zur Spannweite der zentralen Schaetzungen", nullptr);
    sink.Heading("Warnungen und Hinweise", nullptr);
    // With --unsicherheit, after all others.
    if (Uncertainty(o))
        for (const char* name : kUncertaintyColumns) sink.Heading(name, kFigure);
}

void OverviewCells(const InventoryOverview& o, std::size_t i, OverviewCellSink& sink,
                   char point) {
    sink.Whole(i + 1);
    const InventoryInput& in = o.input;
    const DamLabel& label = in.Label(i);
    if (in.hasIds) sink.Text(label.id);
    if (in.hasNames) sink.Text(label.name);
    if (in.coordinates != CoordinateColumns::None) {
        for (const double x : {label.east, label.north}) {
            if (label.located) {
                sink.Number(x);
            } else {
                sink.Empty();
            }
        }
    }
    const std::vector<bool>& numeric = o.numericColumns;
    const std::vector<std::string_view> extra = label.ExtraCells(in.extraColumns.size());
    for (std::size_t k = 0; k < extra.size(); ++k) {
        const std::string field(extra[k]);
        const std::optional<double> value = k < numeric.size() && numeric[k]
                                                ? ::ListNumber(field, ListDecimalPoint(in))
                                                : std::nullopt;
        if (value) {
            sink.ListNumber(field, *value);
        } else {
            sink.Text(field);
        }
    }
    const InventoryCase& c = o.results[i];
    const RunFigures& f = c.figures;
    const RegressionFigures& g = f.regressions;
    if (c.refused) {
        for (int k = 0; k < 5; ++k) sink.Empty();
    } else {
        for (const double x :
             {c.values.Vw, c.values.HD, c.values.BK, c.values.mD, c.values.Qin})
            sink.Number(x);
    }
    if (c.HasResult()) {
        sink.Number(f.QBmax);
        sink.Seconds(f.peakStep);
        sink.Number(f.BB);
        sink.Number(g.hb);
        sink.Number(f.maxLevel);
        for (const std::int64_t step : {f.formationStep, f.mostWidthStep}) {
            if (step >= 0) {
                sink.Seconds(step);
            } else {
                sink.Empty();
            }
        }
        for (const double x : g.estimates) sink.Number(x);
        for (std::size_t k = 0; k < kRegressionCount; ++k) {
            if (!kRegressions[k].error.given) continue;
            const IntervalPosition p = IntervalOfRow(f, k);
            for (const double x : {p.low, p.high, p.percentile}) {
                if (p.given && p.compared) {
                    sink.Number(x);
                } else {
                    sink.Empty();
                }
            }
        }
        for (const double x : {g.inflowAtPeak, g.breachShare, g.storagePeak}) sink.Number(x);
        sink.Text(VerdictText(c), PositionColour(g.position));
        sink.Text(BandPositionText(g.bandPosition));
    } else {
        for (std::size_t k = 0; k < kModelColumns + kRegressionCount +
                                        kIntervalColumns * IntervalRows() + kShareColumns;
             ++k)
            sink.Empty();
        sink.Text(VerdictText(c));
        sink.Empty();
    }
    sink.Text(WithDecimalPoint(Joined(o.results.Notes(i)), point));
    if (Uncertainty(o)) {
        const CaseUncertainty& u = c.uncertainty;
        for (const double x : {u.p5, u.p50, u.p95}) {
            if (u.computed) {
                sink.Number(x);
            } else {
                sink.Empty();
            }
        }
    }
}

void WriteInventoryCsv(std::ostream& out, const InventoryOverview& overview, NumberFormat format) {
    TableWriter table(out, overview.input.encoding);
    std::string line;
    {
        CsvCells cells(line, format);
        OverviewHeadings(overview, cells);
    }
    table.Line(line);
    for (std::size_t i = 0; i < overview.results.Size(); ++i) {
        line.clear();
        CsvCells cells(line, format);
        OverviewCells(overview, i, cells, CsvDecimalPoint(format));
        table.Line(line);
    }
}

void WriteRankingCsv(std::ostream& out, const InventoryOverview& overview, NumberFormat format) {
    TableWriter table(out, overview.input.encoding);
    std::string line;
    {
        CsvCells cells(line, format);
        cells.Heading("Rang", nullptr);
        OverviewHeadings(overview, cells);
    }
    table.Line(line);
    for (std::size_t rank = 0; rank < overview.ranking.size(); ++rank) {
        const std::size_t i = overview.ranking[rank];
        line.clear();
        CsvCells cells(line, format);
        // A case without result has no rank.
        if (overview.results[i].HasResult()) {
            cells.Whole(rank + 1);
        } else {
            cells.Empty();
        }
        OverviewCells(overview, i, cells, CsvDecimalPoint(format));
        table.Line(line);
    }
}

std::string HeaderKey(const std::string& header) {
    std::string key;
    for (char ch : AsciiText(header)) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch == ' ' && (key.empty() || key.back() == ' ')) continue;
        key += ch;
    }
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

namespace {

// Every heading of the tables, as a sink that only collects them.
class Headings : public OverviewCellSink {
public:
    void Heading(const std::string& name, const char*) override { names.push_back(name); }
    void Whole(std::size_t) override {}
    void Number(double) override {}
    void Seconds(std::int64_t) override {}
    void Text(const std::string&, const char*) override {}
    void Empty() override {}
    std::vector<std::string> names;
};

}  // namespace

bool IsOverviewColumn(const std::string& header) {
    const std::string key = HeaderKey(header);
    for (const char* name : kOwnColumns)
        if (HeaderKey(name) == key) return true;
    for (const char* name : kUncertaintyColumns)
        if (HeaderKey(name) == key) return true;
    // The figures' columns, of a table without own columns of a list.
    static const InventoryInput none;
    static const InventoryResults empty;
    static const std::vector<std::string> figures = [] {
        Headings headings;
        OverviewHeadings(InventoryOverview{none, empty, {}}, headings);
        return headings.names;
    }();
    for (const std::string& name : figures)
        if (HeaderKey(name) == key) return true;
    return false;
}
