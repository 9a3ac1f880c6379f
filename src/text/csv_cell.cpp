/*
 * Decides how a text goes into a CSV cell so that a spreadsheet does not evaluate it. The first
 * character raises the suspicion of a formula, and a full parse as a number in the table's own
 * format lifts it. What stays suspect gets its apostrophe before AppendCsvText cleans and quotes
 * the cell.
 */
#include "text/csv_cell.h"

#include <cstddef>

#include "text/escape.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits from `i` on; returns the index after them.
std::size_t SkipDigits(const std::string& text, std::size_t i) {
    while (i < text.size() && IsDigit(text[i])) ++i;
    return i;
}

}  // namespace

bool CsvCellActsAsFormula(const std::string& text) {
    if (text.empty()) return false;
    switch (text[0]) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return true;
        default:
            return false;
    }
}

bool IsCsvNumber(const std::string& text, NumberFormat format) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t whole = i;
    i = SkipDigits(text, i);
    // Digits on both sides of the point count together, so "5." and ".5" pass, but "." and "-" do
    // not.
    std::size_t digits = i - whole;
    if (i < text.size() && text[i] == CsvDecimalPoint(format)) {
        const std::size_t fraction = i + 1;
        i = SkipDigits(text, fraction);
        digits += i - fraction;
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        const std::size_t exponent = i;
        i = SkipDigits(text, i);
        if (i == exponent) return false;
    }
    // Anything left over fails the whole text: in "-1+2" the parse stops at the plus, so
    // AppendCsvCell adds the apostrophe.
    return i == text.size();
}

void AppendCsvCell(std::string& line, const std::string& text, NumberFormat format) {
    if (CsvCellActsAsFormula(text) && !IsCsvNumber(text, format)) {
        AppendCsvText(line, "'" + text, CsvSeparator(format));
    } else {
        AppendCsvText(line, text, CsvSeparator(format));
    }
}
