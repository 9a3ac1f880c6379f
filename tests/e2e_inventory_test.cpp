// quarvenik-ganglinie over a whole inventory: the files of every case
// against single calls, the overview against their summaries, output that
// does not depend on the number of threads, and runs that fail or are
// interrupted without leaving anything half-written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ganglinie_support.h"
#include "quarvenik_version.h"
#include "writers/svg.h"
#include "text/number_text.h"
#include "run_program.h"
#include "text/number_text.h"
#include "xml_check.h"

namespace {

using namespace ganglinie;

// The example of the README, one case out of range, one whose breach does
// not reach the base, and a line whose second case holds unchecked values
// that the model cannot compute.
const std::string kInventory =
    "# QUARVENIK batch input: one case per line, five values separated by blanks\n"
    "# Vw [m3]  HD [m]  BK [m]  mD [-]  Qin [m3/s]\n"
    "\n"
    "10000 5 3 2 0\n"
    "10000 5 3 2 10\n"
    "500 1 0.5 1 0\n"
    "20000 4 2 2 0\n"
    "200000 10 12 4 25\n"
    "300000 5 3 2 0\n"
    "500 10 0.5 1 0\n"
    "10000 5 3 2 10 0 5 3 2 0\n";
// The cases expected from kInventory, in output order, so index k is case k + 1. They are texts,
// not numbers, because they serve both as arguments of a single call and as the cells expected
// back in the overview. The inventory has eight lines with values but nine entries here: its last
// line holds ten values, which make the eighth and the ninth case.
const std::vector<std::vector<std::string>> kCases = {
    {"10000", "5", "3", "2", "0"},     {"10000", "5", "3", "2", "10"},
    {"500", "1", "0.5", "1", "0"},     {"20000", "4", "2", "2", "0"},
    {"200000", "10", "12", "4", "25"}, {"300000", "5", "3", "2", "0"},
    {"500", "10", "0.5", "1", "0"},    {"10000", "5", "3", "2", "10"},
    {"0", "5", "3", "2", "0"}};

// The warning as the console and the overview table spell it, in plain ASCII. In the tests below
// Vw = 300000 and Vw = 0 bring it up, while cases with exactly 500 or 200000 are expected to run
// without it. Callers add what surrounds it: the file and line in front on standard error, or the
// note's other half after " | " in the table.
const std::string kVwWarning =
    "Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen (500 < Vw < 200'000 m3).";

// Fixture for runs over "faelle.txt" into the folder "aus". The helpers write the input, start the
// program and read back what lies on disk, so a test compares whole folders before and after a
// run, or between two runs, instead of single files.
class Inventory : public Ganglinie {
protected:
    // Writes the inventory anew on each call but leaves "aus" alone. A test that repeats a run
    // must therefore remove the folder itself, or keep it on purpose to see what happens to files
    // already there. The options in `more` follow the two fixed ones.
    ProgramRun RunInventory(const std::vector<std::string>& more,
                            const std::string& inventory = kInventory,
                            const ChildSetup& setup = ChildSetup()) {
        WriteFile(Path("faelle.txt"), inventory);
        return Run(Args({"--eingabe", "faelle.txt", "--ausgabe", "aus"}, more), setup);
    }
    // Every file below `folder` with its content, a report's date masked.
    std::map<std::string, std::string> Contents(const std::string& folder) const {
        // Keyed by file name, so comparing two of these maps finds a missing, an additional or a
        // left-over temporary file as well as a changed byte. The date is masked because two runs
        // may fall on either side of midnight.
        std::map<std::string, std::string> contents;
        for (const std::string& name : Files(folder))
            contents[name] = WithoutReportDate(ReadFile(Path(folder + "/" + name)));
        return contents;
    }
    // With a null `blocker` nothing is put in the way of the outputs, and the failure has to come
    // from `setup`.
    ProgramRun ExpectNoFileReplaced(const char* blocker, const ChildSetup& setup,
                                    const std::string& message);
};

// The fields of a CSV line with `separator`, quotes taken off.
std::vector<std::string> Fields(const std::string& line, char separator) {
    // Starts with one empty field, so n separators outside quotes give n + 1 fields and an empty
    // line gives one. The column counts checked below rely on this when the last column, the
    // notes, is empty.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (ch == '"') {
            // Inside quotes a doubled quote stands for one, and the second is skipped so that it
            // doesn't end the field: "Weiher ""Alt""" in quotes becomes Weiher "Alt". A single
            // quote just switches the quoted state and is dropped.
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (ch == separator && !quoted) {
            // A separator outside quotes opens the next field at once, even if nothing follows:
            // 1,,3, gives four fields, the second and the last of them empty. Inside quotes it
            // falls through to the branch below and stays part of the text.
            fields.emplace_back();
        } else {
            fields.back() += ch;
        }
    }
    return fields;
}

// The value of a summary line "  <label>   <value> <unit>...", searched from
// the line that starts with `after`.
std::string SummaryValue(const std::string& summary, const std::string& label,
                         const std::string& after = "") {
    // `after` selects a section when the same label occurs in more than one. It is searched with
    // the line break before it, so it has to begin a line. If it or the label is missing, a text
    // such as <no label> is returned, and the comparison then fails showing what was not found
    // instead of throwing.
    std::size_t at = after.empty() ? 0 : summary.find("\n" + after);
    if (at == std::string::npos) return "<no " + after + ">";
    // The blank after the label keeps it from matching a longer one that goes on with another
    // character: "nach Froehlich (2008)" does not match "nach Froehlich (2008), Ueberstroemen".
    // Entries nested under a heading are indented further, so callers pass those labels with two
    // blanks of their own.
    at = summary.find("\n  " + label + " ", at);
    if (at == std::string::npos) return "<no " + label + ">";
    // `at` is the position of the line break, so 3 steps over it and the two blanks, and the
    // label's length leads to the blank behind the label. With `at` = 10 and the label BB the
    // label stands at 13 and 14 and the search starts at 15.
    const std::size_t value = summary.find_first_not_of(' ', at + 3 + label.size());
    // The value ends at the next blank or line break, which cuts off the unit: "35.58 m3/s" gives
    // "35.58".
    return summary.substr(value, summary.find_first_of(" \n", value) - value);
}

// Brings a value of the overview, written with all its digits, to the four digits of the summary:
// 2.53232501699327 becomes 2.532. std::stod throws on an empty text, so cells that may be empty
// must not come here.
std::string Four(const std::string& roundTrip) { return FourDigits(std::stod(roundTrip)); }

