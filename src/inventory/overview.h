// The overview of an inventory run: two tables, a picture and a map layer
// of all cases.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "hydrograph/hydrograph.h"
#include "inventory/inventory.h"
#include "text/number_text.h"
#include "writers/assumptions.h"
#include "writers/html_report.h"

class XlsxWorkbook;

// The cases of a run with what the list said of them, and their ranking.
struct InventoryOverview {
    const InventoryInput& input;
    const InventoryResults& results;
    std::vector<std::size_t> ranking;  // RankByPeak
    std::vector<bool> numericColumns = NumericColumns(input);
    // Of the run, which the picture's metadata and the map layer state.
    Assumptions assumptions{};
};

// The overview table: a header line, then one line per case in case order,
// each ended by '\n'; numbers as in the hydrograph table of `format`,
// empty fields for figures that a case does not have. A list's ID, name,
// coordinates and its other columns come after the case number; the text
// is in the list's encoding.
void WriteInventoryCsv(std::ostream& out, const InventoryOverview& overview, NumberFormat format);

// A header compared case- and umlaut-blind, blanks at its ends dropped:
// "Höchster  Wasserstand [m]" is "hoechster wasserstand [m]".
std::string HeaderKey(const std::string& header);

// Whether `header` is (by HeaderKey) a column that the tables write of
// their own, which a passed-through column of a list must not repeat.
bool IsOverviewColumn(const std::string& header);

// The same table by QBmax, largest first, with the rank in front.
void WriteRankingCsv(std::ostream& out, const InventoryOverview& overview, NumberFormat format);

// The workbook uebersicht.xlsx: the sheets "Übersicht" (the overview
// table, numbers as numbers, the verdict in the colour of the pictures),
// "Rangliste" (by QBmax) and "Annahmen" (those of the run).
void WriteInventoryWorkbook(XlsxWorkbook& book, const InventoryOverview& overview,
                            const RunSettings& settings);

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

// The printable report bericht.html of an inventory, written in three
// parts so that the dams' sections can be written while the run goes and
// the page begins with what is known only at its end: the head (the counts,
// the ranked overview of the largest QBmax and the list of the dams outside
// the span, without result or with notes, each linked to its section), the
// sections in case order, the tail.
//
// Up to kReportAllInFull dams every dam has its section in full (inputs,
// results, comparison, notes, picture; two printed pages). Beyond, the
// report would run to gigabytes if every dam of the list had one: then the
// kReportAllInFull dams of the list with the largest QBmax have their
// sections, and all others are rows of the tables only.
constexpr std::size_t kReportAllInFull = 200;

// The dams with a section in full, in case order (ReportedInFull of an
// overview with its ranking).
std::vector<std::size_t> ReportedInFull(const InventoryResults& results,
                                        const std::vector<std::size_t>& ranking);

// Beyond kReportAllInFull dams, the sections of the dams that may be among
// those ReportedInFull chooses, kept while the run goes, so that no dam
// runs twice: at most kReportAllInFull, the lowest in the ranking giving way
// to one higher up. At the end of the run they are ReportedInFull's. The
// workers may call it at once.
class LargestSections {
public:
    // Whether dam i (kept: its figures; noted: with a warning or notice)
    // would be kept now, so that its section is worth making.
    bool Wanted(std::size_t i, const InventoryCase& kept, bool noted) const;
    void Offer(std::size_t i, const InventoryCase& kept, bool noted, std::string section);
    // The sections kept, in case order; empties the set.
    std::vector<std::string> TakeInCaseOrder();

private:
    // The place in RankByPeak's order: with a result first, by QBmax from
    // the largest, then by case.
    struct Rank {
        bool withoutResult;
        double lessQBmax;
        std::size_t i;
        bool operator<(const Rank& other) const;
    };
    static Rank RankOf(std::size_t i, const InventoryCase& kept);
    bool WantedLocked(const Rank& rank) const;

    mutable std::mutex mutex_;
    std::map<Rank, std::string> kept_;
};

// The section of dam i of the inventory, from its run (with its series, for
// the picture) and its notes: "Fall 007: TA-12 Mühlbach", the list's ID,
// name, coordinates and own columns, and the section id "fall-007".
// With --unsicherheit, `uncertainty` gives P5, P50 and P95 of QBmax. The
// picture is `picture` if given (the case file's, which is the same), else
// drawn.
std::string InventoryDamSection(const InventoryInput& input, std::size_t i,
                                const HydrographInput& run, const HydrographResult& result,
                                const std::vector<HydrographNote>& notes,
                                const CaseUncertainty& uncertainty,
                                const std::string* picture = nullptr);

// The head of the report with its date (ReportDateText), and its tail;
// `inFull`: ReportedInFull.
struct InventoryReport {
    const InventoryOverview& overview;
    const std::vector<std::size_t>& inFull;
    std::string date;
    ReportHead head{};
    Assumptions assumptions{};  // of the run, once in the head
};
void WriteInventoryReportHead(std::ostream& out, const InventoryReport& report);
void WriteInventoryReportTail(std::ostream& out, const InventoryReport& report);
