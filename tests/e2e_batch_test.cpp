// The batch run through the real program: InputFile.txt fixtures, the
// console, the exit code and OutputFile4FileInput.txt byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "e2e_support.h"
#include "run_program.h"

namespace {

using namespace e2e;

// These fragments carry their own line breaks, so a test joins them with + in the order in which
// the program prints them and compares the whole console text. A change of one blank or newline in
// the program's messages fails here.
const std::string kRead = "\nInputFile.txt wurde erfolgreich eingelesen.\n\n";
const std::string kSaved = "\nResultate sind in OutputFile4FileInput.txt gespeichert.\n\n\n";
const std::string kVwWarningHead = "\nWarnung: InputFile.txt auf Zeile Nr. ";
const std::string kVwWarningTail =
    ": Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen (500 < Vw < 200'000 m3).\n\n";
// Unlike the volume warning, the tail here begins with a blank before the colon, so the two pairs
// can't share a tail.
const std::string kForbiddenHead = "\nFehler im InputFile.txt auf Zeile Nr. ";
const std::string kForbiddenTail =
    " : Negative Zahlen, Buchstaben oder Zeichen sind nicht erlaubt!\n\n";

// The message of exit code 3, and the line that names whitespace that the
// screen does not show.
std::string LineUnreadable(int line, const std::string& text, const std::string& hint = "") {
    // `text` is the line as the screen shows it, so a caller whose input holds control bytes
    // passes them already escaped, "\\x0C" for a form feed. An empty `hint` drops the whole hint
    // paragraph, as for the line of eleven blanks and a form feed.
    return "\nZeile Nr. " + std::to_string(line) + " im InputFile.txt konnte nicht eingelesen " +
           "werden:\n" + text + "\nBitte das InputFile.txt entsprechend korrigieren.\n\n\n" +
           (hint.empty() ? "" : "Hinweis: " + hint + "\n\n");
}
const std::string kEndsInBlank =
    "Die Zeile endet mit einem Leerzeichen; nach dem letzten Wert darf nichts folgen.";

// How the file was saved, and what to do.
std::string SavedAs(const std::string& encoding) {
    // In the expected output this paragraph follows the message about forbidden characters and
    // stands before the pause.
    return "Hinweis: InputFile.txt ist als " + encoding +
           " gespeichert. Speichern Sie die Datei als ANSI oder als UTF-8 ohne BOM.\n\n";
}

// `text` in UTF-16 LE with its byte-order mark, as Notepad saves "Unicode".
std::string Utf16(const std::string& text) {
    // Each character becomes its own byte and a zero byte, "#" for example 23 00 in hex. That is
    // right for ASCII only, so the fixtures passed here must stay within it. The zero is appended
    // as a char, since an appended "\0" literal would end at once and add nothing.
    std::string bytes = "\xff\xfe";
    for (const char ch : text) {
        bytes += ch;
        bytes += '\0';
    }
    return bytes;
}

const std::string kEmpty = "\nInputFile.txt ist leer / beeinhaltet keine Werte.\n\n";

std::string Report(const std::string& rows) {
    // `rows` holds finished data lines, each with its newline; an empty string gives the report of
    // a run without a complete case. The frame around the rows is 12 lines, six above and six
    // below, and other tests count on that number. "<date>" stands where the report read back has
    // its date masked.
    const std::string rule = "----------------------------------------------------\n";
    return rule + "Output file erstellt am: <date>\n" + rule + "\n" +
           "#Vw\tHD\tBK\tmD\tQin\tQBmax\tBB\n" + "#[m3]\t[m]\t[m]\t[-]\t[m3/s]\t[m3/s]\t[m]\n" +
           rows + rule + "\n" + "QBmax: Maximaler Breschenabfluss [m3/s]\n\n" +
           "BB: Breschenbreite an der Basis [m]\n\n";
}

// The expected rows repeat the five inputs and add QBmax and BB, separated by tabs. Row C is the
// case 500 5 0.5 1 5, which the tables below obtain from values spread over two lines.
const std::string kRowA = "10000\t5\t3\t2\t0\t35.6\t3.9\n";
const std::string kRowB = "500\t1\t0.5\t1\t0\t2.5\t3.5\n";
const std::string kRowC = "500\t5\t0.5\t1\t5\t10.6\t0.7\n";

// Every test here puts an InputFile.txt into the fixture's folder, answers the mode question with
// "j" and compares exit code, console and report. Cases in one table share that folder, so what
// one case leaves there is present for the next.
class Batch : public ProgramTest {
protected:
    // The file must exist before the program starts, because "j" begins the batch run at once. The
    // text is passed on as given, so a fixture decides itself about CR, byte-order mark or a
    // missing last newline.
    ProgramRun RunWith(const std::string& inputFile) {
        WriteFile(dir_ + "/InputFile.txt", inputFile);
        return Run("j\n");
    }
    // The console after the mode question.
    static std::string Console(const ProgramRun& run) {
        // If the mode question does not lead the output, the text comes back whole behind a
        // marker. The comparison then fails and shows what was printed, instead of a text cut at
        // the wrong place.
        const std::string out = AfterBanner(run.out);
        return out.compare(0, kModeQuestion.size(), kModeQuestion) == 0
                   ? out.substr(kModeQuestion.size())
                   : "<no mode question>" + out;
    }
    // The masked date lets the report be compared with a fixed text on whatever day the test runs.
    std::string Written() { return MaskDate(ReadTextFile(dir_ + "/OutputFile4FileInput.txt")); }
};

// `file` is the complete input and `console` the complete output after the mode question, pause
// included.
struct FatalCase {
    const char* what;
    std::string file;
    int exitCode;
    std::string console;
};

// The exit code tells the kinds of problem apart: 2 for a file without values, 3 for a line that
// can't be read, 4 for a forbidden character or a comma, 5 for a height or slope of zero. None of
// them may leave a report.
TEST_F(Batch, FatalProblemsOfTheInputFile) {
    // Several rows sit on a boundary between ten and eleven characters. A line of ten blanks is
    // skipped, and so is " 5 4 3 2 1" with its leading blank, which makes the file count as empty.
    // Eleven blanks are an unreadable line with exit code 3, and a "#" behind eleven blanks is no
    // comment mark but a forbidden character with exit code 4.
    const FatalCase cases[] = {
        {"zero bytes", "", 2, kEmpty + kPause},
        {"only skipped lines", "# Vw HD BK mD Qin\n\n          \n\t\t\t\n", 2, kEmpty + kPause},
        {"blank-led line of ten characters", " 5 4 3 2 1\n", 2, kEmpty + kPause},
        {"trailing blank", "5000 3 2 2 1.5 \n", 3,
         LineUnreadable(1, "5000 3 2 2 1.5 ", kEndsInBlank) + kPause},
        {"eleven blanks", "# c\n           \n", 3,
         LineUnreadable(2, "           ", "Die Zeile besteht nur aus Leerzeichen oder Tabulatoren.") +
             kPause},
        {"trailing tab after CRLF lines", "10000 5 3 2 0\r\n500 1 0.5 1 0\t\r\n", 3,
         LineUnreadable(2, "500 1 0.5 1 0\t",
                        "Die Zeile endet mit einem Tabulator; nach dem letzten Wert darf nichts "
                        "folgen.") +
             kPause},
        {"comment mark after eleven blanks", "           # kein Kommentar\n", 4,
         kForbiddenHead + "1" + kForbiddenTail + kPause},
        {"invalid value after two comments", "# a\n# b\n5000 -3 2 2 1.5\n", 4,
         kForbiddenHead + "3" + kForbiddenTail + kPause},
        {"exponent at position 5", "10000 5 3 2 1e3\n", 4,
         kForbiddenHead + "1" + kForbiddenTail + kPause},
        {"control bytes of unchecked values escaped",
         "10000 5 3 2 0 \x1b]0;Titel\x07 \x1b[2J\xc3\xa4\x7f \n", 3,
         LineUnreadable(1, "10000 5 3 2 0 \\x1B]0;Titel\\x07 \\x1B[2J\\xC3\\xA4\\x7F ", kEndsInBlank) +
             kPause},
        {"form feed after eleven blanks", "           \f\n", 3,
         LineUnreadable(1, "           \\x0C") + kPause},
        {"carriage return inside a line", "10000 5 3 2 0\r \n", 3,
         LineUnreadable(1, "10000 5 3 2 0\\x0D ", kEndsInBlank) + kPause},
        {"comma", "10000 5 3,5 2 0\n", 4,
         "\nBitte im InputFile.txt auf Zeile Nr. 1 einen Punkt (.) als Dezimaltrennzeichen "
         "verwenden\n\n" +
             kPause},
        {"UTF-8 with byte-order mark", "\xef\xbb\xbf# Vw HD BK mD Qin\n10000 5 3 2 0\n", 4,
         kForbiddenHead + "1" + kForbiddenTail + SavedAs("UTF-8 mit BOM") + kPause},
        {"UTF-16", Utf16("# Vw HD BK mD Qin\r\n10000 5 3 2 0\r\n"), 4,
         kForbiddenHead + "1" + kForbiddenTail + SavedAs("Unicode (UTF-16)") + kPause},
        {"UTF-16 of a data line", Utf16("10000 5 3 2 0\r\n"), 4,
         kForbiddenHead + "1" + kForbiddenTail + SavedAs("Unicode (UTF-16)") + kPause},
        {"lone point at position 4", "10000 5 3 .\n", 5,
         "\nInputFile.txt auf Zeile Nr. 1: Eine Dammboeschungsneigung von 1:mD = 1:0 bedeutet "
         "eine senkrechte Mauer und wird hier nicht zugelassen.\n\n" +
             kPause},
        {"zero after a warning", "100 5 3 2 0\n10000 0 3 2 0\n", 5,
         kVwWarningHead + "1" + kVwWarningTail +
             "\nInputFile.txt auf Zeile Nr. 2: Eine Dammhoehe HD von 0.0 m macht keinen "
             "Sinn!\n\n" +
             kPause},
    };
    // The checks are EXPECT, so one failing row does not hide the others, and the trace names the
    // row.
    for (const FatalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunWith(c.file);
        EXPECT_EQ(c.exitCode, run.exitCode);
        EXPECT_EQ(c.console, Console(run));
        EXPECT_EQ("", run.err);
        // As the folder is shared, this also fails if an earlier row left a report.
        EXPECT_FALSE(std::filesystem::exists(dir_ + "/OutputFile4FileInput.txt"));
    }
}

// Each case puts something different in the place of InputFile.txt. The message goes to standard
// error and names the reason in brackets, while the console shows just the pause.
TEST_F(Batch, InputFileThatCannotBeReadGivesTheReasonInGerman) {
    // A non-empty answer is the reason why the platform can't provide these file types and
    // permissions, and the test is then skipped with it.
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    const std::string path = dir_ + "/InputFile.txt";
    // The link's target is relative and therefore resolves to the link itself. /proc/self/mem can
    // be opened, but nothing is mapped at its start, so the failure comes with the first read.
    // Opening a socket file fails with ENXIO, for which the program is expected to show the bare
    // number.
    const struct {
        const char* what;
        // An ASSERT inside such a function leaves just that function, not the test; the run below
        // still takes place.
        std::function<void()> make;
        std::string reason;
        // Permission bits don't stop root, so the unreadable file needs a child process without
        // those rights; otherwise the test would fail wherever it is run as root.
        bool unprivileged;
    } cases[] = {
        {"missing", [] {}, "Datei nicht gefunden", false},
        {"directory", [&] { std::filesystem::create_directory(path); }, "ist ein Verzeichnis",
         false},
        {"link to itself", [&] { std::filesystem::create_symlink("InputFile.txt", path); },
         "zu viele symbolische Links", false},
        {"not readable",
         [&] {
             WriteFile(path, "10000 5 3 2 0\n");
             std::filesystem::permissions(path, std::filesystem::perms::none);
         },
         "Zugriff verweigert", true},
        {"read error", [&] { std::filesystem::create_symlink("/proc/self/mem", path); },
         "Lesefehler", false},
        {"socket", [&] { ASSERT_TRUE(MakeSocketFile(path)); },
         "Systemfehler Nr. " + std::to_string(ENXIO), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases use the same path, and a link or folder can't be created where something
        // exists. On a link remove_all deletes the link and not its target, and a missing path is
        // no error.
        std::filesystem::remove_all(path);
        c.make();
        ChildSetup setup;
        setup.unprivileged = c.unprivileged;
        const ProgramRun run = Run("j\n", setup);
        EXPECT_EQ(1, run.exitCode);
        EXPECT_EQ(kPause, Console(run));
        // The folder searched is named for a missing file only; the other reasons end after the
        // bracket.
        EXPECT_EQ(
            "\nInputFile.txt ist nicht vorhanden / kann nicht geoeffnet werden: InputFile.txt (" +
                c.reason + ")\n\n" +
                (c.reason == "Datei nicht gefunden" ? "Gesucht im Ordner: " + dir_ + "\n\n" : ""),
            run.err);
    }
}

// A working folder with an umlaut in its name: the files in it are found
// and written, and its name is shown as the console shows umlauts.
TEST_F(Batch, InAFolderWithUmlauts) {
    // The two escaped bytes are the letter ü in UTF-8. The path goes through u8path wherever the
    // test itself uses it, because a plain string would be read in the local code page on Windows.
    const std::string folder = dir_ + "/Talsperre M\xc3\xbc" "ller";
    std::filesystem::create_directory(std::filesystem::u8path(folder));
    WriteFile(folder + "/InputFile.txt", "10000 5 3 2 0\n");
    // The program is started directly here, since its working folder is the new one and not the
    // fixture's own.
    const ProgramRun run = RunProgram(QUARVENIK_BINARY, {}, "j\n", folder);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(kRead + "Berechnung ." + kSaved + kPause, Console(run));
    EXPECT_EQ(Report(kRowA), MaskDate(ReadTextFile(folder + "/OutputFile4FileInput.txt")));
    // Without its input the second run has to report the missing file, and with it the name of the
    // folder.
    RemoveTree(folder + "/InputFile.txt");
    // The message is expected with the platform's own separators, so the mixed path of the test is
    // converted first; on Windows "/" becomes "\".
    const std::string shown = std::filesystem::u8path(folder).make_preferred().u8string();
    EXPECT_EQ(NoInputFileIn(ConsoleBytes(shown)), RunProgram(QUARVENIK_BINARY, {}, "j\n", folder).err);
}

// Explorer hides the known extension: a file shown as InputFile.txt may be
// InputFile.txt.txt.
TEST_F(Batch, AMissingInputFileNamesItsFolderAndAFileWithTxtTwice) {
    const std::string hint =
        "Hinweis: Im Ordner liegt eine Datei InputFile.txt.txt; Windows blendet die Endung .txt "
        "aus. Benennen Sie sie in InputFile.txt um.\n\n";
    // Three runs in one folder: with neither file, with InputFile.txt.txt as a file, and with a
    // folder of that name. The hint is expected in the second alone, and there the run still fails
    // with exit code 1 instead of using the file.
    ProgramRun run = Run("j\n");
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(NoInputFileIn(dir_), run.err);
    WriteFile(dir_ + "/InputFile.txt.txt", "10000 5 3 2 0\n");
    run = Run("j\n");
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(kPause, Console(run));
    EXPECT_EQ(NoInputFileIn(dir_) + hint, run.err);
    // A folder of that name is no such file.
    RemoveTree(dir_ + "/InputFile.txt.txt");
    std::filesystem::create_directory(dir_ + "/InputFile.txt.txt");
    EXPECT_EQ(NoInputFileIn(dir_), Run("j\n").err);
}

// `console` ends before the pause, which the loop adds, and `rows` are the data lines between the
// report's head and foot.
struct RunCase {
    const char* what;
    std::string file;
    std::string console;
    std::string rows;
};

// Every row ends with exit code 0 and a report, even if a case can't be calculated or no case is
// complete.
TEST_F(Batch, CasesProgressAndReport) {
    // One dot per case, and the closing word from two cases on. With a single case the line break
    // after the dot comes from the message that follows.
    const std::string two = "Berechnung ..abgeschlossen\n";
    const RunCase cases[] = {
        {"one case: the dot only", "10000 5 3 2 0\n", kRead + "Berechnung ." + kSaved, kRowA},
        {"two cases", "10000 5 3 2 0\n500 1 0.5 1 0", kRead + two + kSaved, kRowA + kRowB},
        {"three cases", "10000 5 3 2 0\n500 1 0.5 1 0\n10000 5 3 2 0\n",
         kRead + "Berechnung ...abgeschlossen\n" + kSaved, kRowA + kRowB + kRowA},
        {"ten values on one line", "10000 5 3 2 0 500 1 0.5 1 0\n", kRead + two + kSaved,
         kRowA + kRowB},
        {"six values and four", "10000 5 3 2 0 500\n5 0.5 1 5\n",
         kVwWarningHead + "2" + kVwWarningTail + "\nWarnung: InputFile.txt auf Zeile Nr. 2: " +
             "Dammhoehe HD ausserhalb der vorgesehenen Anwendungsgrenzen (1 < HD < 10 m).\n\n" +
             "\nWarnung: InputFile.txt auf Zeile Nr. 2: Dammboeschungsneigung mD (1:mD) " +
             "ausserhalb der vorgesehenen Anwendungsgrenzen (1 < mD < 4 [-]).\n\n" + kRead + two +
             kSaved,
         kRowA + kRowC},
        {"comments, empty and short lines, CRLF",
         "# Vw HD BK mD Qin\r\n\r\n          \r\n\t  \r\n10000 5 3 2 0\r\n\t500 1 0.5 1 0\r\n",
         kRead + two + kSaved, kRowA + kRowB},
        {"lone point at position 5 is zero", "10000 5 3 2 .\n", kRead + "Berechnung ." + kSaved,
         kRowA},
        {"checks restart on every line", "500 5 0.5\n1 5\n",
         kVwWarningHead + "2" + kVwWarningTail + kRead + "Berechnung ." + kSaved, kRowC},
        {"unchecked positions 6 and later", "10000 5 3 2 0 -1 1e3\n",
         kRead + "Berechnung ." +
             "\nWarnung: Die letzten 2 Werte im InputFile.txt ergeben keinen vollstaendigen Fall "
             "(5 Werte) und werden nicht berechnet.\n\n" +
             kSaved,
         kRowA},
        {"invalid case from position 6", "10000 5 3 2 0 0 5 3 2 0\n",
         kRead + two +
             "\nWarnung: Fall Nr. 2 konnte nicht berechnet werden (ungueltige Werte); QBmax und "
             "BB sind als nan eingetragen.\n\n" +
             kSaved,
         kRowA + "0\t5\t3\t2\t0\tnan\tnan\n"},
        // Every value checked at its place in its line, but a line of four
        // shifts the inflow 0 of the next line into the slope of case 2.
        {"checked inflow of 0 shifted into the slope", "10000 5 3 2\n1000 5 3 2 0\n1000\n",
         kRead + two +
             "\nWarnung: Fall Nr. 2 konnte nicht berechnet werden (ungueltige Werte); QBmax und "
             "BB sind als nan eingetragen.\n\n" +
             kSaved,
         "10000\t5\t3\t2\t1000\t1200.5\t169.6\n5\t3\t2\t0\t1000\tnan\tnan\n"},
        {"one value left over", "10000 5 3 2 0 7\n",
         kRead + "Berechnung ." +
             "\nWarnung: Der letzte Wert im InputFile.txt ergibt keinen vollstaendigen Fall (5 "
             "Werte) und wird nicht berechnet.\n\n" +
             kSaved,
         kRowA},
        {"state turns non-finite from position 6", "10000 5 3 2 0 10000 5 3 2 1e300\n",
         kRead + two +
             "\nWarnung: Fall Nr. 2 konnte nicht berechnet werden (die Simulation wurde "
             "numerisch ungueltig); QBmax und BB sind als nan eingetragen.\n\n" +
             kSaved,
         kRowA + "10000\t5\t3\t2\t1e+300\tnan\tnan\n"},
        {"no complete case", "10000 5 3\n",
         kRead +
             "\nWarnung: Die letzten 3 Werte im InputFile.txt ergeben keinen vollstaendigen Fall "
             "(5 Werte) und werden nicht berechnet.\n\n" +
             kSaved,
         ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunWith(c.file);
        EXPECT_EQ(0, run.exitCode);
        EXPECT_EQ(c.console + kPause, Console(run));
        EXPECT_EQ("", run.err);
        // The report of the previous row is still in the folder, so equality also shows that it
        // was replaced as a whole.
        EXPECT_EQ(Report(c.rows), Written());
    }
}

// Values from the sixth position of a line on bypass the checks; the
// cases that they make up are named when such a value lies outside the
// application range of its role in the case.
TEST_F(Batch, UncheckedValuesOutsideTheApplicationRange) {
    // Both texts begin with a blank, as they follow the number of the case.
    const std::string unchecked =
        " enthaelt ungepruefte Werte ausserhalb der Anwendungsgrenzen "
        "(ab dem sechsten Wert einer Zeile).\n\n";
    const std::string notComputed =
        " konnte nicht berechnet werden (ungueltige Werte); QBmax und BB sind als nan "
        "eingetragen.\n\n";
    // `cases` is the number of complete cases in `file`; the expected dots and the length of the
    // report are derived from it.
    const struct {
        const char* what;
        std::string file;
        std::size_t cases;
        std::string warnings;  // between the progress line and the report's message
    } cases[] = {
        {"in range, bounds included", "10000 5 3 2 0 200000 10 12 4 25\n500 1 0.5 1 0\n", 3, ""},
        {"volume above the range", "10000 5 3 2 0 300000 5 3 2 0\n", 2,
         "\nWarnung: Fall Nr. 2" + unchecked},
        // A case without results has its own warning only.
        {"negative inflow", "10000 5 3 2 0 10000 5 3 2 -1\n", 2,
         "\nWarnung: Fall Nr. 2" + notComputed},
        {"in case order among the other warnings",
         "10000 5 3 2 0 0 5 3 2 0 10000 5 3 2 30\n500 1 0.5 1 0\n", 4,
         "\nWarnung: Fall Nr. 2" + notComputed + "\nWarnung: Fall Nr. 3" + unchecked},
        {"carriage returns only: one line", "10000 5 3 2 0\r500 1 0.5 1 30\r10000 5 3 2 0", 3,
         "\nWarnung: Fall Nr. 2" + unchecked},
        {"checked values warn while reading only", "300000 5 3 2 0\n", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunWith(c.file);
        EXPECT_EQ(0, run.exitCode);
        const std::string console = Console(run);
        const std::string progress =
            "Berechnung " + std::string(c.cases, '.') + (c.cases > 1 ? "abgeschlossen\n" : "");
        // The text is searched for and not expected at the start, because warnings about checked
        // values come before it, as with the volume 300000 in the last row. If it is missing, the
        // position is of no use for the comparison below, hence ASSERT.
        const std::string::size_type at = console.find(kRead + progress);
        ASSERT_NE(std::string::npos, at) << console;
        // From here to the end everything must match, so an additional warning fails as well as a
        // missing one.
        EXPECT_EQ(c.warnings + kSaved + kPause,
                  console.substr(at + kRead.size() + progress.size()));
        const std::string written = Written();
        // The frame of 12 lines plus one row per case: four cases give 16 lines. A case without
        // results keeps its row and counts too. The cast avoids comparing a signed with an
        // unsigned number.
        EXPECT_EQ(12 + c.cases,
                  static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')));
    }
}

// The default notation has six significant digits: 2000000 needs seven and becomes 2e+06, 5000
// stays as it is, and 2.50 and 0.0 lose their trailing zeros.
TEST_F(Batch, InputsInDefaultNotationInEveryRow) {
    const ProgramRun run = RunWith("2000000 3 2.50 2 0\n5000 3 2.5 2 0.0\n");
    EXPECT_EQ(0, run.exitCode);
    const std::string written = Written();
    // The newline in front ties the match to the start of a row, and the last tab makes sure that
    // the inflow ends after its 0. The results behind it are left open.
    EXPECT_NE(std::string::npos, written.find("\n2e+06\t3\t2.5\t2\t0\t"));
    EXPECT_NE(std::string::npos, written.find("\n5000\t3\t2.5\t2\t0\t"));
    EXPECT_EQ(14, std::count(written.begin(), written.end(), '\n'));
}

TEST_F(Batch, SecondRunReplacesTheReportAndKeepsTheInput) {
    // The first report has two rows and the second one, so rows left over from the first would
    // show. ASSERT, since without a first report there is nothing to replace.
    ASSERT_EQ(0, RunWith("10000 5 3 2 0\n500 1 0.5 1 0\n").exitCode);
    const std::string input = "500 1 0.5 1 0\n";
    ASSERT_EQ(0, RunWith(input).exitCode);
    EXPECT_EQ(Report(kRowB), Written());
    EXPECT_EQ(input, ReadFile(dir_ + "/InputFile.txt"));
}

TEST_F(Batch, ReportThatCannotBeOpened) {
    // A folder with the report's name makes opening it for writing fail. The cases are calculated
    // before that, so the progress line still appears, followed by the error in place of the
    // message that the results are saved.
    std::filesystem::create_directory(dir_ + "/OutputFile4FileInput.txt");
    const ProgramRun run = RunWith("10000 5 3 2 0\n500 1 0.5 1 0\n");
    EXPECT_EQ(8, run.exitCode);
    EXPECT_EQ(kRead + "Berechnung ..abgeschlossen\n" +
                  "Das Outputfile kann nicht geoeffnet werden.\n" + kPause,
              Console(run));
}

}  // namespace
