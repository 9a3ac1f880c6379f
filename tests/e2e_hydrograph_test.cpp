// quarvenik-ganglinie as a user runs it: exit codes, messages and the
// files it writes, in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ganglinie_support.h"
#include "quarvenik_version.h"
#include "run_program.h"
#include "text/escape.h"
#include "xml_check.h"

namespace {

using namespace ganglinie;

// The values stand in the order Vw, HD, BK, mD, Qin. With Qin = 0 this dam peaks at 35.58 m3/s and
// its run ends at 1325.02 s. Other tests build on that: 14 rows at an interval of 100 s, and an
// inflow column that reads 0 in each row. A change here moves those expected figures as well.
const std::vector<std::string> kGood = {"10000", "5", "3", "2", "0"};

// Each case is a whole command line with the piece of message that tells its rule apart from the
// others. Output options stand in the cases wherever the rule allows it, so that a run that got
// past the check would have a file to leave behind.
TEST_F(Ganglinie, UsageErrorsWriteNothingAndExitWith2) {
    // Joined to the five values, or extended by one more option, so that the tested argument is
    // the only thing wrong with the command line.
    const std::vector<std::string> files = {"--csv", "out.csv", "--svg", "out.svg"};
    // The message may be a fragment, as long as it names the value or option concerned. The number
    // in "Wert 2" counts the values from 1: "2,5" is the second value of its list, so it is
    // reported as Wert 2, the dam height.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {Args({"10000", "2,5", "3", "2", "0"}, files),
         "Wert 2 (Dammhoehe HD) \"2,5\" abgelehnt: Bitte einen Punkt (.) als "
         "Dezimaltrennzeichen verwenden"},
        {Args({"10000", "5", "3m", "2", "0"}, files),
         "Wert 3 (Dammkronenbreite BK) \"3m\" abgelehnt: Negative Zahlen, Buchstaben oder "
         "Zeichen sind nicht erlaubt!"},
        {Args({"10000", "5", "3", "-2", "0"}, files), "Wert 4 (Dammboeschungsneigung mD)"},
        {Args({"10000", "5", "3", "2", "1.0.0"}, files), "nur ein Dezimaltrennzeichen"},
        {Args({"0", "5", "3", "2", "0"}, files),
         "Wert 1 (Stauvolumen Vw) \"0\" abgelehnt: Ein Stauvolumen von 0.0 m3 macht keinen "
         "Sinn!"},
        {Args({"10000", "0.0", "3", "2", "0"}, files), "Eine Dammhoehe HD von 0.0 m"},
        {Args(kGood, {"--csv", "out.csv", "--farbe", "rot"}), "Unbekannte Option \"--farbe\""},
        // Not a sixth value: values begin with a digit, a point or, to be
        // rejected by their rule, a minus.
        {Args(kGood, Args(files, {"-x"})), "Unbekannte Option \"-x\""},
        {Args(kGood, {"--svg", "out.svg", "--csv"}), "Der Option --csv fehlt ihr Wert"},
        // Not a file named "--svg": the value of --csv was forgotten.
        {Args(kGood, {"--csv", "--svg", "out.svg"}), "Der Option --csv fehlt ihr Wert"},
        {Args(kGood, {"--csv", "a.csv", "--csv", "b.csv"}),
         "Die Option --csv ist mehrfach angegeben"},
        {Args(kGood, Args(files, {"--intervall", "1", "--intervall", "2"})),
         "Die Option --intervall ist mehrfach angegeben"},
        {Args(kGood, Args(files, {"--format", "en"})), "Unbekanntes Format \"en\""},
        {Args({"10000", "5", "3", "2"}, files), "genau fuenf Werte"},
        {Args({"10000", "5", "3", "2", "0", "1"}, files), "genau fuenf Werte"},
        {Args(kGood, Args(files, {"--intervall", "0"})), "Ungueltiges Intervall \"0\""},
        {Args(kGood, Args(files, {"--intervall", "-5"})), "Ungueltiges Intervall \"-5\""},
        {Args(kGood, Args(files, {"--intervall", "zehn"})), "Ungueltiges Intervall"},
        {Args(kGood, Args(files, {"--intervall", "inf"})), "Ungueltiges Intervall"},
        {Args(kGood, Args(files, {"--intervall", "nan"})), "Ungueltiges Intervall"},
        {Args(kGood, Args(files, {"--intervall", "1e999"})), "Ungueltiges Intervall"},
        {Args(kGood, Args(files, {"--intervall", "10s"})), "Ungueltiges Intervall"},
        {Args(kGood, {"--csv", "gang.txt", "--svg", "./gang.txt"}), "verschiedene Dateien"},
        {Args(kGood, {"--csv", "a.csv", "--svg", "b.svg", "--bericht", "a.csv"}),
         "CSV-Datei und HTML-Datei muessen verschiedene Dateien sein."},
        {Args(kGood, {"--svg", "b.svg", "--bericht", "./b.svg"}),
         "SVG-Datei und HTML-Datei muessen verschiedene Dateien sein."},
        {Args(kGood, {"--csv", "a.csv", "--bericht"}), "Der Option --bericht fehlt ihr Wert"},
        {Args(kGood, {"--csv="}), "Der Option --csv fehlt ihr Wert."},
        {Args(kGood, {"--csv=a.csv", "--csv", "b.csv"}), "Die Option --csv ist mehrfach angegeben."},
        {Args(kGood, {"--csv=a.csv", "--empfindlichkeit=ja"}),
         "Die Option --empfindlichkeit erwartet keinen Wert."},
        {Args(kGood, {"--farbe=rot"}), "Unbekannte Option \"--farbe=rot\"."},
    };
    for (const auto& c : cases) ExpectUsageError(c.args, c.message);
}

// Two different path texts can lead to one file, which comparing the texts cannot show. Each case
// plants such a pair beside an existing a.csv, and the run must refuse it with code 2 while the
// old content of a.csv stays as it was.
TEST_F(Ganglinie, OneFileForBothOutputsIsRefusedThroughLinksToo) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    // A symbolic link stores its target as text and resolves it from the folder the link lies in,
    // so "a.csv" is enough there. A hard link is made from an existing file at once, so both of
    // its paths need the folder in front.
    const struct {
        const char* name;
        void (*make)(const std::string& dir);
        const char* csv;
        const char* svg;
    } cases[] = {
        {"symbolic link", [](const std::string& d) { fs::create_symlink("a.csv", d + "/b.svg"); },
         "a.csv", "b.svg"},
        {"hard link",
         [](const std::string& d) { fs::create_hard_link(d + "/a.csv", d + "/b.svg"); }, "a.csv",
         "b.svg"},
        {"link to a file not there yet",
         [](const std::string& d) { fs::create_symlink("neu.csv", d + "/b.svg"); }, "neu.csv",
         "b.svg"},
        {"other spelling through a directory link",
         [](const std::string& d) { fs::create_directory_symlink(".", d + "/hier"); }, "a.csv",
         "hier/a.csv"},
        // ".." after a link is the parent of where the link leads: d.
        {"a directory link followed by ..",
         [](const std::string& d) {
             // L leads to d/innen, whose parent is d, so L/../neu.csv is d/neu.csv. Shortening the
             // text "L/.." to nothing would give neu.csv beside L instead, and the two names would
             // pass as two files.
             fs::create_directories(d + "/d/innen");
             fs::create_directory_symlink("d/innen", d + "/L");
         },
         "L/../neu.csv", "d/neu.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Three of the cases create b.svg, and creating a link throws if the name is already
        // taken, so no case may find what the one before it left.
        StartAfresh();
        WriteFile(Path("a.csv"), "alt\n");
        c.make(dir_);
        // Taken after the links are made, so that they belong to the expected state. Comparing the
        // sets afterwards shows that the refused run neither added a name, such as a temporary
        // file, nor removed one.
        const std::set<std::string> before = Files();
        const ProgramRun run = Run(Args(kGood, {"--csv", c.csv, "--svg", c.svg}));
        EXPECT_EQ(2, run.exitCode);
        EXPECT_TRUE(Contains(run.err, "CSV-Datei und SVG-Datei muessen verschiedene Dateien sein"))
            << run.err;
        EXPECT_EQ("alt\n", ReadFile(Path("a.csv")));
        EXPECT_EQ(before, Files());
    }
}

