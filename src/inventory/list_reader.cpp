/*
 * Turns the text of a dam list into cases, labels and problems. ReadInventoryList settles encoding
 * and separator, wraps the text in CsvRows and hands it to ReadListRows, where a ListParser goes
 * over the rows several times: to find the header, to assign columns, to settle the decimal sign
 * and at last to read the dams. The passes rest on Rewind, and the later ones on the header row
 * and columns the earlier ones stored. Header names go through Normalised and the table
 * kColumnKinds, which also supplies the names quoted in messages. The first problem that ends the
 * reading is left in ListRead.
 */
#include "inventory/list_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "text/encoding.h"
#include "text/escape.h"

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";
// Swiss Excel's thousands separators: the apostrophe and its typographic
// form (U+2019, which Windows-1252 holds as 0x92).
const char kTypographicApostrophe[] = "\xE2\x80\x99";

// The rows searched for the header: title rows are a few.
constexpr LineNumber kHeaderSearchRows = 50;

// What a column of the header row is.
enum class Role { Extra, Ignored, Id, Name, Value, East, North };

// The default is a column with an unknown header, so Column{} serves as "no match" throughout. The
// quantity counts for Role::Value alone; other roles carry Vw as a filler, so test the role before
// the quantity.
struct Column {
    Role role = Role::Extra;
    Quantity quantity = Quantity::Vw;                  // Value
    CoordinateColumns pair = CoordinateColumns::None;  // East, North
};

// The columns the list reader knows, with the names people give them
// (UTF-8, compared by Normalised); the first name is the key of --spalten.
struct ColumnKind {
    // What ColumnOf hands out when a header matches one of the names.
    Column column;
    const char* names;  // separated by '|'
};
// The order of the rows matters: IdNamesText takes the first row, and CoordinateNamesText expects
// each East row to be followed by its North row with as many names in the same order. A name
// listed twice would go to the earlier row, since KindByName stops at its first match.
constexpr ColumnKind kColumnKinds[] = {
    {{Role::Id}, "ID|Nr.|Anlage-Nr.|Anlagenummer|Objekt-Nr.|Kennung"},
    {{Role::Name}, "Name|Bezeichnung|Anlage|Objekt"},
    {{Role::Value, Quantity::Vw}, "Vw|Stauvolumen|Speichervolumen|Volumen|Stauinhalt"},
    {{Role::Value, Quantity::HD}, "HD|Dammhöhe|Höhe|Stauhöhe"},
    {{Role::Value, Quantity::BK}, "BK|Dammkronenbreite|Kronenbreite|Kronenbreite Damm"},
    {{Role::Value, Quantity::mD}, "mD|Dammböschungsneigung|Böschungsneigung|Neigung|Böschung"},
    {{Role::Value, Quantity::Qin},
     "Qin|Hochwasserzufluss|Zufluss|HQ|HQ100|HQ1000|Bemessungshochwasser"},
    {{Role::East, Quantity::Vw, CoordinateColumns::EastNorth}, "Ost|E|Rechtswert"},
    {{Role::North, Quantity::Vw, CoordinateColumns::EastNorth}, "Nord|N|Hochwert"},
    {{Role::East, Quantity::Vw, CoordinateColumns::XY}, "X|X-Koordinate"},
    {{Role::North, Quantity::Vw, CoordinateColumns::XY}, "Y|Y-Koordinate"},
    {{Role::East, Quantity::Vw, CoordinateColumns::LongitudeLatitude}, "Länge|lon"},
    {{Role::North, Quantity::Vw, CoordinateColumns::LongitudeLatitude}, "Breite|lat"},
};

// Splits the names at the bars. For the last name bar is npos, so the length bar - start is larger
// than what is left and substr cuts it at the end of the string.
std::vector<std::string> NamesOf(const ColumnKind& kind) {
    std::vector<std::string> names;
    std::string names_ = kind.names;
    for (std::size_t start = 0;;) {
        const std::size_t bar = names_.find('|', start);
        names.push_back(names_.substr(start, bar - start));
        if (bar == std::string::npos) return names;
        start = bar + 1;
    }
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Changes ASCII letters alone, so the bytes of UTF-8 characters pass through unharmed and no
// locale plays a part.
std::string Lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// A text of nothing but blanks gives an empty string, which callers use as the test for an empty
// cell. Line breaks are not blanks here.
std::string Trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// A header name compared case-blind, umlauts as two letters, hyphens as
// blanks, without what follows the name as people write it: a unit in
// brackets, "(LV95)", trailing dots, "1:m". "Böschungsneigung 1:m" is
// "boeschungsneigung", "Anlage-Nr." is "anlage nr".
std::string Normalised(const std::string& header) {
    std::string name;
    for (char ch : AsciiText(header)) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch == '-' || ch == '_' || ch == '\t') ch = ' ';
        // Drops leading blanks and makes one of several, so the words are divided by single
        // blanks, as the word search in ColumnOf needs.
        if (ch == ' ' && (name.empty() || name.back() == ' ')) continue;
        name += ch;
    }
    // Takes one ending off per pass until none is left, since endings can be stacked: "vw [m3]:"
    // loses the colon, then the bracket, then the blank and ends as "vw". A pass either shortens
    // the name or returns, so the loop ends.
    for (;;) {
        while (!name.empty() && name.back() == ' ') name.pop_back();
        if (name.empty()) return name;
        const char last = name.back();
        if (last == ']' || last == ')') {
            const std::size_t open = name.find_last_of(last == ']' ? '[' : '(');
            // A closing bracket without an opening one is part of the name, which stays as it is.
            if (open == std::string::npos) return name;
            name.erase(open);
        } else if (last == '.' || last == ':') {
            name.pop_back();
        } else {
            // The last word goes if it starts with "1:", so "neigung 1:m" becomes "neigung". A
            // name of one word is kept even then, as nothing would be left of it.
            const std::size_t blank = name.rfind(' ');
            if (blank == std::string::npos || name.compare(blank + 1, 2, "1:") != 0) return name;
            name.erase(blank);
        }
    }
}

