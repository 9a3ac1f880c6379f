/*
 * Turns the settings of a run into name and value pairs in a fixed order and joins such pairs into
 * one line. Optional settings add an entry only when set, except the uncertainty, which is stated
 * even when none was asked for.
 */
#include "writers/assumptions.h"

#include "quarvenik_version.h"
#include "text/escape.h"
#include "text/number_text.h"
#include "writers/html_report.h"

Assumptions AssumptionsOf(const RunSettings& s) {
    Assumptions a;
    a.push_back({"Programm", "quarvenik-ganglinie " QUARVENIK_VERSION});
    a.push_back({"Datum", ReportDateText(s.time)});
    if (!s.input.empty()) a.push_back({"Eingabedatei", s.input});
    // Zero or a negative spacing falls through to the default wording, which differs between a
    // single case and an inventory.
    a.push_back({"Abstand der Tabellenzeilen",
                 s.intervalSeconds > 0 ? RoundTripText(s.intervalSeconds) + " s (--intervall)"
                                       : std::string(s.input.empty() ? "Vorgabe"
                                                                     : "Vorgabe je Fall")});
    a.push_back({"Zahlenformat der CSV-Tabellen",
                 s.format == NumberFormat::Comma   ? "de: Semikolon und Dezimalkomma"
                 : s.format == NumberFormat::Swiss ? "ch: Semikolon und Dezimalpunkt"
                                                   : "Komma und Dezimalpunkt"});
    if (!s.crs.empty()) a.push_back({"Bezugssystem der Koordinaten", s.crs});
    if (s.uncertainty) {
        const UncertaintyRequest& u = *s.uncertainty;
        std::string spreads = WithUmlauts(SpreadText(u.spreads));
        // Ends because the replacement holds no "+-" itself, so each round leaves one fewer to
        // find.
        for (std::size_t at; (at = spreads.find("+-")) != std::string::npos;)
            spreads.replace(at, 2, "\u00b1");
        a.push_back({"Unsicherheit", spreads + (u.spreads.AllUniform() ? ", gleichverteilt" : "")});
        if (u.regressionErrors)
            a.push_back({"Fehler der Regressionen", "je Stichprobe gezogen (--regressionsfehler)"});
        a.push_back({"Stichproben", std::to_string(u.samples) + " (Latin Hypercube)"});
        a.push_back({"Startwert", std::to_string(u.seed)});
    } else {
        a.push_back({"Unsicherheit", "nicht gerechnet"});
    }
    // The scalar kernel adds no entry; a kernel that is neither scalar nor Avx512 is worded as
    // AVX2 with 4 dams.
    if (s.kernel != LaneKernel::Scalar)
        a.push_back({"Rechenkern",
                     std::string("Vektorkern (--schnell): ") +
                         (s.kernel == LaneKernel::Avx512 ? "AVX-512, 8" : "AVX2, 4") +
                         " Dämme zugleich, Potenzfunktion von SLEEF; die Zahlen weichen von "
                         "denen des Rechners relativ um weniger als 1e-12 ab"});
    return a;
}

std::string AssumptionsLine(const Assumptions& assumptions) {
    std::string line;
    for (const Assumption& a : assumptions) {
        // Empty only before the first entry, since each one adds at least ": ".
        if (!line.empty()) line += "; ";
        line += a.name + ": " + a.value;
    }
    return line;
}
