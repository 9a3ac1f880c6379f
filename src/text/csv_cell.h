// Text cells of the CSV tables that a spreadsheet opens: never a formula.
#pragma once

#include <string>

#include "text/number_text.h"

// True if Excel or LibreOffice would take a cell beginning as `text` does
// for a formula: `=`, `+`, `-`, `@`, a tab or a carriage return first. A
// quoted field is no protection, the spreadsheet evaluates it all the same.
bool CsvCellActsAsFormula(const std::string& text);

// True if `text` is a number written in `format`: an optional sign, digits
// with the table's decimal point, an optional exponent (-12.5, +3, 1e-05; in
// the German format -12,5).
bool IsCsvNumber(const std::string& text, NumberFormat format);

// Appends `text` as one text cell of a table in `format`: a cell that would
// act as a formula gets a leading apostrophe, which spreadsheets read as
// "this is text", unless it is a number in the table's own format, which
// stays a number. Quoted where it holds the separator, a quote or a line
// break.
void AppendCsvCell(std::string& line, const std::string& text, NumberFormat format);