// Finds a table row by its first name, the key of --spalten, regardless of case and umlaut
// spelling: "qin" finds Qin and "Laenge" finds Länge. Other names of a row, such as HQ100, are no
// keys. Null for an unknown or empty key.
const ColumnKind* KindByKey(const std::string& key) {
    const std::string wanted = Normalised(key);
    for (const ColumnKind& kind : kColumnKinds)
        if (!wanted.empty() && Normalised(NamesOf(kind).front()) == wanted) return &kind;
    return nullptr;
}

// The name must have gone through Normalised already; just the table's side is normalised here.
// Null if no row has the name.
const ColumnKind* KindByName(const std::string& name) {
    for (const ColumnKind& kind : kColumnKinds)
        for (const std::string& known : NamesOf(kind))
            if (Normalised(known) == name) return &kind;
    return nullptr;
}

// The column that a header names; Extra if none. A name given by
// --spalten first, then the table; a name of several words that each name
// the same column ("Zufluss HQ100", "Dammhöhe HD") names it too.
Column ColumnOf(const std::string& header, const ListOptions& options) {
    const std::string name = Normalised(header);
    if (name.empty()) return Column{};
    // The user's names come before the table, so a header the table would assign elsewhere can be
    // redirected. The result of KindByKey is used without a null test: the keys in options.names
    // must be known ones, which ParseColumnNames checks before it adds them.
    for (const auto& [key, given] : options.names)
        if (Normalised(given) == name) return KindByKey(key)->column;
    if (const ColumnKind* kind = KindByName(name)) return kind->column;
    const ColumnKind* same = nullptr;
    // Looks up word by word. In "zufluss hq100" both words lead to the Qin row, so the header is
    // Qin; "anlage id" leads to the Name row and the Id row, so it stays Extra.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t blank = name.find(' ', start);
        if (blank == std::string::npos) blank = name.size();
        const ColumnKind* kind = KindByName(name.substr(start, blank - start));
        // One unknown word is enough to refuse the header, so "hoehe strasse" is not taken for the
        // dam height. Rows are compared by address, which works because the pointers all point
        // into kColumnKinds.
        if (kind == nullptr || (same != nullptr && kind != same)) return Column{};
        same = kind;
        start = blank + 1;
    }
    return same != nullptr ? same->column : Column{};
}

// Counts UTF-8 characters by leaving out continuation bytes, those of the form 10xxxxxx. "Höhe"
// has five bytes and four characters.
std::size_t Characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

// The records of a CSV text with `separator`, from `start` on; quotes as
// Excel writes them. A row ends with LF, CR LF or a CR alone outside
// quotes, as Excel reads them.
class CsvRows final : public ListRows {
public:
    // Keeps a reference to the text, not a copy, so the text must outlive the reader and stay
    // unchanged while rows are read.
    CsvRows(const std::string& text, std::size_t start, char separator)
        : text_(text), start_(start), separator_(separator), pos_(start) {}

    // Row numbers start again with the position, so a row has the same number in each pass.
    // ListParser relies on this when it compares rows with headerRow.
    void Rewind() override {
        pos_ = start_;
        row_ = 0;
    }

    // Reads one record into cells. False means the end of the text or, with fault set, a broken
    // quote, so callers must look at fault after their loop. At the end of the text row keeps the
    // number of the last record. A record with line breaks inside quotes counts as one row.
    bool Next(std::vector<ListCell>& cells, LineNumber& row,
              std::optional<ListProblem>& fault) override {
        cells.clear();
        // A line end at the very end of the text starts no further row, while an empty line in
        // between gives a row with one empty cell.
        if (pos_ >= text_.size()) return false;
        row = ++row_;
        for (;;) {
            ListCell cell;
            std::string& field = cell.text;
            const std::size_t start = pos_;
            while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                ++pos_;
                bool closed = false;
                while (pos_ < text_.size()) {
                    const char ch = text_[pos_++];
                    if (ch != '"') {
                        // A CR LF inside quotes is stored as LF: the CR is skipped here and the LF
                        // added in the next round.
                        if (ch == '\r' && pos_ < text_.size() && text_[pos_] == '\n') continue;
                        field += ch;
                        continue;
                    }
                    // Two quotes in a row stand for one: "a ""b""" in the text becomes a "b". A
                    // single quote closes the field.
                    if (pos_ < text_.size() && text_[pos_] == '"') {
                        field += '"';
                        ++pos_;
                        continue;
                    }
                    closed = true;
                    break;
                }
                // The cell being read is not yet in cells, so cells.size() is its column, counted
                // from 0.
                if (!closed) return Fail(ListFault::UnclosedQuote, cells.size(), fault);
                while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
                // After the closing quote and blanks there must be a separator, a row end or the
                // end of the text; anything else means the quotes do not enclose the whole field.
                if (pos_ < text_.size() && text_[pos_] != separator_ && text_[pos_] != '\n' &&
                    text_[pos_] != '\r')
                    return Fail(ListFault::TextAfterQuote, cells.size(), fault);
            } else {
                // Goes back over the blanks skipped in search of a quote, so an unquoted field
                // keeps its leading blanks; callers trim where they need to.
                pos_ = start;
                while (pos_ < text_.size() && text_[pos_] != separator_ && text_[pos_] != '\n' &&
                       text_[pos_] != '\r')
                    ++pos_;
                field = text_.substr(start, pos_ - start);
            }
            cells.push_back(std::move(cell));
            if (pos_ >= text_.size()) return true;
            const char end = text_[pos_++];
            // Goes on to the next field even if the text ends here, so "a;" gives two cells, the
            // second one empty.
            if (end == separator_) continue;
            if (end == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
            return true;
        }
    }

private:
    // Reports the fault at the current row and moves to the end of the text, so that further calls
    // of Next return false until Rewind. Reading on after a broken quote would split the rest at
    // the wrong places.
    bool Fail(ListFault what, std::size_t column, std::optional<ListProblem>& fault) {
        ListProblem problem;
        problem.fault = what;
        problem.row = row_;
        problem.column = column;
        fault = problem;
        pos_ = text_.size();
        return false;
    }

