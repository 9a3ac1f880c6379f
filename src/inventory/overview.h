// The overview of an inventory run: two tables, a picture and a map layer
// of all cases.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "inventory/inventory.h"
#include "text/number_text.h"

// The cases of a run with what the list said of them, and their ranking.
struct InventoryOverview {
    const InventoryInput& input;
    const InventoryResults& results;
    std::vector<std::size_t> ranking;  // RankByPeak
};

// The overview table: a header line, then one line per case in case order,
// each ended by '\n'; numbers as in the hydrograph table of `format`,
// empty fields for figures that a case does not have. A list's ID, name,
// coordinates and its other columns come after the case number; the text
// is in the list's encoding.
void WriteInventoryCsv(std::ostream& out, const InventoryOverview& overview,
                       NumberFormat format);

// The same table by QBmax, largest first, with the rank in front.
void WriteRankingCsv(std::ostream& out, const InventoryOverview& overview, NumberFormat format);

// The overview picture: the largest QBmax against the span of their
// regressions, ranked and named, and all cases as points of QBmax against
// Vw HD, coloured by where QBmax lies, those outside the span named.
void WriteInventorySvg(std::ostream& out, const InventoryOverview& overview);

// The number of the largest cases that the picture and the report rank.
constexpr std::size_t kRankedCases = 50;

// The map layer of a list with coordinates: one GeoJSON point per dam.
// `crs` "EPSG:NNNN" for projected coordinates, written as the "crs" member
// that GDAL reads; empty for WGS84 longitude and latitude (RFC 7946).
void WriteInventoryGeoJson(std::ostream& out, const InventoryOverview& overview,
                           const std::string& crs);
