#include "inventory/list_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "text/encoding.h"
#include "text/escape.h"

namespace {

const char kByteOrderMark[] = "\xEF\xBB\xBF";

// What a column of the header row is.
enum class Role { Extra, Ignored, Id, Name, Value, East, North };

struct Column {
    Role role = Role::Extra;
    Quantity quantity = Quantity::Vw;                  // Value
    CoordinateColumns pair = CoordinateColumns::None;  // East, North
};

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string Trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// A header name compared case-blind, umlauts as two letters, without a
// unit in brackets at its end: "Dammhöhe [m]" is "dammhoehe".
std::string Normalised(const std::string& header) {
    std::string name = Trimmed(AsciiText(header));
    if (!name.empty() && (name.back() == ']' || name.back() == ')')) {
        const std::size_t open = name.find_last_of(name.back() == ']' ? '[' : '(');
        if (open != std::string::npos) name = Trimmed(name.substr(0, open));
    }
    for (char& ch : name)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return name;
}

std::string Lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// The column that a header name names; Extra if none.
Column ColumnOf(const std::string& header) {
    const std::string name = Normalised(header);
    Column column;
    if (name == "id" || name == "kennung") {
        column.role = Role::Id;
    } else if (name == "name" || name == "bezeichnung") {
        column.role = Role::Name;
    } else if (name == "ost" || name == "x" || name == "laenge") {
        column.role = Role::East;
    } else if (name == "nord" || name == "y" || name == "breite") {
        column.role = Role::North;
    }
    if (column.role == Role::East || column.role == Role::North) {
        column.pair = name == "ost" || name == "nord" ? CoordinateColumns::EastNorth
                      : name == "x" || name == "y"    ? CoordinateColumns::XY
                                                      : CoordinateColumns::LongitudeLatitude;
        return column;
    }
    if (column.role != Role::Extra) return column;
    // The quantity's symbol, its German name, or both, as the quantity
    // table names it ("Dammhoehe HD"), and two common longer names.
    for (const Quantity quantity : kCaseQuantities) {
        const std::string full = Lower(RulesOf(quantity).name);
        const std::size_t blank = full.rfind(' ');
        if (name == full || name == full.substr(blank + 1) || name == full.substr(0, blank) ||
            (quantity == Quantity::mD && name == "boeschungsneigung") ||
            (quantity == Quantity::Qin && name == "hochwasserzufluss")) {
            column.role = Role::Value;
            column.quantity = quantity;
        }
    }
    return column;
}

// Splits `text` into records of fields from `pos` on; quotes as Excel
// writes them. One record per call; false at the end of the text or on a
// problem (`fault` set).
class RecordReader {
public:
    RecordReader(const std::string& text, char separator) : text_(text), separator_(separator) {}

