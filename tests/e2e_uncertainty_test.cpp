// quarvenik-ganglinie with --empfindlichkeit and --unsicherheit: the
// option errors, output that does not depend on the number of threads, the
// summary against the samples table, the picture, and the inventory's
// percentile columns against single runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ganglinie_support.h"
#include "ensemble/uncertainty.h"
#include "run_program.h"
#include "text/number_text.h"
#include "xml_check.h"

namespace {

using namespace ganglinie;

// Runs the hydrograph program as a child process in the fixture's directory and checks what it
// prints and writes when input values carry a spread. Most tests follow one path: build the
// arguments from a case and extra options, run, require exit code 0, then compare console text,
// CSV, SVG and HTML with fixed texts or with each other. Cells and Column turn the CSV tables back
// into numbers, so that a summary can be worked out again from the samples behind it. The tests on
// failing runs look at the exit code or signal, the error text and the files left behind instead.
// Columns are addressed by position from 0, so a change in the layout of the samples table has to
// be followed here.
const std::vector<std::string> kCase = {"10000", "5", "3", "2", "10"};
// Two kinds of spread are mixed on purpose: with kCase, Vw=20% means 10000 +- 2000 m3, while
// HD=0.2 is absolute, 5 +- 0.2 m.
const char* const kSpread = "Vw=20% HD=0.2 BK=0.5 mD=10% Qin=30%";

// The cells of a CSV line without quoted commas.
std::vector<std::string> Cells(const std::string& line) {
    // Splits at every comma and keeps empty cells: "a,,b" gives "a", "" and "b", and an empty line
    // gives one empty cell. A quoted cell that contains a comma would be cut in two and shift the
    // positions behind it.
    std::vector<std::string> cells;
    std::string cell;
    for (const char c : line) {
        if (c == ',') {
            cells.push_back(cell);
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last cell has no comma after it, so it is added here; a line that ends in a comma
    // thereby gets its empty last cell.
    cells.push_back(cell);
    return cells;
}

// The values of column `column` of a CSV table after its header.
std::vector<double> Column(const std::string& table, std::size_t column) {
    // Positions count from 0. A line with too few cells makes at() throw and a cell that does not
    // begin with a number makes stod throw, so a malformed table fails the test instead of
    // yielding a shorter column.
    std::vector<double> values;
    const std::vector<std::string> lines = Lines(table);
    // Starts at 1 to pass over the header; a table of n lines gives n - 1 values, in the order of
    // the rows.
    for (std::size_t k = 1; k < lines.size(); ++k)
        values.push_back(std::stod(Cells(lines[k]).at(column)));
    return values;
}

// The extra options are put behind the valid kCase, so the refusal comes from them and not from
// the case. The last check has no case values, because there an inventory is given by --eingabe.
TEST_F(Ganglinie, UncertaintyOptionErrors) {
    // Two expectations come from numbers. HD=5 at HD = 5 m reaches down to 5 - 5 = 0 m, and 0
    // itself is already refused. Vw=N60% has a standard deviation of 6000 m3 at 10000 m3, so 0
    // lies 1 / 0.6 = 1.67 standard deviations below the mean, which cuts off 4.78 % of the normal
    // distribution.
    const struct {
        std::vector<std::string> more;
        const char* message;
    } cases[] = {
        {{"--unsicherheit", "Hw=20%"},
         "Unbekannter Wert \"Hw\" in --unsicherheit: erlaubt sind Vw, HD, BK, mD und Qin."},
        {{"--unsicherheit", "Vw= HD=0.2"}, "Zu Vw in --unsicherheit fehlt die Spanne"},
        {{"--unsicherheit", "HD=-0.2"},
         "Die Spanne in --unsicherheit darf nicht negativ sein: \"HD=-0.2\"."},
        {{"--unsicherheit", "Vw=20%", "--stichproben", "0"},
         "Ungueltige Zahl von Stichproben \"0\": erwartet wird eine ganze Zahl von 1 bis 1000000."},
        {{"--unsicherheit", "Vw=20%", "--stichproben", "1e3"}, "Ungueltige Zahl von Stichproben"},
        {{"--unsicherheit", "Vw=20%", "--saat", "-1"}, "Ungueltiger Startwert \"-1\""},
        {{"--unsicherheit", "Vw=20%", "--startwert", "x"}, "Ungueltiger Startwert \"x\""},
        {{"--unsicherheit"}, "Der Option --unsicherheit fehlt ihr Wert."},
        {{"--stichproben", "100"}, "Die Option --stichproben gilt nur mit --unsicherheit."},
        {{"--stichproben-csv", "s.csv"},
         "Die Option --stichproben-csv gilt nur mit --unsicherheit."},
        {{"--jobs", "2"}, "--jobs gilt nur mit --eingabe, --unsicherheit oder --empfindlichkeit."},
        {{"--empfindlichkeit", "--empfindlichkeit"},
         "Die Option --empfindlichkeit ist mehrfach angegeben."},
        {{"--unsicherheit", "HD=5"},
         "Die Spanne HD +- 5 m reicht bei HD = 5 m bis 0 m; Dammhoehe HD muss groesser als 0 "
         "bleiben. Es wurde nichts geschrieben."},
        {{"--regressionsfehler"}, "Die Option --regressionsfehler gilt nur mit --unsicherheit."},
        {{"--unsicherheit", "Vw=X20%", "--regressionsfehler"},
         "Unbekannte Verteilung \"X\" in \"Vw=X20%\" (--unsicherheit)"},
        {{"--unsicherheit", "Vw=N60%"},
         "Die Spanne Vw=N60% bei Vw = 10000 m3 ist eine Standardabweichung von mehr als der "
         "Haelfte des Werts: bei 0 waeren 4.78 % der Normalverteilung abgeschnitten, und die "
         "Stichproben folgten nicht mehr der angegebenen. Stauvolumen Vw muss groesser als 0 "
         "bleiben; fuer eine so grosse Streuung passt L (lognormalverteilt). Es wurde nichts "
         "geschrieben."},
        {{"--unsicherheit", "Vw=20%", "--stichproben-csv", "g.csv", "--csv", "g.csv"},
         "CSV-Datei und Stichproben-CSV-Datei muessen verschiedene Dateien sein."},
    };
    for (const auto& c : cases) ExpectUsageError(Args(kCase, c.more), c.message);
    // These options are refused together with --eingabe, since they belong to a single case;
    // --empfindlichkeit stands for the whole group named in the message.
    ExpectUsageError({"--eingabe", "f.txt", "--ausgabe", "aus", "--empfindlichkeit"},
                     "--empfindlichkeit, --regressionsfehler, --stichproben-csv, --id und --name gelten fuer einen Fall");
}

// The other distributions and the regressions' errors, byte for byte, on
// one and on three threads: each distribution named, the truncations at 0
// with their parts, what was drawn and what not.
TEST_F(Ganglinie, OtherDistributionsAndTheRegressionsErrors) {
    // The figures in the text can be checked by hand. Qin=N3 around 2 puts 0 at 2 / 3 of a
    // standard deviation below the mean: 25.2 % is cut off. Vw=N20% puts it 5 standard deviations
    // below, hence "weniger als 0.001 %". BK=L20% has 0.2 * 3 = 0.6 m and no truncation line,
    // because a lognormal value is positive anyway. mD is not named in the options and stays
    // fixed. With 100 samples, each percentage is also a number of samples.
    const std::string expected =
        "Unsicherheit: jeder genannte Wert nach seiner Verteilung, die anderen fest; 100\n"
        "Stichproben (Latin Hypercube, Startwert 3):\n"
        "  Vw                                               normalverteilt um 10000 m3, Standardabweichung 2000 m3 (20 %)\n"
        "  HD                                               dreieckverteilt, 4.7 bis 5.3 m, Spitze bei 5 (5 +- 0.3 m)\n"
        "  BK                                               lognormalverteilt, Mittelwert 3 m, Standardabweichung 0.6 m (20 %)\n"
        "  mD                                               fest, 2 [-]\n"
        "  Qin                                              normalverteilt um 2 m3/s, Standardabweichung 3 m3/s\n"
        "  Vw: unter 0 laegen weniger als 0.001 % der Verteilung; sie ist bei 0\n"
        "  abgeschnitten und aus dem Rest gezogen (keine Stichprobe wird auf 0 gesetzt).\n"
        "  Qin: unter 0 laegen 25.2 % der Verteilung; sie ist bei 0 abgeschnitten und aus\n"
        "  dem Rest gezogen (keine Stichprobe wird auf 0 gesetzt).\n"
        "  Ausserhalb der Anwendungsgrenzen                 0 Stichproben\n"
        "  Ohne Ergebnis                                    0 Stichproben\n"
        "Ergebnisse der 100 Stichproben mit Ergebnis:\n"
        "                                                   P5         P50        P95        Fall selbst\n"
        "  Maximaler Breschenabfluss QBmax [m3/s]           30.12      37.69      44.11      36.74\n"
        "  Breschenbreite an der Basis BB [m]               3.406      4.370      5.953      4.182\n"
        "  Zeitpunkt des Maximums [s]                       118.1      135.2      152.8      132.9\n"
        "  Perzentile nach R-7 (Hyndman und Fan): linear zwischen den sortierten Werten\n"
        "  interpoliert, wie QUANTIL.INKL in Excel.\n"
        "  P5 bis P95 deckt nur die Unsicherheit der genannten Werte ab, nicht den Fehler\n"
        "  des Modells selbst: P95 ist keine obere Schranke des Abflusses.\n"
        "Breschenanteil QBmax - Qi zum weitesten Prognoseintervall, bei den Werten jeder\n"
        "Stichprobe:\n"
        "  unterhalb                                        0 Stichproben = 0 %\n"
        "  innerhalb                                        100 Stichproben = 100 %\n"
        "  oberhalb                                         0 Stichproben = 0 %\n"
        "Mit dem Fehler der Regressionen (--regressionsfehler): je Stichprobe ein Wert\n"
        "von Froehlich 1995, MacDonald Langridge-Monopolis 1984, Schaetzung bei ihren\n"
        "Werten mal 10^d, d normalverteilt mit dem Mittel -e und der Standardabweichung\n"
        "Se nach Wahl (2004), aus einer eigenen Spalte des Latin Hypercube. P2.5 bis\n"
        "P97.5 dieser Werte traegt die Unsicherheit der Werte und die Streuung der\n"
        "Regression zusammen; der Breschenanteil QBmax - Qi jeder Stichprobe dazu:\n"
        "  Froehlich 1995, P2.5 bis P97.5 = 37.13 bis 148.9 m3/s: unterhalb 72 %,\n"
        "    innerhalb 28 %, oberhalb 0 %; ueber dem eigenen gezogenen Wert 3 %\n"
        "  MacDonald Langridge-Monopolis 1984, P2.5 bis P97.5 = 17.48 bis 373.5 m3/s:\n"
        "    unterhalb 0 %, innerhalb 100 %, oberhalb 0 %; ueber dem eigenen gezogenen\n"
        "    Wert 15 %\n"
        "  Ohne veroeffentlichten Fehler, nichts gezogen: Webby 1996, Froehlich 2016.\n";
    // Both passes are held against the same text, so a result that depended on the order in which
    // threads finish would show. The second pass writes s.csv again; the table read after the loop
    // is that of the three threads.
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        const ProgramRun run =
            Run({"10000", "5", "3", "2", "2", "--unsicherheit", "Vw=N20% HD=T0.3 BK=L20% Qin=N3",
                 "--regressionsfehler", "--stichproben", "100", "--startwert", "3", "--jobs",
                 jobs, "--stichproben-csv", "s.csv"});
        ASSERT_EQ(0, run.exitCode) << run.err;
        EXPECT_EQ("", run.err);
        const std::size_t from = run.out.find("Unsicherheit: ");
        // Has to stop the test here: substr() with npos would throw and hide the real cause.
        ASSERT_NE(std::string::npos, from);
        // Compares up to the very end of the output, so an additional line after the summary fails
        // as well.
        EXPECT_EQ(expected + "\nStichproben-CSV-Datei geschrieben: s.csv (100 Zeilen)\n",
                  run.out.substr(from));
    }
    // The table holds the drawn peaks: the breach share (column 10) lies
    // above Froehlich 1995's drawn value (15) in 3 of the 100 samples, as
    // the summary says; no sample of Qin (5) at or below 0.
    const std::string table = ReadFile(Path("s.csv"));
    // The two headings pin the positions that the numbers below rely on: if a column is inserted
    // before them, these lines say so before the counts go wrong.
    EXPECT_EQ("Qp Froehlich 1995 gezogen [m3/s]", Cells(Lines(table)[0]).at(15));
    EXPECT_EQ("Qp MacDonald Langridge-Monopolis 1984 gezogen [m3/s]", Cells(Lines(table)[0]).at(16));
    const std::vector<double> share = Column(table, 10), drawn = Column(table, 15);
    std::size_t above = 0;
    // Both columns come from the same rows, so index i is the same sample in each. The comparison
    // counts as 1 or 0; its sum of 3 out of 100 is the "3 %" in the expected summary.
    for (std::size_t i = 0; i < share.size(); ++i) above += share[i] > drawn[i];
    EXPECT_EQ(3u, above);
    const std::vector<double> inflow = Column(table, 5);
    // A strict bound: if samples below 0 were set to 0 instead of being drawn from the rest, about
    // 25 of the 100 would be exactly 0 here.
    EXPECT_GT(*std::min_element(inflow.begin(), inflow.end()), 0);
}

// Both one-sided elasticities of QBmax, marked where a breakpoint of the
// calibration lies between them (Vw = 150000, HD = 8), and a warning for
// each run that leaves the application range: on the console and in the
// report alike.
TEST_F(Ganglinie, SensitivityShowsBothSidesAndRunsOutsideTheRange) {
    // The mark depends on the ratio of the two sides. For HD it is 1.200 / 0.9202 = 1.30, below
    // 1.5 and unmarked; for Vw it is 0.9088 / 0.4516 = 2.01, so the star appears. In the second
    // case the runs at -10 % give HD = 0.9 m and Vw = 450 m3. The console parts are plain ASCII,
    // the report parts use umlauts and m³, so the two lists can't be shared.
    const struct {
        std::vector<std::string> values;
        std::vector<std::string> parts;
        std::vector<std::string> reportParts;
    } cases[] = {
        {{"150000", "8", "3", "2", "5"},
         {"  Dammhoehe HD                                     +1.200 / +0.9202\n",
          "  Stauvolumen Vw                                   +0.9088 / +0.4516  *\n",
          "  *: die beiden Seiten unterscheiden sich um mehr als den Faktor 1.5; zwischen\n"},
         {"<tr><th>Dammhöhe HD</th><td>+1.200 / +0.9202</td></tr>\n",
          "<tr><th>Stauvolumen Vw</th><td>+0.9088 / +0.4516  *</td></tr>\n",
          "*: die beiden Seiten unterscheiden sich um mehr als den Faktor 1.5"}},
        {{"500", "1", "0.5", "1", "0"},
         {"Warnung: Die Rechnung mit -10 % HD (HD = 0.9 m) liegt ausserhalb der "
          "Anwendungsgrenzen.\n",
          "Warnung: Die Rechnung mit -10 % Vw (Vw = 450 m3) liegt ausserhalb der "
          "Anwendungsgrenzen.\n"},
         {"<li>Warnung: Die Rechnung mit -10 % HD (HD = 0.9 m) liegt außerhalb der "
          "Anwendungsgrenzen.</li>\n",
          "<li>Warnung: Die Rechnung mit -10 % Vw (Vw = 450 m³) liegt außerhalb der "
          "Anwendungsgrenzen.</li>\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values[0]);
        const ProgramRun run = Run(Args(c.values, {"--empfindlichkeit", "--bericht", "b.html"}));
        ASSERT_EQ(0, run.exitCode) << run.err;
        for (const std::string& part : c.parts) EXPECT_TRUE(Contains(run.out, part)) << part;
        // Checks the absence too: the warning has to appear for the case of 500 m3 and must not
        // appear for the other. The next line does the reverse for the footnote, which would
        // mislead where no value carries a star.
        EXPECT_EQ(c.values[0] == "500", Contains(run.out, "Warnung: Die Rechnung mit"));
        EXPECT_EQ(c.values[0] == "150000", Contains(run.out, "  *: die beiden Seiten"));
        const std::string report = ReadFile(Path("b.html"));
        for (const std::string& part : c.reportParts) EXPECT_TRUE(Contains(report, part)) << part;
        // The same presence and absence for the footnote in the report.
        EXPECT_EQ(c.values[0] == "150000", Contains(report, "*: die beiden Seiten"));
    }
}

// Every output byte for byte the same on 1, 3 and 8 threads; the seed as
// --saat or by its other name --startwert.
TEST_F(Ganglinie, UncertaintyOutputDoesNotDependOnTheThreads) {
    // Filled by the first pass, with one thread, and the reference for the passes after it.
    std::string out, csv, svg, samples;
    for (const char* jobs : {"1", "3", "8"}) {
        SCOPED_TRACE(jobs);
        StartAfresh();
        // Compared as std::string, because == on two char pointers would compare addresses.
        const char* seed = std::string(jobs) == "3" ? "--startwert" : "--saat";
        const ProgramRun run =
            Run(Args(kCase, {"--empfindlichkeit", "--unsicherheit", kSpread, "--stichproben", "70",
                             seed, "7", "--jobs", jobs, "--csv", "g.csv", "--svg", "g.svg",
                             "--stichproben-csv", "s.csv"}));
        ASSERT_EQ(0, run.exitCode) << run.err;
        EXPECT_EQ("", run.err);
        // Still empty means first pass. The assertion on the exit code stands before it, so a
        // failed run never becomes the reference.
        if (out.empty()) {
            out = run.out;
            csv = ReadFile(Path("g.csv"));
            svg = ReadFile(Path("g.svg"));
            samples = ReadFile(Path("s.csv"));
            continue;
        }
        // Equality of the whole console text also means that it can't mention the number of
        // threads or which name the seed option was given by; the summary says "Startwert 7"
        // either way.
        EXPECT_EQ(out, run.out);
        EXPECT_EQ(csv, ReadFile(Path("g.csv")));
        EXPECT_EQ(svg, ReadFile(Path("g.svg")));
        EXPECT_EQ(samples, ReadFile(Path("s.csv")));
    }
    // From here on the content of the reference is checked once; the other passes were equal to
    // it. Without this, runs that all lacked the sections would pass.
    EXPECT_TRUE(Contains(out, "\nEmpfindlichkeit: "));
    EXPECT_TRUE(Contains(out, "\nAm staerksten wirkt "));
    EXPECT_TRUE(Contains(out, "; 70 Stichproben (Latin Hypercube, Startwert 7):\n"));
    EXPECT_TRUE(Contains(out, "\nStichproben-CSV-Datei geschrieben: s.csv (70 Zeilen)\n"));
    // 70 samples and the header.
    EXPECT_EQ(71u, Lines(samples).size());
    // The table of the hydrograph is that of the case itself.
    StartAfresh();
    // Without any of the uncertainty options, the hydrograph table has to come out the same: the
    // spread adds its own outputs and must not alter the case.
    ASSERT_EQ(0, Run(Args(kCase, {"--csv", "g.csv"})).exitCode);
    EXPECT_EQ(csv, ReadFile(Path("g.csv")));
}

// The summary's percentiles and counts are those of the samples table.
TEST_F(Ganglinie, TheSummaryAgreesWithTheSamplesTable) {
    const ProgramRun run = Run({"200000", "5", "3", "2", "1", "--unsicherheit", "Vw=20% Qin=2",
                                "--stichproben", "40", "--stichproben-csv", "s.csv"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::string table = ReadFile(Path("s.csv"));
    // Column 6 holds QBmax, column 8 BB. PercentilesOf is called here, not worked out anew, so
    // this test compares the table with the summary; it does not prove the percentile rule itself.
    const Percentiles q = PercentilesOf(Column(table, 6));
    const Percentiles bb = PercentilesOf(Column(table, 8));
    // The summary's columns are 11 characters wide. The six blanks therefore fit a P5 of five
    // characters such as "37.69"; with a case whose P5 is printed longer or shorter, this text has
    // to change too.
    EXPECT_TRUE(Contains(run.out, "  Maximaler Breschenabfluss QBmax [m3/s]           " +
                                      FourDigits(q.p5) + "      " + FourDigits(q.p50)))
        << run.out;
    EXPECT_TRUE(Contains(run.out, FourDigits(bb.p95))) << run.out;
    // Vw from 160 000 to 240 000 m3: half of the samples lie above its
    // range; Qin from -1 to 3 m3/s: truncated at 0, none set to 0.
    EXPECT_TRUE(Contains(run.out, "  Qin                                              0 bis 3 m3/s "
                                  "(1 +- 2 m3/s)\n"
                                  "  Qin: die Spanne reicht unter 0; gleichverteilt von 0 bis zum "
                                  "oberen Ende, bei 0\n"
                                  "  abgeschnitten (keine Stichprobe wird auf 0 gesetzt).\n"))
        << run.out;
    for (const double Qin : Column(table, 5)) EXPECT_GT(Qin, 0);
    // The count is exact for any seed. A Latin Hypercube draws one value from each of 40 equal
    // strata; over 160 000 to 240 000 m3 each is 2000 m3 wide, and 20 of them lie above 200 000
    // m3.
    EXPECT_TRUE(Contains(run.out,
                         "  Ausserhalb der Anwendungsgrenzen                 20 Stichproben "
                         "(Vw 20), gerechnet wie alle anderen\n"))
        << run.out;
    // The commas around the word make it match a whole cell, not a part of a longer text.
    std::size_t below = 0, inside = 0, above = 0;
    for (const std::string& line : Lines(table)) {
        below += Contains(line, ",unterhalb,");
        inside += Contains(line, ",innerhalb,");
        above += Contains(line, ",oberhalb,");
    }
    // Each of the 40 samples has to be placed on one side or inside; a row without a verdict, or
    // with two, would normally change the sum.
    EXPECT_EQ(40u, below + inside + above);
    // Ends in "Stichprobe" without the plural n, so that it fits a count of 1 as well as any
    // other.
    EXPECT_TRUE(Contains(run.out, "  unterhalb                                        " +
                                      std::to_string(below) + " Stichprobe"))
        << run.out;
}

// The picture: the distribution and its marks, well-formed.
TEST_F(Ganglinie, ThePictureShowsTheDistributionOfQBmax) {
    const ProgramRun run =
        Run(Args(kCase, {"--unsicherheit", kSpread, "--stichproben", "40", "--svg", "v.svg"}));
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::string svg = ReadFile(Path("v.svg"));
    // An empty string means no fault. It is asserted first, since searching for elements in a
    // broken document would say little.
    ASSERT_EQ("", XmlFault(svg));
    EXPECT_TRUE(Contains(svg, "<polyline id=\"verteilung\""));
    EXPECT_TRUE(Contains(svg, "<polyline id=\"anteil\""));  // Qin > 0: the share differs
    // The size is asserted before marks[0] and marks[2] are used. A find() of 0 means that the
    // text begins with the label; the value behind it is left open.
    const std::vector<std::string> marks = SvgTextsIn(svg, "perzentile");
    ASSERT_EQ(3u, marks.size());
    EXPECT_EQ(0u, marks[0].find("P5 = "));
    EXPECT_EQ(0u, marks[2].find("P95 = "));
    const std::vector<std::string> legend = SvgTextsIn(svg, "legende");
    // std::find compares whole entries, so the legend text must match in full, with its rounding
    // to four digits and its unit.
    EXPECT_NE(legend.end(),
              std::find(legend.begin(), legend.end(), "QBmax des Falls = 41.94 m³/s"));
    EXPECT_TRUE(Contains(svg, "<line id=\"fall\""));
    EXPECT_TRUE(Contains(run.out, "\nSVG-Datei geschrieben: v.svg\n"));
}

// Short of memory anywhere in the samples' run, on the workers too: exit
// code 5 and no file, or every file whole.
TEST_F(Ganglinie, UncertaintyShortOfMemoryEndsCleanlyWithCode5) {
    if (QUARVENIK_SANITIZED) GTEST_SKIP() << "address space limits do not work with the sanitizers";
    // PosixUnavailable() returns the reason as text; empty means that the test can run.
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    // Four samples and two workers keep each run small, as it is repeated under many limits. The
    // lambda holds the checks for files that were written whole.
    const int short_ =
        RunsShortOfMemory(3000, 16000, 250,
                          Args(kCase, {"--unsicherheit", kSpread, "--stichproben", "4", "--jobs",
                                       "2", "--svg", "v.svg", "--stichproben-csv", "s.csv"}),
                          {}, [&](const ProgramRun&) {
                              // Comparing the complete set also catches a temporary file left
                              // behind. The extra parentheses are needed: the macro would take the
                              // comma inside the braces as one between its arguments.
                              EXPECT_EQ((std::set<std::string>{"s.csv", "v.svg"}), Files());
                              // The header and the 4 samples; a table cut short would have fewer
                              // lines.
                              EXPECT_EQ(5u, Lines(ReadFile(Path("s.csv"))).size());
                              EXPECT_EQ("", XmlFault(ReadFile(Path("v.svg"))));
                          });
    // Guards against a test that passes without having tested anything, when every run had enough
    // memory.
    EXPECT_GT(short_, 0) << "no limit was tight enough to test anything";
}

// The Monte Carlo runs of four dams on four workers, 200,000 samples each
// (about an hour of work), through the tool whose first large allocation
// fails: one worker runs short of memory when it draws its samples. All of
// them stop at their next sample, the run ends with code 5 and writes
// nothing. Where it can, under a limit of processor time far below the
// run's: going on would end it by SIGXCPU.
TEST_F(Ganglinie, AWorkerShortOfMemoryStopsThemAll) {
    // Four cases for --jobs 4, so that the other workers have work of their own when one of them
    // fails.
    WriteFile(Path("f.txt"), "10000 5 3 2 10\n10000 5 3 2 10\n10000 5 3 2 10\n10000 5 3 2 10\n");
    fs::create_directory(Path("aus"));
    // An overview from an earlier run, which must survive: its text "alt" is checked again at the
    // end.
    WriteFile(Path("aus/uebersicht.csv"), "alt\n");
    ChildSetup setup;
    // 60 seconds of processor time against about an hour of work: the limit is reached only if the
    // other workers carry on.
    setup.processorSeconds = 60;
    // Where such a limit can't be set, the run goes without it. The checks below stay the same,
    // but workers that carried on would then show only by the long duration.
    if (!SetupUnavailable(setup).empty()) setup = ChildSetup();
    const ProgramRun run = RunProgram(
        QUARVENIK_GANGLINIE_SHORT_MEMORY_BINARY,
        {"--eingabe", "f.txt", "--ausgabe", "aus", "--jobs", "4", "--unsicherheit", "Vw=20%",
         "--stichproben", "200000"},
        "", dir_, setup);
    // No signal: the program ended by itself and not through the processor time limit.
    EXPECT_EQ(0, run.signal);
    EXPECT_EQ(5, run.exitCode);
    EXPECT_EQ(kShortOfMemory, run.err);
    EXPECT_EQ("", run.out);
    // The old overview is alone in the folder, so neither a finished dam nor a temporary file was
    // left.
    EXPECT_EQ(std::set<std::string>{"uebersicht.csv"}, Files("aus"));
    EXPECT_EQ("alt\n", ReadFile(Path("aus/uebersicht.csv")));
}

// A signal that comes while a worker runs short of memory (raised by the
// allocator just before it refuses): the run was interrupted, and says so,
// for one case and for an inventory alike.
TEST_F(Ganglinie, ASignalDuringShortMemoryIsAnInterruption) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    WriteFile(Path("f.txt"), "10000 5 3 2 10\n10000 5 3 2 10\n");
    // Shared by both forms of the run, so that the single case and the inventory differ in their
    // input alone.
    const std::vector<std::string> many = {"--jobs", "2", "--unsicherheit", "Vw=20%",
                                           "--stichproben", "200000"};
    for (const std::vector<std::string>& args :
         {Args(kCase, many), Args({"--eingabe", "f.txt", "--ausgabe", "aus"}, many)}) {
        SCOPED_TRACE(args[0]);
        // The shell sets the variable for this one child. After -c and its script, the next
        // argument becomes $0, here the program, and the rest "$@". With exec the program takes
        // the shell's place, so its end by a signal is seen directly; a shell in between would
        // turn it into an exit code of 128 plus the number.
        const ProgramRun run = RunProgram(
            "/bin/sh",
            Args({"-c", "QUARVENIK_TEST_SIGNAL=" + std::to_string(SignalNumber("TERM")) +
                            " exec \"$0\" \"$@\"",
                  QUARVENIK_GANGLINIE_SHORT_MEMORY_BINARY},
                 args),
            "", dir_);
        // The interruption takes precedence: the run ends by SIGTERM itself, not with code 5 as
        // for a mere shortage of memory.
        EXPECT_EQ(SignalNumber("TERM"), run.signal);
        EXPECT_EQ(
            "quarvenik-ganglinie: Abgebrochen. Nicht fertig geschriebene Dateien wurden entfernt, "
            "keine Datei wurde ersetzt.\n",
            run.err);
        // f.txt was written for both forms, also for the single case that doesn't read it, so one
        // expected set serves both.
        EXPECT_EQ(std::set<std::string>{"f.txt"}, Files());
    }
}

// Each case of an inventory has the percentiles of its own single run.
TEST_F(Ganglinie, TheInventoryGainsThePercentilesOfEachCase) {
    WriteFile(Path("f.txt"), "10000 5 3 2 0\n500 1 0.5 1 0\n");
    // No seed is given, neither here nor for the single runs. Both therefore use the default of 1,
    // which the report states below; with different seeds the percentiles would not agree.
    const std::vector<std::string> spread = {"--unsicherheit", "Vw=20% HD=0.2", "--stichproben",
                                             "50"};
    const ProgramRun run = Run(Args({"--eingabe", "f.txt", "--ausgabe", "aus"}, spread));
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::vector<std::string> overview = Lines(ReadFile(Path("aus/uebersicht.csv")));
    // The header and two dams; asserted because overview[k + 1] is read below.
    ASSERT_EQ(3u, overview.size());
    const std::vector<std::string> header = Cells(overview[0]);
    // Makes header.end() - 3 valid.
    ASSERT_GE(header.size(), 3u);
    EXPECT_EQ((std::vector<std::string>{"QBmax P5 [m3/s]", "QBmax P50 [m3/s]", "QBmax P95 [m3/s]"}),
              std::vector<std::string>(header.end() - 3, header.end()));
    // The same dams in the same order as in f.txt: row k + 1 of the overview is compared with
    // values[k].
    const std::vector<std::vector<std::string>> values = {{"10000", "5", "3", "2", "0"},
                                                          {"500", "1", "0.5", "1", "0"}};
    for (std::size_t k = 0; k < values.size(); ++k) {
        SCOPED_TRACE(k);
        // Each pass writes s.csv again, with the samples of this dam; the files in aus are still
        // those of the inventory run.
        ASSERT_EQ(0, Run(Args(values[k], Args(spread, {"--stichproben-csv", "s.csv"}))).exitCode);
        const Percentiles p = PercentilesOf(Column(ReadFile(Path("s.csv")), 6));
        const std::vector<std::string> cells = Cells(overview[k + 1]);
        // Compared as full-precision text, not with a tolerance. This works only if the samples
        // table also gives its numbers without loss: a rounded QBmax would change the last digits
        // of the percentiles.
        EXPECT_EQ((std::vector<std::string>{RoundTripText(p.p5), RoundTripText(p.p50),
                                            RoundTripText(p.p95)}),
                  std::vector<std::string>(cells.end() - 3, cells.end()));
        // The report: P5 to P95 in the tables, all three in the dam's section;
        // the picture: the range beside the ranked dam.
        const std::string report = ReadFile(Path("aus/bericht.html"));
        // The report rounds to four digits, unlike the overview table, hence FourDigits here and
        // RoundTripText above.
        EXPECT_TRUE(Contains(report, "<td class=\"wert\">" + FourDigits(p.p5) + " – " +
                                         FourDigits(p.p95) + "</td>"));
        EXPECT_TRUE(Contains(report, "<tr><th>QBmax P5 / P50 / P95 (50 Stichproben)</th><td>" +
                                         FourDigits(p.p5) + " / " + FourDigits(p.p50) + " / " +
                                         FourDigits(p.p95) + " m³/s</td></tr>"));
    }
    const std::string report = ReadFile(Path("aus/bericht.html"));
    EXPECT_TRUE(Contains(report, "Unsicherheit: Vw ± 20 %, HD ± 0.2 m, gleichverteilt; "
                                 "Stichproben: 50 (Latin Hypercube); Startwert: 1."));
    const std::string svg = ReadFile(Path("aus/uebersicht.svg"));
    std::size_t ranges = 0;
    // Counts the occurrences: ++at moves past the start of the last find, without which the search
    // would find the same place forever. One range is expected for each of the two dams.
    for (std::size_t at = 0; (at = svg.find("<g class=\"spanne\"", at)) != std::string::npos; ++at)
        ++ranges;
    EXPECT_EQ(2u, ranges);
    EXPECT_TRUE(Contains(svg, "QBmax von P5 bis P95 der Stichproben"));
}

}  // namespace
