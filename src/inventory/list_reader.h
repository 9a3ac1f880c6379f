// The inventory list as Excel writes it: a header row that names the
// columns, then one dam per row, fields separated by semicolons (German
// "CSV (Trennzeichen-getrennt)", decimal comma) or by commas (decimal
// point), quoted where they hold a separator, a quote or a line break;
// Windows-1252 or UTF-8, with or without a byte-order mark. The five values
// of a dam pass the calculator's value rules. It says what it found; the
// inventory command words it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "input/input_file.h"
#include "input/quantity.h"
#include "input/value_check.h"

// How the text of the list was stored; the overview tables are written
// the same way.
enum class ListEncoding { Utf8, Utf8WithMark, Windows1252 };

// Which pair of coordinate columns the list has.
enum class CoordinateColumns { None, EastNorth, XY, LongitudeLatitude };

// What the list says of a dam besides its values; text in UTF-8.
struct DamLabel {
    std::string id;
    std::string name;
    bool located = false;            // both coordinates given
    double east = 0;                 // Ost, X or Laenge
    double north = 0;                // Nord, Y or Breite
    std::vector<std::string> extra;  // the passed-through fields, one per extra column
};

// A value outside its application range: its row, column and quantity.
struct ListWarning {
    LineNumber row = 0;
    std::size_t column = 0;  // from 0
    Quantity quantity = Quantity::Vw;
};

// The problem that ends the reading of a list.
enum class ListFault {
    MissingColumn,       // no column for `quantity`
    MissingPartner,      // coordinate column `column` without the other of its pair
    DuplicateColumn,     // `column` names what `otherColumn` named before
    TwoCoordinatePairs,  // `column` begins a second pair after `otherColumn`
    UnclosedQuote,       // a quoted field of row `row` runs to the end of the file
    TextAfterQuote,      // characters after the closing quote of a field
    ExtraField,          // row `row` has a field in `column`, beyond the header
    EmptyValue,          // the value of `quantity` is empty in row `row`
    BadValue,            // `text` in row `row`, column `column` breaks `verdict`
    PointInCommaList,    // a point in a value of a list with decimal comma
    OneCoordinate,       // only one of the two coordinates of row `row`
    BadCoordinate,       // `text` is no number
    OutsideWgs84,        // `text` lies outside -180..180 or -90..90
    NoDam,               // a header row and no dam
    RowsEndedByCr,       // the rows end with a carriage return alone
};

struct ListProblem {
    ListFault fault = ListFault::NoDam;
    LineNumber row = 0;  // as Excel numbers them: the header row is 1
    std::size_t column = 0;
    std::size_t otherColumn = 0;
    std::string columnName;  // as the header row writes it
    std::string text;        // the field as in the file
    Quantity quantity = Quantity::Vw;
    ValueVerdict verdict = ValueVerdict::Accepted;
};

// A list after reading: the dams as cases in row order (`line` is the
// row), their labels, the extra columns' names, and the warnings.
struct ListRead {
    std::vector<std::string> headers;  // the fields of the header row as written
    std::vector<InputCase> cases;
    std::vector<DamLabel> dams;
    std::vector<std::string> extraColumns;
    bool hasIds = false;
    bool hasNames = false;
    CoordinateColumns coordinates = CoordinateColumns::None;
    ListEncoding encoding = ListEncoding::Utf8;
    char separator = ';';
    std::vector<ListWarning> warnings;
    std::optional<ListProblem> problem;
};

// True if `firstLine` (the file's first line, a byte-order mark included)
// is the header row of a list: it holds a separator and names one of the
// columns.
bool IsListHeader(const std::string& firstLine);

// Reads the whole `content` of a list file.
ListRead ReadInventoryList(const std::string& content);

// The column's letter as Excel shows it: A, B ... Z, AA ...
std::string ColumnLetter(std::size_t column);

// The names of the coordinate columns as the overview writes them.
const char* EastColumnName(CoordinateColumns columns);
const char* NorthColumnName(CoordinateColumns columns);
