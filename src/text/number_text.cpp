#include "text/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace {

std::string Chars(const char* first, const char* last) { return std::string(first, last); }

// Drops trailing zeros of a decimal fraction, and its point if nothing is
// left after it.
void TrimFraction(std::string& text) {
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
}

// Writes the shortest text that reads back as x at `first`; returns its
// end. 400 characters hold any double. to_chars never looks at a locale,
// and without a precision it gives the shortest round trip. Its plain form
// would write 200000 as 2e+05, so ordinary magnitudes are kept in fixed
// notation.
char* PutRoundTrip(char* first, double x) {
    char* const last = first + 400;
    const double magnitude = std::fabs(x);
    const bool fixed = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
    return fixed ? std::to_chars(first, last, x, std::chars_format::fixed).ptr
                 : std::to_chars(first, last, x).ptr;
}

}  // namespace

std::string RoundTripText(double x) {
    char buffer[400];
    return Chars(buffer, PutRoundTrip(buffer, x));
}

std::string SignificantText(double x, int digits) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(digits);
    text << x;
    return text.str();
}

std::string FourDigits(double x) {
    char buffer[400];
    char* const end = buffer + sizeof buffer;
    const double magnitude = std::fabs(x);
    if (x == 0) return "0";
    if (!std::isfinite(x) || magnitude < 1e-4 || magnitude >= 1e15)
        return Chars(buffer, std::to_chars(buffer, end, x, std::chars_format::scientific, 3).ptr);
    // The exponent of x rounded to four digits decides the decimals, so that
    // 9.9996 becomes 10.00, not 9.9996 rounded to three places.
    const auto scientific = std::to_chars(buffer, end, x, std::chars_format::scientific, 3);
    const std::string mantissa(buffer, scientific.ptr);
    const int exponent = std::atoi(mantissa.c_str() + mantissa.find('e') + 1);
    if (exponent >= 3) {
        double rounded = 0;
        std::from_chars(buffer, scientific.ptr, rounded);
        return Chars(buffer, std::to_chars(buffer, end, rounded, std::chars_format::fixed, 0).ptr);
    }
    return Chars(buffer, std::to_chars(buffer, end, x, std::chars_format::fixed, 3 - exponent).ptr);
}

std::string FixedSignificant(double x, int digits) {
    if (x == 0 || !std::isfinite(x)) return SignificantText(x, digits);
    char buffer[400];
    char* const end = buffer + sizeof buffer;
    // The exponent after rounding to `digits` digits: 9.996e-4 is 0.001.
    const auto scientific =
        std::to_chars(buffer, end, x, std::chars_format::scientific, digits < 1 ? 0 : digits - 1);
    const std::string mantissa(buffer, scientific.ptr);
    const int exponent = std::atoi(mantissa.c_str() + mantissa.find('e') + 1);
    const int decimals = std::max(0, std::min(digits - 1 - exponent, 300));
    std::string text =
        Chars(buffer, std::to_chars(buffer, end, x, std::chars_format::fixed, decimals).ptr);
    TrimFraction(text);
    return text;
}

std::string PercentText(double percent) {
    if (percent != 0 && std::fabs(percent) < 0.001) return "< 0.001 %";
    return FixedSignificant(percent, 3) + " %";
}

std::string GroupedDigits(const std::string& number) {
    if (number.find_first_of("eE") != std::string::npos) return number;
    const std::size_t first = number.find_first_of("0123456789");
    if (first == std::string::npos) return number;
    std::size_t last = number.find_first_not_of("0123456789", first);
    if (last == std::string::npos) last = number.size();
    if (last - first < 5) return number;
    std::string grouped = number;
    for (std::size_t at = last; at > first + 3; at -= 3) grouped.insert(at - 3, 1, '\'');
    return grouped;
}

std::string ShortFourDigits(double x) {
    std::string text = FourDigits(x);
    if (text.find('e') == std::string::npos) TrimFraction(text);
    return text;
}

std::string StepTimeText(std::int64_t step, char decimalPoint) {
    std::string text = std::to_string(step / 100);
    const int hundredths = static_cast<int>(step % 100);
    if (hundredths != 0) {
        text += decimalPoint;
        text += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
    }
    return text;
}

std::string PixelText(double x) {
    // to_chars, as printf's %.2f but without a locale: a picture holds
    // thousands of coordinates, and a string stream for each costs more
    // than the rest of the picture.
    char buffer[400];
    return Chars(buffer,
                 std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2).ptr);
}

char CsvSeparator(NumberFormat format) { return format == NumberFormat::Point ? ',' : ';'; }

char CsvDecimalPoint(NumberFormat format) { return format == NumberFormat::Comma ? ',' : '.'; }

void AppendCsvNumber(std::string& line, double x, NumberFormat format) {
    char buffer[400];
    char* const end = PutRoundTrip(buffer, x);
    if (format == NumberFormat::Comma) std::replace(buffer, end, '.', ',');
    line.append(buffer, end);
}