// A name that Windows drops a blank or a dot from, a device of Windows, or
// a name with a character that Windows takes for something else, is
// refused there before anything is made: the files would go elsewhere or
// nowhere. Elsewhere these are ordinary names and the run writes them.
TEST_F(Ganglinie, NamesThatWindowsWouldNotTakeAsWritten) {
    // A list with one dam for the cases that use --eingabe. Its figures are those of kGood, so
    // these cases compute the same dam as the others and differ only in the names under test.
    const std::string list = "Vw;HD;BK;mD;Qin\n10000;5;3;2;0\n";
    // The device cases vary the spelling on purpose: "nul.SVG", "Com7.html" and "aux.csv" show
    // that neither upper or lower case nor an extension makes a device name ordinary, and
    // "lpt1/aus" that each part of a path counts, not just the last. Some expected texts are whole
    // sentences to fix the wording, others only the part that names the device.
    const struct {
        std::vector<std::string> args;
        const char* why;
        const char* made;  // the file or folder the run makes elsewhere
    } names[] = {
        {{"--eingabe", "liste.csv", "--ausgabe", "aus2 "},
         "Der Pfad \"aus2 \" von --ausgabe geht unter Windows nicht: \"aus2 \" endet mit einem "
         "Leerzeichen, das Windows weglaesst.",
         "aus2 "},
        {Args(kGood, {"--csv", "g.csv."}),
         "Der Pfad \"g.csv.\" von --csv geht unter Windows nicht: \"g.csv.\" endet mit einem "
         "Punkt, den Windows weglaesst.",
         "g.csv."},
        {{"--eingabe", "CON", "--ausgabe", "aus"},
         "Der Pfad \"CON\" von --eingabe geht unter Windows nicht: \"CON\" ist unter Windows das "
         "Geraet CON, keine Datei und kein Ordner.",
         "aus"},
        {Args(kGood, {"--svg", "nul.SVG"}),
         "Der Pfad \"nul.SVG\" von --svg geht unter Windows nicht: \"nul.SVG\" ist unter "
         "Windows das Geraet NUL, keine Datei und kein Ordner.",
         "nul.SVG"},
        {Args(kGood, {"--bericht", "Com7.html"}), "das Geraet COM7,", "Com7.html"},
        {{"--eingabe", "liste.csv", "--ausgabe", "lpt1/aus"}, "das Geraet LPT1,", "lpt1"},
        {Args(kGood, {"--unsicherheit", "Vw=10%", "--stichproben", "10", "--stichproben-csv",
                      "aux.csv"}),
         "das Geraet AUX,", "aux.csv"},
        {Args(kGood, {"--csv", "NUL:"}), "\"NUL:\" ist unter Windows das Geraet NUL,", "NUL:"},
        {Args(kGood, {"--svg", "COM\u00b9.svg"}), "das Geraet COM", "COM\u00b9.svg"},
        {Args(kGood, {"--csv", "g.csv:x"}),
         "Der Pfad \"g.csv:x\" von --csv geht unter Windows nicht: \"g.csv:x\" enthaelt einen "
         "Doppelpunkt, mit dem Windows einen verborgenen Datenstrom der Datei davor benennt.",
         "g.csv:x"},
        {{"--eingabe", "liste.csv", "--ausgabe", "a?b"},
         "\"a?b\" enthaelt das Zeichen \"?\", das Windows in Namen nicht zulaesst.", "a?b"},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.why);
        StartAfresh();
        // Written for each case, also for those that do not read it. On Windows it is then the one
        // name that may be left in the folder after the refusal.
        WriteFile(Path("liste.csv"), list);
#ifdef _WIN32
        const ProgramRun run = Run(n.args);
        EXPECT_EQ(2, run.exitCode);
        EXPECT_TRUE(Contains(run.err, n.why)) << run.err;
        EXPECT_TRUE(Contains(run.err, " Es wurde nichts geschrieben.\n")) << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_EQ(std::set<std::string>{"liste.csv"}, Files());
#else
        // Here CON is a plain file name, and the case with "--eingabe CON" reads this list from
        // it. The line stays out of the Windows branch because there the name means the console
        // and no such file would come into being.
        WriteFile(Path("CON"), list);
        const ProgramRun run = Run(n.args);
        EXPECT_EQ(0, run.exitCode) << run.err;
        // Only the one name is looked for, since liste.csv and CON stand beside it. For "lpt1/aus"
        // that name is the outer folder lpt1, because Files() names what lies directly in the
        // test's folder.
        EXPECT_EQ(1u, Files().count(n.made));
#endif
    }
}

// Whether gang.csv and GANG.CSV are one file is a matter of the file system, not of the text, so
// the same command has two right outcomes: refused with nothing written on Windows, two separate
// files elsewhere.
TEST_F(Ganglinie, NamesThatDifferOnlyInCaseAreOneFileWhereTheSystemSaysSo) {
    const ProgramRun run = Run(Args(kGood, {"--csv", "gang.csv", "--svg", "GANG.CSV"}));
#ifdef _WIN32
    // One file on Windows: the picture would replace the table.
    EXPECT_EQ(2, run.exitCode);
    EXPECT_TRUE(Contains(run.err, "CSV-Datei und SVG-Datei muessen verschiedene Dateien sein"))
        << run.err;
    EXPECT_TRUE(Files().empty());
#else
    EXPECT_EQ(0, run.exitCode) << run.err;
    // A find() that gives 0 means that the content begins with the text; npos would fail the
    // comparison too. The table and the picture begin differently, so if both names led to one
    // file, one of these two checks would fail.
    EXPECT_EQ(0u, ReadFile(Path("gang.csv")).find("Zeit t [s],"));
    EXPECT_EQ(0u, ReadFile(Path("GANG.CSV")).find("<?xml"));
#endif
}

// The counterpart to the refusal through links: here the two paths look alike once "L/.." is
// dropped from the text, yet lead to different files. A check that is too strict would turn away a
// run that harms nothing.
TEST_F(Ganglinie, TwoFilesThroughALinkAndDotDotAreTwoFiles) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    fs::create_directories(Path("d/innen"));
    // The target is relative to the folder of the link, so it needs no Path() around it, while the
    // link itself does.
    fs::create_directory_symlink("d/innen", Path("L"));
    // L/../b.csv is d/b.csv, not the b.csv beside L.
    const ProgramRun run = Run(Args(kGood, {"--csv", "L/../b.csv", "--svg", "b.csv"}));
    EXPECT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ(0u, ReadFile(Path("d/b.csv")).find("Zeit t [s],"));
    EXPECT_EQ(0u, ReadFile(Path("b.csv")).find("<?xml"));
}

// A device takes both outputs and loses neither.
TEST_F(Ganglinie, BothOutputsMayGoToTheNullDevice) {
    if (!fs::exists("/dev/null")) GTEST_SKIP() << "no /dev/null here";
    // One path given three times ends with code 2 when it is an ordinary file. Success here shows
    // that the rule on different files leaves devices out, and the empty folder below that no
    // temporary file stays behind for them.
    const ProgramRun run = Run(
        Args(kGood, {"--csv", "/dev/null", "--svg", "/dev/null", "--bericht", "/dev/null"}));
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ("", run.err);
    EXPECT_TRUE(Contains(run.out, "CSV-Datei geschrieben: /dev/null (")) << run.out;
    EXPECT_TRUE(Files().empty());
}

// A named dam: its ID and name head the table (a comment line), the
// picture (heading, title, metadata), the report and the workbook; the
// figures stay those of the unnamed case, and the workbook's table is the
// CSV's.
TEST_F(Ganglinie, ANamedDamHeadsEveryOutput) {
    const std::string name = "Stausee Gr\xc3\xbc" "nbach";
    // The same dam without ID and name, as the reference: the named table must be this one with a
    // single line put in front.
    const ProgramRun plain = Run(Args(kGood, {"--csv", "a.csv", "--svg", "a.svg"}));
    const ProgramRun run =
        Run(Args(kGood, {"--id", "ST-008", "--name", name, "--csv", "n.csv", "--svg", "n.svg",
                         "--bericht", "n.html", "--xlsx", "n.xlsx"}));
    ASSERT_EQ(0, run.exitCode) << run.err;
    EXPECT_TRUE(Contains(run.out, "Excel-Datei geschrieben: n.xlsx (")) << run.out;
    // The table carries the name folded to ASCII, ü as ue, whereas the picture and the report
    // below keep it in UTF-8. Comparing the whole file shows that naming a dam changes no figure
    // and no other line.
    EXPECT_EQ("# Damm: ST-008, Stausee Gruenbach\n" + ReadFile(Path("a.csv")),
              ReadFile(Path("n.csv")));
    const std::string svg = ReadFile(Path("n.svg"));
    EXPECT_TRUE(Contains(svg, "<title>Breschenganglinie QUARVENIK: ST-008, " + name + ", Vw = "))
        << svg.substr(0, 400);
    EXPECT_TRUE(Contains(svg, "<metadata>Erzeugt von quarvenik-ganglinie " QUARVENIK_VERSION
                              "; Damm: ST-008, " + name + "</metadata>"));
    EXPECT_TRUE(Contains(svg, "font-weight=\"bold\">Breschenganglinie QUARVENIK: ST-008, " + name +
                                  "</text>"));
    const std::string report = ReadFile(Path("n.html"));
    EXPECT_TRUE(Contains(report, "<h2>ST-008, " + name + "</h2>")) << report.substr(0, 2000);
    EXPECT_TRUE(Contains(report, "<tr><th>Name</th><td>" + name + "</td></tr>"));
    // A zip file, which workbook_openpyxl reads back.
    EXPECT_EQ(0u, ReadFile(Path("n.xlsx")).find("PK\x03\x04"));
}

