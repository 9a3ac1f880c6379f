/*
 * Writes the figures of a list of dams as two CSV tables, one in the order of the list and one by
 * rank. One class supplies both the header and the fields of a case; only the same order and the
 * same conditions in the two keep a value under its heading, so a figure that a case lacks becomes
 * an empty field and is not skipped. Lines are built in UTF-8 and converted only when they are
 * written. The column names also serve to tell whether a heading of the user's list collides with
 * one of the tables'.
 */
#include <ostream>
#include <string>

#include "inventory/overview.h"
#include "text/csv_cell.h"
#include "text/encoding.h"
#include "text/escape.h"

namespace {

// The columns of the figures of a case, after the list's, in both tables:
// the model's, the regressions' (kRegressions), the breach share's.
const char* const kModelFigureColumns[] = {"Vw [m3]",
                                           "HD [m]",
                                           "BK [m]",
                                           "mD [-]",
                                           "Qin [m3/s]",
                                           "QBmax [m3/s]",
                                           "Zeit des Maximums [s]",
                                           "BB [m]",
                                           "Breschentiefe hb [m]",
                                           "Hoechster Wasserstand [m]",
                                           "Breschenbildungszeit des Modells [s]",
                                           "Zeit des Modells bis 90 % von BB [s]"};
const char* const kShareFigureColumns[] = {"Zufluss zur Zeit des Maximums Qi [m3/s]",
                                           "Breschenanteil QBmax - Qi [m3/s]",
                                           "QBmax mit Qin = 0 [m3/s]"};
// After the verdict's column (VerdictColumnName).
const char* const kJudgementColumns[] = {"Lage zur Spannweite der zentralen Schaetzungen",
                                         "Warnungen und Hinweise"};

// "Lage zum weitesten Prognoseintervall (MacDonald Langridge-Monopolis 1984)".
std::string VerdictColumnName() {
    return "Lage zum weitesten Prognoseintervall (" + RegressionName(kRegressions[VerdictRow()]) +
           ")";
}
const char* const kUncertaintyColumns[] = {"QBmax P5 [m3/s]", "QBmax P50 [m3/s]",
                                           "QBmax P95 [m3/s]"};
// Headings that are written elsewhere, as literals or through the coordinate functions, listed
// again for the collision test in IsOverviewColumn; a change there has to be made here too.
const char* const kOwnColumns[] = {"Rang", "Fall", "ID", "Name",   "Ost",
                                   "Nord", "X",    "Y",  "Laenge", "Breite"};

// The notes with their kinds, in ASCII, as the summary has them.
std::string Joined(const std::vector<HydrographNote>& notes) {
    // Stays empty for a case without notes, which then gets an empty field.
    std::string text;
    for (const HydrographNote& note : notes) {
        if (!text.empty()) text += " | ";
        text += AsciiText(NoteLine(note));
    }
    return text;
}

// The columns of both overview tables, in one place: the header and the
// fields of a case.
class OverviewColumns {
public:
    // Keeps a reference to the overview, which has to outlive this object. Separator and decimal
    // point both follow from the format, so they cannot contradict each other.
    OverviewColumns(const InventoryOverview& overview, NumberFormat format)
        : o_(overview),
          format_(format),
          separator_(CsvSeparator(format)),
          point_(CsvDecimalPoint(format)) {}

    // The columns of a result before the regressions' and after them.
    static constexpr std::size_t kModelColumns = 7;
    // Has to equal the length of kShareFigureColumns, just as kModelColumns has to equal the
    // twelve kModelFigureColumns less the five input values, 12 - 5 = 7. Row pads with these
    // counts.
    static constexpr std::size_t kShareColumns = 3;
    static constexpr std::size_t kIntervalColumns = 3;  // per regression with an interval

    // A regression counts as 1 if its error is given, else as 0. With four such regressions, Row
    // would pad 4 * 3 = 12 interval fields for a case without result.
    static std::size_t IntervalRows() {
        std::size_t n = 0;
        for (const Regression& row : kRegressions) n += row.error.given;
        return n;
    }

    // "Qp Froehlich 1995 [m3/s]".
    static std::string RegressionColumnName(const Regression& row) {
        static const char* const kColumns[] = {"Qp ", "Mittlere Breschenbreite ",
                                               "Breschenbildungszeit "};
        static const char* const kUnits[] = {" [m3/s]", " [m]", " [s]"};
        // The enumerator's value is the index into both arrays, so their order follows the
        // enumeration and a new quantity needs an entry in each.
        const auto q = static_cast<std::size_t>(row.quantity);
        return kColumns[q] + RegressionName(row) + kUnits[q];
    }