TEST_F(Inventory, EveryCaseAsItsSingleCallAndTheOverviewAsTheirSummaries) {
    const ProgramRun run = RunInventory({"--jobs", "3"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ("quarvenik-ganglinie: Eingabedatei \"faelle.txt\", Zeile 9: Warnung: " + kVwWarning +
                  " Es wird trotzdem gerechnet.\n",
              run.err);
    EXPECT_EQ(
        "Fall 001: QBmax = 35.58 m3/s, Breschenanteil 35.58 m3/s innerhalb des weitesten "
        "Prognoseintervalls\n"
        "Fall 002: QBmax = 41.94 m3/s, Breschenanteil 31.94 m3/s innerhalb des weitesten "
        "Prognoseintervalls\n"
        "Fall 003: QBmax = 2.532 m3/s, Breschenanteil 2.532 m3/s innerhalb des weitesten "
        "Prognoseintervalls; 1 Hinweis\n"
        "Fall 004: QBmax = 49.44 m3/s, Breschenanteil 49.44 m3/s innerhalb des weitesten "
        "Prognoseintervalls\n"
        "Fall 005: QBmax = 281.8 m3/s, Breschenanteil 256.8 m3/s innerhalb des weitesten "
        "Prognoseintervalls\n"
        "Fall 006: QBmax = 264.2 m3/s, Breschenanteil 264.2 m3/s innerhalb des weitesten "
        "Prognoseintervalls; 1 Warnung\n"
        "Fall 007: QBmax = 10.79 m3/s, Breschenanteil 10.79 m3/s innerhalb des weitesten "
        "Prognoseintervalls; 2 Hinweise\n"
        "Fall 008: QBmax = 41.94 m3/s, Breschenanteil 31.94 m3/s innerhalb des weitesten "
        "Prognoseintervalls\n"
        "Fall 009: ohne Ergebnis, ungueltige Werte: Vw, HD, BK und mD muessen groesser als "
        "0 sein, Qin darf nicht negativ sein; 1 Warnung\n"
        "9 Faelle, davon 1 ohne Ergebnis; Breschenanteil 0 unterhalb, 8 innerhalb, 0 oberhalb "
        "des weitesten Prognoseintervalls; zur Spannweite der zentralen Schaetzungen 1 "
        "unterhalb, 7 innerhalb, 0 oberhalb. Faelle mit Warnungen: 2, mit Hinweisen: 2. "
        "Geschrieben in \"aus\": uebersicht.csv, rangliste.csv, uebersicht.xlsx, uebersicht.svg, "
        "bericht.html "
        "und je Fall mit Ergebnis eine CSV- und eine SVG-Datei.\n",
        run.out);

    std::set<std::string> expected = {"uebersicht.csv", "rangliste.csv", "uebersicht.xlsx",
                                      "uebersicht.svg", "bericht.html"};
    for (int k = 1; k <= 8; ++k) {
        expected.insert("fall-00" + std::to_string(k) + ".csv");
        expected.insert("fall-00" + std::to_string(k) + ".svg");
    }
    EXPECT_EQ(expected, Files("aus"));

    const std::vector<std::string> overview = Lines(ReadFile(Path("aus/uebersicht.csv")));
    ASSERT_EQ(kCases.size() + 1, overview.size());
    EXPECT_EQ(
        "Fall,Vw [m3],HD [m],BK [m],mD [-],Qin [m3/s],QBmax [m3/s],Zeit des Maximums "
        "[s],BB [m],Breschentiefe hb [m],Hoechster Wasserstand [m],Breschenbildungszeit "
        "des Modells [s],Zeit des Modells bis 90 % von BB [s],Qp Froehlich 1995 [m3/s],Qp "
        "MacDonald Langridge-Monopolis 1984 [m3/s],Qp Webby 1996 [m3/s],Qp Froehlich 2016 "
        "[m3/s],Mittlere Breschenbreite Froehlich 1995 [m],Mittlere Breschenbreite "
        "Froehlich 2008 [m],Breschenbildungszeit Froehlich 1995 [s],Breschenbildungszeit "
        "Froehlich 2008 [s],Qp Froehlich 1995 Prognoseintervall von [m3/s],Qp Froehlich "
        "1995 Prognoseintervall bis [m3/s],Perzentil im Prognoseintervall Qp Froehlich "
        "1995 [%],Qp MacDonald Langridge-Monopolis 1984 Prognoseintervall von [m3/s],Qp "
        "MacDonald Langridge-Monopolis 1984 Prognoseintervall bis [m3/s],Perzentil im "
        "Prognoseintervall Qp MacDonald Langridge-Monopolis 1984 [%],Mittlere "
        "Breschenbreite Froehlich 1995 Prognoseintervall von [m],Mittlere Breschenbreite "
        "Froehlich 1995 Prognoseintervall bis [m],Perzentil im Prognoseintervall Mittlere "
        "Breschenbreite Froehlich 1995 [%],Breschenbildungszeit Froehlich 1995 "
        "Prognoseintervall von [s],Breschenbildungszeit Froehlich 1995 Prognoseintervall "
        "bis [s],Perzentil im Prognoseintervall Breschenbildungszeit Froehlich 1995 "
        "[%],Zufluss zur Zeit des Maximums Qi [m3/s],Breschenanteil QBmax - Qi "
        "[m3/s],QBmax mit Qin = 0 [m3/s],Lage zum weitesten Prognoseintervall (MacDonald "
        "Langridge-Monopolis 1984),Lage zur Spannweite der zentralen "
        "Schaetzungen,Warnungen und Hinweise",
        overview[0]);
    for (std::size_t k = 0; k < kCases.size(); ++k) {
        SCOPED_TRACE("Fall " + std::to_string(k + 1));
        const std::vector<std::string> f = Fields(overview[k + 1], ',');
        ASSERT_EQ(39u, f.size()) << overview[k + 1];
        EXPECT_EQ(std::to_string(k + 1), f[0]);
        for (std::size_t v = 0; v < 5; ++v) EXPECT_EQ(kCases[k][v], f[1 + v]);
        if (k == 8) {
            EXPECT_EQ(std::vector<std::string>(30, ""),
                      std::vector<std::string>(f.begin() + 6, f.begin() + 36));
            EXPECT_EQ("ohne Ergebnis", f[36]);
            EXPECT_EQ("", f[37]);
            EXPECT_EQ("Warnung: " + kVwWarning +
                          " | Ohne Ergebnis: ungueltige Werte: Vw, HD, BK und mD muessen "
                          "groesser als 0 sein, Qin darf nicht negativ sein.",
                      f[38]);
            continue;
        }
        const std::string name = "fall-00" + std::to_string(k + 1);
        const ProgramRun single =
            Run(Args(kCases[k], {"--csv", name + ".csv", "--svg", name + ".svg"}));
        ASSERT_EQ(0, single.exitCode) << single.err;
        EXPECT_EQ(ReadFile(Path(name + ".csv")), ReadFile(Path("aus/" + name + ".csv")));
        EXPECT_EQ(ReadFile(Path(name + ".svg")), ReadFile(Path("aus/" + name + ".svg")));

        const std::string& s = single.out;
        EXPECT_EQ(SummaryValue(s, "Maximaler Breschenabfluss QBmax"), Four(f[6]));
        EXPECT_EQ(SummaryValue(s, "Zeitpunkt des Maximums (Beginn des Zeitschritts)"), f[7]);
        EXPECT_EQ(SummaryValue(s, "Breschenbreite an der Basis BB"), Four(f[8]));
        EXPECT_EQ(SummaryValue(s, "Breschentiefe am Ende hb = HD - max(z, 0)"), Four(f[9]));
        EXPECT_EQ(SummaryValue(s, "Hoechster Wasserstand"), Four(f[10]));
        const std::string formation = SummaryValue(s, "  des Modells", "  Breschenbildungszeit");
        EXPECT_EQ(formation, f[11].empty() ? "-" : f[11]);
        EXPECT_EQ(SummaryValue(s, "  des Modells bis 90 % der endgueltigen BB"),
                  f[12].empty() ? "-" : f[12]);
        EXPECT_EQ(SummaryValue(s, "  Froehlich (1995)"), Four(f[13]));
        EXPECT_EQ(SummaryValue(s, "  MacDonald und Langridge-Monopolis (1984)"), Four(f[14]));
        EXPECT_EQ(SummaryValue(s, "  Webby (1996)"), Four(f[15]));
        EXPECT_EQ(SummaryValue(s, "  Froehlich (2016)"), Four(f[16]));
        EXPECT_EQ(SummaryValue(s, "  nach Froehlich (1995), Ueberstroemen"), Four(f[17]));
        EXPECT_EQ(SummaryValue(s, "  nach Froehlich (2008), Ueberstroemen"), Four(f[18]));
        EXPECT_EQ(SummaryValue(s, "  nach Froehlich (1995)", "  Breschenbildungszeit"),
                  Four(f[19]));
        EXPECT_EQ(SummaryValue(s, "  nach Froehlich (2008)", "  Breschenbildungszeit"),
                  Four(f[20]));
        // The interval of Froehlich 1995 as the summary gives it.
        EXPECT_TRUE(Contains(s, "Prognoseintervall (Wahl 2004): " + Four(f[21]) + " bis " +
                                    Four(f[22]) + " m3/s;"))
            << f[21];
        EXPECT_EQ(SummaryValue(s, "  Zufluss zur Zeit des Maximums Qi"), Four(f[33]));
        EXPECT_EQ(SummaryValue(s, "  Breschenanteil QBmax - Qi"), Four(f[34]));
        EXPECT_EQ(SummaryValue(s, "  QBmax desselben Damms mit Qin = 0"), Four(f[35]));
        EXPECT_TRUE(Contains(s, "\n  Der Breschenanteil liegt " + f[36] +
                                    " des weitesten Prognoseintervalls (MacDonald\n  "
                                    "Langridge-Monopolis 1984) und " +
                                    f[37] + " der Spannweite"))
            << f[36];
        // The warnings and notes of the summary, in its order, a note's
        // lines joined.
        std::string notes;
        bool origin = false;
        for (const std::string& line : Lines(s)) {
            // Where the regressions come from is said in every summary, no
            // note of the dam.
            origin = origin || line.rfind("Hinweis: Die Regressionen sind an", 0) == 0;
            if (line.rfind("  ", 0) == 0 && line.rfind("         ", 0) != 0) origin = false;
            if (origin) continue;
            if (line.rfind("Warnung: ", 0) == 0 || line.rfind("Hinweis: ", 0) == 0) {
                notes += (notes.empty() ? "" : " | ") + line;
            } else if (line.rfind("         ", 0) == 0 && !notes.empty()) {
                notes += " " + line.substr(9);
            }
        }
        EXPECT_EQ(notes, f[38]);
    }
    // One count in every output: the closing line and the overview picture.
    const std::string svg = ReadFile(Path("aus/uebersicht.svg"));
    EXPECT_EQ("", XmlFault(svg));
    // The program and the run's assumptions in the metadata.
    EXPECT_TRUE(Contains(svg, "\n<metadata>Erzeugt von quarvenik-ganglinie " QUARVENIK_VERSION
                              "; Eingabedatei: faelle.txt; Abstand der Tabellenzeilen: Vorgabe "
                              "je Fall; Zahlenformat der CSV-Tabellen: Komma und Dezimalpunkt; "
                              "Unsicherheit: nicht gerechnet</metadata>\n"))
        << svg.substr(0, 600);
    const std::vector<std::string> legend = SvgTextsIn(svg, "legende");
    EXPECT_NE(legend.end(), std::find(legend.begin(), legend.end(),
                                      "! Fälle mit Warnungen: 2, mit Hinweisen: 2 (in "
                                      "uebersicht.csv)"));
    EXPECT_EQ(
        "9 Fälle: Breschenanteil 0 unterhalb, 8 innerhalb, 0 oberhalb des weitesten "
        "Prognoseintervalls, 1 ohne Ergebnis",
        SvgTexts(svg)[1].text);
}

TEST_F(Inventory, TheNumberOfThreadsChangesNothing) {
    std::map<std::string, std::string> first;
    std::string out;
    std::string err;
    for (const char* jobs : {"1", "4", "13"}) {
        SCOPED_TRACE(jobs);
        RemoveTree(Path("aus"));
        const ProgramRun run =
            RunInventory({"--jobs", jobs, "--format", "de", "--intervall", "7.77"});
        ASSERT_EQ(0, run.exitCode) << run.err;
        std::map<std::string, std::string> contents = Contents("aus");
        EXPECT_EQ(21u, contents.size());
        // The run's date, which a slow run may see change: the report's
        // masked, the workbook's (inside its ZIP) left to the workbook tests.
        contents["bericht.html"] = WithoutReportDate(contents["bericht.html"]);
        EXPECT_EQ(0u, contents["uebersicht.xlsx"].find("PK"));
        contents.erase("uebersicht.xlsx");
        if (first.empty()) {
            first = contents;
            out = run.out;
            err = run.err;
            continue;
        }
        EXPECT_EQ(out, run.out);
        EXPECT_EQ(err, run.err);
        EXPECT_TRUE(first == contents);
    }
    // The German format: semicolons, decimal commas, quoted only where needed.
    const std::vector<std::string> overview = Lines(first["uebersicht.csv"]);
    EXPECT_EQ(0u, overview[3].find("3;500;1;0,5;1;0;2,53232501699327")) << overview[3];
    EXPECT_EQ(39u, Fields(overview[7], ';').size());
    EXPECT_EQ(std::string::npos, overview[7].find('"')) << overview[7];
}

// --nur-uebersicht: the overview's files only, each byte for byte that of a
// run without it (the report's date masked); the console's lines as
// without it but for the closing line. Case files of an earlier run stay
// and a notice says that they are not of this overview; for one case the
// option is a usage error.
TEST_F(Inventory, OnlyTheOverviewWritesTheOverviewsFilesAlone) {
    const ProgramRun full = RunInventory({"--jobs", "3"});
    ASSERT_EQ(0, full.exitCode) << full.err;
    const std::map<std::string, std::string> all = Contents("aus");
    RemoveTree(Path("aus"));
    const ProgramRun only = RunInventory({"--jobs", "3", "--nur-uebersicht"});
    ASSERT_EQ(0, only.exitCode) << only.err;
    EXPECT_EQ(full.err, only.err);
    const std::string closing =
        "9 Faelle, davon 1 ohne Ergebnis; Breschenanteil 0 unterhalb, 8 innerhalb, 0 oberhalb "
        "des weitesten Prognoseintervalls; zur Spannweite der zentralen Schaetzungen 1 "
        "unterhalb, 7 innerhalb, 0 oberhalb. Faelle mit Warnungen: 2, mit Hinweisen: 2. "
        "Geschrieben in \"aus\": uebersicht.csv, rangliste.csv, uebersicht.xlsx, uebersicht.svg, "
        "bericht.html";
    const std::size_t last = full.out.rfind("9 Faelle");
    EXPECT_EQ(full.out.substr(0, last) + closing + "; keine Dateien je Fall (--nur-uebersicht).\n",
              only.out);
    const std::map<std::string, std::string> overview = Contents("aus");
    EXPECT_EQ((std::set<std::string>{"uebersicht.csv", "rangliste.csv", "uebersicht.xlsx",
                                     "uebersicht.svg", "bericht.html"}),
              Files("aus"));
    // The report's date may turn a minute between the two runs; the
    // workbook's cells have tests of their own (its properties carry the time).
    for (const auto& [name, content] : overview) {
        if (name != "uebersicht.xlsx") {
            EXPECT_TRUE(WithoutReportDate(content) == WithoutReportDate(all.at(name))) << name;
        }
    }

    WriteFile(Path("aus/fall-003.svg"), "<svg/>");
    const ProgramRun again = RunInventory({"--nur-uebersicht"});
    ASSERT_EQ(0, again.exitCode);
    EXPECT_TRUE(Contains(again.err,
                         "quarvenik-ganglinie: Hinweis: Im Ordner \"aus\" liegen Dateien von "
                         "Faellen eines frueheren Laufs (etwa fall-003.svg); mit --nur-uebersicht "
                         "bleiben sie, wie sie sind, und gehoeren nicht zu dieser Uebersicht.\n"))
        << again.err;
    EXPECT_EQ("<svg/>", ReadFile(Path("aus/fall-003.svg")));

    const ProgramRun single = Run({"10000", "5", "3", "2", "0", "--nur-uebersicht"});
    EXPECT_EQ(2, single.exitCode);
    EXPECT_EQ(0u, single.err.find("quarvenik-ganglinie: --nur-uebersicht gilt nur mit --eingabe.\n"))
        << single.err;
}

// A number of a table as its writer prints it, or NaN for a text.
double CellNumber(const std::string& cell) {
    char* end = nullptr;
    const double x = std::strtod(cell.c_str(), &end);
    return !cell.empty() && end == cell.c_str() + cell.size() ? x : std::nan("");
}

// --schnell: the dams on the lane kernel. Every table's numbers within
// 1e-12 relative of the scalar run's, its texts, steps and times the same;
// the console, the pictures and the report as printed the same but for the
// assumption that names the kernel (four digits and picture coordinates of
// two decimals flip only where a figure lies within 1e-12 of a rounding
// boundary, which none of these does). Where the lane kernel does not run
// (Windows, a processor without AVX2 and FMA), a notice and every file as
// without the option.
TEST_F(Inventory, TheFastKernelChangesTheLastDigitsOnly) {
    const ProgramRun scalar = RunInventory({"--jobs", "2"});
    ASSERT_EQ(0, scalar.exitCode) << scalar.err;
    const std::map<std::string, std::string> expected = Contents("aus");
    RemoveTree(Path("aus"));
    const ProgramRun fast = RunInventory({"--jobs", "2", "--schnell"});
    ASSERT_EQ(0, fast.exitCode) << fast.err;
    const std::map<std::string, std::string> actual = Contents("aus");
    EXPECT_EQ(scalar.out, fast.out);
    const std::string notice =
        "quarvenik-ganglinie: Hinweis: --schnell braucht einen Prozessor mit AVX2 und FMA und "
        "eine Fassung mit SLEEF; die Faelle werden wie ohne --schnell gerechnet.\n";
    const bool lanes = !Contains(fast.err, notice);
    EXPECT_EQ(lanes ? scalar.err : notice + scalar.err, fast.err);
    ASSERT_EQ(expected.size(), actual.size());
    std::size_t changed = 0;
    for (const auto& [name, content] : expected) {
        SCOPED_TRACE(name);
        ASSERT_EQ(1u, actual.count(name));
        if (name == "uebersicht.xlsx") continue;  // its cells have tests of their own
        // The assumptions of the report and the overview picture name the
        // kernel last.
        std::string got = actual.at(name);
        const std::size_t at = got.find("; Rechenkern: Vektorkern (--schnell): AVX");
        const std::size_t end = got.find("1e-12 ab", at);
        EXPECT_EQ(lanes && (name == "bericht.html" || name == "uebersicht.svg"),
                  at != std::string::npos && end != std::string::npos);
        if (at != std::string::npos && end != std::string::npos) got.erase(at, end + 8 - at);
        if (name.size() < 4 || name.substr(name.size() - 4) != ".csv" || !lanes) {
            EXPECT_TRUE(content == got);
            continue;
        }
        const std::vector<std::string> want = Lines(content), have = Lines(got);
        ASSERT_EQ(want.size(), have.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            const std::vector<std::string> a = Fields(want[i], ','), b = Fields(have[i], ',');
            ASSERT_EQ(a.size(), b.size()) << want[i];
            for (std::size_t k = 0; k < a.size(); ++k) {
                if (a[k] == b[k]) continue;
                ++changed;
                const double x = CellNumber(a[k]), y = CellNumber(b[k]);
                ASSERT_FALSE(std::isnan(x) || std::isnan(y)) << a[k] << " / " << b[k];
                EXPECT_LE(std::fabs(x - y), 1e-12 * std::fabs(x)) << a[k] << " / " << b[k];
            }
        }
    }
    // The kernel is another: some last digits change.
    if (lanes) {
        EXPECT_GT(changed, 0u);
    }
}

// The whole input is checked before anything is written: one bad value on the last line must stop
// a run whose earlier cases are all fine. Refused input ends with exit code 2, unlike the 4 of a
// failed output file further down.
TEST_F(Inventory, ABadLineEndsTheRunWithNothingWritten) {
    const std::string head = "quarvenik-ganglinie: Eingabedatei \"faelle.txt\"";
    const std::string nothing = " Es wurde nichts geschrieben.\n";
    // `file` is the complete inventory and `message` all of standard error, not a part of it. In
    // the first case the bad line is number 12: two comment lines, a blank one and the eight lines
    // of kInventory come before it.
    const struct {
        const char* what;
        std::string file;
        std::string message;
    } cases[] = {
        // The warnings before the problem stay, as the calculator's do.
        {"zero crest width on the last line", kInventory + "500 1 0 1 0\n",
         head + ", Zeile 9: Warnung: " + kVwWarning + " Es wird trotzdem gerechnet.\n" + head +
             ", Zeile 12: Wert 3 (Dammkronenbreite BK) \"0\" abgelehnt: Eine Dammkronenbreite "
             "BK von 0.0 m macht keinen Sinn!" +
             nothing},
        {"comma", "10000 5 3 2 0\n10000 5 2,5 2 0\n",
         head +
             ", Zeile 2: Wert 3 (Dammkronenbreite BK) \"2,5\" abgelehnt: Bitte einen Punkt (.) "
             "als Dezimaltrennzeichen verwenden." +
             nothing},
        {"blank after the last value", "10000 5 3 2 0 \n",
         head +
             ", Zeile 1: Die Zeile kann nicht eingelesen werden (Leerraum nach dem letzten "
             "Wert oder kein Wert): \"10000 5 3 2 0 \"" +
             nothing},
        {"only comments", "# Vw HD BK mD Qin\n\n",
         head + " enthaelt keine Werte (sie ist leer oder hat nur Kommentar- und Leerzeilen)." +
             nothing},
        {"no complete case", "10000 5 3\n",
         "quarvenik-ganglinie: Die Eingabedatei enthaelt keinen vollstaendigen Fall (5 Werte), "
         "nur 3 Werte." +
             nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAfresh();
        const ProgramRun run = RunInventory({}, c.file);
        EXPECT_EQ(2, run.exitCode);
        EXPECT_EQ(c.message, run.err);
        EXPECT_EQ("", run.out);
        // Just the input is left, so the output folder was not created either.
        EXPECT_EQ(std::set<std::string>{"faelle.txt"}, Files());
    }
    // Into an existing folder: it stays as it was.
    fs::create_directory(Path("aus"));
    // An earlier overview with a content no run would produce, so a replacement or a truncation
    // would show. The negative inflow in the next call is what gets the input refused.
    WriteFile(Path("aus/uebersicht.csv"), "alt\n");
    EXPECT_EQ(2, RunInventory({}, "10000 5 3 2 -1\n").exitCode);
    EXPECT_EQ(std::set<std::string>{"uebersicht.csv"}, Files("aus"));
    EXPECT_EQ("alt\n", ReadFile(Path("aus/uebersicht.csv")));

    const ProgramRun missing = Run({"--eingabe", "fehlt.txt", "--ausgabe", "aus"});
    EXPECT_EQ(2, missing.exitCode);
    EXPECT_EQ(
        "quarvenik-ganglinie: Eingabedatei \"fehlt.txt\" kann nicht geoeffnet werden (Datei "
        "nicht gefunden)." +
            nothing,
        missing.err);
}

TEST_F(Inventory, UsageErrors) {
    const std::vector<std::string> both = {"--eingabe", "faelle.txt", "--ausgabe", "aus"};
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--eingabe", "faelle.txt"}, "Zu --eingabe fehlt --ausgabe ORDNER."},
        {{"--ausgabe", "aus"}, "Zu --ausgabe fehlt --eingabe DATEI."},
        {{"--jobs", "2"}, "--jobs gilt nur mit --eingabe, --unsicherheit oder --empfindlichkeit."},
        {Args(both, {"--jobs", "0"}), "Ungueltige Zahl von Threads \"0\""},
        {Args(both, {"--jobs", "+2"}), "Ungueltige Zahl von Threads \"+2\""},
        {Args(both, {"--jobs", "2.5"}), "Ungueltige Zahl von Threads"},
        {Args(both, {"--jobs", "1025"}), "von 1 bis 1024"},
        {Args(both, {"--jobs", "99999999999999999999999"}), "Ungueltige Zahl von Threads"},
        {Args(both, {"10000", "5", "3", "2", "0"}), "Mit --eingabe werden keine Werte"},
        {Args(both, {"--csv", "a.csv"}),
         "Mit --eingabe werden keine Werte, --csv, --svg, --xlsx oder --bericht"},
        {Args(both, {"--bericht", "b.html"}), "Mit --eingabe werden keine Werte, --csv, --svg"},
        {Args(both, {"--xlsx", "b.xlsx"}), "Mit --eingabe werden keine Werte, --csv, --svg"},
        {Args(both, {"--name", "Au"}),
         "--empfindlichkeit, --regressionsfehler, --stichproben-csv, --id und --name gelten fuer einen Fall, nicht mit "
         "--eingabe."},
        {Args(both, {"--eingabe", "b.txt"}), "Die Option --eingabe ist mehrfach angegeben"},
        {Args(both, {"--format", "fr"}), "Unbekanntes Format \"fr\""},
        {Args(both, {"--intervall", "0"}), "Ungueltiges Intervall \"0\""},
    };
    WriteFile(Path("faelle.txt"), kInventory);
    for (const auto& c : cases) ExpectUsageError(c.args, c.message, {"faelle.txt"});
}

TEST_F(Inventory, OtherFilesOfTheFolderStayAndLeftOverValuesAreNamed) {
    fs::create_directories(Path("aus"));
    WriteFile(Path("aus/notizen.txt"), "eigene Notizen\n");
    WriteFile(Path("aus/fall-001.csv"), "alte Tabelle\n");
    const ProgramRun run = RunInventory({}, "10000 5 3 2 0\n500 1 0.5 1 0 7 8\n");
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(
        "quarvenik-ganglinie: Warnung: Die letzten 2 Werte der Eingabedatei ergeben keinen "
        "vollstaendigen Fall (5 Werte) und werden nicht berechnet.\n",
        run.err);
    // The values left over are no case: named on standard error, not counted.
    EXPECT_TRUE(Contains(run.out,
                         "\n2 Faelle; Breschenanteil 0 unterhalb, 2 innerhalb, 0 oberhalb des "
                         "weitesten Prognoseintervalls; zur Spannweite der zentralen "
                         "Schaetzungen 0 unterhalb, 2 innerhalb, 0 oberhalb. Faelle mit "
                         "Warnungen: 0, mit Hinweisen: 1. Geschrieben in "
                         "\"aus\""))
        << run.out;
    EXPECT_EQ((std::set<std::string>{"fall-001.csv", "fall-001.svg", "fall-002.csv", "fall-002.svg",
                                     "notizen.txt", "rangliste.csv", "uebersicht.csv",
                                     "uebersicht.svg", "uebersicht.xlsx", "bericht.html"}),
              Files("aus"));
    EXPECT_EQ("eigene Notizen\n", ReadFile(Path("aus/notizen.txt")));
    EXPECT_EQ(0u, ReadFile(Path("aus/fall-001.csv")).find("Zeit t [s],"));
    // One value left over is named in the singular.
    EXPECT_EQ(
        "quarvenik-ganglinie: Warnung: Der letzte Wert der Eingabedatei ergibt keinen "
        "vollstaendigen Fall (5 Werte) und wird nicht berechnet.\n",
        RunInventory({}, "10000 5 3 2 0 7\n").err);
}

// The name of a file in the output folder as the program writes it: joined
// with the platform's own separator.
std::string InFolder(const std::string& name) { return (fs::path("aus") / name).string(); }

// A run that fails on an output file: exit code 4, `message`, the folder's
// earlier files as they were and no temporary file, on one thread and on
// four alike. Returns the run on one thread.
ProgramRun Inventory::ExpectNoFileReplaced(const char* blocker, const ChildSetup& setup,
                                           const std::string& message) {
    // Two names that a run would replace and one that it doesn't write, with contents no run
    // produces. Any replacement therefore shows in the comparison of the folder before and after.
    const std::map<std::string, std::string> old = {{"fall-001.csv", "alte Tabelle\n"},
                                                    {"uebersicht.csv", "alte Uebersicht\n"},
                                                    {"notizen.txt", "eigene Notizen\n"}};
    StartAfresh();
    fs::create_directory(Path("aus"));
    for (const auto& [name, content] : old) WriteFile(Path("aus/" + name), content);
    // A directory of that name makes it impossible to put the file there whatever rights the user
    // has, whereas missing write permission would not stop root.
    if (blocker != nullptr) fs::create_directory(Path(std::string("aus/") + blocker));
    // Taken after the blocker is in place, so that it belongs to the expected state.
    const std::map<std::string, std::string> before = Contents("aus");
    // The failure of the first failing case, on any number of threads,
    // after the lines of the cases before it.
    ProgramRun first;
    for (const char* jobs : {"1", "4"}) {
        SCOPED_TRACE(jobs);
        const ProgramRun run = RunInventory({"--jobs", jobs}, kInventory, setup);
        EXPECT_EQ(4, run.exitCode);
        EXPECT_TRUE(Contains(run.err, message)) << run.err;
        EXPECT_TRUE(before == Contents("aus"));
        // A ProgramRun that has not been filled yet is expected to hold exit code -1, which marks
        // the first pass.
        if (first.exitCode == -1) {
            first = run;
            continue;
        }
        // With four threads later cases may be finished before the failing one is noticed. Their
        // lines and errors must not appear, or the output would depend on timing.
        EXPECT_EQ(first.out, run.out);
        EXPECT_EQ(first.err, run.err);
    }
    return first;
}

// Both failures must leave the folder untouched although they come at different stages: one at a
// case's own picture, the other when all cases are computed.
TEST_F(Inventory, AFailedOutputReplacesNoFileAndLeavesNoTemporaryOne) {
    const struct {
        const char* what;
        const char* blocker;  // a directory in the way
        std::string message;
        std::size_t linesBefore;  // of standard output
    } cases[] = {
        {"a case's picture cannot be created", "fall-004.svg",
         "Die SVG-Datei \"" + InFolder("fall-004.svg") +
             "\" kann nicht angelegt werden (ein Verzeichnis). Es wurde nichts geschrieben.\n",
         3},
        {"the overview cannot be created", "uebersicht.svg",
         "Die SVG-Datei \"" + InFolder("uebersicht.svg") +
             "\" kann nicht angelegt werden (ein Verzeichnis).",
         9},
    };
    // For "fall-004.svg" the lines of cases 1 to 3 are out. For the overview it is the lines of
    // all nine cases, and the closing line that would claim success is missing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = ExpectNoFileReplaced(c.blocker, ChildSetup(), c.message);
        EXPECT_EQ(c.linesBefore, Lines(run.out).size());
    }
}

TEST_F(Inventory, AFullDiskReplacesNoFileAndTakesAwayTheFolderItMade) {
    ChildSetup setup;
    // The tables of the long cases grow beyond the limit.
    setup.fileSizeLimit = 200000;
    // The limit can't be set on every platform; the reason is then given as a text, which is empty
    // where it works.
    if (const std::string why = SetupUnavailable(setup); !why.empty()) GTEST_SKIP() << why;
    ExpectNoFileReplaced(nullptr, setup,
                         "konnte nicht geschrieben werden. Keine Datei wurde ersetzt.\n");
    // A folder that the run created goes again when the run fails.
    StartAfresh();
    // StartAfresh has taken "aus" away, so this run has to create it and must remove it again when
    // it fails.
    EXPECT_EQ(4, RunInventory({}, kInventory, setup).exitCode);
    EXPECT_EQ(std::set<std::string>{"faelle.txt"}, Files());
    // All of the folders it created, not only the innermost.
    EXPECT_EQ(4, Run({"--eingabe", "faelle.txt", "--ausgabe", "neu/aus/"}, setup).exitCode);
    EXPECT_EQ(std::set<std::string>{"faelle.txt"}, Files());
    // A folder that was there stays, with what is in it.
    fs::create_directory(Path("da"));
    // "da" existed before the run and "neu/aus" did not, so the clean-up has to remember where its
    // own folders begin. Removing every empty parent would take "da" along.
    EXPECT_EQ(4, Run({"--eingabe", "faelle.txt", "--ausgabe", "da/neu/aus"}, setup).exitCode);
    EXPECT_EQ((std::set<std::string>{"da", "faelle.txt"}), Files());
    EXPECT_TRUE(Files("da").empty());
}

TEST_F(Inventory, ShortOfMemoryItEndsCleanlyWithCode5) {
    if (QUARVENIK_SANITIZED) GTEST_SKIP() << "address space limits do not work with the sanitizers";
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists("/bin/sh")) GTEST_SKIP() << "no /bin/sh here";
    WriteFile(Path("faelle.txt"), kInventory);
    // Threads may not even start under these limits; the folder that a
    // failed run created goes again.
    // The program loads from about 10 MB of address space on (the readers of
    // .xlsx lists linked in); the limits run on beyond that.
    const int short_ = RunsShortOfMemory(
        5000, 16000, 250, {"--eingabe", "faelle.txt", "--ausgabe", "aus", "--jobs", "8"},
        {"faelle.txt"}, [&](const ProgramRun&) { EXPECT_EQ(21u, Files("aus").size()); });
    EXPECT_GT(short_, 0) << "no limit was tight enough to test anything";
}