// The office's head: from a settings file in Windows-1252 (two lines of
// the office, the checker with an umlaut key), an option before the file's
// value; every printed page's margin boxes with the head and the page
// number; the sensitivity and uncertainty sections with their figures.
TEST_F(Ganglinie, TheReportCarriesTheOfficesHeadOnEveryPage) {
    // \xfc is ü as a single byte in Windows-1252 and is not valid UTF-8 on its own, so the
    // expected \xc3\xbc in the report shows that the file was decoded. The literal is split after
    // "Pr\xfc" because a hexadecimal escape takes in all hexadecimal digits that follow: "\xfcfe"
    // would be read as one escape. The lines end in CR LF, and neither the blank line nor the
    // comment line may count as an entry.
    WriteFile(Path("kopf.txt"),
              "# Kopf\r\nkopf = Kanton Bern\r\nkopf = Amt f\xfcr Wasser\r\n\r\n"
              "Pr\xfc" "fer = B. Beispiel\r\nprojekt = Altprojekt\r\n");
    // The project is given twice, here and as Altprojekt in the file, to show which one counts.
    // Its text holds the characters <, >, & and the double quote, which would end or alter the
    // markup or the style if they went in as they are.
    const ProgramRun run = Run(Args(
        kGood, {"--berichtkopf", "kopf.txt", "--projekt", "Aufsicht <2027> & \"A\"", "--name",
                "Au", "--empfindlichkeit", "--unsicherheit", "Vw=20%", "--stichproben", "20",
                "--bericht", "b.html"}));
    ASSERT_EQ(0, run.exitCode) << run.err;
    const std::string html = ReadFile(Path("b.html"));
    // One project text has to appear in two escapings: as entities such as &lt; in the table, and
    // as hexadecimal escapes in the CSS strings. The blank after \3C belongs to the escape and
    // ends it; without it the digits of 2027 would be read as part of the same escape. In the same
    // way \A with its blank is the line break between the two lines of the office.
    for (const char* part :
         {"<tr><th>Stelle</th><td>Kanton Bern<br/>Amt f\xc3\xbcr Wasser</td>",
          "<th>Projekt</th><td>Aufsicht &lt;2027&gt; &amp; &quot;A&quot;</td>",
          "<th>Gepr\xc3\xbc" "ft</th><td>B. Beispiel</td>",
          // The running head: CSS strings, nothing that could end the style.
          "@top-left { content: \"Kanton Bern\\A Amt f\xc3\xbcr Wasser \xc2\xb7 "
          "Breschenabfluss: Au\"",
          "@top-right { content: \"Aufsicht \\3C 2027\\3E  \\26  \\\"A\\\"\"",
          "@bottom-right { content: \"Seite \" counter(page) \" von \" counter(pages)",
          "Annahmen: Abstand der Tabellenzeilen: Vorgabe; Zahlenformat der CSV-Tabellen: Komma "
          "und Dezimalpunkt; Unsicherheit: Vw \xc2\xb1 20 %, gleichverteilt; Stichproben: 20 "
          "(Latin Hypercube); Startwert: 1.",
          "<h2>Empfindlichkeit: Au</h2>", "Am st\xc3\xa4rksten wirkt",
          "<h2>Unsicherheit: Au</h2>", "<th class=\"wert\">P95</th>",
          "Die Streuung gibt nur wieder", "<svg"})
        EXPECT_TRUE(Contains(html, part)) << part;
    EXPECT_EQ(std::string::npos, html.find("Altprojekt")) << "the option goes before the file";

    // A key the file may not have, a line without '=': nothing written.
    const struct {
        // What k.txt holds. Lines are counted from 1, so the unknown key in the second line is
        // reported as Zeile 2. The other content begins with a UTF-8 byte order mark, which must
        // show up neither in the line number nor in the message.
        const char* file;
        const char* message;
    } faults[] = {
        {"kopf = A\nautor = B\n",
         "Die Datei \"k.txt\" von --berichtkopf, Zeile 2: unbekannter Schluessel \"autor\"; "
         "erlaubt sind kopf, projekt, bearbeiter und pruefer. Es wurde nichts geschrieben.\n"},
        {"\xef\xbb\xbf" "Kanton Bern\n",
         "Die Datei \"k.txt\" von --berichtkopf, Zeile 1: erwartet wird Schluessel = Wert "
         "(kopf, projekt, bearbeiter, pruefer). Es wurde nichts geschrieben.\n"},
    };
    // Without a report the head has nowhere to go: said, and computed.
    const ProgramRun alone = Run(Args(kGood, {"--projekt", "P", "--csv", "t.csv"}));
    EXPECT_EQ(0, alone.exitCode);
    // The whole of standard error is compared, so this one warning is all that may stand there.
    // The run still ends with code 0 and writes its table: an option without effect is no usage
    // error.
    EXPECT_EQ("quarvenik-ganglinie: Warnung: --projekt gilt nur fuer den Bericht; ohne --bericht "
              "bleibt es ohne Wirkung.\n",
              alone.err);
    for (const auto& fault : faults) {
        WriteFile(Path("k.txt"), fault.file);
        const ProgramRun refused =
            Run(Args(kGood, {"--berichtkopf", "k.txt", "--bericht", "c.html"}));
        EXPECT_EQ(2, refused.exitCode);
        EXPECT_EQ(std::string("quarvenik-ganglinie: ") + fault.message, refused.err);
        EXPECT_FALSE(fs::exists(Path("c.html")));
    }
}

// An interval longer than the run leaves the row of time 0 alone.
TEST_F(Ganglinie, ATableOfOneRowIsNamedInTheSingular) {
    // The run of this dam ends at 1325.02 s, long before the first multiple of 100000 s. The file
    // then has two lines, the header and the row of time 0, while the message counts only the row.
    const ProgramRun run = Run(Args(kGood, {"--intervall", "100000", "--csv", "eine.csv"}));
    EXPECT_EQ(0, run.exitCode);
    EXPECT_TRUE(Contains(run.out, "CSV-Datei geschrieben: eine.csv (1 Zeile)\n")) << run.out;
    EXPECT_EQ(2u, Lines(ReadFile(Path("eine.csv"))).size());
}

// The ordinary case from end to end: the main figures on the console, then the table and the
// picture on disk. The figures are fixed to their printed digits, so a change in the model or in
// the rounding shows here.
TEST_F(Ganglinie, SuccessfulRunWritesTableAndPicture) {
    const ProgramRun run =
        Run(Args(kGood, {"--intervall", "100", "--csv", "out.csv", "--svg", "bild.svg"}));
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ("", run.err);
    for (const char* part :
         {"Maximaler Breschenabfluss QBmax                  35.58 m3/s",
          "Zeitpunkt des Maximums (Beginn des Zeitschritts) 129.87 s",
          "Breschenbreite an der Basis BB                   3.865 m", "1325.02 s = 22.08 min",
          "Fester Zeilenabstand                             100 s\n"
          "    Wie angegeben.\n",
          "CSV-Datei geschrieben: out.csv (14 Zeilen)", "SVG-Datei geschrieben: bild.svg"})
        EXPECT_TRUE(Contains(run.out, part)) << part;
    // The set must match exactly, which also shows that no temporary file is left beside the two
    // outputs.
    EXPECT_EQ((std::set<std::string>{"out.csv", "bild.svg"}), Files());

    const std::vector<std::string> csv = Lines(ReadFile(Path("out.csv")));
    // The run ends at 1325.02 s, so the rows stand at 0, 100, ..., 1300 s: 14 rows, and 15 lines
    // with the header. It is an ASSERT because the lines are indexed next. Line i then has to
    // begin with (i - 1) * 100 and an inflow of 0, for instance "100,0," for i = 2.
    ASSERT_EQ(15u, csv.size());
    EXPECT_EQ(
        "Zeit t [s],Zufluss Qi [m3/s],Abfluss Q [m3/s],Wasserstand h [m],Hoehe der "
        "Breschensohle z [m],Breschensohlbreite [m]",
        csv[0]);
    // A fixed interval from the step index, exactly: 0, 100, ..., 1300 s.
    for (std::size_t i = 1; i < csv.size(); ++i)
        EXPECT_EQ(0u, csv[i].find(std::to_string((i - 1) * 100) + ",0,")) << csv[i];

    const std::string svg = ReadFile(Path("bild.svg"));
    EXPECT_EQ("", XmlFault(svg));
    // Output opened in text mode would get a carriage return before each line feed on Windows.
    // Without any, the file has the same line ends on every system.
    EXPECT_EQ(std::string::npos, svg.find('\r'));
    for (const char* part : {"<polyline id=\"abfluss\"", "<g id=\"band\">", "<g id=\"krone\">",
                             "<polyline id=\"abfluss-phase\"",
                             "\n<metadata>Erzeugt von quarvenik-ganglinie " QUARVENIK_VERSION
                             "</metadata>\n"})
        EXPECT_TRUE(Contains(svg, part)) << part;
}

// Text of a report as the summary would write it: the powers as ^, the
// entities decoded, folded to ASCII.
std::string PlainText(std::string text) {
    // The order of the pairs matters. The tags go first, while "&lt;" is still an entity and
    // cannot be taken for one. "&amp;" goes last: "&amp;lt;" then becomes "&lt;", the text that
    // was meant, and not "<". The search goes on behind each replacement, so inserted text is not
    // looked at again, and an empty replacement simply continues at the same place.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"<sup>", "^"},
                                                                                   {"</sup>", ""},
                                                                                   {"&#160;", " "},
                                                                                   {"&#39;", "'"},
                                                                                   {"&lt;", "<"},
                                                                                   {"&gt;", ">"},
                                                                                   {"&quot;", "\""},
                                                                                   {"&amp;", "&"}})
        for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
            text.replace(at, from.size(), to);
    return AsciiText(text);
}

// The figure rows of a report, as label and value in PlainText.
struct ReportRow {
    // Without the formula and meaning that the report puts in a span beneath it, since the summary
    // has those elsewhere on its line or not at all.
    std::string label;
    // The figure as printed, together with whatever else stands in the cell, such as its unit.
    std::string value;
};
// Finds the rows by their fixed markup, not by parsing, and returns them in the order of the
// document. It depends on the report writing the three marks below exactly so; the caller checks
// the number of rows, so that a changed markup does not pass as a report without figures.
std::vector<ReportRow> ReportRows(const std::string& html) {
    std::vector<ReportRow> rows;
    const std::string head = "<tr><th>", middle = "</th><td class=\"wert\">", end = "</td></tr>";
    // The step of one character only moves past the row start just found. The next find() then
    // jumps to the following row, whether this one was taken or skipped.
    for (std::size_t at = 0; (at = html.find(head, at)) != std::string::npos; ++at) {
        const std::size_t cut = html.find(middle, at);
        const std::size_t stop = html.find(end, at);
        // A row whose second cell lacks the class "wert" is no figure row. For
        // "<tr><th>Name</th><td>Au</td></tr>" the next value cell, if there is one, belongs to a
        // later row, so this row's end comes before it. Without the check the label would run on
        // across the rows in between.
        if (cut == std::string::npos || stop < cut) continue;
        std::string label = html.substr(at + head.size(), cut - at - head.size());
        // If the label has no span, find() gives npos and substr() keeps the whole label.
        label = label.substr(0, label.find("<span>"));  // its formula and meaning beneath
        rows.push_back({PlainText(label),
                        PlainText(html.substr(cut + middle.size(), stop - cut - middle.size()))});
    }
    return rows;
}

