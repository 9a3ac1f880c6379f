// The hydrograph as a CSV table: one line per sampled step.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>

#include "hydrograph/hydrograph.h"
#include "text/number_text.h"

// The names of the table's columns, with their units, as both the CSV
// table and the workbook head them.
inline constexpr const char* kHydrographColumns[] = {
    "Zeit t [s]",        "Zufluss Qi [m3/s]",           "Abfluss Q [m3/s]",
    "Wasserstand h [m]", "Hoehe der Breschensohle z [m]", "Breschensohlbreite [m]"};

// Header line of the CSV table, without the line end.
std::string HydrographCsvHeader(NumberFormat format);

// One table line of `row`, without the line end: exact time, Qi, Q, h, z
// and the breach bottom width, numbers as RoundTripText.
void AppendHydrographCsvLine(std::string& line, const HydrographRow& row, NumberFormat format);

// The comment line that heads the table of a named dam, without its line
// end: "# Damm: TS-01, Muehleweiher" (ASCII, as the header); "" for a dam
// without ID and name, whose table begins with its header line.
std::string HydrographCsvComment(const DamName& dam);

// A table sink that writes the CSV: the comment line, if any, and the
// header line on Start, then one line per row, each ended by '\n'. Begin
// gives the stream for a table that starts (again): empty, or emptied.
class HydrographCsvWriter : public HydrographTableSink {
public:
    explicit HydrographCsvWriter(NumberFormat format, std::string comment = "")
        : format_(format), comment_(std::move(comment)) {}
    void Start(std::int64_t stride) override;
    void Row(const HydrographRow& row) override;

protected:
    virtual std::ostream& Begin() = 0;

private:
    NumberFormat format_;
    std::string comment_;
    std::ostream* out_ = nullptr;
    std::string line_;
};
