// Result reports and the rounding of the results for display.
#pragma once

#include <string>
#include <vector>

// floor(x * 10 + 0.5) * 0.1 in double precision: halfway values go up.
double RoundToTenth(double x);

// The local time as the C library's 24-character date-time text with its
// newline, for example "Tue Dec 22 00:51:52 2026\n".
std::string DateTimeText();

// Writes the report of one interactive case, replacing any earlier one,
// and tells the console where it is.
void WriteOutputFile(double QBmax, double BB, double Vw, double HD, double BK, double mD,
                     double Qin, const std::string& path = "OutputFile.txt");

// Writes the batch report, one tab-separated row per case, replacing any
// earlier one, and tells the console where it is. All seven columns have
// one element per case.
void WriteOutputFile4FileInput(const std::vector<double>& QBmax, const std::vector<double>& BB,
                               const std::vector<double>& Vw, const std::vector<double>& HD,
                               const std::vector<double>& BK, const std::vector<double>& mD,
                               const std::vector<double>& Qin,
                               const std::string& path = "OutputFile4FileInput.txt");