TEST_F(Ganglinie, TheReportHoldsTheSummarysFiguresInOneSelfContainedFile) {
    // The second dam is there for the warnings: its 812000 m3 lie above the 200'000 m3 up to which
    // the tool is meant to be used. Without it the comparison of the lines that begin with
    // "Warnung: " could find nothing to compare.
    for (const std::vector<std::string>& values :
         {std::vector<std::string>{"10000", "5", "3", "2", "10"},
          {"812000", "8", "4", "2.5", "20"}}) {
        SCOPED_TRACE(values[0]);
        StartAfresh();
        // The run without a report is the reference. With --bericht the console output may differ
        // only by the line that names the file, and standard error not at all.
        const ProgramRun summary = Run(values);
        const ProgramRun run = Run(Args(values, {"--bericht", "bericht.html"}));
        EXPECT_EQ(0, run.exitCode);
        EXPECT_EQ(summary.err, run.err);
        EXPECT_EQ(summary.out + "\nHTML-Datei geschrieben: bericht.html\n", run.out);
        EXPECT_EQ(std::set<std::string>{"bericht.html"}, Files());
        const std::string html = ReadFile(Path("bericht.html"));

        const std::string doctype = "<!DOCTYPE html>\n";
        ASSERT_EQ(0u, html.find(doctype));
        // The check is for well-formed XML, so the report must close each element, <meta .../>
        // included. The doctype line is cut off first and compared on its own.
        EXPECT_EQ("", XmlFault(html.substr(doctype.size())));
        EXPECT_EQ(std::string::npos, html.find('\r'));
        // Date and time change from run to run, so only their form is checked: two digits for day,
        // month, hour and minute, and four for the year.
        EXPECT_TRUE(std::regex_search(
            html, std::regex("<th>Erstellt</th><td>mit quarvenik-ganglinie " QUARVENIK_VERSION
                             " am \\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d Uhr</td>")));

        // Every figure as the summary has it, on the summary's line of its
        // label; the verdict, the span and the warnings likewise.
        const std::vector<ReportRow> rows = ReportRows(html);
        const std::vector<std::string> lines = Lines(summary.out);
        // Fixes the number of rows as well: with no rows found, the loop below would have nothing
        // to check and would pass.
        EXPECT_EQ(30u, rows.size());
        for (const ReportRow& row : rows) {
            // A row counts as found if one line of the summary has the label behind two blanks
            // and, further right, the value behind a blank. The blank keeps a value such as 5.000
            // from being found inside 15.000. Any matching line will do, because a label such as
            // that of a regression can appear in more than one section.
            const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                const std::size_t label = l.find("  " + row.label);
                return label != std::string::npos &&
                       l.find(" " + row.value, label + row.label.size()) != std::string::npos;
            });
            EXPECT_TRUE(found) << row.label << ": " << row.value;
        }
        const std::string text = PlainText(html);
        for (const std::string& line : lines) {
            if (line.rfind("  Der Breschenanteil liegt ", 0) == 0 ||
                line.rfind("Warnung: ", 0) == 0) {
                // The indent is cut off because the report does not have it. Of the verdict, which
                // the summary wraps, only the line with its beginning is compared; the
                // continuation lines do not start with either of the two texts.
                EXPECT_TRUE(Contains(text, line.substr(line.find_first_not_of(' ')))) << line;
            }
        }
        // In UTF-8, with umlauts and units as the pictures write them.
        // The references at the end, every regression's and the intervals'.
        for (const char* part :
             {"<h3>Literatur</h3>",
              "<li>Wahl, T. L. (2004): Uncertainty of predictions of embankment dam breach "
              "parameters. Journal of Hydraulic Engineering 130(5), 389–397.</li>",
              "<li>Froehlich, D. C. (2016): Predicting peak discharge from gradually breached "
              "embankment dam. Journal of Hydrologic Engineering 21(11), 04016041.</li>",
              "<li>Hyndman, R. J.; Fan, Y. (1996)", "<li>McKay, M. D.; Beckman, R. J.; Conover",
              "<li>MacDonald, T. C.; Langridge-Monopolis, J. (1984)",
              "<li>Webby, M. G. (1996)", "<li>Froehlich, D. C. (1995a)",
              "<li>Froehlich, D. C. (1995b)", "<li>Froehlich, D. C. (2008)"})
            EXPECT_TRUE(Contains(html, part)) << part;
        // These literals contain umlauts and signs directly, so this source must be saved and
        // compiled as UTF-8 for them to match the bytes of the report.
        for (const char* part : {"<meta charset=\"utf-8\"/>", "<th>Dammhöhe HD</th>",
                                 "Dammböschungsneigung mD", "Überströmen", "m³/s", "β = 20°"})
            EXPECT_TRUE(Contains(html, part)) << part;

        // Self-contained: no script, no reference to fetch; the one address
        // is the SVG namespace.
        for (const char* part : {"<script", "src=", "href=", "url(", "@import", "<link"})
            EXPECT_FALSE(Contains(html, part)) << part;
        std::size_t addresses = 0;
        for (std::size_t at = 0; (at = html.find("http", at)) != std::string::npos; ++at) {
            // The search starts at the place just found, so it gives that same place only if the
            // namespace address begins right there. Any other address, one with https included,
            // gives a later place or npos and fails. Together with the count of 1 below, a second
            // use of the namespace is ruled out too.
            EXPECT_EQ(at, html.find("http://www.w3.org/2000/svg\"", at));
            ++addresses;
        }
        EXPECT_EQ(1u, addresses);
        EXPECT_TRUE(Contains(html, "<figure>\n<svg xmlns=\"http://www.w3.org/2000/svg\""));
    }
}

// Compares the complete console output, so that wording, order, alignment and line breaks are
// fixed along with the figures. A deliberate change to any of them has to be made here as well.
// The other tests look only at parts.
TEST_F(Ganglinie, SummaryAsAWhole) {
    // An inflow of 10 m3/s brings in the sections that kGood leaves plain. The breach share is
    // 41.94 - 10.00 = 31.94 m3/s, and the inflow, rising over 100 s, brings 10 * (2784.87 - 50)
    // m3, about 27'350 m3.
    const ProgramRun run = Run({"10000", "5", "3", "2", "10", "--csv", "g.csv"});
    EXPECT_EQ(0, run.exitCode);
    // A literal that does not end in \n goes on in the next one, so some output lines are longer
    // than the lines here. Figures to check by hand: 278487 steps of 0.01 s are 2784.87 s. The
    // default spacing needs 50 rows before the maximum at 145.09 s: 2 s gives 72, the next step of
    // 5 s only 29, so it is 2 s. Rows from 0 to 2784 s are then 1393. The mean width is 7.125 + 5
    // tan(20 degrees) = 8.945 m.
    EXPECT_EQ(
        "QUARVENIK Ganglinie: Breschenabfluss ueber die Zeit (Version " QUARVENIK_VERSION ")\n"
        "\n"
        "Eingabe: Vw = 10'000 m3, HD = 5 m, BK = 3 m, mD = 2 [-], Qin = 10 m3/s\n"
        "\n"
        "Die Rechnung:\n"
        "  Zeit 0 ist der Beginn der Bresche: der Stausee steht an der Dammkrone, die\n"
        "  Anfangskerbe reicht 1 % von HD unter die Krone.\n"
        "  Der Zufluss steigt in 100 s gleichmaessig von 0 auf Qin und bleibt dann konstant.\n"
        "  Speicherkurve V(h) = alpha h^m mit alpha = 1227 und m = 1.304.\n"
        "  z ist die Hoehe der Breschensohle ueber der Dammbasis. Unter 0 liegt die Sohle auf\n"
        "  der Basis; z ist dann die gedachte Spitze der Kerbe, und die Bresche wird breiter.\n"
        "  Die Rechnung laeuft, bis der Abfluss nach dem Maximum hoechstens 0.1 m3/s ueber\n"
        "  dem Zufluss liegt.\n"
        "\n"
        "Ergebnis des Modells (vier signifikante Stellen):\n"
        "  Maximaler Breschenabfluss QBmax                  41.94 m3/s\n"
        "  Zeitpunkt des Maximums (Beginn des Zeitschritts) 145.09 s\n"
        "  Breschenbreite an der Basis BB                   7.125 m\n"
        "  Breschentiefe am Ende hb = HD - max(z, 0)        5.000 m\n"
        "  Hoechster Wasserstand                            5.000 m bei t = 3.43 s\n"
        "  Ende der Rechnung (278487 Schritte zu 0.01 s)    2784.87 s = 46.41 min\n"
        "  Wasserstand am Ende                              0.8672 m\n"
        "  Durch die Bresche abgeflossenes Volumen          36'330 m3\n"
        "  Zugeflossenes Volumen                            27'350 m3\n"
        "  Speichervolumen am Anfang alpha HD^m             10'000 m3\n"
        "  Speichervolumen am Ende alpha h^m                1019 m3\n"
        "  Volumenbilanz Anfang - Ende + Zufluss - Abfluss  -0.038 m3 (< 0.001 % des "
        "Abflussvolumens)\n"
        "\n"
        "Vergleich mit empirischen Regressionen anderer Dammbrueche (keine Ergebnisse\n"
        "des Modells; g = 9.81 m/s2):\n"
        "  hb = 5.000 m: Breschentiefe am Ende der Rechnung, Dammkrone bis Breschensohle.\n"
        "  hw = 5.000 m: Wassertiefe ueber der endgueltigen Breschensohle zu Beginn der "
        "Bresche.\n"
        "  Spitzenabfluss Qp\n"
        "    Froehlich (1995)                               67.59 m3/s  0.607 Vw^0.295 hw^1.24\n"
        "      Prognoseintervall (Wahl 2004): 35.47 bis 154.9 m3/s; Breschenanteil unterhalb,\n"
        "        1. Perzentil\n"
        "    MacDonald und Langridge-Monopolis (1984)       99.58 m3/s  1.154 (Vw hw)^0.412\n"
        "      Prognoseintervall (Wahl 2004): 14.73 bis 370.0 m3/s; Breschenanteil innerhalb,\n"
        "        15. Perzentil\n"
        "    Webby (1996)                                   38.40 m3/s  0.0443 g^0.5 "
        "Vw^0.365 hw^1.405\n"
        "      kein Prognoseintervall veroeffentlicht\n"
        "    Froehlich (2016)                               31.44 m3/s  0.0175 kM kH (g Vw "
        "hw hb^2 / Wavg)^0.5\n"
        "      kM = 1.85 (Ueberstroemen), kH = 1 unter hb = 6.1 m, Wavg = BK + mD HD\n"
        "      kein Prognoseintervall veroeffentlicht\n"
        "  Spannweite der vier zentralen Schaetzungen: 31.44 bis 99.58 m3/s;\n"
        "  Froehlich 1995 und Webby 1996 beruhen auf denselben Daten.\n"
        "  Die Regressionen schaetzen den Abfluss aus dem Speicher; QBmax enthaelt auch den\n"
        "  Zufluss, der durch die Bresche fliesst. Verglichen wird daher der Breschenanteil,\n"
        "  wo der Zufluss den Scheitel bestimmt, QBmax desselben Damms mit Qin = 0:\n"
        "    QBmax des Modells                              41.94 m3/s  groesster Abfluss "
        "eines Zeitschritts\n"
        "    Zufluss zur Zeit des Maximums Qi               10.00 m3/s  im Zeitschritt von "
        "QBmax\n"
        "    Breschenanteil QBmax - Qi                      31.94 m3/s  was der Speicher "
        "beim Maximum abgibt\n"
        "    QBmax desselben Damms mit Qin = 0              35.58 m3/s  nur aus dem "
        "Speicher (zweite Rechnung)\n"
        "  Der Breschenanteil liegt innerhalb des weitesten Prognoseintervalls (MacDonald\n"
        "  Langridge-Monopolis 1984) und innerhalb der Spannweite der vier zentralen\n"
        "  Schaetzungen.\n"
        "Hinweis: Die Regressionen sind an Bruechen meist groesserer Daemme angepasst "
        "(Wahl 2004:\n"
        "         108 Fallstudien, etwa drei Viertel unter 15 m hoch, wenige kleine Speicher);\n"
        "         fuer kleine Daemme sind sie ausserhalb ihrer Daten verwendet.\n"
        "  Mittlere Breschenbreite\n"
        "    nach Froehlich (1995), Ueberstroemen           6.530 m     0.1803 K0 Vw^0.32 "
        "hb^0.19 mit K0 = 1.4\n"
        "      Prognoseintervall (Wahl 2004): 2.600 bis 15.66 m; Breite des Modells innerhalb,\n"
        "        77. Perzentil\n"
        "    nach Froehlich (2008), Ueberstroemen           7.133 m     0.27 K0 Vw^0.32 "
        "hb^0.04 mit K0 = 1.3\n"
        "      kein Prognoseintervall veroeffentlicht\n"
        "    des Modells                                    8.945 m     BB + hb tan(beta), "
        "beta = 20 Grad\n"
        "  Breschenbildungszeit, verschieden definiert\n"
        "    nach Froehlich (1995)                          283.2 s     0.00254 Vw^0.53 "
        "hb^-0.9 h\n"
        "      bis die Bresche ihre endgueltige Groesse erreicht hat\n"
        "      Prognoseintervall (Wahl 2004): 107.7 bis 2051 s; Zeit des Modells bis 90 % "
        "von BB\n"
        "        innerhalb, 97. Perzentil\n"
        "    nach Froehlich (2008)                          403.6 s     63.2 (Vw / (g "
        "hb^2))^0.5\n"
        "      bis die Bresche ihre endgueltige Groesse erreicht hat\n"
        "      kein Prognoseintervall veroeffentlicht\n"
        "    des Modells                                    59.85 s\n"
        "      bis die Breschensohle die Dammbasis erreicht; die Bresche wird danach breiter\n"
        "    des Modells bis 90 % der endgueltigen BB       1972.46 s\n"
        "      bis die Breschenbreite an der Basis 90 % ihres Endwerts erreicht; mit den "
        "Regressionen vergleichbar\n"
        "    des Modells bis 50 % der endgueltigen BB       245.14 s\n"
        "    Zeitpunkt des Maximums im Modell               145.09 s\n"
        "\n"
        "Tabelle:\n"
        "  Fester Zeilenabstand                             2 s\n"
        "    Vorgabe: der groesste von 0.01, 0.02, 0.05 ... 10 s mit mindestens 50 Zeilen\n"
        "    vor dem Maximum.\n"
        "  Groesster Abfluss der Tabelle                    41.93 m3/s, 0.00388 % unter QBmax\n"
        "\n"
        "CSV-Datei geschrieben: g.csv (1393 Zeilen)\n",
        run.out);
}