// The link has the name of case 2's table and leads to that of case 1, so both would end up in one
// file. Its target doesn't exist yet, so the check has to follow links to files that are still to
// be written. Afterwards the link is alone in the folder: nothing was created through it.
TEST_F(Inventory, LinksThatLeadTwoOutputsToOneFileAreRefused) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    fs::create_directories(Path("aus"));
    fs::create_symlink("fall-001.csv", Path("aus/fall-002.csv"));
    const ProgramRun run = RunInventory({});
    EXPECT_EQ(2, run.exitCode);
    EXPECT_TRUE(Contains(run.err, "fuehren Verknuepfungen mehrere Ausgabedateien auf dieselbe"))
        << run.err;
    EXPECT_EQ(std::set<std::string>{"fall-002.csv"}, Files("aus"));
}

TEST_F(Inventory, FilesWrittenOnManyThreadsGetTheUmasksPermissions) {
    // Many files made on several threads at once: none may lose the
    // creation mask to another thread that reads it at the same moment.
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists("/bin/sh")) GTEST_SKIP() << "no /bin/sh here";
    std::string inventory;
    for (int k = 0; k < 300; ++k) inventory += "1 30 12 4 0\n";  // two steps each
    WriteFile(Path("faelle.txt"), inventory);
    // Read and write for the owner, read for all others: 0666 less the mask 022 gives 0644.
    const fs::perms expected = fs::perms::owner_read | fs::perms::owner_write |
                               fs::perms::group_read | fs::perms::others_read;
    // A race between threads need not show in one run, so it gets three chances, each with some
    // 600 files.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RemoveTree(Path("aus"));
        const ProgramRun run =
            RunInShell("umask 022 && exec \"$0\" \"$@\"",
                       {"--eingabe", "faelle.txt", "--ausgabe", "aus", "--jobs", "8"});
        ASSERT_EQ(0, run.exitCode) << run.err;
        // Counted rather than reported one by one, as a broken run could otherwise print hundreds
        // of failures.
        std::size_t wrong = 0;
        for (const std::string& name : Files("aus"))
            if (fs::status(Path("aus/" + name)).permissions() != expected) ++wrong;
        EXPECT_EQ(0u, wrong) << "of " << Files("aus").size() << " files";
    }
}