    const std::string& text_;
    std::size_t start_;
    char separator_;
    std::size_t pos_;
    LineNumber row_ = 0;
};

// What the search for the header row found among the first rows.
struct HeaderSearch {
    std::optional<LineNumber> row;  // the header row, if any row names a column
    bool complete = false;          // it names all five values
    std::size_t values = 0;         // the values it names
    std::size_t named = 0;          // the columns it names
    std::optional<ListProblem> fault;
};

// Picks the row that names the most distinct values, then the most columns; on a tie the earlier
// row stays. A title row "Anlage" names one column and no value, so a later row with Vw and HD
// beats it. The reader is left somewhere past the row found, hence the Rewind before each later
// pass.
HeaderSearch FindHeader(ListRows& rows, const ListOptions& options) {
    HeaderSearch found;
    rows.Rewind();
    std::vector<ListCell> cells;
    LineNumber row = 0;
    std::optional<ListProblem> fault;
    while (rows.Next(cells, row, fault)) {
        std::size_t values = 0;
        std::size_t named = 0;
        // Counts a quantity once per row, so a row with "Volumen" and "Stauvolumen" names one
        // value, not two. Without it duplicates could pass for a complete header.
        bool seen[kCaseValues] = {};
        for (const ListCell& cell : cells) {
            // A cell the source marks as a number cannot be a column name.
            if (cell.number) continue;
            const Column column = ColumnOf(cell.text, options);
            if (column.role == Role::Extra) continue;
            ++named;
            if (column.role == Role::Value && !seen[static_cast<std::size_t>(column.quantity)]) {
                seen[static_cast<std::size_t>(column.quantity)] = true;
                ++values;
            }
        }
        if (named > 0 &&
            (values > found.values || (values == found.values && named > found.named))) {
            found.row = row;
            found.values = values;
            found.named = named;
        }
        // All values are named, so no later row can be better, and a broken quote further down is
        // left to the pass that reads the dams.
        if (values == kCaseValues) {
            found.complete = true;
            return found;
        }
        // Tested after the row has been judged, so row 50 itself can still be the header.
        if (row >= kHeaderSearchRows) return found;
    }
    // Reached when the rows ran out before the limit. A fault here outranks a partly matching
    // header, because the true header may lie behind the broken quote.
    if (fault && !found.complete) found.fault = fault;
    return found;
}

// A number as people write it, in the decimal notation of the value rules:
// Swiss thousands separators between groups of three digits taken out, the
// list's decimal comma made a point.
std::string WithoutGrouping(const std::string& text) {
    // Collects the sign and the integer digits without separators. "1'234.5" has one digit, then a
    // separator, then three; the loop stops at the point and "1234" gets ".5" back.
    std::string plain;
    std::size_t digits = 0;  // since the last separator or the start
    bool grouped = false;
    std::size_t k = 0;
    if (k < text.size() && (text[k] == '-' || text[k] == '+')) plain += text[k++];
    for (; k < text.size(); ++k) {
        const char ch = text[k];
        std::size_t width = ch == '\''                                        ? 1
                            : text.compare(k, 3, kTypographicApostrophe) == 0 ? 3
                                                                              : 0;
        if (width > 0) {
            // The first group has one to three digits and the later ones exactly three. "1234'567"
            // and "12'34'567" come back unchanged, separators included, so that the check of the
            // number sees what was written.
            if (digits == 0 || digits > 3 || (grouped && digits != 3)) return text;
            grouped = true;
            digits = 0;
            // The typographic apostrophe takes three bytes; the loop's own ++k steps over the last
            // of them.
            k += width - 1;
            continue;
        }
        if (ch < '0' || ch > '9') break;
        plain += ch;
        ++digits;
    }
    // The last group before the decimal sign or the end needs three digits too, so "12'34" comes
    // back unchanged.
    if (grouped && digits != 3) return text;
    return grouped ? plain + text.substr(k) : text;
}

// A coordinate: an optional sign, digits and at most one decimal point.
bool ParseCoordinate(const std::string& text, double& value) {
    // Expects the point as decimal sign, which Notation provides. The value is left untouched if
    // the text is no number.
    const std::optional<double> number = ListNumber(text, '.');
    if (number) value = *number;
    return number.has_value();
}

// Reads one list into one ListRead. The column assignments stay in the object after Parse, so each
// list needs a parser of its own. Its bool methods return false when the reading must end, with
// read_.problem already set. The ListRead and the options are held by reference and must outlive
// it.
class ListParser {
public:
    ListParser(ListRead& read, const ListOptions& options, bool decimalQuestion)
        : read_(read), options_(options), decimalQuestion_(decimalQuestion) {}

