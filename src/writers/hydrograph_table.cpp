/*
 * Formats hydrograph rows as CSV and streams them: Start must come first, as it obtains the stream
 * from Begin that Row later writes to, and puts the optional comment and the header ahead of the
 * rows.
 */
#include "writers/hydrograph_table.h"

#include <ostream>

#include "model/breach_case.h"
#include "text/escape.h"
#include "text/number_text.h"

std::string HydrographCsvHeader(NumberFormat format) {
    const char separator = CsvSeparator(format);
    std::string header;
    for (const char* name : kHydrographColumns) {
        if (!header.empty()) header += separator;
        header += name;
    }
    return header;
}

// Appends to `line` without clearing it, so the caller empties the buffer between rows.
void AppendHydrographCsvLine(std::string& line, const HydrographRow& row, NumberFormat format) {
    // Straight into one buffer: the table may have millions of lines.
    const char separator = CsvSeparator(format);
    line += StepTimeText(row.step, CsvDecimalPoint(format));
    // These five values follow the time in the order of kHydrographColumns; the last is computed
    // from z, so a changed column must be changed in both places.
    for (const double value : {row.Qi, row.Q, row.h, row.z, BreachBottomWidth(row.z)}) {
        line += separator;
        AppendCsvNumber(line, value, format);
    }
}

std::string HydrographCsvComment(const DamName& dam) {
    if (dam.Empty()) return "";
    std::string text = AsciiText(DamNameText(dam));
    // A line break of a list's cell would end the comment line.
    for (char& ch : text)
        if (ch == '\r' || ch == '\n') ch = ' ';
    return "# Damm: " + text;
}

void HydrographCsvWriter::Start(std::int64_t) {
    out_ = &Begin();
    if (!comment_.empty()) *out_ << comment_ << '\n';
    *out_ << HydrographCsvHeader(format_) << '\n';
}

void HydrographCsvWriter::Row(const HydrographRow& row) {
    line_.clear();
    AppendHydrographCsvLine(line_, row, format_);
    line_ += '\n';
    out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
}
