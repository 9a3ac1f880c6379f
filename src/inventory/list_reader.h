// The inventory list as offices keep it: title rows, then a header row
// that names the columns as people write them, then one dam per row.
// As Excel saves it as CSV: fields separated by semicolons (decimal comma
// of German and Austrian Excel, or decimal point and apostrophes of Swiss
// Excel) or by commas (decimal point), quoted where they hold a separator,
// a quote or a line break; Windows-1252 or UTF-8, with or without a
// byte-order mark, an Excel "sep=;" line first. The five values of a dam
// pass the calculator's value rules. It says what it found; the inventory
// command words it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "input/input_file.h"
#include "input/quantity.h"
#include "input/value_check.h"

// How the text of the list was stored; the overview tables are written
// the same way.
enum class ListEncoding { Utf8, Utf8WithMark, Windows1252 };

// Which pair of coordinate columns the list has.
enum class CoordinateColumns { None, EastNorth, XY, LongitudeLatitude };

// The decimal sign of the numbers of a list, decided once for the file.
enum class DecimalSign { Comma, Point };

// What the caller asks of the reading.
struct ListOptions {
    // --spalten: a header name for a column, by the column's key ("BK").
    std::vector<std::pair<std::string, std::string>> names;
    // --streng: a bad row ends the reading, as any other problem.
    bool strict = false;
    // --blatt: the worksheet of a workbook; empty: its first.
    std::string sheet;
    // The decimal sign in which a workbook's numbers in passed-through
    // columns are kept: that of the tables they go into.
    char workbookDecimal = ',';
};

// Reads the text of --spalten ("BK=Krone b;Qin=Q100") into `options`;
// "" or the message.
std::string ParseColumnNames(const std::string& text, ListOptions& options);

// The longest name, ID, header or passed-through cell, in characters, and
// the most columns of a list: beyond them a list is no inventory but a
// fault or an attack, and its dams would take unbounded memory.
constexpr std::size_t kMaxCellCharacters = 1000;
constexpr std::size_t kMaxListColumns = 1000;

// What the list says of a dam besides its values; text in UTF-8.
struct DamLabel {
    std::string id;
    std::string name;
    bool located = false;  // both coordinates given
    double east = 0;       // Ost, X or Laenge
    double north = 0;      // Nord, Y or Breite
    // The passed-through fields in one string, each ended by kCellEnd (a
    // byte that UTF-8 never holds), trailing empty ones left out: one block
    // per dam, whatever the number of columns.
    std::string extra;
    static constexpr char kCellEnd = '\xFF';
    // The fields, one per extra column of `columns`.
    std::vector<std::string_view> ExtraCells(std::size_t columns) const;
};

// A value outside its application range: its row, column and quantity.
struct ListWarning {
    LineNumber row = 0;
    std::size_t column = 0;  // from 0
    Quantity quantity = Quantity::Vw;
};

// The problem that ends the reading of a list, or that refuses a row.
enum class ListFault {
    MissingColumns,      // no column for the quantities `missing`
    NoHeader,            // no row names a column
    UnknownHeader,       // --spalten names `text`, which no header cell is
    MissingPartner,      // coordinate column `column` without the other of its pair
    DuplicateColumn,     // `column` names what `otherColumn` named before
    TwoCoordinatePairs,  // `column` begins a second pair after `otherColumn`
    TooManyColumns,      // the header row has more than kMaxListColumns columns
    TooLong,             // the cell in row `row`, column `column` is longer than kMaxCellCharacters
    UnclosedQuote,       // a quoted field of row `row` runs to the end of the file
    TextAfterQuote,      // characters after the closing quote of a field
    MixedDecimalSigns,   // `text` (row, column) has a comma, `otherText` (otherRow, otherColumn) a
                         // point
    RowsEndedByCr,       // the rows end with a carriage return alone
    NotAWorkbook,        // a ZIP archive without a workbook (`text` "ods": an OpenDocument one)
    BrokenWorkbook,      // `text` says what part cannot be read
    NoSheet,             // no worksheet, or none named `text` (the sheets: `otherText`)
    NoDam,               // a header row and no dam
    // Of a row, which refuses the row only unless --streng:
    ExtraField,           // row `row` has a field in `column`, beyond the header
    EmptyValue,           // the value of `quantity` is empty in row `row`
    FormulaWithoutValue,  // a workbook's formula for `quantity` without its saved value
    BadValue,             // `text` in row `row`, column `column` breaks `verdict`
    OneCoordinate,        // only one of the two coordinates of row `row`
    BadCoordinate,        // `text` is no number
    OutsideWgs84,         // `text` lies outside -180..180 or -90..90
};

