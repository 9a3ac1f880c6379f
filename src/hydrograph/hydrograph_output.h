// Formatting of a hydrograph: the CSV table, the summary on the console and
// the SVG picture. Each writes to a stream and is independent of the global
// locale.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

// Shortest decimal text that reads back as the same double.
std::string RoundTripText(double x);

// Text with at most `digits` significant digits, as printf's %g.
std::string SignificantText(double x, int digits);

// Header line of the CSV table, without the line end.
extern const char* const kHydrographCsvHeader;

// The table: the header line, then one line per row, fields separated by
// commas, each line ended by '\n', numbers as RoundTripText.
void WriteHydrographCsv(std::ostream& out, const std::vector<std::vector<double>>& table);

// The German summary: the model's results, the volumes and the mass
// balance, then the plausibility band of the empirical regressions.
void WriteHydrographSummary(std::ostream& out, double Vw, double HD, double BK, double mD,
                            double Qin, double QBmax, double peakTime, double BB, double endLevel,
                            double endTime, double inflowVolume, double outflowVolume,
                            std::int64_t steps);

// A step of 1, 2 or 5 times a power of ten that divides [0, maxValue] into
// about `divisions` parts (1 for a maxValue that is not positive).
double NiceTickStep(double maxValue, int divisions);

// Self-contained SVG of the sampled hydrograph `plot`: outflow and inflow on
// the left axis, the water level on the right axis, the peak marked.
void WriteHydrographSvg(std::ostream& out, const std::vector<std::vector<double>>& plot, double Vw,
                        double HD, double BK, double mD, double Qin, double QBmax, double peakTime);