// Three dams, each of which brings out sentences that the ordinary one does not have: water above
// the crest with an inflow that governs the peak, a breach that stops above the base, and a breach
// share below the span of the estimates.
TEST_F(Ganglinie, RunFiguresAndTheirSentences) {
    const struct {
        std::vector<std::string> args;
        // A part that begins with a line break ties its text to the start of a line, and one that
        // runs over several lines also fixes where the text is wrapped. The figures within a case
        // belong together: a level of 3.338 m at a dam 1 m high is 2.338 m, or 233.8 cm, above the
        // crest.
        std::vector<std::string> parts;
    } cases[] = {
        {{"500", "1", "12", "4", "25"},
         {"Hoechster Wasserstand                            3.338 m bei t = 139.91 s",
          "\nHinweis: Der Wasserstand steigt ueber die Dammkrone: bis 3.338 m bei t = 139.91 s,\n"
          "         233.8 cm ueber der Krone. Das Modell kennt keinen Abfluss ueber die uebrige\n"
          "         Krone; steigt der Wasserstand deutlich ueber sie, ist QBmax eine untere\n"
          "         Schaetzung.\n",
          "  hb = 1.000 m:",
          "\n  QBmax mit Qin = 0 liegt unterhalb des weitesten Prognoseintervalls (MacDonald\n"
          "  Langridge-Monopolis 1984) und innerhalb der Spannweite der vier zentralen\n"
          "  Schaetzungen.\n"
          "Hinweis: Der Zufluss bestimmt den Scheitel: zur Zeit des Maximums fliessen 25.00 m3/s\n"
          "         zu, 78.9 % von QBmax. Verglichen wird daher QBmax desselben Damms mit Qin = 0,\n"
          "         0.6343 m3/s.\n"}},
        {{"500", "10", "0.5", "1", "0"},
         {"Breschentiefe am Ende hb = HD - max(z, 0)        7.911 m",
          "\nHinweis: Die Bresche erreicht die Dammbasis nicht: sie ist am Ende 7.911 m tief "
          "statt\n"
          "         HD = 10 m, daher BB = 0.\n",
          "  hb = 7.911 m:", "  hw = 7.911 m:",
          // The breach stops above the base: the regressions take the
          // volume above its bottom.
          "\n  Vw = 478.2 m3: Volumen ueber der endgueltigen Breschensohle, Vw - alpha z^m; die\n"
          "    Bresche endet ueber der Basis, das ganze Stauvolumen ist 500 m3. Die Regressionen\n"
          "    nehmen das Volumen ueber der Sohle.\n",
          "\n    des Modells                                    -\n"
          "      die Breschensohle erreicht die Dammbasis nicht\n"
          "    des Modells bis 90 % der endgueltigen BB       -\n",
          "    des Modells bis 50 % der endgueltigen BB       -\n"
          "    Zeitpunkt des Maximums im Modell               14.9 s\n"}},
        // Froehlich 2016 puts the lower edge at 27.58 m3/s, above the
        // breach share; both edges with four digits. The share lies inside
        // the widest interval all the same.
        {{"13802.5", "4.92", "9.57", "2.57", "16.05"},
         {"Spannweite der vier zentralen Schaetzungen: 27.58 bis 113.0 m3/s;\n",
          "\n  Der Breschenanteil liegt innerhalb des weitesten Prognoseintervalls (MacDonald\n"
          "  Langridge-Monopolis 1984) und unterhalb der Spannweite der vier zentralen\n"
          "  Schaetzungen.\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(0, run.exitCode);
        for (const std::string& part : c.parts) EXPECT_TRUE(Contains(run.out, part)) << part;
    }
}

TEST_F(Ganglinie, TheSummarySaysWhichIntervalWasUsed) {
    const struct {
        std::vector<std::string> options;
        const char* spacing;
        // Since the first row stands at time 0, the time of the second row is the spacing that was
        // really used. The comma at the end keeps "2," from matching a row that begins with 20 or
        // 2.5.
        const char* second;  // start of the second row; none: the first row only
    } cases[] = {
        {{}, "2 s\n    Vorgabe: der groesste", "2,"},
        {{"--intervall", "0.016"},
         "0.02 s\n    Angegeben 0.016 s, auf ganze Zeitschritte zu 0.01 s gerundet.\n",
         "0.02,"},
        {{"--intervall", "0.5"}, "0.5 s\n    Wie angegeben.\n", "0.5,"},
        {{"--intervall", "0.001"},
         "0.01 s\n    Angegeben 0.001 s, auf den kleinsten Abstand von 0.01 s angehoben.\n",
         "0.01,"},
        // Said to be rounded before: a cap is no rounding.
        {{"--intervall", "1e308"},
         "10000000 s\n    Angegeben 1e+308 s, auf den groessten Abstand von 10000000 s "
         "begrenzt.\n",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spacing);
        const ProgramRun run =
            Run(Args({"10000", "5", "3", "2", "10", "--csv", "t.csv"}, c.options));
        EXPECT_EQ(0, run.exitCode);
        EXPECT_TRUE(Contains(
            run.out,
            std::string("  Fester Zeilenabstand                             ") + c.spacing))
            << run.out;
        const std::vector<std::string> csv = Lines(ReadFile(Path("t.csv")));
        // At the greatest spacing the next row would lie far beyond the end of the run at 2784.87
        // s, so only the header and the row of time 0 are in the file.
        if (c.second == nullptr) {
            EXPECT_EQ(2u, csv.size());
            continue;
        }
        ASSERT_GT(csv.size(), 2u);
        EXPECT_EQ(0u, csv[2].find(c.second)) << csv[2];
    }
}

// The warning depends on the table and not on output as such: a picture alone does not make the
// interval useful. The last case shows that nothing is said once there is a table. The code stays
// 0 throughout.
TEST_F(Ganglinie, AnIntervalWithoutTableIsNamedAsWithoutEffect) {
    const std::string warning =
        "quarvenik-ganglinie: Warnung: --intervall gilt nur fuer die CSV-Tabelle; ohne --csv "
        "bleibt es ohne Wirkung.\n";
    const struct {
        std::vector<std::string> outputs;
        std::string err;
    } cases[] = {
        {{}, warning},
        {{"--svg", "b.svg"}, warning},
        {{"--csv", "t.csv"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outputs.size());
        const ProgramRun run = Run(Args(Args(kGood, {"--intervall", "5"}), c.outputs));
        EXPECT_EQ(0, run.exitCode);
        EXPECT_EQ(c.err, run.err);
    }
}

// The same run is written in both formats and compared field by field as text, so that the German
// table is shown to differ in its separators and in nothing else, not even in the last digit.
TEST_F(Ganglinie, GermanFormatReadsBackAsTheDefaultOne) {
    // The interval of 7.77 s gives decimals in the time column too, so that each row has points to
    // turn into commas. Both runs must succeed before their files can be compared.
    ASSERT_EQ(0, Run(Args(kGood, {"--intervall", "7.77", "--csv", "punkt.csv"})).exitCode);
    ASSERT_EQ(
        0,
        Run(Args(kGood, {"--intervall", "7.77", "--csv", "komma.csv", "--format", "de"})).exitCode);
    const std::vector<std::string> point = Lines(ReadFile(Path("punkt.csv")));
    const std::vector<std::string> comma = Lines(ReadFile(Path("komma.csv")));
    ASSERT_EQ(point.size(), comma.size());
    EXPECT_EQ(
        "Zeit t [s];Zufluss Qi [m3/s];Abfluss Q [m3/s];Wasserstand h [m];Hoehe der "
        "Breschensohle z [m];Breschensohlbreite [m]",
        comma[0]);
    EXPECT_EQ(0u, comma[2].find("7,77;0;"));
    for (std::size_t i = 1; i < point.size(); ++i) {
        // Semicolons for commas and commas for points give the same fields.
        std::string swapped = comma[i];
        EXPECT_EQ(std::string::npos, swapped.find('.')) << swapped;
        // Both signs are exchanged in one pass, each character once. With two replacements in a
        // row, the commas made from semicolons would be turned into points by the second.
        for (char& ch : swapped) ch = ch == ';' ? ',' : ch == ',' ? '.' : ch;
        ASSERT_EQ(point[i], swapped);
    }
}

// 300 m3 lie below the lower limit of 500 m3. The warning has to go to both streams, so that a
// summary saved on its own still carries it: on standard error with the remark that the run goes
// on, in the summary between the line of the input and the section on the calculation.
TEST_F(Ganglinie, WarningsAlsoStandInTheSummary) {
    const ProgramRun run = Run({"300", "5", "3", "2", "0"});
    EXPECT_EQ(0, run.exitCode);
    const std::string warning =
        "Warnung: Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen (500 < Vw < "
        "200'000 m3).";
    EXPECT_TRUE(Contains(run.err, warning + " Es wird trotzdem gerechnet.\n")) << run.err;
    EXPECT_TRUE(Contains(run.out, "m3/s\n" + warning + "\n\nDie Rechnung:")) << run.out;
    EXPECT_TRUE(Files().empty());
}

TEST_F(Ganglinie, StoppedSimulationExitsWith3AndLeavesNoFile) {
    // 1e-300 m3 behind a 1e-300 m dam with 1e300 m3/s inflow: the state
    // turns non-finite at once.
    const std::string tiny = "0." + std::string(299, '0') + "1";
    // Both figures are written out digit by digit because the five values may not contain letters,
    // which rules out the form 1e300. The small one has 299 zeros behind the point and then a 1,
    // which is 1e-300.
    const std::string huge = "1" + std::string(300, '0');
    const ProgramRun run = Run(
        {tiny, tiny, "1", "1", huge, "--csv", "out.csv", "--svg", "b.svg", "--bericht", "b.html"});
    EXPECT_EQ(3, run.exitCode);
    EXPECT_TRUE(Contains(run.err, "ohne Ergebnis abgebrochen")) << run.err;
    // No part of the summary may come out, so the run must reach its result before it prints
    // anything.
    EXPECT_EQ("", run.out);
    EXPECT_TRUE(Files().empty());
}

// Covers two stages. A target that cannot be created ends the run with nothing written. A write
// that fails later must still leave the old files of all the other outputs in place, so a finished
// table may not move over its target while the picture can still fail. /dev/full serves for the
// second: it opens like a file, but each write to it reports a full disk.
TEST_F(Ganglinie, AFailedOutputReplacesNoFile) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const struct {
        std::vector<std::string> outputs;
        // The end of the sentence tells the stages apart: "Es wurde nichts geschrieben" for a
        // target refused at the start, "Keine Datei wurde ersetzt" for a write that failed on the
        // way.
        const char* message;
    } cases[] = {
        {{"--csv", "alt.csv", "--svg", "/dev/full"},
         "Die SVG-Datei \"/dev/full\" konnte nicht geschrieben werden. Keine Datei wurde ersetzt."},
        {{"--csv", "/dev/full", "--svg", "alt.svg"},
         "Die CSV-Datei \"/dev/full\" konnte nicht geschrieben werden. Keine Datei wurde ersetzt."},
        {{"--csv", "alt.csv", "--svg", "fehlt/b.svg"},
         "Die SVG-Datei \"fehlt/b.svg\" kann nicht angelegt werden. Es wurde nichts geschrieben."},
        {{"--csv", "ordner", "--svg", "alt.svg"},
         "Die CSV-Datei \"ordner\" kann nicht angelegt werden (ein Verzeichnis)."},
        {{"--csv", "alt.csv", "--svg", "alt.svg", "--bericht", "/dev/full"},
         "Die HTML-Datei \"/dev/full\" konnte nicht geschrieben werden. Keine Datei wurde "
         "ersetzt."},
        {{"--svg", "alt.svg", "--bericht", "fehlt/b.html"},
         "Die HTML-Datei \"fehlt/b.html\" kann nicht angelegt werden. Es wurde nichts "
         "geschrieben."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        StartAfresh();
        // Serves as the target that is a directory. It is made in each case, so that the set of
        // names expected below is the same throughout.
        fs::create_directory(Path("ordner"));
        WriteFile(Path("alt.csv"), "alte Tabelle\n");
        WriteFile(Path("alt.svg"), "altes Bild\n");
        const ProgramRun run = Run(Args(kGood, c.outputs));
        EXPECT_EQ(4, run.exitCode);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ("", run.out);
        // With the exact set and both old contents unchanged, neither a replaced file nor a
        // leftover temporary one can go unnoticed.
        EXPECT_EQ((std::set<std::string>{"alt.csv", "alt.svg", "ordner"}), Files());
        EXPECT_EQ("alte Tabelle\n", ReadFile(Path("alt.csv")));
        EXPECT_EQ("altes Bild\n", ReadFile(Path("alt.svg")));
    }
}

TEST_F(Ganglinie, TheTableCanGoIntoAPipe) {
    if (!fs::exists("/dev/stdout")) GTEST_SKIP() << "no /dev/stdout here";
    // Standard output is a pipe here: the table, which cannot be taken back
    // from a pipe, comes first at the default spacing, then the summary.
    const ProgramRun run = Run({"10000", "5", "3", "2", "10", "--csv", "/dev/stdout"});
    EXPECT_EQ(0, run.exitCode) << run.err;
    const std::size_t summary = run.out.find("QUARVENIK Ganglinie:");
    ASSERT_NE(std::string::npos, summary);
    const std::vector<std::string> table = Lines(run.out.substr(0, summary));
    // The header and 1393 rows at 2 s, the last one at 1392 * 2 = 2784 s. The spacing has to be
    // settled before the first row goes out, although it depends on when the maximum comes.
    ASSERT_EQ(1394u, table.size());
    EXPECT_EQ(0u, table[0].find("Zeit t [s],"));
    EXPECT_EQ(0u, table[1393].find("2784,"));
    EXPECT_TRUE(Contains(run.out, "CSV-Datei geschrieben: /dev/stdout (1393 Zeilen)"));
    EXPECT_TRUE(Files().empty());
}

TEST_F(Ganglinie, ALinkIsFollowedAndStaysALink) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    fs::create_directory(Path("daten"));
    WriteFile(Path("daten/echt.csv"), "alt\n");
    fs::create_symlink("daten/echt.csv", Path("link.csv"));
    const ProgramRun run = Run(Args(kGood, {"--csv", "link.csv"}));
    EXPECT_EQ(0, run.exitCode) << run.err;
    // Renaming a new file onto link.csv would put a regular file in place of the link and leave
    // the old content in daten/echt.csv. This check and the next catch both.
    EXPECT_TRUE(fs::is_symlink(Path("link.csv")));
    EXPECT_EQ(0u, ReadFile(Path("daten/echt.csv")).find("Zeit t [s],"));
    EXPECT_EQ((std::set<std::string>{"daten", "link.csv"}), Files());
    // Counts the entries of daten, a default-made iterator being the end. One entry means that the
    // temporary file, if it was made beside the real target, is gone; the line above shows the
    // same for the folder of the link.
    EXPECT_EQ(1, std::distance(fs::directory_iterator(Path("daten")), fs::directory_iterator()));
}

// As the calculator's reports: a file that its owner protected is not
// replaced behind their back, although the folder would allow it.
TEST_F(Ganglinie, AWriteProtectedOutputIsRefused) {
    ChildSetup user;
    user.unprivileged = true;  // root may write anything
    if (const std::string why = SetupUnavailable(user); !why.empty()) GTEST_SKIP() << why;
    // Read permission for all and write permission for nobody, the owner included.
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // Only the file of the current round exists beforehand; the other output would be new. As only
    // the protected name may be left at the end, the refusal must come before the other file is
    // made, whichever of the two is protected.
    for (const char* what : {"CSV", "SVG"}) {
        SCOPED_TRACE(what);
        StartAfresh();
        const std::string name = std::string("alt.") + (what[0] == 'C' ? "csv" : "svg");
        WriteFile(Path(name), "alt\n");
        fs::permissions(Path(name), readOnly);
        const ProgramRun run = Run(Args(kGood, {"--csv", "alt.csv", "--svg", "alt.svg"}), user);
        EXPECT_EQ(4, run.exitCode);
        EXPECT_EQ("quarvenik-ganglinie: Die " + std::string(what) + "-Datei \"" + name +
                      "\" kann nicht geschrieben werden (kein Schreibzugriff). Es wurde nichts "
                      "geschrieben.\n",
                  run.err);
        EXPECT_EQ("", run.out);
        EXPECT_EQ(std::set<std::string>{name}, Files());
        EXPECT_EQ("alt\n", ReadFile(Path(name)));
        // The permissions must not have been changed on the way either, for instance loosened to
        // try the write.
        EXPECT_EQ(readOnly, fs::status(Path(name)).permissions());
    }
}

// A file put in place of an old one starts with the permissions of a new file, so those of the old
// one have to be carried over. The two outputs have different ones, 0640 and 0600, so that a fixed
// setting or a mix-up between them cannot pass.
TEST_F(Ganglinie, AReplacedFileKeepsItsPermissions) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    const fs::perms groupOnly =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    WriteFile(Path("alt.csv"), "alt\n");
    fs::permissions(Path("alt.csv"), groupOnly);
    WriteFile(Path("alt.svg"), "alt\n");
    fs::permissions(Path("alt.svg"), fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(0, Run(Args(kGood, {"--csv", "alt.csv", "--svg", "alt.svg"})).exitCode);
    EXPECT_EQ(groupOnly, fs::status(Path("alt.csv")).permissions());
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
              fs::status(Path("alt.svg")).permissions());
    EXPECT_EQ(0u, ReadFile(Path("alt.csv")).find("Zeit t [s],"));
}

// A folder where everybody may make files but only the owner of a file may
// replace it (/tmp): the picture, someone else's and writable by all, could
// be written but not renamed into place. Known before anything is written:
// refused at once, as a write-protected file, and no file is replaced.
TEST_F(Ganglinie, AFileThatItsFolderWouldNotLetBeReplacedIsRefusedBeforeWriting) {
    ChildSetup user;
    user.unprivileged = true;
    // The leading 1 is the sticky bit: all users may create files in the folder, but a file can be
    // renamed over or removed only by its owner, the owner of the folder or root.
    user.workdirMode = 01777;
    if (const std::string why = SetupUnavailable(user); !why.empty()) GTEST_SKIP() << why;
    // The test itself writes fremd.svg, so the file belongs to another user than the unprivileged
    // child only when the test runs as root.
    if (!StartedByRoot()) GTEST_SKIP() << "needs a file of another user than the program's";
    const struct {
        std::vector<std::string> outputs;
        const char* what;
    } cases[] = {
        {{"--csv", "neu.csv", "--svg", "fremd.svg"}, "SVG-Datei"},
        {{"--svg", "fremd.svg"}, "SVG-Datei"},
        {{"--csv", "neu.csv", "--svg", "neu.svg", "--bericht", "fremd.svg"}, "HTML-Datei"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outputs.size());
        StartAfresh();
        WriteFile(Path("fremd.svg"), "altes Bild\n");
        // Everybody may write to the file itself, so its own permissions give no reason to refuse.
        // What is left as the reason is the rule of the folder. The new file neu.csv, which could
        // be made there, must not appear either.
        fs::permissions(Path("fremd.svg"), fs::perms(0666));
        const ProgramRun run = Run(Args(kGood, c.outputs), user);
        EXPECT_EQ(4, run.exitCode);
        EXPECT_EQ(std::string("quarvenik-ganglinie: Die ") + c.what +
                      " \"fremd.svg\" kann nicht geschrieben werden (kein Schreibzugriff). Es "
                      "wurde nichts geschrieben.\n",
                  run.err);
        EXPECT_EQ("", run.out);
        EXPECT_EQ(std::set<std::string>{"fremd.svg"}, Files());
        EXPECT_EQ("altes Bild\n", ReadFile(Path("fremd.svg")));
    }
}

// Standard output fails only at the end, when the files are in place:
// said so, with exit code 4.
TEST_F(Ganglinie, AFailedStandardOutputIsNamed) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    const struct {
        std::vector<std::string> outputs;
        std::string message;
    } cases[] = {
        {{"--csv", "s.csv"},
         "Die Standardausgabe konnte nicht geschrieben werden. Die Ausgabedateien sind "
         "geschrieben.\n"},
        {{}, "Die Standardausgabe konnte nicht geschrieben werden.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outputs.size());
        // Opening standard output works and only writing to it fails, so the lack shows after the
        // calculation and after the output files. The second case writes no files, and its message
        // therefore leaves out the sentence on them.
        const ProgramRun run = RunWithOutputTo("/dev/full", Args(kGood, c.outputs));
        EXPECT_EQ(4, run.exitCode);
        EXPECT_EQ("quarvenik-ganglinie: " + c.message, run.err);
    }
    // Left from the first case. The table stays in place although the run ended with code 4, as
    // the message says.
    EXPECT_EQ(0u, ReadFile(Path("s.csv")).find("Zeit t [s],"));
}

// Standard output sent into a file, and the table into that same file by
// another name: the table, then the summary, neither overwriting the other
// nor cut off by a replaced file.
TEST_F(Ganglinie, TheTableIntoTheFileOfStandardOutput) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    // A table written to a file of its own gives the exact bytes and the number of rows to expect.
    // It is removed again, so that the set of names checked in the loop stays small.
    ASSERT_EQ(0, Run(Args(kGood, {"--csv", "eigen.csv"})).exitCode);
    const std::string table = ReadFile(Path("eigen.csv"));
    fs::remove(Path("eigen.csv"));
    // The link leads to whatever is standard output of the process that opens it. In the program
    // under test that is aus.txt, so this name is a detour to the same file.
    fs::create_symlink("/dev/stdout", Path("link.csv"));
    const std::string rows = "(" + std::to_string(Lines(table).size() - 1) + " Zeilen)\n";
    for (const char* name : {"/dev/stdout", "link.csv", "aus.txt"}) {
        SCOPED_TRACE(name);
        const ProgramRun run = RunWithOutputTo("aus.txt", Args(kGood, {"--csv", name}));
        EXPECT_EQ(0, run.exitCode) << run.err;
        const std::string out = ReadFile(Path("aus.txt"));
        EXPECT_EQ(table, out.substr(0, table.size()));
        // The summary must begin exactly where the table ends: earlier would mean that it was
        // written over the table, later that something came in between. The comparison above shows
        // that the table before it is whole.
        EXPECT_EQ(table.size(), out.find("QUARVENIK Ganglinie:"));
        EXPECT_TRUE(Contains(out, "\nCSV-Datei geschrieben: " + std::string(name) + " " + rows))
            << out.substr(table.size());
        EXPECT_EQ((std::set<std::string>{"aus.txt", "link.csv"}), Files());
        EXPECT_TRUE(fs::is_symlink(Path("link.csv")));
    }
}