    bool Next(std::vector<std::string>& fields, std::optional<ListFault>& fault,
              std::size_t& faultColumn) {
        fields.clear();
        if (pos_ >= text_.size()) return false;
        std::string field;
        for (;;) {
            // A field: blanks, then a quoted or a plain part.
            std::size_t start = pos_;
            while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
            if (pos_ < text_.size() && text_[pos_] == '"') {
                ++pos_;
                field.clear();
                bool closed = false;
                while (pos_ < text_.size()) {
                    const char ch = text_[pos_++];
                    if (ch != '"') {
                        if (ch == '\r' && pos_ < text_.size() && text_[pos_] == '\n') continue;
                        field += ch;
                        continue;
                    }
                    if (pos_ < text_.size() && text_[pos_] == '"') {
                        field += '"';
                        ++pos_;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (!closed) {
                    fault = ListFault::UnclosedQuote;
                    faultColumn = fields.size();
                    return false;
                }
                while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
                if (pos_ < text_.size() && text_[pos_] != separator_ && text_[pos_] != '\n' &&
                    text_[pos_] != '\r') {
                    fault = ListFault::TextAfterQuote;
                    faultColumn = fields.size();
                    return false;
                }
            } else {
                pos_ = start;
                while (pos_ < text_.size() && text_[pos_] != separator_ && text_[pos_] != '\n')
                    ++pos_;
                field = text_.substr(start, pos_ - start);
                if (pos_ < text_.size() && text_[pos_] == '\n' && !field.empty() &&
                    field.back() == '\r')
                    field.pop_back();
                if (pos_ == text_.size() && !field.empty() && field.back() == '\r')
                    field.pop_back();
            }
            fields.push_back(std::move(field));
            field = std::string();
            if (pos_ >= text_.size()) return true;
            if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
            if (text_[pos_] == '\r' && pos_ + 1 == text_.size()) {
                ++pos_;
                return true;
            }
            if (text_[pos_++] == '\n') return true;
        }
    }

private:
    const std::string& text_;
    char separator_;
    std::size_t pos_ = 0;
};

// The separator of a list: a semicolon if the header row holds one
// outside quotes, else a comma.
char SeparatorOf(const std::string& headerLine) {
    bool quoted = false;
    bool comma = false;
    for (const char ch : headerLine) {
        if (ch == '"') quoted = !quoted;
        if (ch == '\n') break;
        if (!quoted && ch == ';') return ';';
        if (!quoted && ch == ',') comma = true;
    }
    return comma ? ',' : '\0';
}

// A coordinate: an optional sign, digits and at most one decimal point.
bool ParseCoordinate(const std::string& text, double& value) {
    const std::size_t sign = text[0] == '-' || text[0] == '+' ? 1 : 0;
    bool digit = false;
    int points = 0;
    for (std::size_t k = sign; k < text.size(); ++k) {
        if (text[k] >= '0' && text[k] <= '9') {
            digit = true;
        } else if (text[k] != '.' || ++points > 1) {
            return false;
        }
    }
    if (!digit) return false;
    // from_chars takes a minus but no plus.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    return result.ec == std::errc() && std::isfinite(value);
}

class ListParser {
public:
    explicit ListParser(ListRead& read) : read_(read) {}

    void Parse(const std::string& text) {
        read_.separator = SeparatorOf(text);
        if (read_.separator == '\0') read_.separator = ';';
        // Rows ended by CR alone (Excel for Mac's "CSV (Macintosh)", in Mac
        // Roman): read as one row, they would give a wrong message.
        const std::size_t firstEnd = text.find('\n');
        const std::size_t cr = text.find('\r');
        if (cr != std::string::npos && cr + 1 < std::min(firstEnd, text.size()) &&
            text.find('"') > cr) {
            Fail(ListFault::RowsEndedByCr, 1, 0);
            return;
        }
        RecordReader records(text, read_.separator);
        std::vector<std::string> fields;
        std::optional<ListFault> fault;
        std::size_t faultColumn = 0;
        LineNumber row = 1;
        if (!records.Next(fields, fault, faultColumn)) {
            if (fault) Fail(*fault, row, faultColumn);
            return;
        }
        if (!Header(fields)) return;
        for (++row; records.Next(fields, fault, faultColumn); ++row) {
            if (!Row(fields, row)) return;
        }
        if (fault) {
            Fail(*fault, row, faultColumn);
            return;
        }
        if (read_.cases.empty()) Fail(ListFault::NoDam, row - 1, 0);
    }

private:
    ListProblem& Fail(ListFault fault, LineNumber row, std::size_t column) {
        ListProblem problem;
        problem.fault = fault;
        problem.row = row;
        problem.column = column;
        if (column < headers_.size()) problem.columnName = Trimmed(headers_[column]);
        read_.problem = std::move(problem);
        return *read_.problem;
    }

    bool Header(const std::vector<std::string>& fields) {
        headers_ = fields;
        read_.headers = fields;
        std::size_t used = fields.size();
        while (used > 0 && Trimmed(fields[used - 1]).empty()) --used;
        columns_.assign(fields.size(), Column{});
        std::optional<std::size_t> valueColumn[kCaseValues];
        std::optional<std::size_t> firstOf[7];
        std::optional<std::size_t> pairColumn;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            Column column = c < used ? ColumnOf(fields[c]) : Column{Role::Ignored};
            if (column.role == Role::Extra) {
                read_.extraColumns.push_back(Trimmed(fields[c]));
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
                    Fail(ListFault::TwoCoordinatePairs, 1, c).otherColumn = *pairColumn;
                    return false;
                }
                if (*seen) {
                    Fail(ListFault::DuplicateColumn, 1, c).otherColumn = **seen;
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
        for (const Quantity quantity : kCaseQuantities) {
            if (valueColumn[static_cast<std::size_t>(quantity)]) continue;
            Fail(ListFault::MissingColumn, 1, fields.size()).quantity = quantity;
            return false;
        }
        if (east_.has_value() != north_.has_value()) {
            Fail(ListFault::MissingPartner, 1, east_ ? *east_ : *north_);
            return false;
        }
        read_.hasIds = firstOf[0].has_value();
        read_.hasNames = firstOf[1].has_value();
        return true;
    }

    bool Row(std::vector<std::string>& fields, LineNumber row) {
        if (std::all_of(fields.begin(), fields.end(),
                        [](const std::string& f) { return Trimmed(f).empty(); }))
            return true;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if ((c >= columns_.size() || columns_[c].role == Role::Ignored) &&
                !Trimmed(fields[c]).empty()) {
                Fail(ListFault::ExtraField, row, c).text = fields[c];
                return false;
            }
        }
        fields.resize(std::max(fields.size(), columns_.size()));
        InputCase dam;
        dam.line = row;
        DamLabel label;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            const Column& column = columns_[c];
            switch (column.role) {
                case Role::Extra:
                    label.extra.push_back(fields[c]);
                    break;
                case Role::Id:
                    label.id = Trimmed(fields[c]);
                    break;
                case Role::Name:
                    label.name = Trimmed(fields[c]);
                    break;
                case Role::Value:
                    if (!Value(fields[c], row, c, dam)) return false;
                    break;
                case Role::Ignored:
                case Role::East:
                case Role::North:
                    break;
            }
        }
        if (east_ && !Location(fields, row, label)) return false;
        read_.cases.push_back(dam);
        read_.dams.push_back(std::move(label));
        return true;
    }

    // The value in the decimal notation of the value rules; false after
    // the problem if the list's own notation is broken.
    bool Notation(std::string& text, LineNumber row, std::size_t c) {
        if (read_.separator != ';') return true;
        if (text.find('.') != std::string::npos) {
            Fail(ListFault::PointInCommaList, row, c).text = text;
            return false;
        }
        std::replace(text.begin(), text.end(), ',', '.');
        return true;
    }

    bool Value(const std::string& field, LineNumber row, std::size_t c, InputCase& dam) {
        const Quantity quantity = columns_[c].quantity;
        std::string token = Trimmed(field);
        if (token.empty()) {
            Fail(ListFault::EmptyValue, row, c).quantity = quantity;
            return false;
        }
        const std::string asWritten = token;
        if (!Notation(token, row, c)) {
            read_.problem->quantity = quantity;
            return false;
        }
        const ValueCheck check = JudgeValue(token, quantity);
        if (!Accepts(check.verdict)) {
            ListProblem& problem = Fail(ListFault::BadValue, row, c);
            problem.text = asWritten;
            problem.quantity = quantity;
            problem.verdict = check.verdict;
            return false;
        }
        if (check.verdict == ValueVerdict::Warning) read_.warnings.push_back({row, c, quantity});
        ValueOf(dam.values, quantity) = check.value;
        return true;
    }

    bool Location(const std::vector<std::string>& fields, LineNumber row, DamLabel& label) {
        std::string east = Trimmed(fields[*east_]);
        std::string north = Trimmed(fields[*north_]);
        if (east.empty() && north.empty()) return true;
        if (east.empty() || north.empty()) {
            Fail(ListFault::OneCoordinate, row, east.empty() ? *east_ : *north_);
            return false;
        }
        const std::pair<std::string*, double*> both[] = {{&east, &label.east},
                                                         {&north, &label.north}};
        for (const auto& [text, value] : both) {
            const std::size_t c = text == &east ? *east_ : *north_;
            const std::string asWritten = *text;
            if (!Notation(*text, row, c)) return false;
            if (!ParseCoordinate(*text, *value)) {
                Fail(ListFault::BadCoordinate, row, c).text = asWritten;
                return false;
            }
            const double limit = text == &east ? 180 : 90;
            if (read_.coordinates == CoordinateColumns::LongitudeLatitude &&
                std::fabs(*value) > limit) {
                Fail(ListFault::OutsideWgs84, row, c).text = asWritten;
                return false;
            }
        }
        label.located = true;
        return true;
    }

    ListRead& read_;
    std::vector<std::string> headers_;
    std::vector<Column> columns_;
    std::optional<std::size_t> east_;
    std::optional<std::size_t> north_;
};

}  // namespace

bool IsListHeader(const std::string& firstLine) {
    std::string line = firstLine;
    if (line.compare(0, 3, kByteOrderMark) == 0) line.erase(0, 3);
    if (line.empty() || line[0] == '#') return false;
    const char separator = SeparatorOf(line);
    if (separator == '\0') return false;
    if (!IsUtf8(line)) line = Windows1252ToUtf8(line);
    RecordReader reader(line, separator);
    std::vector<std::string> fields;
    std::optional<ListFault> fault;
    std::size_t column = 0;
    reader.Next(fields, fault, column);
    return std::any_of(fields.begin(), fields.end(), [](const std::string& field) {
        return ColumnOf(field).role != Role::Extra;
    });
}

ListRead ReadInventoryList(const std::string& content) {
    ListRead read;
    std::string text;
    if (content.compare(0, 3, kByteOrderMark) == 0) {
        read.encoding = ListEncoding::Utf8WithMark;
        text = content.substr(3);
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
    ListParser(read).Parse(text);
    return read;
}

std::string ColumnLetter(std::size_t column) {
    std::string letters;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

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
