// Numbers as text for the tables, summaries and pictures, independent of
// the global locale.
#pragma once

#include <cstdint>
#include <string>

// The number format of a table.
enum class NumberFormat {
    Point,  // comma between fields, decimal point
    Comma,  // semicolon between fields, decimal comma (German spreadsheets)
    Swiss,  // semicolon between fields, decimal point (Swiss spreadsheets)
};

// The field separator and the decimal point of a table in `format`.
char CsvSeparator(NumberFormat format);
char CsvDecimalPoint(NumberFormat format);

// Shortest decimal text that reads back as the same double.
std::string RoundTripText(double x);

// Appends `x` as RoundTripText, with the decimal point of `format`.
void AppendCsvNumber(std::string& line, double x, NumberFormat format);

// Text with at most `digits` significant digits, as printf's %g.
std::string SignificantText(double x, int digits);

// Four significant digits without exponent, trailing zeros kept, so that
// all figures read alike (14509.37 as 14510, 38.4 as 38.40, 5 as 5.000,
// 0 as 0); an exponent only below 1e-4 or from 1e15 on (6.867e-05).
std::string FourDigits(double x);

// FourDigits without the zeros at the end of a fraction, for the labels of
// an axis (0.5, 10, 200).
std::string ShortFourDigits(double x);

// Text with `digits` significant digits in fixed notation, never with an
// exponent, trailing zeros dropped: -0.038, 0.000232, 12346 (more digits
// rather than an exponent).
std::string FixedSignificant(double x, int digits);

// A percentage in prose: three significant digits, "< 0.001 %" for a
// magnitude below 0.001 % but not zero, no exponent.
std::string PercentText(double percent);

// `number` (as FourDigits or RoundTripText write it) with its whole part
// grouped by apostrophes from five digits on, as the calculator's texts
// group large volumes: 812'000, 13'802.5; 1019 and texts with an exponent
// stay as they are.
std::string GroupedDigits(const std::string& number);

// Start time of a step, step * 0.01 s, written exactly from the index with
// at most two decimals: 14509 as "145.09", 1000 as "10".
std::string StepTimeText(std::int64_t step, char decimalPoint = '.');

// A coordinate of a picture with two decimals: a hundredth of a pixel is
// plenty and keeps the file small.
std::string PixelText(double x);