    // "Qp Froehlich 1995 Prognoseintervall von [m3/s]", "... bis ...",
    // "Perzentil im Prognoseintervall Qp Froehlich 1995 [%]".
    static std::string IntervalColumnName(const Regression& row, int which) {
        std::string name = RegressionColumnName(row);
        // The last " [" starts the unit, whatever the regression's name holds. In "Qp Froehlich
        // 1995 [m3/s]" it is at 17, so the bare name is the first 17 characters, and the unit goes
        // back to the end of the two limits. The percentile has a unit of its own.
        const std::size_t unit = name.rfind(" [");
        const std::string bare = name.substr(0, unit);
        if (which == 2) return "Perzentil im Prognoseintervall " + bare + " [%]";
        return bare + " Prognoseintervall " + (which == 0 ? "von" : "bis") + name.substr(unit);
    }

    // Appends to what the line already holds, so the ranking can put its own column in front. Row
    // has to follow the same order and conditions, column by column.
    void Header(std::string& line) const {
        Field(line, "Fall");
        const InventoryInput& in = o_.input;
        if (in.hasIds) Field(line, "ID");
        if (in.hasNames) Field(line, "Name");
        if (in.coordinates != CoordinateColumns::None) {
            Field(line, EastColumnName(in.coordinates));
            Field(line, NorthColumnName(in.coordinates));
        }
        for (const std::string& name : in.extraColumns) Field(line, name);
        for (const char* name : kModelFigureColumns) Field(line, name);
        for (const Regression& row : kRegressions) Field(line, RegressionColumnName(row));
        // The intervals come in a loop of their own, after the estimates of all regressions; Row
        // has the same two loops.
        for (const Regression& row : kRegressions)
            if (row.error.given)
                for (int which = 0; which < 3; ++which) Field(line, IntervalColumnName(row, which));
        for (const char* name : kShareFigureColumns) Field(line, name);
        Field(line, VerdictColumnName());
        for (const char* name : kJudgementColumns) Field(line, name);
        // With --unsicherheit, after all others.
        if (Uncertainty())
            for (const char* name : kUncertaintyColumns) Field(line, name);
    }

    // Appends the case with index i, numbered from 1. Its first field goes in without a separator,
    // so the line has to be empty or end with one; from then on each field brings its separator in
    // front.
    void Row(std::string& line, std::size_t i) const {
        line += std::to_string(i + 1);
        const InventoryInput& in = o_.input;
        const DamLabel& label = in.Label(i);
        if (in.hasIds) Field(line, label.id);
        if (in.hasNames) Field(line, label.name);
        if (in.coordinates != CoordinateColumns::None) {
            // A dam without a location still gets both separators, which keeps the columns behind
            // them in place.
            for (const double x : {label.east, label.north}) {
                line += separator_;
                if (label.located) AppendCsvNumber(line, x, format_);
            }
        }
        // The number of cells asked for is that of the extra headings, which the row has to match.
        for (const std::string_view cell : label.ExtraCells(in.extraColumns.size()))
            Field(line, std::string(cell));
        const InventoryCase& c = o_.results[i];
        const RegressionFigures& g = c.figures.regressions;
        const auto number = [&](double x) {
            line += separator_;
            AppendCsvNumber(line, x, format_);
        };
        if (c.refused) {
            // Five separators make five empty fields, one for each input value of the other
            // branch.
            line += std::string(5, separator_);
        } else {
            for (const double x :
                 {c.values.Vw, c.values.HD, c.values.BK, c.values.mD, c.values.Qin})
                number(x);
        }
        // Both branches have to yield the same number of fields: seven model figures, the
        // estimates, three fields per interval and three shares. A column added to one needs its
        // count in the other.
        if (c.HasResult()) {
            number(c.figures.QBmax);
            line += separator_ + StepTimeText(c.figures.peakStep, point_);
            number(c.figures.BB);
            number(g.hb);
            number(c.figures.maxLevel);
            // A negative step stands for no time and leaves the field empty.
            for (const std::int64_t step : {c.figures.formationStep, c.figures.mostWidthStep}) {
                line += separator_;
                if (step >= 0) line += StepTimeText(step, point_);
            }
            for (const double x : g.estimates) number(x);
            // Counts by index because IntervalOfRow takes the row's number, and skips the same
            // regressions as Header.
            for (std::size_t k = 0; k < kRegressionCount; ++k) {
                if (!kRegressions[k].error.given) continue;
                const IntervalPosition p = IntervalOfRow(c.figures, k);
                if (p.given && p.compared) {
                    for (const double x : {p.low, p.high, p.percentile}) number(x);
                } else {
                    // An interval that is not given or not compared still takes up its three
                    // fields.
                    line += std::string(kIntervalColumns, separator_);
                }
            }
            for (const double x : {g.inflowAtPeak, g.breachShare, g.storagePeak}) number(x);
        } else {
            line += std::string(kModelColumns + kRegressionCount +
                                    kIntervalColumns * IntervalRows() + kShareColumns,
                                separator_);
        }
        Field(line, VerdictText(c));
        Field(line, c.HasResult() ? BandPositionText(g.bandPosition) : "");
        Field(line, Joined(o_.results.Notes(i)));
        if (Uncertainty()) {
            const CaseUncertainty& u = c.uncertainty;
            // The columns depend on the request, the values on the case: one whose uncertainty was
            // not computed gets three empty fields.
            if (u.computed) {
                for (const double x : {u.p5, u.p50, u.p95}) number(x);
            } else {
                line += std::string(3, separator_);
            }
        }
    }

private:
    // The first case stands for the whole overview, as the columns appear in all rows or in none.
    // An overview without cases has no such columns.
    bool Uncertainty() const {
        return o_.results.Size() > 0 && o_.results[0].uncertainty.requested;
    }

