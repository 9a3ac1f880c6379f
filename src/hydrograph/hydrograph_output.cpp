#include "hydrograph/hydrograph_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <ostream>
#include <sstream>

#include "hydrograph/hydrograph.h"

std::string RoundTripText(double x) {
    // to_chars never looks at a locale, and without a precision it gives
    // the shortest text that converts back to x. Its plain form would write
    // 200000 as 2e+05, so ordinary magnitudes are kept in fixed notation.
    char buffer[400];
    const double magnitude = std::fabs(x);
    const bool fixed = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
    const auto result =
        fixed ? std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}

std::string SignificantText(double x, int digits) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(digits);
    text << x;
    return text.str();
}

const char* const kHydrographCsvHeader =
    "Zeit t [s],Zufluss Qi [m3/s],Abfluss Q [m3/s],Wasserstand h [m],Breschenscheitel z "
    "[m],Breschensohlbreite [m]";

void WriteHydrographCsv(std::ostream& out, const std::vector<std::vector<double>>& table) {
    out.imbue(std::locale::classic());
    out << kHydrographCsvHeader << '\n';
    const std::size_t rows = table.empty() ? 0 : table[kColumnTime].size();
    std::string line;
    for (std::size_t r = 0; r < rows; ++r) {
        line.clear();
        for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (c > 0) line += ',';
            line += RoundTripText(table[c][r]);
        }
        line += '\n';
        out << line;
    }
}

namespace {

// One summary line: the label padded to a common width, then the value.
void Line(std::ostream& out, const std::string& label, const std::string& value) {
    const std::size_t width = 48;
    out << "  " << label;
    if (label.size() < width) out << std::string(width - label.size(), ' ');
    out << " " << value << '\n';
}

std::string Ten(double x) { return SignificantText(x, 10); }
std::string Four(double x) { return SignificantText(x, 4); }

}  // namespace

void WriteHydrographSummary(std::ostream& out, double Vw, double HD, double BK, double mD,
                            double Qin, double QBmax, double peakTime, double BB, double endLevel,
                            double endTime, double inflowVolume, double outflowVolume,
                            std::int64_t steps) {
    out.imbue(std::locale::classic());
    out << "QUARVENIK Ganglinie: Breschenabfluss ueber die Zeit\n\n";
    out << "Eingabe: Vw = " << RoundTripText(Vw) << " m3, HD = " << RoundTripText(HD)
        << " m, BK = " << RoundTripText(BK) << " m, mD = " << RoundTripText(mD)
        << " [-], Qin = " << RoundTripText(Qin) << " m3/s\n\n";

    out << "Ergebnis des Modells:\n";
    Line(out, "Maximaler Breschenabfluss QBmax", Ten(QBmax) + " m3/s");
    Line(out, "Zeitpunkt des Maximums (Beginn des Zeitschritts)", Ten(peakTime) + " s");
    Line(out, "Breschenbreite an der Basis BB", Ten(BB) + " m");
    Line(out, "Dauer bis zum Abbruchkriterium",
         Ten(endTime) + " s (" + std::to_string(steps) + " Zeitschritte zu 0.01 s)");
    Line(out, "Wasserstand am Ende h", Ten(endLevel) + " m");
    Line(out, "Durch die Bresche abgeflossenes Volumen", Ten(outflowVolume) + " m3");
    Line(out, "Zugeflossenes Volumen", Ten(inflowVolume) + " m3");

    double startVolume;
    double endVolume;
    double balance;
    double relative;
    MassBalance(Vw, HD, BK, endLevel, inflowVolume, outflowVolume, startVolume, endVolume, balance,
                relative);
    Line(out, "Speichervolumen am Anfang alpha*HD^m", Ten(startVolume) + " m3");
    Line(out, "Speichervolumen am Ende alpha*h^m", Ten(endVolume) + " m3");
    Line(out, "Massenbilanz (Anfang - Ende + Zufluss - Abfluss)",
         SignificantText(balance, 3) + " m3 (" + SignificantText(relative * 100, 3) +
             " % des abgeflossenen Volumens)");

    const double hw = HD;
    const double froehlich = PeakFroehlich1995(Vw, hw);
    const double macdonald = PeakMacDonaldLangridgeMonopolis1984(Vw, hw);
    const double webby = PeakWebby1996(Vw, hw);
    const double low = std::min({froehlich, macdonald, webby});
    const double high = std::max({froehlich, macdonald, webby});
    out << "\nPlausibilitaetsband: empirische Regressionen zum Vergleich, keine Ergebnisse\n"
           "des Modells. Annahme: hw = hb = HD = "
        << RoundTripText(HD) << " m.\n";
    out << "  Spitzenabfluss nach Froehlich (1995):\n";
    Line(out, "  Qp = 0.607 Vw^0.295 hw^1.24", Four(froehlich) + " m3/s");
    out << "  Spitzenabfluss nach MacDonald und Langridge-Monopolis (1984):\n";
    Line(out, "  Qp = 1.154 (Vw hw)^0.412", Four(macdonald) + " m3/s");
    out << "  Spitzenabfluss nach Webby (1996):\n";
    Line(out, "  Qp = 0.0443 sqrt(9.81) Vw^0.365 hw^1.40", Four(webby) + " m3/s");
    std::string position = "innerhalb des Bandes";
    if (QBmax < low) position = "unterhalb des Bandes";
    if (QBmax > high) position = "oberhalb des Bandes";
    Line(out, "Band der Spitzenabfluesse", Four(low) + " bis " + Four(high) + " m3/s");
    Line(out, "QBmax des Modells (" + Four(QBmax) + " m3/s) liegt", position);
    out << "  Mittlere Breschenbreite nach Froehlich (2008), Ueberstroemen:\n";
    Line(out, "  B = 0.27 K0 Vw^0.32 hb^0.04 mit K0 = 1.3",
         Four(WidthFroehlich2008(Vw, hw, kFroehlichOvertopping)) + " m");
}
