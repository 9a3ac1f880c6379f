// The distribution of QBmax over the samples as a picture (SVG, UTF-8).
#pragma once

#include <iosfwd>

#include "ensemble/uncertainty.h"

// The empirical distribution function of QBmax over the samples, with P5,
// P50 and P95, the case's own QBmax and the span of the regressions at the
// case's values; the breach's share as a second curve where it differs.
void WriteDistributionSvg(std::ostream& out, const UncertaintyResult& result);