struct ListProblem {
    ListFault fault = ListFault::NoDam;
    LineNumber row = 0;  // as Excel numbers them: the first row is 1
    std::size_t column = 0;
    LineNumber otherRow = 0;
    std::size_t otherColumn = 0;
    std::string text;  // the field as in the file
    std::string otherText;
    Quantity quantity = Quantity::Vw;
    ValueVerdict verdict = ValueVerdict::Accepted;
    std::vector<Quantity> missing;
};

// A list after reading: the dams as cases in row order (`line` is the
// row), their labels, the extra columns' names, and the warnings. A
// refused row is a dam too, with zero values and its problem in
// `refusals`.
struct ListRead {
    std::vector<std::string> headers;  // the fields of the header row as written
    LineNumber headerRow = 1;
    std::vector<InputCase> cases;
    std::vector<DamLabel> dams;
    std::vector<std::string> extraColumns;
    bool hasIds = false;
    bool hasNames = false;
    CoordinateColumns coordinates = CoordinateColumns::None;
    ListEncoding encoding = ListEncoding::Utf8;
    bool twoMarks = false;  // two byte-order marks, the second passed over
    bool workbook = false;  // read from an .xlsx
    // A workbook of several sheets: the one read, and the others.
    std::string sheet;
    std::vector<std::string> otherSheets;
    char separator = ';';
    DecimalSign sign = DecimalSign::Comma;
    // The first kShownWarnings warnings and how many there were.
    std::vector<ListWarning> warnings;
    std::size_t warningCount = 0;
    // The refused rows: the dam's index and its problem.
    std::vector<std::pair<std::size_t, ListProblem>> refusals;
    std::optional<ListProblem> problem;
};

// How many messages of one kind the console shows; then their count.
constexpr std::size_t kShownWarnings = 20;

// True if the start of a file (up to its first 50 lines) is a list rather
// than the form of InputFile.txt: an Excel "sep=" line, a semicolon, or a
// row that names a column.
bool IsList(const std::string& start);

// Reads the whole `content` of a list file.
ListRead ReadInventoryList(const std::string& content, const ListOptions& options = {});

// The column's letter as Excel shows it: A, B ... Z, AA ...
std::string ColumnLetter(std::size_t column);

// The value of a field (a list's own column, a coordinate) if it is a number in the
// list's notation (a sign, digits, at most one `decimalPoint`); none else.
std::optional<double> ListNumber(const std::string& field, char decimalPoint);

// The names of the coordinate columns as the overview writes them.
const char* EastColumnName(CoordinateColumns columns);
const char* NorthColumnName(CoordinateColumns columns);

// The accepted names of a quantity's column, ASCII: "BK, Dammkronenbreite,
// Kronenbreite, Kronenbreite Damm".
std::string AcceptedNamesText(Quantity quantity);
// The accepted names of the ID column, ASCII: "ID, Nr., ...".
std::string IdNamesText();
// The accepted pairs of coordinate columns, ASCII: "Ost/Nord, E/N, ...".
std::string CoordinateNamesText();

// A cell of a row as a source of rows gives it: its text in UTF-8, and
// whether it is a number stored as one (in a workbook; written with a
// decimal point, not part of the list's decimal-sign question).
struct ListCell {
    std::string text;
    bool number = false;
    bool formula = false;  // a workbook's formula (its saved value is `text`)
};

// The rows of a list one at a time: a CSV file's records, a worksheet's
// rows. Next gives the next row and its number, or false at the end or on
// a problem of the structure (`fault`); Rewind starts again.
class ListRows {
public:
    virtual ~ListRows() = default;
    virtual bool Next(std::vector<ListCell>& cells, LineNumber& row,
                      std::optional<ListProblem>& fault) = 0;
    virtual void Rewind() = 0;
};

// Reads the rows of `rows` as a list: the header search, the dams. `read`
// comes with what the source knows (its encoding); `decimalQuestion`:
// whether text cells with a comma or a point decide a decimal sign (a
// semicolon CSV) or take the point only.
void ReadListRows(ListRows& rows, const ListOptions& options, bool decimalQuestion, ListRead& read);