// The input may coincide with an output by its own name or through a link. `two` has two cases so
// that "fall-002.svg" really is among the outputs. A hard link has no path leading back to the
// input, so comparing names or resolved paths is not enough to find it.
TEST_F(Inventory, TheInventoryFileIsNeverReplacedByAnOutput) {
    const std::string two = "10000 5 3 2 0\n500 1 0.5 1 0\n";
    const struct {
        const char* what;
        const char* input;  // the inventory, given with --eingabe
        const char* link;   // a link in the folder that leads to it, if any
        bool symbolic;
    } cases[] = {
        {"by the overview's name", "aus/uebersicht.csv", nullptr, false},
        {"by a case's name", "aus/fall-002.svg", nullptr, false},
        {"through a symbolic link", "faelle.txt", "aus/fall-001.csv", true},
        {"through a hard link", "faelle.txt", "aus/uebersicht.svg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the cases with links are left out where POSIX is not available; the two by name run
        // everywhere.
        if (c.link != nullptr && !PosixUnavailable().empty()) continue;
        StartAfresh();
        fs::create_directory(Path("aus"));
        WriteFile(Path(c.input), two);
        // The target of a symbolic link is resolved from the folder the link is in, hence "../". A
        // hard link needs an existing file, which is why the input is written before either link
        // is made.
        if (c.link != nullptr && c.symbolic) fs::create_symlink("../faelle.txt", Path(c.link));
        if (c.link != nullptr && !c.symbolic) fs::create_hard_link(Path(c.input), Path(c.link));
        const std::set<std::string> before = Files("aus");
        const ProgramRun run = Run({"--eingabe", c.input, "--ausgabe", "aus"});
        EXPECT_EQ(2, run.exitCode);
        EXPECT_TRUE(Contains(run.err, "Die Eingabedatei \"" + std::string(c.input) +
                                          "\" waere zugleich die Ausgabedatei"))
            << run.err;
        EXPECT_TRUE(Contains(run.err, "und wuerde ersetzt. Es wurde nichts geschrieben.\n"))
            << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_EQ(two, ReadFile(Path(c.input)));
        EXPECT_EQ(before, Files("aus"));
    }
}

TEST_F(Inventory, AnInterruptedRunLeavesEverythingAsItWas) {
    // Through a POSIX shell, which reports the program's status: Ctrl-C and
    // a closed terminal sent once the run is under way, and standard output
    // into a pipe whose reader has gone before the first line.
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists("/bin/sh") || !fs::exists("/proc/self/status"))
        GTEST_SKIP() << "no /bin/sh or /proc here";
    if (RunProgram("/usr/bin/env", {"--default-signal=INT", "true"}, "", dir_).exitCode != 0)
        GTEST_SKIP() << "no env --default-signal (coreutils 8.31) here";
    // Under way: the program, not the shell's child before it, catches the
    // signal (its bit in SigCgt of /proc/PID/status) and, for a run with files, one of its temporary
    // files is in aus. Waits at most 10 s, then sends it all the same. The
    // shell starts a program in the background with Ctrl-C ignored: env
    // gives it back its default.
    const auto interrupt = [](const std::string& signal, int number, bool files) {
        return "env --default-signal=INT \"$0\" \"$@\" & pid=$!\n"
               "caught() { [ \"$(readlink /proc/$pid/exe)\" = \"$(readlink -f \"$0\")\" ] && "
               "mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' /proc/$pid/status); "
               "[ -n \"$mask\" ] && [ $(( (0x$mask >> " +
               std::to_string(number - 1) + ") & 1 )) = 1 ]; }\n" + "begun() { " +
               (files ? "ls aus | grep -q '[.]tmp-'" : "true") +
               "; }\n"
               "n=0; until { caught && begun; } 2>/dev/null || [ $n = 1000 ]; do "
               "n=$((n + 1)); sleep 0.01; done\n"
               "kill -" +
               signal + " $pid; wait $pid; echo \"Status $?\" >&2";
    };
    const std::string closedPipe = "{ sleep 0.2; \"$0\" \"$@\"; echo \"Status $?\" >&2; } | true";
    // Long cases (2 s each here), one thread: still running when the signal
    // comes.
    std::string inventory;
    for (int k = 0; k < 40; ++k) inventory += "200000 1 12 4 25\n";
    const std::vector<std::string> longCase = {"200000", "1", "12", "4", "25"};
    const std::vector<std::string> allCases = {"--eingabe", "faelle.txt", "--ausgabe",
                                               "aus",       "--jobs",     "1"};
    const struct {
        const char* what;
        std::string shell;
        std::vector<std::string> args;
        int status;  // 128 + the signal: ended by it, as a calling script expects
    } cases[] = {
        {"inventory", interrupt("INT", 2, true), allCases, 128 + 2},
        {"one case with files", interrupt("INT", 2, true),
         Args(longCase, {"--csv", "aus/alt.csv", "--svg", "aus/b.svg"}), 128 + 2},
        {"one case without files", interrupt("INT", 2, false), longCase, 128 + 2},
        {"inventory, terminal closed", interrupt("HUP", 1, true), allCases, 128 + 1},
        {"inventory into a closed pipe", closedPipe, allCases, 128 + 13},
        {"table into a closed pipe", closedPipe,
         Args(longCase, {"--csv", "/dev/stdout", "--svg", "aus/b.svg"}), 128 + 13},
        {"samples of one case", interrupt("INT", 2, true),
         Args(longCase, {"--unsicherheit", "Vw=20%", "--stichproben", "100000", "--jobs", "2",
                         "--svg", "aus/b.svg", "--stichproben-csv", "aus/alt.csv"}),
         128 + 2},
        {"samples of an inventory", interrupt("INT", 2, true),
         Args(allCases, {"--unsicherheit", "Vw=20%", "--stichproben", "100000"}), 128 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartAfresh();
        fs::create_directory(Path("aus"));
        WriteFile(Path("faelle.txt"), inventory);
        WriteFile(Path("aus/uebersicht.csv"), "alt\n");
        WriteFile(Path("aus/alt.csv"), "alt\n");
        const ProgramRun run = RunInShell(c.shell, c.args);
        EXPECT_TRUE(Contains(run.err, "Status " + std::to_string(c.status) + "\n")) << run.err;
        EXPECT_TRUE(Contains(run.err,
                             "Abgebrochen. Nicht fertig geschriebene Dateien wurden "
                             "entfernt, keine Datei wurde ersetzt.\n"))
            << run.err;
        EXPECT_EQ((std::set<std::string>{"alt.csv", "uebersicht.csv"}), Files("aus"));
        EXPECT_EQ("alt\n", ReadFile(Path("aus/uebersicht.csv")));
        EXPECT_EQ("alt\n", ReadFile(Path("aus/alt.csv")));
    }
}

// An inventory and a folder with umlauts in their names: read and written
// by those very names, and named so on the console.
TEST_F(Inventory, NamesWithUmlauts) {
    const std::string input = "F\xc3\xa4lle M\xc3\xbc" "ller.txt";
    const std::string folder = "Talsperre M\xc3\xbc" "ller";
    WriteFile(Path(input), "10000 5 3 2 0\n500 1 0.5 1 0\n");
    const ProgramRun run = Run({"--eingabe", input, "--ausgabe", folder});
    EXPECT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ((std::set<std::string>{input, folder}), Files());
    EXPECT_EQ((std::set<std::string>{"bericht.html", "fall-001.csv", "fall-001.svg",
                                     "fall-002.csv", "fall-002.svg", "rangliste.csv",
                                     "uebersicht.csv", "uebersicht.svg", "uebersicht.xlsx"}),
              Files(folder));
    EXPECT_TRUE(Contains(run.out, ". Geschrieben in \"" + ConsoleBytes(folder) + "\": ")) << run.out;
    WriteFile(Path(input), "10000 5 3 2 0 \n");
    const ProgramRun refused = Run({"--eingabe", input, "--ausgabe", folder});
    EXPECT_EQ(2, refused.exitCode);
    EXPECT_EQ(0u, refused.err.find("quarvenik-ganglinie: Eingabedatei \"" + ConsoleBytes(input) +
                                   "\", Zeile 1: "))
        << refused.err;
}

// A SIGTERM once the first case file is in place, while the others are
// renamed: the renames were completed and the run ended with exit code 0,
// the signal swallowed. They are still completed, so that no set of files
// is half old, half new, and then the process ends by the signal.
TEST_F(Inventory, ASignalDuringTheRenamesEndsTheRunByItAfterThem) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists("/bin/sh")) GTEST_SKIP() << "no /bin/sh here";
    const int count = 600;  // 1202 renames: some milliseconds
    std::string inventory;
    std::set<std::string> names = {"uebersicht.csv", "rangliste.csv", "uebersicht.xlsx",
                                   "uebersicht.svg", "bericht.html"};
    for (int k = 1; k <= count; ++k) {
        inventory += "500 1 0.5 1 0\n";
        char name[16];
        std::snprintf(name, sizeof name, "fall-%03d", k);
        names.insert(std::string(name) + ".csv");
        names.insert(std::string(name) + ".svg");
    }
    fs::create_directory(Path("aus"));
    WriteFile(Path("faelle.txt"), inventory);
    WriteFile(Path("aus/uebersicht.csv"), "alt\n");
    // Slowly while the cases are computed, at once from the overview on.
    const std::string script =
        "{ until set -- aus/uebersicht.svg.tmp-*; [ -e \"$1\" ] || ! kill -0 $$; do sleep 0.01; "
        "done; until [ -e aus/fall-001.csv ] || ! kill -0 $$; do :; done; kill -TERM $$; } "
        ">/dev/null 2>&1 & exec \"$0\" \"$@\"";
    const ProgramRun run =
        RunInShell(script, {"--eingabe", "faelle.txt", "--ausgabe", "aus", "--jobs", "4"});
    EXPECT_EQ(SIGTERM, run.signal) << "exit code " << run.exitCode;
    EXPECT_EQ("quarvenik-ganglinie: Abgebrochen, als die Dateien schon ersetzt wurden: sie sind "
              "alle geschrieben.\n",
              run.err);
    EXPECT_EQ(names, Files("aus")) << "every file in place, no temporary one";
    EXPECT_EQ(0u, ReadFile(Path("aus/uebersicht.csv")).find("Fall,"));
}