    // The order is fixed: Header fills columns_, DecideDecimalSign needs them to know the number
    // columns, and Row needs both the columns and the sign.
    void Parse(ListRows& rows) {
        const HeaderSearch search = FindHeader(rows, options_);
        if (search.fault) {
            read_.problem = *search.fault;
            return;
        }
        if (!search.row) {
            Fail(ListFault::NoHeader, 0, 0);
            return;
        }
        read_.headerRow = *search.row;
        std::vector<ListCell> cells;
        LineNumber row = 0;
        std::optional<ListProblem> fault;
        rows.Rewind();
        // Stops with the header row in cells. Header reads them before the next pass overwrites
        // them.
        while (rows.Next(cells, row, fault) && row < read_.headerRow) {
        }
        if (!Header(cells)) return;
        if (decimalQuestion_ && !DecideDecimalSign(rows)) return;
        rows.Rewind();
        while (rows.Next(cells, row, fault)) {
            if (row > read_.headerRow && !Row(cells, row)) return;
        }
        if (fault) {
            read_.problem = *fault;
            return;
        }
        // Refused dams are in cases too, so a list in which each dam was refused still does not
        // count as empty. The row reported is the last one read.
        if (read_.cases.empty()) Fail(ListFault::NoDam, row, 0);
    }

private:
    // Returns the stored problem so that the caller can add what its kind of fault needs, such as
    // otherColumn or missing.
    ListProblem& Fail(ListFault fault, LineNumber row, std::size_t column) {
        ListProblem problem;
        problem.fault = fault;
        problem.row = row;
        problem.column = column;
        read_.problem = std::move(problem);
        return *read_.problem;
    }

    bool TooLong(const std::string& text, LineNumber row, std::size_t column) {
        // A text has at most as many characters as bytes, so the characters need counting just for
        // texts over the limit in bytes.
        if (text.size() <= kMaxCellCharacters || Characters(text) <= kMaxCellCharacters)
            return false;
        Fail(ListFault::TooLong, row, column);
        return true;
    }

    // Assigns a Column to each header cell and checks the set as a whole. It fills columns_, east_
    // and north_ for the later passes, and headers, extraColumns and coordinates for the caller.
    bool Header(const std::vector<ListCell>& cells) {
        const LineNumber row = read_.headerRow;
        // Leaves out empty header cells at the right end, as separators after the last name
        // produce them, so they do not count against kMaxListColumns. Empty ones between names
        // stay and become Ignored.
        std::size_t used = cells.size();
        while (used > 0 && Trimmed(cells[used - 1].text).empty()) --used;
        if (used > kMaxListColumns) {
            Fail(ListFault::TooManyColumns, row, used - 1);
            return false;
        }
        for (std::size_t c = 0; c < used; ++c) {
            read_.headers.push_back(cells[c].text);
            if (TooLong(cells[c].text, row, c)) return false;
        }
        columns_.assign(used, Column{});
        std::optional<std::size_t> valueColumn[kCaseValues];
        // The first column found for Id (slot 0), Name (1) and the five values (2 to 6). Key 7
        // means a coordinate, which is kept in east_ or north_ instead of this array.
        std::optional<std::size_t> firstOf[7];
        std::optional<std::size_t> pairColumn;
        for (std::size_t c = 0; c < used; ++c) {
            const std::string& text = cells[c].text;
            Column column =
                Trimmed(text).empty() ? Column{Role::Ignored} : ColumnOf(text, options_);
            if (column.role == Role::Extra) {
                read_.extraColumns.push_back(Trimmed(text));
            } else if (column.role != Role::Ignored) {
                const std::size_t key = column.role == Role::Value
                                            ? 2 + static_cast<std::size_t>(column.quantity)
                                        : column.role == Role::Id   ? 0
                                        : column.role == Role::Name ? 1
                                                                    : 7;
                std::optional<std::size_t>* seen = key < 7                     ? &firstOf[key]
                                                   : column.role == Role::East ? &east_
                                                                               : &north_;
                // Ost beside X is a second pair, not the same column twice.
                if (column.pair != CoordinateColumns::None && pairColumn &&
                    columns_[*pairColumn].pair != column.pair) {
                    Fail(ListFault::TwoCoordinatePairs, row, c).otherColumn = *pairColumn;
                    return false;
                }
                if (*seen) {
                    Fail(ListFault::DuplicateColumn, row, c).otherColumn = **seen;
                    return false;
                }
                *seen = c;
                if (column.role == Role::Value) valueColumn[key - 2] = c;
                if (column.pair != CoordinateColumns::None) {
                    pairColumn = c;
                    read_.coordinates = column.pair;
                }
            }
            columns_[c] = column;
        }
        // Each name given by --spalten must occur in the header row. Tested before the missing
        // values, so a mistyped name is reported itself and not as the missing column it leads to.
        for (const auto& name : options_.names) {
            const std::string wanted = Normalised(name.second);
            const bool named =
                std::any_of(cells.begin(), cells.begin() + used,
                            [&](const ListCell& cell) { return Normalised(cell.text) == wanted; });
            if (named) continue;
            ListProblem& problem = Fail(ListFault::UnknownHeader, row, 0);
            problem.text = name.second;
            problem.otherText = NamesOf(*KindByKey(name.first)).front();
            return false;
        }
        // Gathers the missing quantities first, so that one message can name them together.
        std::vector<Quantity> missing;
        for (const Quantity quantity : kCaseQuantities)
            if (!valueColumn[static_cast<std::size_t>(quantity)]) missing.push_back(quantity);
        if (!missing.empty()) {
            Fail(ListFault::MissingColumns, row, 0).missing = std::move(missing);
            return false;
        }
        // Two different pairs were refused above, so here at most one half of a single pair is
        // missing. The column reported is the half that is there. From here on east_ set means
        // north_ set, which Row and Location rely on.
        if (east_.has_value() != north_.has_value()) {
            Fail(ListFault::MissingPartner, row, east_ ? *east_ : *north_);
            return false;
        }
        read_.hasIds = firstOf[0].has_value();
        read_.hasNames = firstOf[1].has_value();
        return true;
    }