// The temporary file beside a target with a long name still fits the file
// system's limit of 255 bytes a name.
TEST_F(Ganglinie, LongFileNames) {
    // At 255 bytes the name itself fills the limit, so a temporary name made by adding anything to
    // it would be refused by the file system. At 236 bytes there are 19 left, room for a short
    // addition but not for a long one.
    for (const std::size_t length : {std::size_t{236}, std::size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'x') + ".csv";
        // A trial whether the file system takes a name of this length at all; if not, there is
        // nothing to test. The file is removed again, so that the first of the two runs creates it
        // and the second replaces it.
        WriteFile(Path(name), "");
        if (!fs::exists(Path(name))) GTEST_SKIP() << "no name of " << length << " bytes here";
        fs::remove(Path(name));
        for (int run = 0; run < 2; ++run) {  // new, then replaced
            const ProgramRun result = Run(Args(kGood, {"--csv", name}));
            EXPECT_EQ(0, result.exitCode) << result.err;
            EXPECT_EQ(std::set<std::string>{name}, Files());
            EXPECT_EQ(0u, ReadFile(Path(name)).find("Zeit t [s],"));
        }
        fs::remove(Path(name));
    }
}

TEST_F(Ganglinie, ShortOfMemoryItEndsCleanlyWithCode5) {
    // The sanitizers reserve large ranges of address space for their own use, so a program built
    // with them cannot run under such limits.
    if (QUARVENIK_SANITIZED) GTEST_SKIP() << "address space limits do not work with the sanitizers";
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists("/bin/sh")) GTEST_SKIP() << "no /bin/sh here";
    // In steps fine enough that the narrow band between a program that does
    // not load and one that runs is met, whatever the size of the binary.
    const int short_ = RunsShortOfMemory(
        3000, 16000, 100, {"10000", "5", "3", "2", "10", "--csv", "g.csv", "--svg", "g.svg"}, {},
        [&](const ProgramRun&) {
            // A run that does succeed under a limit must have written everything: both files, no
            // temporary one, and the table with its header and all 1393 rows.
            EXPECT_EQ((std::set<std::string>{"g.csv", "g.svg"}), Files());
            EXPECT_EQ(1394u, Lines(ReadFile(Path("g.csv"))).size());
        });
    // Without a run that ended for lack of memory, the test would pass and have shown nothing. The
    // name has an underscore because short is a keyword.
    EXPECT_GT(short_, 0) << "no limit was tight enough to test anything";
}

