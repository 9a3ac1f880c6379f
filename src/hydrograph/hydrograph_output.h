// Formatting of a hydrograph: the CSV table, the summary on the console and
// the SVG picture. Each writes to a stream and is independent of the global
// locale.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "hydrograph/hydrograph.h"

// The number format of the table.
enum class NumberFormat {
    Point,  // comma between fields, decimal point
    Comma,  // semicolon between fields, decimal comma (German spreadsheets)
};

// Shortest decimal text that reads back as the same double.
std::string RoundTripText(double x);

// Text with at most `digits` significant digits, as printf's %g.
std::string SignificantText(double x, int digits);

// Four significant digits without exponent, trailing zeros kept, so that
// all figures read alike (14509.37 as 14510, 38.4 as 38.40, 5 as 5.000,
// 0 as 0); an exponent only below 1e-4 or from 1e15 on (6.867e-05).
std::string FourDigits(double x);

// FourDigits without the zeros at the end of a fraction, for the labels of
// an axis (0.5, 10, 200).
std::string ShortFourDigits(double x);

// Start time of a step, step * 0.01 s, written exactly from the index with
// at most two decimals: 14509 as "145.09", 1000 as "10".
std::string StepTimeText(std::int64_t step, char decimalPoint = '.');

// The metadata element of every picture of the tool: the program and the
// release that drew it, with its line end.
extern const char kSvgMetadata[];

// A coordinate of a picture with two decimals: a hundredth of a pixel is
// plenty and keeps the file small.
std::string PixelText(double x);

// `text` with the characters that XML reserves in text escaped.
std::string XmlText(const std::string& text);

// The field separator and the decimal point of a table in `format`.
char CsvSeparator(NumberFormat format);
char CsvDecimalPoint(NumberFormat format);

// Appends `x` as RoundTripText, with the decimal point of `format`.
void AppendCsvNumber(std::string& line, double x, NumberFormat format);

// Header line of the CSV table, without the line end.
std::string HydrographCsvHeader(NumberFormat format);

// One table line of `row`, without the line end: exact time, Qi, Q, h, z
// and the breach bottom width, numbers as RoundTripText.
void AppendHydrographCsvLine(std::string& line, const HydrographRow& row, NumberFormat format);

// A table sink that writes the CSV: the header line on Start, then one line
// per row, each ended by '\n'. Begin gives the stream for a table that
// starts (again): empty, or emptied.
class HydrographCsvWriter : public HydrographTableSink {
public:
    explicit HydrographCsvWriter(NumberFormat format) : format_(format) {}
    void Start(std::int64_t stride) override;
    void Row(const HydrographRow& row) override;

protected:
    virtual std::ostream& Begin() = 0;

private:
    NumberFormat format_;
    std::ostream* out_ = nullptr;
    std::string line_;
};

// The plain sentences about a run that an engineer must not miss: the
// warnings of the input, a level above the crest (by kCrestRiseNoted or
// more), a breach that did not reach the base.
constexpr double kCrestRiseNoted = 0.001;  // [m]
std::vector<std::string> HydrographNotes(const HydrographInput& input,
                                         const HydrographResult& result);

// The German summary: the assumptions of the run, the model's results, the
// volumes and mass balance, the comparison with the regressions and, if a
// table was made, its spacing and largest outflow.
void WriteHydrographSummary(std::ostream& out, const HydrographInput& input,
                            const HydrographResult& result);

// A step of 1, 2 or 5 times a power of ten that divides [0, maxValue] into
// about `divisions` parts (1 for a maxValue that is not positive).
double NiceTickStep(double maxValue, int divisions);

// Self-contained SVG: the whole run and, below it, the breach phase, each
// with outflow, inflow and the span of the regressions on the left axis and
// the water level and the crest on the right axis, the peak marked, the
// notes beneath.
void WriteHydrographSvg(std::ostream& out, const HydrographInput& input,
                        const HydrographResult& result);