    bool NumberColumn(std::size_t c) const {
        const Role role = columns_[c].role;
        return role == Role::Value || role == Role::East || role == Role::North;
    }

    // The decimal sign of the list from the text cells of its number
    // columns: a comma or a point, never both.
    bool DecideDecimalSign(ListRows& rows) {
        struct Seen {
            LineNumber row = 0;
            std::size_t column = 0;
            std::string text;
        };
        // The first cell with a comma and the first with a point, kept with their places so that
        // the message can show both. A single cell such as "1'234,5.0" or "1.234,5" can fill both.
        std::optional<Seen> comma;
        std::optional<Seen> point;
        bool grouped = false;  // a number with Swiss thousands separators
        std::vector<ListCell> cells;
        LineNumber row = 0;
        std::optional<ListProblem> fault;
        rows.Rewind();
        // A fault in the quotes just ends this loop. The pass that follows in Parse meets it again
        // and reports it.
        while (rows.Next(cells, row, fault)) {
            if (row <= read_.headerRow) continue;
            for (std::size_t c = 0; c < cells.size() && c < columns_.size(); ++c) {
                // Cells marked as numbers say nothing about how the list's text writes decimals,
                // and commas in names or extra columns are plain punctuation.
                if (cells[c].number || !NumberColumn(c)) continue;
                const std::string text = Trimmed(cells[c].text);
                if (!comma && text.find(',') != std::string::npos) comma = Seen{row, c, text};
                if (!point && text.find('.') != std::string::npos) point = Seen{row, c, text};
                grouped = grouped || WithoutGrouping(text) != text;
            }
            if (comma && point) {
                ListProblem& problem =
                    Fail(ListFault::MixedDecimalSigns, comma->row, comma->column);
                problem.text = comma->text;
                problem.otherRow = point->row;
                problem.otherColumn = point->column;
                problem.otherText = point->text;
                return false;
            }
        }
        // A point decides for the point. Without either sign, Swiss separators as in "1'234"
        // decide for the point too; a list of plain whole numbers counts as Comma, which changes
        // nothing in their values.
        read_.sign = point || (grouped && !comma) ? DecimalSign::Point : DecimalSign::Comma;
        return true;
    }

    // A problem of row `row`: the end of the reading under --streng, else
    // the dam is kept without values and with the problem.
    bool Refuse(ListProblem problem, LineNumber row, DamLabel& label) {
        problem.row = row;
        if (options_.strict) {
            read_.problem = std::move(problem);
            return false;
        }
        // A fresh case with the line alone, so values read before the problem was met do not
        // remain in it.
        InputCase dam;
        dam.line = row;
        // Stores the index the dam is about to get, so it must come before the push_back to cases.
        // cases and dams grow together and share their indices.
        read_.refusals.emplace_back(read_.cases.size(), std::move(problem));
        read_.cases.push_back(dam);
        read_.dams.push_back(std::move(label));
        return true;
    }

    // Reads one row into a case and its label. Of several problems in the row the first is kept;
    // the loop still goes on, so that id, name and extra cells are there for a refused dam as
    // well.
    bool Row(const std::vector<ListCell>& cells, LineNumber row) {
        // Rows of blanks or separators alone are skipped and are no dams; an empty vector of cells
        // counts as one too.
        if (std::all_of(cells.begin(), cells.end(),
                        [](const ListCell& f) { return Trimmed(f.text).empty(); }))
            return true;
        InputCase dam;
        dam.line = row;
        DamLabel label;
        std::size_t extraCells = 0;
        std::size_t ended = 0;  // cells ended in label.extra
        std::optional<ListProblem> problem;
        const ListCell none;
        // Runs to the longer of the two. A short row is filled up with empty cells, so a missing
        // value is reported as empty; cells beyond the header count as Ignored.
        for (std::size_t c = 0; c < std::max(cells.size(), columns_.size()); ++c) {
            const ListCell& cell = c < cells.size() ? cells[c] : none;
            const std::string& text = cell.text;
            const Role role = c < columns_.size() ? columns_[c].role : Role::Ignored;
            if (role == Role::Ignored) {
                // Text under an empty header or beyond the last one hints at a row shifted by a
                // stray separator, so the row is refused instead of the text being dropped.
                if (!Trimmed(text).empty() && !problem) {
                    problem = ListProblem{};
                    problem->fault = ListFault::ExtraField;
                    problem->column = c;
                    problem->text = text;
                }
                continue;
            }
            // An overlong cell ends the whole reading, with or without --streng, since it does not
            // go through Refuse.
            if (TooLong(text, row, c)) return false;
            switch (role) {
                case Role::Extra:
                    ++extraCells;
                    if (!text.empty()) {
                        // First ends the empty cells passed over since the last stored one. For
                        // the cells "", "a", "", "" the second gives one end mark, "a" and another
                        // mark; the last two are not stored, and ExtraCells fills them up again.
                        label.extra.append(extraCells - 1 - ended, DamLabel::kCellEnd);
                        label.extra += cell.number ? Decimal(text) : text;
                        label.extra += DamLabel::kCellEnd;
                        ended = extraCells;
                    }
                    break;
                case Role::Id:
                    label.id = Trimmed(text);
                    break;
                case Role::Name:
                    label.name = Trimmed(text);
                    break;
                case Role::Value:
                    if (!problem) problem = Value(cell, c, dam);
                    break;
                // East and North are left to Location, which needs both cells at once.
                default:
                    break;
            }
        }
        if (east_) {
            // A refused dam keeps its place on the map if its coordinates hold.
            std::optional<ListProblem> where = Location(cells, label);
            if (!problem) problem = std::move(where);
        }
        // Refuse receives the label with all that was read, and its result says whether to go on
        // with the next row.
        if (problem) return Refuse(std::move(*problem), row, label);
        read_.cases.push_back(dam);
        read_.dams.push_back(std::move(label));
        return true;
    }

