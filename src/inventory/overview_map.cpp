#include <cmath>
#include <locale>
#include <ostream>
#include <string>

#include "inventory/overview.h"
#include "text/escape.h"
#include "input/quantity.h"
#include "text/number_text.h"

namespace {

std::string JsonString(const std::string& text) { return "\"" + JsonText(text) + "\""; }

// A number as JSON has it, with a fraction (5.0) so that GDAL and QGIS
// make the field Real whatever the values of a list; none for a case
// without result.
std::string JsonNumber(bool present, double x) {
    if (!present || !std::isfinite(x)) return "null";
    std::string text = RoundTripText(x);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// The notes with their kinds, UTF-8.
std::string Joined(const std::vector<HydrographNote>& notes) {
    std::string text;
    for (const HydrographNote& note : notes) {
        if (!text.empty()) text += " | ";
        text += NoteLine(note);
    }
    return text;
}

}  // namespace

void WriteInventoryGeoJson(std::ostream& out, const InventoryOverview& overview,
                           const std::string& crs) {
    out.imbue(std::locale::classic());
    const InventoryInput& in = overview.input;
    const InventoryResults& results = overview.results;
    out << "{\n\"type\": \"FeatureCollection\",\n\"name\": \"uebersicht\",\n";
    // The run's assumptions, a member that readers of the layer pass over.
    if (!overview.assumptions.empty()) {
        out << "\"annahmen\": {";
        for (std::size_t k = 0; k < overview.assumptions.size(); ++k)
            out << (k == 0 ? "" : ", ") << JsonString(overview.assumptions[k].name) << ": "
                << JsonString(overview.assumptions[k].value);
        out << "},\n";
    }
    // Projected coordinates as they are, with the CRS in the member that
    // GDAL and QGIS read (the form of GeoJSON before RFC 7946, which knows
    // WGS84 only).
    if (!crs.empty())
        out << "\"crs\": {\"type\": \"name\", \"properties\": {\"name\": \"urn:ogc:def:crs:EPSG::"
            << crs.substr(crs.find(':') + 1) << "\"}},\n";
    out << "\"features\": [\n";
    const bool spreads = results.Size() > 0 && results[0].uncertainty.requested;
    // The list's own columns after the program's, under their own names
    // unless one is the program's (then with " (Liste)").
    const char* const ours[] = {"Fall", "ID", "Name", "Vw", "HD", "BK", "mD", "Qin", "QBmax",
                                "BB", "Breschenanteil", "Lage", "Perzentil", "QBmax_P5", "QBmax_P50",
                                "QBmax_P95", "Anzahl_Warnungen", "Anzahl_Hinweise", "Hinweise"};
    std::vector<std::string> own;
    for (const std::string& name : in.extraColumns) {
        bool taken = false;
        for (const char* our : ours) taken = taken || name == our;
        own.push_back(taken ? name + " (Liste)" : name);
    }
    for (std::size_t i = 0; i < results.Size(); ++i) {
        const DamLabel& label = in.Label(i);
        const InventoryCase& c = results[i];
        const bool r = c.HasResult();
        out << "{\"type\": \"Feature\", \"properties\": {\"Fall\": " << i + 1
            << ", \"ID\": " << JsonString(label.id) << ", \"Name\": " << JsonString(label.name);
        for (const Quantity q : kCaseQuantities)
            out << ", \"" << RulesOf(q).symbol << "\": " << JsonNumber(!c.refused, ValueOf(c.values, q));
        out << ", \"QBmax\": " << JsonNumber(r, c.figures.QBmax) << ", \"BB\": " << JsonNumber(r, c.figures.BB)
            << ", \"Breschenanteil\": " << JsonNumber(r, c.figures.regressions.breachShare)
            << ", \"Lage\": " << JsonString(VerdictText(c));
        // Where the breach share lies in the widest interval, as the
        // non-exceedance probability of its error [%].
        const IntervalPosition v = VerdictInterval(c.figures);
        out << ", \"Perzentil\": " << JsonNumber(r && v.given && v.compared, v.percentile);
        if (spreads) {
            const CaseUncertainty& u = c.uncertainty;
            out << ", \"QBmax_P5\": " << JsonNumber(u.computed, u.p5)
                << ", \"QBmax_P50\": " << JsonNumber(u.computed, u.p50)
                << ", \"QBmax_P95\": " << JsonNumber(u.computed, u.p95);
        }
        out << ", \"Anzahl_Warnungen\": " << results.CountNotes(i, NoteKind::Warning)
            << ", \"Anzahl_Hinweise\": " << results.CountNotes(i, NoteKind::Notice)
            << ", \"Hinweise\": " << JsonString(Joined(results.Notes(i)));
        const std::vector<std::string_view> cells = label.ExtraCells(own.size());
        for (std::size_t k = 0; k < own.size(); ++k) {
            const std::string field(cells[k]);
            out << ", " << JsonString(own[k]) << ": ";
            const std::optional<double> value =
                overview.numericColumns[k] ? ListNumber(field, ListDecimalPoint(in)) : std::nullopt;
            if (value) {
                out << RoundTripText(*value);
            } else if (overview.numericColumns[k]) {
                out << "null";  // an empty field of a column of numbers
            } else {
                out << JsonString(field);
            }
        }
        out << "}, \"geometry\": ";
        if (label.located) {
            out << "{\"type\": \"Point\", \"coordinates\": [" << RoundTripText(label.east) << ", "
                << RoundTripText(label.north) << "]}";
        } else {
            out << "null";
        }
        out << "}" << (i + 1 < results.Size() ? ",\n" : "\n");
    }
    out << "]\n}\n";
}