// The printable report: the overview with the ranking and the dams to look
// at, linked to their sections; every dam in full up to 200 dams, beyond
// the 200 of the list with the largest QBmax, all others as rows.
TEST_F(Inventory, TheReportShowsEveryDamOrThoseToLookAt) {
    // To look at: 1 (22.94 m3/s) and 5 (30.0), below the widest interval
    // with the peak of Qin = 0, and 3 (10.79, with notices); the others
    // inside and without notes.
    const char* const lines[] = {"515 1.32 5.2 1.33 18.1", "50000 4 3 2 0", "500 10 0.5 1 0",
                                 "20000 4 2 2 0", "515 1.32 5.2 1.33 24"};
    for (const int count : {5, 400}) {
        SCOPED_TRACE(count);
        RemoveTree(Path("aus"));
        std::string inventory;
        for (int k = 0; k < count; ++k) inventory += std::string(lines[k % 5]) + "\n";
        ASSERT_EQ(0, RunInventory({"--jobs", "4"}, inventory).exitCode);
        const std::string report = ReadFile(Path("aus/bericht.html"));
        ASSERT_EQ("", XmlFault(report.substr(report.find("<html"))));
        EXPECT_TRUE(Contains(report, "<h1>QUARVENIK Inventar: " + std::to_string(count) +
                                         " Dämme</h1>"));
        EXPECT_TRUE(Contains(WithoutReportDate(report), " am <Datum>")) << report.substr(0, 600);
        // The references once, at the end.
        const std::size_t references = report.find("<h3>Literatur</h3>");
        EXPECT_NE(std::string::npos, references);
        EXPECT_EQ(references, report.rfind("<h3>Literatur</h3>"));
        EXPECT_GT(references, report.rfind("<section class=\"damm\""));
        // At 400: the 80 cases of line 5, the 80 of line 1 and the first 40
        // of line 3, in case order.
        std::size_t sections = 0;
        int thirdLines = 0;
        for (int k = 1; k <= count; ++k) {
            char id[16];
            std::snprintf(id, sizeof id, "fall-%03d", k);
            const int line = (k - 1) % 5 + 1;
            thirdLines += line == 3;
            const bool full =
                count <= 200 || line == 5 || line == 1 || (line == 3 && thirdLines <= 40);
            const std::string section = "<section class=\"damm\" id=\"" + std::string(id) + "\">";
            EXPECT_EQ(full, Contains(report, section)) << id;
            EXPECT_EQ(full, Contains(report, "<a href=\"#" + std::string(id) + "\">")) << id;
            sections += full;
        }
        EXPECT_EQ(count <= 200 ? 5u : 200u, sections);
        EXPECT_TRUE(Contains(report, "mit Warnungen oder Hinweisen (" +
                                         std::to_string(3 * count / 5) + ")</h3>"));
        // The dams within the span and without notes as rows, after the
        // sections.
        const std::size_t rest = report.find("<h2>Die übrigen Dämme</h2>");
        EXPECT_EQ(count > 200, rest != std::string::npos);
        if (rest != std::string::npos) {
            std::size_t rows = 0;
            for (std::size_t at = report.find("<tr><td", rest); at != std::string::npos;
                 at = report.find("<tr><td", at + 1))
                ++rows;
            EXPECT_EQ(static_cast<std::size_t>(2 * count / 5), rows);
            EXPECT_GT(rest, report.rfind("<section class=\"damm\""));
        }
        // The ranking: the largest QBmax, at most 50, each with its rank.
        const int ranked = std::min(count, 50);
        EXPECT_TRUE(Contains(report, "<tr><td>" + std::to_string(ranked) + "</td>"));
        EXPECT_FALSE(Contains(report, "<tr><td>" + std::to_string(ranked + 1) + "</td>"));
    }
}

