// The inventory of quarvenik-ganglinie: a file of cases in the form of the
// calculator's InputFile.txt, read by the calculator's rules, and the names
// of the files that the cases get.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

// Reads the values of the inventory `path`. Each accepted value outside its
// application range gives a warning with its line on `err` as it is found
// (each line begun with `program`). Returns false after the message of the
// problem that ends the reading. A lack of memory comes out as
// std::bad_alloc.
bool ReadInventory(const std::string& path, const std::string& program, std::ostream& err,
                   std::vector<double>& values);

// The rule texts of the values of a case (Vw, HD, BK, mD, Qin) that lie
// outside their application range, in that order; values from the sixth
// position of a line on are judged the same way.
std::vector<std::string> CaseWarnings(const double* values);

// The file name of case `number` (from 1) of `count` cases with
// `extension`: "fall-007.csv"; the number has three digits, or as many as
// `count` has, so that the names sort in case order.
std::string CaseFileName(std::size_t number, std::size_t count, const std::string& extension);
