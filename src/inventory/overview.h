// The overview of an inventory run: a table and a picture of all cases.
#pragma once

#include <iosfwd>
#include <vector>

#include "inventory/inventory.h"
#include "text/number_text.h"

// The overview table: a header line, then one line per case in case order,
// each ended by '\n'; numbers as in the hydrograph table of `format`,
// empty fields for figures that a case does not have.
void WriteInventoryCsv(std::ostream& out, const std::vector<InventoryCase>& cases,
                       NumberFormat format);

// The overview picture: QBmax of every case against the span of its
// regressions, one row per case by number, on a logarithmic axis.
void WriteInventorySvg(std::ostream& out, const std::vector<InventoryCase>& cases);
