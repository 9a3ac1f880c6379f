/*
 * Rounds to one decimal for display: 0.25 gives 0.3, -0.25 gives -0.2.
 */
#include <cmath>

#include "report/report.h"

double RoundToTenth(double x) { return std::floor(x * 10 + 0.5) * 0.1; }