// The picture ranks the largest QBmax, at most 50, and draws every case
// with result as one point; its size does not grow with the cases.
TEST_F(Inventory, TheOverviewPictureRanksTheLargestAndDrawsEveryCase) {
    for (const int count : {5, 200}) {
        SCOPED_TRACE(count);
        RemoveTree(Path("aus"));
        std::string inventory;
        const char* const lines[] = {"515 1.32 5.2 1.33 18.1", "50000 4 3 2 0",
                                     "500 10 0.5 1 0", "20000 4 2 2 0",
                                     "515 1.32 5.2 1.33 24"};
        for (int k = 0; k < count; ++k) inventory += std::string(lines[k % 5]) + "\n";
        ASSERT_EQ(0, RunInventory({}, inventory).exitCode);
        const std::string svg = ReadFile(Path("aus/uebersicht.svg"));
        ASSERT_EQ("", XmlFault(svg));
        const std::size_t ranked = std::min(count, 50);
        // Rank, label, "share / QBmax" and "!" for a case with notes,
        // largest QBmax first; equal ones in case order.
        double previous = HUGE_VAL;
        int previousCase = 0;
        for (std::size_t r = 1; r <= ranked; ++r) {
            const std::vector<std::string> row = SvgTextsIn(svg, "rang-" + std::to_string(r));
            ASSERT_EQ(row.size() == 4 ? "!" : "", row.size() == 4 ? row[3] : "") << r;
            ASSERT_GE(row.size(), 3u) << r;
            EXPECT_EQ(std::to_string(r), row[0]);
            const double QBmax = std::stod(row[2].substr(row[2].find(" / ") + 3));
            const int number = std::stoi(row[1].substr(5));
            EXPECT_TRUE(QBmax < previous || (QBmax == previous && number > previousCase))
                << row[1] << ": " << row[2];
            previous = QBmax;
            previousCase = number;
        }
        EXPECT_FALSE(Contains(svg, "<g id=\"rang-" + std::to_string(ranked + 1) + "\">"));
        // The scatter: one point per case, coloured by where its breach
        // share (or the peak of Qin = 0) lies: 1 and 5 below, 2, 3 and 4
        // within the widest interval.
        const std::string scatter = svg.substr(svg.find("<g id=\"streuung\">"));
        const auto dots = [&](const char* colour) {
            std::size_t n = 0;
            const std::string fill = std::string("<g fill=\"") + colour + "\"";
            const std::size_t group = scatter.find(fill);
            if (group == std::string::npos) return n;
            const std::size_t end = scatter.find("</g>", group);
            for (std::size_t at = scatter.find("<circle", group); at < end;
                 at = scatter.find("<circle", at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(static_cast<std::size_t>(2 * count / 5), dots("#c62828"));
        EXPECT_EQ(static_cast<std::size_t>(3 * count / 5), dots("#1f5fa8"));
        EXPECT_EQ(0u, dots("#d9730d"));
        // The picture stays one page high.
        const std::string height = XmlAttribute(svg.substr(svg.find("<svg")), "height");
        EXPECT_LT(std::stod(height), 1800) << height;
    }
}

}  // namespace