    // A workbook's number in the decimal sign of the tables.
    std::string Decimal(std::string text) const {
        std::replace(text.begin(), text.end(), '.', options_.workbookDecimal);
        return text;
    }

    // The text of a number cell in the notation of the value rules.
    std::string Notation(const ListCell& cell) const {
        // The separators go first, then the comma becomes a point: "1'234,5" turns into "1234,5"
        // and then "1234.5". Where the decimal sign was not asked for, a comma stays and the
        // number check judges it.
        std::string text = WithoutGrouping(Trimmed(cell.text));
        if (!cell.number && decimalQuestion_ && read_.sign == DecimalSign::Comma)
            std::replace(text.begin(), text.end(), ',', '.');
        return text;
    }

    // Checks one value and writes it to dam. On a problem dam stays as it was, and the caller gets
    // the column, the quantity and the text as written for the message.
    std::optional<ListProblem> Value(const ListCell& cell, std::size_t c, InputCase& dam) {
        const Quantity quantity = columns_[c].quantity;
        ListProblem problem;
        problem.column = c;
        problem.quantity = quantity;
        problem.text = Trimmed(cell.text);
        if (problem.text.empty()) {
            problem.fault = cell.formula ? ListFault::FormulaWithoutValue : ListFault::EmptyValue;
            return problem;
        }
        const ValueCheck check = JudgeValue(Notation(cell), quantity);
        if (!Accepts(check.verdict)) {
            problem.fault = ListFault::BadValue;
            problem.verdict = check.verdict;
            return problem;
        }
        if (check.verdict == ValueVerdict::Warning) {
            // Stores the first kShownWarnings warnings but counts them all, so the total stays
            // right. A value with a warning is still taken over below.
            if (read_.warnings.size() < kShownWarnings)
                read_.warnings.push_back({dam.line, c, quantity});
            ++read_.warningCount;
        }
        ValueOf(dam.values, quantity) = check.value;
        return std::nullopt;
    }

    // Reads both coordinates into the label. No coordinates at all is no problem, and the dam
    // simply stays without a place; one alone is a problem, reported at the empty cell.
    std::optional<ListProblem> Location(const std::vector<ListCell>& cells, DamLabel& label) {
        const ListCell none;
        const ListCell& eastCell = *east_ < cells.size() ? cells[*east_] : none;
        const ListCell& northCell = *north_ < cells.size() ? cells[*north_] : none;
        const bool hasEast = !Trimmed(eastCell.text).empty();
        const bool hasNorth = !Trimmed(northCell.text).empty();
        ListProblem problem;
        if (!hasEast && !hasNorth) return std::nullopt;
        if (!hasEast || !hasNorth) {
            problem.fault = ListFault::OneCoordinate;
            problem.column = hasEast ? *north_ : *east_;
            return problem;
        }
        // The last entry is the limit in degrees, 180 for longitude and 90 for latitude. It is
        // applied to that pair alone, as metric coordinates are far larger; the limits themselves
        // are allowed.
        const std::tuple<const ListCell*, double*, std::size_t, double> both[] = {
            {&eastCell, &label.east, *east_, 180}, {&northCell, &label.north, *north_, 90}};
        for (const auto& [cell, value, c, limit] : both) {
            problem.column = c;
            problem.text = Trimmed(cell->text);
            if (!ParseCoordinate(Notation(*cell), *value)) {
                problem.fault = ListFault::BadCoordinate;
                return problem;
            }
            if (read_.coordinates == CoordinateColumns::LongitudeLatitude &&
                std::fabs(*value) > limit) {
                problem.fault = ListFault::OutsideWgs84;
                return problem;
            }
        }
        // Set last, after both have passed. If north fails, label.east may already hold a number,
        // so located is what tells whether the coordinates count.
        label.located = true;
        return std::nullopt;
    }

    ListRead& read_;
    const ListOptions& options_;
    bool decimalQuestion_;
    std::vector<Column> columns_;
    std::optional<std::size_t> east_;
    std::optional<std::size_t> north_;
};

// Where the rows begin after Excel's "sep=;" line, and its separator;
// 0 and '\0' without one.
std::pair<std::size_t, char> SeparatorLine(const std::string& text) {
    // The line may be in quotes, which moves everything by one: in "sep=;" with quotes the
    // separator is at index 5, without them at index 4.
    std::size_t k = text[0] == '"' ? 1 : 0;
    if (text.size() < k + 5 || Lower(text.substr(k, 4)) != "sep=") return {0, '\0'};
    const char separator = text[k + 4];
    // Nothing after the equals sign: treated as if there were no such line, so the separator is
    // searched for as usual.
    if (separator == '\r' || separator == '\n') return {0, '\0'};
    const std::size_t end = text.find_first_of("\r\n", k + 5);
    if (end == std::string::npos) return {text.size(), separator};
    // Skips the rest of the line, a closing quote included, and its end: two characters for CR LF,
    // else one. For sep=; and CR LF the rows begin at 7.
    return {end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1), separator};
}

}  // namespace

