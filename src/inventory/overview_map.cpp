#include <cmath>
#include <locale>
#include <ostream>
#include <string>

#include "inventory/overview.h"
#include "text/escape.h"
#include "text/number_text.h"

namespace {

std::string JsonString(const std::string& text) { return "\"" + JsonText(text) + "\""; }

// A number as JSON has it; none for a case without result.
std::string JsonNumber(bool present, double x) {
    return present && std::isfinite(x) ? RoundTripText(x) : "null";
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
    // Projected coordinates as they are, with the CRS in the member that
    // GDAL and QGIS read (the form of GeoJSON before RFC 7946, which knows
    // WGS84 only).
    if (!crs.empty())
        out << "\"crs\": {\"type\": \"name\", \"properties\": {\"name\": \"urn:ogc:def:crs:EPSG::"
            << crs.substr(crs.find(':') + 1) << "\"}},\n";
    out << "\"features\": [\n";
    for (std::size_t i = 0; i < results.Size(); ++i) {
        const DamLabel& label = in.Label(i);
        const InventoryCase& c = results[i];
        out << "{\"type\": \"Feature\", \"properties\": {\"Fall\": " << i + 1
            << ", \"ID\": " << JsonString(label.id) << ", \"Name\": " << JsonString(label.name)
            << ", \"QBmax\": " << JsonNumber(c.HasResult(), c.figures.QBmax)
            << ", \"BB\": " << JsonNumber(c.HasResult(), c.figures.BB)
            << ", \"Lage\": " << JsonString(VerdictText(c))
            << ", \"Hinweise\": " << JsonString(Joined(results.Notes(i))) << "}, \"geometry\": ";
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