// Names with umlauts, as German engineers give them: the file of that very
// name is written, an older one of that name replaced, and the names are
// echoed as the console shows umlauts.
TEST_F(Ganglinie, NamesWithUmlauts) {
    // The names are given as UTF-8 bytes. Where a letter such as b follows the escape, as in the
    // name of the picture, the literal has to be split, or the letter would be read as a further
    // hexadecimal digit.
    const std::string table = "Ganglinie M\xc3\xbc" "ller.csv";
    const std::string folder = "Talsperre M\xc3\xbc" "ller";
    const std::string picture = "\xc3\x9c" "berlauf.svg";
    WriteFile(Path(table), "alt\n");
    // u8path() takes the bytes as UTF-8 on every system. A path made directly from the string
    // would be read in the local code page on Windows and give another name.
    fs::create_directory(fs::u8path(Path(folder)));
    // The picture by its absolute path, into the folder.
    const std::string absolute = fs::absolute(fs::u8path(Path(folder + "/" + picture))).u8string();
    const ProgramRun run = Run(Args(kGood, {"--csv", table, "--svg", absolute}));
    EXPECT_EQ(0, run.exitCode) << run.err;
    EXPECT_EQ((std::set<std::string>{table, folder}), Files());
    EXPECT_EQ(std::set<std::string>{picture}, Files(folder));
    EXPECT_EQ(0u, ReadFile(Path(table)).find("Zeit t [s],"));
    EXPECT_EQ(0u, ReadFile(Path(folder + "/" + picture)).find("<?xml"));
    // The file has its UTF-8 name, but the console may show umlauts in another form, so the
    // expected text goes through ConsoleBytes. Both the given name and the absolute path have to
    // be echoed that way.
    EXPECT_TRUE(Contains(run.out, "\nCSV-Datei geschrieben: " + ConsoleBytes(table) + " ("))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "\nSVG-Datei geschrieben: " + ConsoleBytes(absolute) + "\n"))
        << run.out;
    // In a message, too.
    const ProgramRun refused = Run(Args(kGood, {"--csv", folder}));
    // The name of a folder is a well-formed argument, so this is no usage error with code 2 but an
    // output that cannot be made, with code 4.
    EXPECT_EQ(4, refused.exitCode);
    EXPECT_EQ("quarvenik-ganglinie: Die CSV-Datei \"" + ConsoleBytes(folder) +
                  "\" kann nicht angelegt werden (ein Verzeichnis). Es wurde nichts geschrieben.\n",
              refused.err);
}