// Accepts an optional sign, digits and at most one decimalPoint; ".5" and "5." are numbers, "-"
// and "." are not. Checking each character first keeps out what from_chars would take as well,
// such as "1e5", "inf" and "nan".
std::optional<double> ListNumber(const std::string& field, char decimalPoint) {
    if (field.empty()) return std::nullopt;
    std::string text = field;
    const std::size_t sign = text[0] == '-' || text[0] == '+' ? 1 : 0;
    bool digit = false;
    int points = 0;
    for (std::size_t k = sign; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9') {
            // The second decimal point fails the count and falls through to the refusal. The first
            // is rewritten as a point, the one sign from_chars knows.
            digit = true;
        } else if (text[k] == decimalPoint && ++points == 1) {
            text[k] = '.';
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    double value = 0;
    // from_chars takes a minus but no plus.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    // Also refuses numbers outside the range of a double, for instance one with 400 digits, which
    // from_chars reports as an error.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Undoes the packing done in Row and returns exactly `columns` cells, the ones not stored as empty
// views. The views point into extra, so they hold as long as the label lives and extra is
// unchanged.
std::vector<std::string_view> DamLabel::ExtraCells(std::size_t columns) const {
    std::vector<std::string_view> cells;
    cells.reserve(columns);
    std::size_t start = 0;
    while (cells.size() < columns && start < extra.size()) {
        const std::size_t end = extra.find(kCellEnd, start);
        cells.push_back(std::string_view(extra).substr(start, end - start));
        start = end + 1;
    }
    cells.resize(columns);
    return cells;
}

// Adds the pairs of --spalten to options.names and returns an empty string, or else the message
// for the user. "BK=Krone b;Qin=Q100" gives two pairs. Pairs before a faulty one have already been
// added when the message is returned.
std::string ParseColumnNames(const std::string& text, ListOptions& options) {
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = Trimmed(text.substr(start, end - start));
        start = end + 1;
        // Empty items are passed over, so a semicolon at the end or two in a row do no harm.
        if (item.empty()) continue;
        // Divides at the first equals sign, so the header name may contain more of them; a
        // semicolon in a name is not possible.
        const std::size_t equals = item.find('=');
        const std::string key = equals == std::string::npos ? "" : Trimmed(item.substr(0, equals));
        const std::string name =
            equals == std::string::npos ? "" : Trimmed(item.substr(equals + 1));
        const std::string shown = EscapedLine(AsciiText(item));
        if (key.empty() || name.empty())
            return "Ungueltige Zuordnung \"" + shown +
                   "\" in --spalten: erwartet wird SPALTE=Name der Kopfzeile, mehrere durch "
                   "Semikolon getrennt, etwa \"BK=Krone b;Qin=Q100\".";
        // This check is what allows ColumnOf and Header to use KindByKey without testing for null.
        const ColumnKind* kind = KindByKey(key);
        if (kind == nullptr) {
            std::string keys;
            for (std::size_t k = 0; k < std::size(kColumnKinds); ++k)
                keys += (k == 0                             ? ""
                         : k + 1 == std::size(kColumnKinds) ? " und "
                                                            : ", ") +
                        AsciiText(NamesOf(kColumnKinds[k]).front());
            return "Unbekannte Spalte \"" + EscapedLine(AsciiText(key)) +
                   "\" in --spalten: erlaubt sind " + keys + ".";
        }
        // Compares table rows, not the text of the keys, so "Qin=a;qin=b" is caught as well.
        for (const auto& [had, given] : options.names)
            if (KindByKey(had) == kind)
                return "Die Spalte " + AsciiText(NamesOf(*kind).front()) +
                       " ist in --spalten mehrfach zugeordnet.";
        options.names.emplace_back(key, name);
    }
    return "";
}

// Decides from the beginning of a content whether it is a list or an InputFile.txt. The strong
// signs come first: a "sep=" line, a semicolon, a comma beside letters. A line without them still
// makes a list if one of its cells is a known column name.
bool IsList(const std::string& start) {
    std::string text = start;
    while (text.compare(0, 3, kByteOrderMark) == 0) text.erase(0, 3);
    if (text.empty() || text[0] == '#') return false;
    if (SeparatorLine(text).second != '\0') return true;
    if (!IsUtf8(text)) text = Windows1252ToUtf8(text);
    // The names of --spalten are not consulted, so the decision rests on the table alone.
    const ListOptions none;
    std::size_t lines = 0;
    for (std::size_t pos = 0; pos < text.size() && lines < kHeaderSearchRows; ++lines) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        if (line.find(';') != std::string::npos) return true;
        // A comma beside letters: no line of InputFile.txt, whose values are
        // digits, but a list whose header may lie further down.
        if (line.find(',') != std::string::npos &&
            std::any_of(line.begin(), line.end(), [](char ch) {
                return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
            }))
            return true;
        // Reached by lines without a semicolon that have no comma or no letters, such as a lone
        // "Stauvolumen". The result of Next is not needed: after a fault the cells read before it
        // are still judged.
        CsvRows rows(line, 0, ',');
        std::vector<ListCell> cells;
        LineNumber row = 0;
        std::optional<ListProblem> fault;
        rows.Next(cells, row, fault);
        for (const ListCell& cell : cells)
            if (ColumnOf(cell.text, none).role != Role::Extra) return true;
    }
    return false;
}

void ReadListRows(ListRows& rows, const ListOptions& options, bool decimalQuestion,
                  ListRead& read) {
    ListParser(read, options, decimalQuestion).Parse(rows);
}

