// Result reports and the rounding of the results for display.
#pragma once

#include <string>
#include <vector>

// floor(x * 10 + 0.5) * 0.1 in double precision: halfway values go up.
double RoundToTenth(double x);