// Just above the least address space the tool loads in, the C++
// run-time's reserve for exceptions was missing and the lack of memory
// ended in SIGABRT. Every limit there ends with code 5 or succeeds.
TEST_F(Ganglinie, TinyAddressSpacesNeverAbort) {
    if (QUARVENIK_SANITIZED) GTEST_SKIP() << "address space limits do not work with the sanitizers";
    ChildSetup probe;
    // 64 MiB in bytes. This setup is used only to find out whether such a limit can be set here;
    // the runs themselves get their limits from runUnder.
    probe.addressSpaceLimit = std::int64_t{64} << 20;
    if (const std::string why = SetupUnavailable(probe); !why.empty()) GTEST_SKIP() << why;
    const std::vector<std::string> args = {"10000", "5", "3", "2", "10", "--csv", "g.csv"};
    const auto runUnder = [&](long long limit) {
        ChildSetup setup;
        setup.addressSpaceLimit = limit;
        return Run(args, setup);
    };
    // The two figures are 512 KiB and 4 KiB in bytes, 524288 and 4096. They are taken relative to
    // the limit at which the tool starts, since that depends on the binary and the libraries it
    // loads. If the list is empty, nothing could be tested, so the test stops here.
    const std::vector<long long> limits = LimitsAboveTheStart(runUnder, 512 << 10, 4 << 10);
    ASSERT_FALSE(limits.empty()) << "the tool does not start in 64 MiB";
    int short_ = 0;
    for (const long long limit : limits) {
        SCOPED_TRACE(limit);
        // Set anew for each limit, because a successful run replaces it. After a run that ends
        // with code 5 the old content must still be there.
        WriteFile(Path("g.csv"), "earlier\n");
        const ProgramRun run = runUnder(limit);
        // An abort ends the process by a signal and not by an exit code, so it is checked before
        // the codes are told apart.
        EXPECT_EQ(0, run.signal);
        if (run.exitCode == 127) continue;  // the loader again, at an edge of its own
        if (run.exitCode == 5) {
            ++short_;
            // Even this short of memory, the message must come out in full and the temporary file
            // must be gone.
            EXPECT_TRUE(Contains(run.err, "Der Arbeitsspeicher reicht nicht aus")) << run.err;
            EXPECT_EQ("earlier\n", ReadFile(Path("g.csv")));
            EXPECT_EQ(std::set<std::string>{"g.csv"}, Files());
            continue;
        }
        EXPECT_EQ(0, run.exitCode) << run.err;
        EXPECT_EQ(1394u, Lines(ReadFile(Path("g.csv"))).size());
    }
    EXPECT_GT(short_, 0) << "no limit was tight enough to test anything";
}

// Text from the command line that a message quotes has its control
// characters as \xHH: none reaches the terminal to act on it.
TEST_F(Ganglinie, CommandLineTextIsQuotedWithItsControlsEscaped) {
    const struct {
        std::vector<std::string> args;
        // The doubled backslash stands for one in the output: the message has to contain the four
        // characters \x1B where the argument had the single byte. Text around it, such as "[31m",
        // stays as it is, since without the control character it is harmless print.
        std::string message;
    } cases[] = {
        {{"--eingabe", "l.csv", "--ausgabe", "aus", "--koordinaten", "EPSG:\x1B]0;T\x07"},
         "Ungueltiges Bezugssystem \"EPSG:\\x1B]0;T\\x07\""},
        {Args(kGood, {"--unsicherheit", "Vw=\x1B[31m"}),
         "Ungueltige Spanne \"Vw=\\x1B[31m\" in --unsicherheit"},
        {Args(kGood, {"--unsicherheit", "\x1B[2J=20%"}), "Unbekannter Wert \"\\x1B[2J\""},
        {Args(kGood, {"--unsicherheit", "HD=-\x07"}), "darf nicht negativ sein: \"HD=-\\x07\"."},
        {Args(kGood, {"--format", "\x1B[31m"}), "Unbekanntes Format \"\\x1B[31m\""},
        {Args(kGood, {"--intervall", "1\x07"}), "Ungueltiges Intervall \"1\\x07\""},
        {Args(kGood, {"--\x1B[31m=1"}), "Unbekannte Option \"--\\x1B[31m=1\""},
        {{"10000", "5\x1B[2J", "3", "2", "0"}, "Wert 2 (Dammhoehe HD) \"5\\x1B[2J\" abgelehnt"},
#ifdef _WIN32
        {Args(kGood, {"--jobs",
                      "\xC2\x9B"
                      "1"}),
         "Ungueltige Zahl von Threads \"\\x9B1\""},
#else
        {Args(kGood, {"--jobs",
                      "\xC2\x9B"
                      "1"}),
         "Ungueltige Zahl von Threads \"\\xC2\\x9B1\""},
#endif
    };
    for (const auto& c : cases) {
        // The first call checks the message. The second run is for the bytes of standard error,
        // since finding the escaped text does not rule out that the raw one stands there as well.
        ExpectUsageError(c.args, c.message);
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(std::string::npos, run.err.find_first_of("\x07\x1B")) << run.err;
        // These two bytes are U+009B in UTF-8, a control character that some terminals treat like
        // ESC and [. They are looked for as a pair, because \x9B alone can be the second byte of
        // an ordinary character.
        EXPECT_EQ(std::string::npos, run.err.find("\xC2\x9B")) << run.err;
    }
}

// "--name=value" is "--name value" for every option that takes a value: the
// same console and the same files, byte for byte.
TEST_F(Ganglinie, TheEqualsFormIsTheSpacedForm) {
    // Two dams in the form of a list. The columns Ost and Nord are there because one of the
    // command lines names a coordinate system for them with --koordinaten.
    const std::string list =
        "ID;Name;Vw [m3];HD [m];BK [m];mD;Qin [m3/s];Ost;Nord\n"
        "A-1;Au;10000;5;3;2;0;2600000;1200000\n"
        "A-2;Bach;20000;4;2;2;10;2600100;1200100\n";
    // Three kinds of run: one dam with all its outputs, one with an uncertainty study, and a list.
    // Only options that take a value may stand here, because the loop below joins each option with
    // the argument after it. The fixed --saat keeps the random samples the same in both runs.
    const std::vector<std::vector<std::string>> spaced = {
        Args(kGood, {"--intervall", "1", "--csv", "a.csv", "--svg", "b.svg", "--bericht", "c.html",
                     "--format", "de"}),
        Args(kGood, {"--unsicherheit", "Vw=20% Qin=1", "--stichproben", "20", "--saat", "7",
                     "--stichproben-csv", "s.csv", "--svg", "d.svg", "--jobs", "2"}),
        {"--eingabe", "liste.csv", "--ausgabe", "aus", "--intervall", "2", "--format", "de",
         "--jobs", "2", "--koordinaten", "EPSG:2056", "--unsicherheit", "HD=0.1",
         "--stichproben", "5", "--saat", "3"},
    };
    // Every file below the test's folder, by name, without the report's
    // date; a workbook, whose compressed properties carry the minute of the
    // run, which may turn between the two runs, by its mark only.
    const auto written = [this] {
        // Keyed by the path relative to the test's folder, so that files in subfolders, as
        // --ausgabe makes them, are compared by place as well as by content.
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(fs::u8path(dir_)))
            if (entry.is_regular_file()) {
                const std::string content = ReadFile(entry.path().u8string());
                files[entry.path().lexically_relative(fs::u8path(dir_)).u8string()] =
                    entry.path().extension() == ".xlsx" ? content.substr(0, 2)
                                                        : WithoutReportDate(content);
            }
        return files;
    };
    for (const std::vector<std::string>& args : spaced) {
        // Every option of these lists takes a value.
        std::vector<std::string> joined;
        for (std::size_t k = 0; k < args.size(); ++k) {
            if (args[k].rfind("--", 0) != 0) {
                joined.push_back(args[k]);
                continue;
            }
            // Turns "--csv", "a.csv" into "--csv=a.csv"; the extra step after it skips the value
            // just used. With "--unsicherheit=Vw=20% Qin=1" the argument holds further equals
            // signs, so the program has to split at the first one only. The five values before the
            // options are passed on unchanged.
            joined.push_back(args[k] + "=" + args[k + 1]);
            ++k;
        }
        SCOPED_TRACE(joined.back());
        StartAfresh();
        WriteFile(Path("liste.csv"), list);
        const ProgramRun first = Run(args);
        // Has to be read before StartAfresh, as the second run starts from the same state and
        // writes to the same names.
        const std::map<std::string, std::string> firstFiles = written();
        StartAfresh();
        WriteFile(Path("liste.csv"), list);
        const ProgramRun second = Run(joined);
        EXPECT_EQ(0, first.exitCode) << first.err;
        EXPECT_EQ(first.exitCode, second.exitCode);
        EXPECT_EQ(first.out, second.out);
        EXPECT_EQ(first.err, second.err);
        EXPECT_EQ(firstFiles, written());
    }
}

TEST_F(Ganglinie, HelpAndVersionGoToStandardOutput) {
    const std::string version = "quarvenik-ganglinie " QUARVENIK_VERSION "\n";
    for (const char* option : {"-h", "--help", "--hilfe"}) {
        SCOPED_TRACE(option);
        // One value alone would be a usage error with code 2. With a help option behind it the run
        // must end with 0 and leave standard error empty, so the number of values is not checked
        // first.
        const ProgramRun run = Run({"10000", option});
        EXPECT_EQ(0, run.exitCode);
        EXPECT_EQ(0u, run.out.find(version + "Aufruf: quarvenik-ganglinie Vw HD BK mD Qin"));
        EXPECT_TRUE(Contains(run.out, "5 Arbeitsspeicher\n  reicht nicht"));
        EXPECT_TRUE(Contains(run.out, "\n  --version "));
        EXPECT_EQ("", run.err);
    }
    // Like the help, it ends the reading of the arguments: what follows is
    // not looked at, and nothing is computed or written.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--version"},
          {"10000", "5", "3", "2", "10", "--csv", "g.csv", "--version", "--unbekannt"}}) {
        // The second command line would compute and write g.csv without --version, and would be
        // refused for --unbekannt if the reading went on. Output of the version alone, code 0 and
        // an empty folder show that neither happens.
        const ProgramRun run = Run(args);
        EXPECT_EQ(0, run.exitCode);
        EXPECT_EQ(version, run.out);
        EXPECT_EQ("", run.err);
        EXPECT_TRUE(Files().empty());
    }
}

}  // namespace