// Steps that build on one another: encoding, row ends, separator, rows. From the second step on
// the text is UTF-8 without a mark, as the header names and the search for U+2019 require.
ListRead ReadInventoryList(const std::string& content, const ListOptions& options) {
    ListRead read;
    std::string text;
    if (content.compare(0, 3, kByteOrderMark) == 0) {
        read.encoding = ListEncoding::Utf8WithMark;
        text = content.substr(3);
        // Saved twice by programs that each add a mark: the second is no
        // part of the first header.
        while (text.compare(0, 3, kByteOrderMark) == 0) {
            read.twoMarks = true;
            text.erase(0, 3);
        }
    } else if (IsUtf8(content)) {
        text = content;
    } else {
        read.encoding = ListEncoding::Windows1252;
        text = Windows1252ToUtf8(content);
    }
    if (read.encoding == ListEncoding::Utf8WithMark && !IsUtf8(text)) {
        // A mark before text that is no UTF-8: taken as what Excel writes
        // without one.
        read.encoding = ListEncoding::Windows1252;
        text = Windows1252ToUtf8(text);
    }
    // Rows ended by CR alone (Excel for Mac's "CSV (Macintosh)", in Mac
    // Roman): read as rows, their umlauts would be wrong.
    {
        bool quoted = false;
        bool lineFeed = false;
        std::optional<bool> firstEndIsCr;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const char ch = text[k];
            // A doubled quote switches twice and so changes nothing, which makes counting quotes
            // enough to know whether a row end is inside a field.
            if (ch == '"') quoted = !quoted;
            if (quoted) continue;
            if (ch == '\n') {
                lineFeed = true;
                if (!firstEndIsCr) firstEndIsCr = false;
            } else if (ch == '\r' && !firstEndIsCr && k + 1 < text.size()) {
                // A CR followed by LF is an ordinary row end. A CR as the last character is not
                // judged, as nothing follows that could tell the two apart.
                firstEndIsCr = text[k + 1] != '\n';
            }
        }
        // Needs both signs: the first row end is a CR alone and no LF stands outside quotes. A
        // list with a stray CR among LF rows is read on, since CsvRows takes a CR alone as a row
        // end.
        if (firstEndIsCr.value_or(false) && !lineFeed) {
            read.problem = ListProblem{};
            read.problem->fault = ListFault::RowsEndedByCr;
            read.problem->row = 1;
            return read;
        }
    }
    const auto [start, given] = SeparatorLine(text);
    char separator = given;
    if (separator == '\0') {
        // The separator whose rows give the header, a semicolon before a
        // comma.
        CsvRows semicolons(text, start, ';');
        CsvRows commas(text, start, ',');
        // Reads the first rows once with each separator. With the wrong one a header mostly stays
        // one long cell and names few columns or none. A complete header decides; failing that,
        // more values, then more columns, and a tie goes to the semicolon.
        const HeaderSearch bySemicolon = FindHeader(semicolons, options);
        const HeaderSearch byComma = FindHeader(commas, options);
        separator =
            bySemicolon.complete ? ';'
            : byComma.complete   ? ','
            : byComma.values > bySemicolon.values ||
                    (byComma.values == bySemicolon.values && byComma.named > bySemicolon.named)
                ? ','
                : ';';
    }
    read.separator = separator;
    CsvRows rows(text, start, separator);
    // The decimal sign is a question just for semicolon lists. Between commas a decimal comma
    // would divide the cell, so for those the sign is set to the point below.
    ReadListRows(rows, options, separator == ';', read);
    if (separator == ',') read.sign = DecimalSign::Point;
    return read;
}

// Column letters as in a spreadsheet, counted from 0: 0 is A, 25 is Z, 26 is AA. There is no zero
// digit, hence the n - 1: for column 26, n is 27, which gives A and leaves 1, which gives A again.
std::string ColumnLetter(std::size_t column) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// The name for messages, in ASCII. None gets "Ost" as well, so there is a usable name even without
// coordinate columns. NorthColumnName must keep the same pairing.
const char* EastColumnName(CoordinateColumns columns) {
    switch (columns) {
        case CoordinateColumns::XY:
            return "X";
        case CoordinateColumns::LongitudeLatitude:
            return "Laenge";
        case CoordinateColumns::EastNorth:
        case CoordinateColumns::None:
            break;
    }
    return "Ost";
}

const char* NorthColumnName(CoordinateColumns columns) {
    switch (columns) {
        case CoordinateColumns::XY:
            return "Y";
        case CoordinateColumns::LongitudeLatitude:
            return "Breite";
        case CoordinateColumns::EastNorth:
        case CoordinateColumns::None:
            break;
    }
    return "Nord";
}

namespace {

std::string NamesText(const ColumnKind& kind) {
    std::string text;
    for (const std::string& name : NamesOf(kind))
        text += (text.empty() ? "" : ", ") + AsciiText(name);
    return text;
}

}  // namespace

// The role is tested as well because rows for id, name and coordinates carry Vw as a filler; the
// quantity alone would find the ID row for Vw.
std::string AcceptedNamesText(Quantity quantity) {
    for (const ColumnKind& kind : kColumnKinds)
        if (kind.column.role == Role::Value && kind.column.quantity == quantity)
            return NamesText(kind);
    return "";
}

std::string IdNamesText() { return NamesText(kColumnKinds[0]); }

std::string CoordinateNamesText() {
    std::string text;
    for (std::size_t k = 0; k < std::size(kColumnKinds); ++k) {
        if (kColumnKinds[k].column.role != Role::East) continue;
        const std::vector<std::string> east = NamesOf(kColumnKinds[k]);
        // Takes the row after the East row as its partner and pairs the names by position, which
        // gives "Ost/Nord, E/N, Rechtswert/Hochwert" and so on. A North row with fewer names would
        // be read past its end.
        const std::vector<std::string> north = NamesOf(kColumnKinds[k + 1]);
        for (std::size_t n = 0; n < east.size(); ++n)
            text += (text.empty() ? "" : ", ") + AsciiText(east[n]) + "/" + AsciiText(north[n]);
    }
    return text;
}