    // The separator goes in front of a field unless the line is still empty. So "Fall" begins the
    // header of the inventory, but follows "Rang" and a separator in that of the ranking.
    void Field(std::string& line, const std::string& text) const {
        if (!line.empty()) line += separator_;
        AppendCsvCell(line, text, format_);
    }

    const InventoryOverview& o_;
    NumberFormat format_;
    char separator_;
    char point_;
};

// Writes the table: its lines in the list's encoding, a UTF-8 list's
// byte-order mark first if it had one.
class TableWriter {
public:
    // The mark belongs at the very start of the output, so the object has to be made before
    // anything is written to the stream.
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

void WriteInventoryCsv(std::ostream& out, const InventoryOverview& overview, NumberFormat format) {
    const OverviewColumns columns(overview, format);
    TableWriter table(out, overview.input.encoding);
    std::string line;
    columns.Header(line);
    table.Line(line);
    for (std::size_t i = 0; i < overview.results.Size(); ++i) {
        // Row only appends, so the previous case has to be cleared first.
        line.clear();
        columns.Row(line, i);
        table.Line(line);
    }
}

void WriteRankingCsv(std::ostream& out, const InventoryOverview& overview, NumberFormat format) {
    const OverviewColumns columns(overview, format);
    const char separator = CsvSeparator(format);
    TableWriter table(out, overview.input.encoding);
    std::string line = "Rang";
    columns.Header(line);
    table.Line(line);
    for (std::size_t rank = 0; rank < overview.ranking.size(); ++rank) {
        // The ranking holds indices into the results, and Row still prints the case's number in
        // the list: with index 4 in first place, the line starts with 1 and then 5.
        const std::size_t i = overview.ranking[rank];
        // A case without result has no rank.
        line = overview.results[i].HasResult() ? std::to_string(rank + 1) : std::string();
        // Row begins without a separator, so the one after the rank is added here, also when the
        // rank is empty.
        line += separator;
        columns.Row(line, i);
        table.Line(line);
    }
}

// The form in which headings are compared: ASCII, lower case, a run of spaces as one and none at
// the ends. "  QBmax   [m3/s] " becomes "qbmax [m3/s]".
std::string HeaderKey(const std::string& header) {
    std::string key;
    for (char ch : AsciiText(header)) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        // Drops a space at the start or after another one. At most one can then remain at the end,
        // which is taken off after the loop.
        if (ch == ' ' && (key.empty() || key.back() == ' ')) continue;
        key += ch;
    }
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

// Compares with the columns of both tables, also those that a run may leave out, such as the
// percentiles, so a heading is judged alike whatever the options are.
bool IsOverviewColumn(const std::string& header) {
    const std::string key = HeaderKey(header);
    const auto in = [&](const auto& names) {
        for (const char* name : names)
            if (HeaderKey(name) == key) return true;
        return false;
    };
    for (const Regression& row : kRegressions) {
        if (HeaderKey(OverviewColumns::RegressionColumnName(row)) == key) return true;
        // The interval's condition is part of the loop's test: a regression without one adds no
        // names.
        for (int which = 0; which < 3 && row.error.given; ++which)
            if (HeaderKey(OverviewColumns::IntervalColumnName(row, which)) == key) return true;
    }
    return HeaderKey(VerdictColumnName()) == key || in(kModelFigureColumns) ||
           in(kShareFigureColumns) || in(kJudgementColumns) || in(kUncertaintyColumns) ||
           in(kOwnColumns);
}
