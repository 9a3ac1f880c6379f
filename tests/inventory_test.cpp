// The inventory of the hydrograph tool: the calculator's reader rules worded
// as this tool's messages, the warnings of a case and the file names.
#include "inventory/inventory.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"
#include "text/csv_cell.h"

namespace {

// Start of a refusal as ReadInventory writes it: the program prefix the tests pass in, then the
// word for the input file and an opening quote. The path and the closing quote are added by
// Head(). Tests that pass the short prefix "q: " cannot compare with it.
const std::string kHead = "quarvenik-ganglinie: Eingabedatei \"";
// Ends the message of a refused reading. The leading space joins it to the sentence before, the
// line feed closes the line, and a hint, where there is one, follows as a line of its own.
const std::string kNothing = " Es wurde nichts geschrieben.\n";

// Each test gets a directory of its own, made before it and removed after it, so a file left by
// one test, such as the doubled extension in MissingFile, cannot change the messages of another.
class InventoryReader : public testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        path_ = dir_ + "/faelle.txt";
    }
    void TearDown() override { RemoveTree(dir_); }

    // Writes the content to path_, reads it back through ReadInventory and keeps the outcome in
    // the members: the messages in err_, the numbers in values_. A refused reading returns before
    // leftOver_ is set, so leftOver_ belongs to the last reading that succeeded and is worth
    // checking after a true result.
    bool Read(const std::string& content, const ListOptions& options = {}) {
        WriteFile(path_, content);
        // A test may call Read several times and the reader appends to the stream. Without
        // emptying it the whole-text comparisons would see the messages of the former call too.
        err_.str("");
        values_.clear();
        const std::optional<InventoryInput> read =
            ReadInventory(path_, "quarvenik-ganglinie: ", err_, options);
        if (!read) return false;
        // The five values of each case are laid end to end as Vw, HD, BK, mD, Qin. Case i
        // therefore starts at values_[5 * i], whatever order the columns of a list have.
        for (const InputCase& c : read->cases)
            for (const double v :
                 {c.values.Vw, c.values.HD, c.values.BK, c.values.mD, c.values.Qin})
                values_.push_back(v);
        leftOver_ = read->leftOver;
        return true;
    }
    std::string Head() const { return kHead + path_ + "\""; }

    std::string dir_;
    std::string path_;
    std::ostringstream err_;
    std::vector<double> values_;  // of the complete cases
    // Numbers after the last complete group of five: eleven numbers make two cases and leave one
    // over.
    std::size_t leftOver_ = 0;
};

TEST_F(InventoryReader, ProblemsEndTheReadingWithLineAndRule) {
    // Rejected text is quoted in the message with its control characters written out: the escape
    // byte in the fifth value comes back as the four characters \x1B, so the raw byte does not
    // reach the terminal with the message.
    const struct {
        const char* what;
        std::string file;
        std::string message;  // after the head
    } cases[] = {
        {"zero crest width", "# Vw HD BK mD Qin\n10000 5 3 2 0\n500 1 0 1 0\n",
         ", Zeile 3: Wert 3 (Dammkronenbreite BK) \"0\" abgelehnt: Eine Dammkronenbreite BK von "
         "0.0 m macht keinen Sinn!"},
        // The rule without its own full stop gets one before the next sentence.
        {"comma", "10000 5,5 3 2 0\n",
         ", Zeile 1: Wert 2 (Dammhoehe HD) \"5,5\" abgelehnt: Bitte einen Punkt (.) als "
         "Dezimaltrennzeichen verwenden."},
        {"two points", "10000 5 3 2.0.1 0\n",
         ", Zeile 1: Wert 4 (Dammboeschungsneigung mD) \"2.0.1\" abgelehnt: Bitte nur ein "
         "Dezimaltrennzeichen (.) verwenden."},
        {"sign, escaped", "10000 5 3 2 -\x1b[2J\n",
         ", Zeile 1: Wert 5 (Zufluss Qin) \"-\\x1B[2J\" abgelehnt: Negative Zahlen, Buchstaben "
         "oder Zeichen sind nicht erlaubt!"},
        {"trailing blank", "10000 5 3 2 0 \n",
         ", Zeile 1: Die Zeile kann nicht eingelesen werden (Leerraum nach dem letzten Wert oder "
         "kein Wert): \"10000 5 3 2 0 \""},
        {"only comments", "# a\n\n",
         " enthaelt keine Werte (sie ist leer oder hat nur Kommentar- "
         "und Leerzeilen)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Read(c.file));
        EXPECT_EQ(Head() + c.message + kNothing, err_.str());
    }
}

// The reading is tried twice with the same path, first with nothing beside it and then with a file
// whose extension is doubled. Both must fail with the same message; the neighbour adds a hint and
// is not read in place of the missing file.
TEST_F(InventoryReader, MissingFile) {
    const std::string message = kHead + dir_ +
                                "/fehlt.txt\" kann nicht geoeffnet werden (Datei nicht gefunden)." +
                                kNothing;
    EXPECT_FALSE(ReadInventory(dir_ + "/fehlt.txt", "quarvenik-ganglinie: ", err_));
    EXPECT_EQ(message, err_.str());
    // Shown by Explorer as fehlt.txt.
    WriteFile(dir_ + "/fehlt.txt.txt", "10000 5 3 2 0\n");
    // ReadInventory is called directly here, not through Read, so the stream has to be emptied by
    // hand before the second try.
    err_.str("");
    EXPECT_FALSE(ReadInventory(dir_ + "/fehlt.txt", "quarvenik-ganglinie: ", err_));
    EXPECT_EQ(message +
                  "quarvenik-ganglinie: Hinweis: Im Ordner liegt eine Datei fehlt.txt.txt; Windows "
                  "blendet die Endung .txt aus. Benennen Sie sie in fehlt.txt um.\n",
              err_.str());
}

// Notepad's "UTF-8 mit BOM" and "Unicode": the mark fails the first value,
// and a line says why.
TEST_F(InventoryReader, SavedWithAByteOrderMark) {
    // The three bytes of the mark stand before the "#", so the line no longer begins as a comment.
    // Its first word, mark and "#" together, is taken for the value Vw and rejected, with the
    // bytes written out as hex.
    const std::string rejected =
        ", Zeile 1: Wert 1 (Stauvolumen Vw) \"\\xEF\\xBB\\xBF#\" abgelehnt: Negative Zahlen, "
        "Buchstaben oder Zeichen sind nicht erlaubt!";
    // Common end of the hint for a file of plain numbers. The UTF-16 hint further down goes on
    // after "ohne BOM" with the CSV types and so is spelled out there.
    const std::string remedy =
        " gespeichert. Speichern Sie die Datei als ANSI oder als UTF-8 ohne BOM.\n";
    EXPECT_FALSE(Read("\xEF\xBB\xBF# Vw HD BK mD Qin\n10000 5 3 2 0\n"));
    EXPECT_EQ(Head() + rejected + kNothing +
                  "quarvenik-ganglinie: Hinweis: Die Eingabedatei ist als UTF-8 mit BOM" + remedy,
              err_.str());
    // Excel's "Unicode-Text": Excel cannot save UTF-8 without a mark, so
    // the line names its CSV types too.
    EXPECT_FALSE(
        Read(std::string("\xFF\xFE"
                         "1\0"
                         "0\0",
                         6)));
    // The file just read is six bytes: the mark FF FE, then "1" and "0" with a zero byte each. Its
    // length is passed because the zero bytes would end a C string, and the literal is split so
    // that no digit is drawn into the escape before it. Position 0 means the message starts this
    // way; how the rejected bytes are shown is left open.
    EXPECT_EQ(0u, err_.str().find(Head() + ", Zeile 1: Wert 1 (Stauvolumen Vw)")) << err_.str();
    // Searching for kNothing and the hint as one text proves that the hint comes directly after
    // the refusal.
    EXPECT_NE(std::string::npos,
              err_.str().find(kNothing +
                              "quarvenik-ganglinie: Hinweis: Die Eingabedatei ist als Unicode "
                              "(UTF-16) gespeichert. Speichern Sie die Datei als ANSI oder als "
                              "UTF-8 ohne BOM, eine Liste aus Excel als \"CSV "
                              "(Trennzeichen-getrennt)\" oder \"CSV UTF-8\".\n"))
        << err_.str();
}

// Excel's "Text (Tabstopp-getrennt)": a header row that is no list, and a
// line says which types the program reads; an InputFile.txt with tabs gets
// no such line.
TEST_F(InventoryReader, AHeaderWithTabsNamesTheCsvTypes) {
    // A tab does not make a list, so the header is read as a line of plain values and fails at its
    // first word, "ID". The hint is added because that line names columns.
    EXPECT_FALSE(Read("ID\tName\tVw\tHD\tBK\tmD\tQin\r\nA\tB\t10000\t5\t3\t2\t0\r\n"));
    EXPECT_EQ(Head() +
                  ", Zeile 1: Wert 1 (Stauvolumen Vw) \"ID\" abgelehnt: Negative Zahlen, "
                  "Buchstaben oder Zeichen sind nicht erlaubt!" +
                  kNothing +
                  "quarvenik-ganglinie: Hinweis: Die erste Zeile nennt Spalten, durch "
                  "Tabulatoren getrennt; eine Liste liest das Programm mit Semikolon oder Komma "
                  "zwischen den Feldern. Speichern Sie eine Liste aus Excel als \"CSV "
                  "(Trennzeichen-getrennt)\" oder \"CSV UTF-8\".\n",
              err_.str());
    EXPECT_FALSE(Read("10000\t5\t3\t2\tx\n"));
    // The reading failed at the "x" for Qin, so err_ holds a message. With no column names in the
    // first line it must come without the hint.
    EXPECT_EQ(std::string::npos, err_.str().find("Hinweis")) << err_.str();
}

TEST_F(InventoryReader, WarningsWithTheirLineAndAllValuesInFileOrder) {
    EXPECT_TRUE(Read("# Vw HD BK mD Qin\r\n300 5 3 2 0\r\n10000 12 3 2 30 1e3\r\n"));
    EXPECT_EQ(Head() +
                  ", Zeile 2: Warnung: Stauvolumen Vw ausserhalb der vorgesehenen "
                  "Anwendungsgrenzen (500 < Vw < 200'000 m3). Es wird trotzdem gerechnet.\n" +
                  Head() +
                  ", Zeile 3: Warnung: Dammhoehe HD ausserhalb der vorgesehenen "
                  "Anwendungsgrenzen (1 < HD < 10 m). Es wird trotzdem gerechnet.\n" +
                  Head() +
                  ", Zeile 3: Warnung: Hochwasserzufluss Qin ausserhalb der vorgesehenen "
                  "Anwendungsgrenzen (Qin < 25 m3/s). Es wird trotzdem gerechnet.\n",
              err_.str());
    // A warning does not drop its case: both cases are here with the values as written, not
    // clamped to the limits.
    EXPECT_EQ((std::vector<double>{300, 5, 3, 2, 0, 10000, 12, 3, 2, 30}), values_);
    EXPECT_EQ(1u, leftOver_);
}

// The lists as Excel saves them: the German "CSV (Trennzeichen-getrennt)"
// (semicolons, decimal comma, Windows-1252), "CSV UTF-8" (with its
// byte-order mark) and comma-separated with decimal points, with quotes as
// Excel writes them. Names come out in UTF-8.
TEST_F(InventoryReader, ListsAsExcelWritesThem) {
    // One row of the table per kind of export, with what the reader must make of it. Bytes above
    // 7F are written as hex escapes, and a literal is broken after one where the next letter is a
    // hex digit: unbroken, "\xdf" followed by "ee" would be a single escape.
    const struct {
        const char* what;
        std::string file;
        ListEncoding encoding;
        // A list without an ID or name column still has a label for each dam, with an empty text
        // in that place, hence {""} and not {}.
        std::vector<std::string> ids;
        std::vector<std::string> names;
        // In the fixed order Vw, HD, BK, mD, Qin, not that of the file: the last list has the dam
        // height first, and its row "5;10000;3;2;0" must give 10000, 5, 3, 2, 0.
        std::vector<double> values;  // of all dams in order
        // Headers that match none of the known columns, kept under their own name. The two empty
        // headers made by the trailing semicolons of the last list are not among them.
        std::vector<std::string> extraColumns;
        std::vector<std::string> extra;  // of all dams in order
        CoordinateColumns coordinates;
    } cases[] = {
        {"CSV (Trennzeichen-getrennt)",
         "ID;Name;Vw [m3];HD [m];BK [m];mD [-];Qin [m3/s]\r\n"
         "TA-1;M\xfc"
         "hlbach;10000;5,5;3;2;0\r\n"
         "TA-2;Stau\xdf"
         "ee \x80;20000;4;2;1,5;10,25\r\n",
         ListEncoding::Windows1252,
         {"TA-1", "TA-2"},
         {"Mühlbach", "Staußee €"},
         {10000, 5.5, 3, 2, 0, 20000, 4, 2, 1.5, 10.25},
         {},
         {},
         CoordinateColumns::None},
        {"CSV UTF-8 with coordinates and a column of its own",
         "\xEF\xBB\xBFName;Gemeinde;Vw;HD;BK;mD;Qin;Ost;Nord\n"
         "Grünsee;Köniz;500;1;0,5;1;0;2600000,5;1200000\n",
         ListEncoding::Utf8WithMark,
         {""},
         {"Grünsee"},
         {500, 1, 0.5, 1, 0},
         {"Gemeinde"},
         {"Köniz"},
         CoordinateColumns::EastNorth},
        {"comma-separated, decimal points, quotes with separators and doubled quotes",
         "id,NAME,vw,hd,bk,md,qin,Laenge,Breite\n"
         "A.1,\"Weiher \"\"Alt\"\", oben\",10000,5,3,2,0,7.25,46.5\n"
         "A.2,\"Zwei\nZeilen\",10000,5,3,2,0,,\n",
         ListEncoding::Utf8,
         {"A.1", "A.2"},
         {"Weiher \"Alt\", oben", "Zwei\nZeilen"},
         {10000, 5, 3, 2, 0, 10000, 5, 3, 2, 0},
         {},
         {},
         CoordinateColumns::LongitudeLatitude},
        {"German names of the columns in another order, blank rows and trailing separators",
         "Dammhöhe [m];Stauvolumen;Dammkronenbreite;Böschungsneigung;Zufluss;X;Y;;\n"
         ";;;;;;;;\n"
         "5;10000;3;2;0;1;2;;\n",
         ListEncoding::Utf8,
         {""},
         {""},
         {10000, 5, 3, 2, 0},
         {},
         {},
         CoordinateColumns::XY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path_, c.file);
        err_.str("");
        const std::optional<InventoryInput> read = ReadInventory(path_, "q: ", err_);
        // The result is dereferenced from here on, so a refused file must end the test; the
        // reader's message is printed as the reason.
        ASSERT_TRUE(read) << err_.str();
        // Neither warnings nor hints are due, not even for the second list, whose 500, 1, 0.5 and
        // 1 stand exactly on limits.
        EXPECT_EQ("", err_.str());
        EXPECT_TRUE(read->list);
        EXPECT_EQ(c.encoding, read->encoding);
        EXPECT_EQ(c.coordinates, read->coordinates);
        EXPECT_EQ(c.extraColumns, read->extraColumns);
        std::vector<std::string> ids, names, extra;
        std::vector<double> values;
        for (const DamLabel& dam : read->dams) {
            ids.push_back(dam.id);
            names.push_back(dam.name);
            // The label is asked with the number of the list's own columns, and the cells come as
            // views. They are copied into strings, dam after dam, to be compared with the flat
            // list of the table.
            for (const std::string_view cell : dam.ExtraCells(read->extraColumns.size()))
                extra.emplace_back(cell);
        }
        for (const InputCase& dam : read->cases)
            for (const double v :
                 {dam.values.Vw, dam.values.HD, dam.values.BK, dam.values.mD, dam.values.Qin})
                values.push_back(v);
        EXPECT_EQ(c.ids, ids);
        EXPECT_EQ(c.names, names);
        EXPECT_EQ(c.values, values);
        EXPECT_EQ(c.extra, extra);
    }
    // Coordinates as written, a dam without them unplaced.
    WriteFile(path_, "Name,Vw,HD,BK,mD,Qin,X,Y\na,500,1,1,1,0,-12.5,+3\nb,500,1,1,1,0,,\n");
    // Coordinates may carry a sign, which the five values may not: "-12.5" and "+3" are read as
    // numbers. Dam b has both fields empty, which is allowed and leaves it without a place; one
    // field of two would be a fault, tested in the next test.
    const std::optional<InventoryInput> placed = ReadInventory(path_, "q: ", err_);
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->dams[0].located);
    EXPECT_EQ(-12.5, placed->dams[0].east);
    EXPECT_EQ(3, placed->dams[0].north);
    EXPECT_FALSE(placed->dams[1].located);
}

// A fault of a list names its row (as Excel numbers them) and its column
// (letter and header) and the rule. A fault of the whole list ends the
// reading; a fault of a row refuses that row only, or under --streng ends
// the reading too.
TEST_F(InventoryReader, ListProblemsNameRowColumnAndRule) {
    // The common header fixes the letters in the messages: ID is A, Name B, Vw C, HD D, BK E, mD F
    // and Qin G, so an eighth field is in column H. The header is row 1 and the first dam row 2.
    const std::string header = "ID;Name;Vw;HD;BK;mD;Qin\n";
    // One character more than a field may have, the shortest text that must be refused.
    const std::string longName(kMaxCellCharacters + 1, 'x');
    std::string wide = "Vw;HD;BK;mD;Qin";
    // Five columns are there already and k runs from 5 up to and including kMaxListColumns. With
    // the limit of 1000 that adds 996 headers, S5 to S1000, and makes 1001 columns, one too many.
    for (std::size_t k = 5; k < kMaxListColumns + 1; ++k) wide += ";S" + std::to_string(k);
    const struct {
        const char* what;
        std::string file;
        // True if the fault concerns a single dam. Such a file is read twice below, strictly and
        // then without --streng; a fault of the whole list is read strictly only.
        bool ofARow;
        std::string message;  // after the head
    } cases[] = {
        {"missing columns, all at once", "ID;Name;Vw;HD;mD\nA;a;10000;5;2\n", false,
         ": Die Kopfzeile (Zeile 1) hat keine Spalte fuer Dammkronenbreite BK und Zufluss Qin. "
         "Erkannt werden fuer BK: BK, Dammkronenbreite, Kronenbreite, Kronenbreite Damm; fuer "
         "Qin: Qin, Hochwasserzufluss, Zufluss, HQ, HQ100, HQ1000, Bemessungshochwasser. Andere "
         "Namen ordnet --spalten zu, etwa --spalten \"BK=Name der Spalte\"."},
        {"no header among title rows", "Inventar 2027;;;\n;Stand Mai;;\n1;2;3;4\n", false,
         ": Die Kopfzeile wurde nicht gefunden: keine der ersten 50 Zeilen nennt eine Spalte der "
         "Liste. Erkannt werden fuer Vw: Vw, Stauvolumen, Speichervolumen, Volumen, Stauinhalt; "
         "fuer HD: HD, Dammhoehe, Hoehe, Stauhoehe; fuer BK: BK, Dammkronenbreite, Kronenbreite, "
         "Kronenbreite Damm; fuer mD: mD, Dammboeschungsneigung, Boeschungsneigung, Neigung, "
         "Boeschung; fuer Qin: Qin, Hochwasserzufluss, Zufluss, HQ, HQ100, HQ1000, "
         "Bemessungshochwasser; dazu wahlweise ID, Name und Koordinaten. Andere Namen ordnet "
         "--spalten zu."},
        {"duplicate column", "ID;Vw;HD;Dammhoehe;BK;mD;Qin\n", false,
         ", Zeile 1: Die Spalte C (HD) und die Spalte D (Dammhoehe) nennen dieselbe Spalte; jede "
         "darf nur einmal vorkommen."},
        {"two pairs of coordinates", "Vw;HD;BK;mD;Qin;Ost;Nord;X;Y\n", false,
         ", Zeile 1: Die Spalte G (Nord) und die Spalte H (X) gehoeren zu verschiedenen "
         "Koordinatenpaaren; erlaubt ist eines (Ost/Nord, X/Y oder Laenge/Breite)."},
        {"one coordinate column", "Vw;HD;BK;mD;Qin;Ost\n", false,
         ": Zur Spalte F (Ost) fehlt in der Kopfzeile die Spalte der anderen Koordinate "
         "(Ost/Nord, E/N, Rechtswert/Hochwert, X/Y, X-Koordinate/Y-Koordinate, Laenge/Breite, "
         "lon/lat)."},
        {"too many columns", wide + "\n", false,
         ", Zeile 1: Die Kopfzeile hat 1001 Spalten; eine Liste hat hoechstens 1000."},
        {"a name too long", header + "A;" + longName + ";10000;5;3;2;0\n", false,
         ", Zeile 2, Spalte B (Name): Das Feld ist laenger als 1000 Zeichen; so lang sind Namen, "
         "IDs und Felder einer Liste nicht."},
        {"decimal comma and point mixed", header + "A;a;10000;5,5;3;2;0\nB;b;10.000;5;3;2;0\n",
         false,
         ": Die Liste mischt Dezimalkomma und Dezimalpunkt: Zeile 2, Spalte D (HD) \"5,5\" und "
         "Zeile 3, Spalte C (Vw) \"10.000\". Alle Zahlen einer Liste haben dasselbe "
         "Dezimaltrennzeichen; Tausender werden ohne Trennzeichen oder mit ' geschrieben."},
        {"comma and point in one number", header + "A;a;10.000,5;5;3;2;0\n", false,
         ", Zeile 2, Spalte C (Vw): Wert \"10.000,5\" abgelehnt: Punkt und Komma in einer Zahl; "
         "Tausender werden ohne Trennzeichen oder mit ' geschrieben."},
        {"unclosed quote", header + "A;\"a;10000;5;3;2;0\n", false,
         ", Zeile 2, Spalte B (Name): Das Anfuehrungszeichen des Feldes wird bis zum Ende der "
         "Datei nicht geschlossen."},
        {"unclosed quote in the header", "ID;\"Name;Vw;HD;BK;mD;Qin\nA;a;10000;5;3;2;0\n", false,
         ", Zeile 1, Spalte B: Das Anfuehrungszeichen des Feldes wird bis zum Ende der Datei "
         "nicht geschlossen."},
        {"text after a quote", header + "A;\"a\"b;10000;5;3;2;0\n", false,
         ", Zeile 2, Spalte B (Name): Nach dem schliessenden Anfuehrungszeichen des Feldes folgt "
         "weiterer Text; ein Anfuehrungszeichen im Feld wird verdoppelt (\"\")."},
        {"no dam", header + ";;;;;;\n", false, " hat eine Kopfzeile, aber keinen Damm."},
        {"rows ended by CR alone", "ID;Name;Vw;HD;BK;mD;Qin\rA;a;10000;5;3;2;0\r", false,
         ": Die Zeilen enden mit CR allein, wie Excel fuer Mac sie als \"CSV (Macintosh)\" "
         "schreibt. Speichern Sie die Liste als \"CSV UTF-8\"."},
        {"rows ended by CR alone, a quoted header", "\"ID\";Name;Vw;HD;BK;mD;Qin\rA;a;1;5;3;2;0\r",
         false,
         ": Die Zeilen enden mit CR allein, wie Excel fuer Mac sie als \"CSV (Macintosh)\" "
         "schreibt. Speichern Sie die Liste als \"CSV UTF-8\"."},
        {"bad value", header + "A;a;10000;5;3;2;0\nB;b;10000;5;drei;2;0\n", true,
         ", Zeile 3, Spalte E (BK): Wert \"drei\" (Dammkronenbreite BK) abgelehnt: Negative "
         "Zahlen, Buchstaben oder Zeichen sind nicht erlaubt!"},
        {"zero", header + "A;a;10000;0;3;2;0\n", true,
         ", Zeile 2, Spalte D (HD): Wert \"0\" (Dammhoehe HD) abgelehnt: Eine Dammhoehe HD von "
         "0.0 m macht keinen Sinn!"},
        {"two decimal commas", header + "A;a;10000;5;3;2,5,1;0\n", true,
         ", Zeile 2, Spalte F (mD): Wert \"2,5,1\" (Dammboeschungsneigung mD) abgelehnt: Bitte "
         "nur ein Dezimaltrennzeichen (,) verwenden."},
        {"decimal comma in a comma list", "Vw,HD,BK,mD,Qin\n10000,\"5,5\",3,2,0\n", true,
         ", Zeile 2, Spalte B (HD): Wert \"5,5\" (Dammhoehe HD) abgelehnt: Bitte einen Punkt (.) "
         "als Dezimaltrennzeichen verwenden."},
        {"empty value", header + "A;a;10000;5;;2;0\n", true,
         ", Zeile 2, Spalte E (BK): Der Wert Dammkronenbreite BK fehlt."},
        {"field beyond the header", header + "A;a;10000;5;3;2;0;\x1b[2J\n", true,
         ", Zeile 2, Spalte H: Der Wert \"\\x1B[2J\" steht ausserhalb der Spalten der "
         "Kopfzeile."},
        {"one coordinate of two", "Vw;HD;BK;mD;Qin;Laenge;Breite\n10000;5;3;2;0;7,5;\n", true,
         ", Zeile 2, Spalte G (Breite): Die Koordinate fehlt; ein Damm hat beide Koordinaten "
         "oder keine."},
        {"latitude beyond 90", "Vw;HD;BK;mD;Qin;Laenge;Breite\n10000;5;3;2;0;7,5;91\n", true,
         ", Zeile 2, Spalte G (Breite): Koordinate \"91\" abgelehnt: Eine Laenge nach WGS84 "
         "liegt zwischen -180 und 180 Grad, eine Breite zwischen -90 und 90 Grad."},
        // CR LF rows and a lone CR after a quote: the CR ends its row, as
        // Excel reads it, and the next row is a dam of its own.
        {"a lone CR after a quote", header + "A;\"a\"\rB;b;10000;5;3;2;0\r\n", true,
         ", Zeile 2, Spalte C (Vw): Der Wert Stauvolumen Vw fehlt."},
    };
    ListOptions strict;
    strict.strict = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Under strict a fault of a row must end the reading like a fault of the list, with the
        // same closing sentence. One message is expected even where a row has several faults: in
        // the last case row 2 ends after the name and lacks all five values, but the first, Vw, is
        // the one named.
        EXPECT_FALSE(Read(c.file, strict));
        EXPECT_EQ(Head() + c.message + kNothing, err_.str());
        if (!c.ofARow) continue;
        // Without strict the same text gets another ending and the reading succeeds. That holds
        // even if the refused dam was the only one, as in the case "zero": a result without
        // complete cases is still a result.
        EXPECT_TRUE(Read(c.file));
        EXPECT_EQ(Head() + c.message + " Der Damm wird nicht berechnet.\n", err_.str());
    }
}

// Title rows, Excel's "sep=" line and a second byte-order mark are passed
// over; the header row is the first that names the five values.
TEST_F(InventoryReader, TheHeaderBelowTitleRows) {
    // Every file of the table ends with these two dams, so the checks after the reading are the
    // same for all: a title row taken for the header or for a dam would change their number or
    // their values.
    const std::string dams = "A1;1;10000;5;3;2;0\r\nA2;2;20000;4;2;2;10\r\n";
    const struct {
        const char* what;
        std::string file;
        // The row as Excel shows it. Title rows and blank rows count, so two titles and a blank
        // row put the header in row 4; the "sep=" line does not count, so the header below it is
        // row 1.
        LineNumber headerRow;
        std::string message;
    } cases[] = {
        {"a title row",
         "Inventar Stauanlagen, Stand 2027;;;;;;\r\nID;Name;Vw;HD;BK;mD;Qin\r\n" + dams, 2, ""},
        {"two title rows and a blank one",
         "Inventar;;\r\n;Stand 2027\r\n;;\r\nNr.;Anlage;Vw;HD;BK;mD;Qin\r\n" + dams, 4, ""},
        {"Excel's sep line", "sep=;\r\nID;Name;Vw;HD;BK;mD;Qin\r\n" + dams, 1, ""},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBFID;Name;Vw;HD;BK;mD;Qin\r\n" + dams, 1,
         "quarvenik-ganglinie: Hinweis: Die Eingabedatei beginnt mit zwei Markierungen fuer "
         "UTF-8 (BOM), wie sie entstehen, wenn zwei Programme nacheinander eine speichern; die "
         "zweite wird uebergangen.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path_, c.file);
        err_.str("");
        const std::optional<InventoryInput> read =
            ReadInventory(path_, "quarvenik-ganglinie: ", err_);
        ASSERT_TRUE(read) << err_.str();
        EXPECT_EQ(c.message, err_.str());
        EXPECT_EQ(c.headerRow, read->headerRow);
        // The header "Nr." of the second file must be known as an ID column just as "ID" is.
        EXPECT_TRUE(read->hasIds);
        // Stops the test before dams[1] and cases[1] are used.
        ASSERT_EQ(2u, read->dams.size());
        EXPECT_EQ("A2", read->dams[1].id);
        EXPECT_EQ(20000, read->cases[1].values.Vw);
    }
}

// Builds options with column names inside the table of the next test. Each pair is the column's
// own name and then the header of the file that stands for it, the form in which ParseColumnNames
// leaves them.
ListOptions ColumnNamesOf(std::vector<std::pair<std::string, std::string>> names) {
    ListOptions options;
    options.names = std::move(names);
    return options;
}

// Headers as offices write them, each matched to its column, and the
// decimal sign of the list from its numbers: Swiss Excel's point and
// apostrophes, German Excel's comma.
TEST_F(InventoryReader, HeadersAndNumbersAsOfficesWriteThem) {
    // The first two files are in Windows-1252, where byte 92 is the curved apostrophe: "1", that
    // byte and "500" must be read as 1500, just as 12'720 with the straight one is 12720. The
    // literal is broken after the byte because the 5 would otherwise belong to the escape.
    const struct {
        const char* what;
        std::string file;
        ListOptions options;
        std::vector<double> values;
        CoordinateColumns coordinates;
        // What the reader concludes from the numbers, not from the separator: the first two files
        // both use semicolons, yet 4.5 and the apostrophes give Swiss, and 5,5 gives Comma.
        NumberFormat style;
    } cases[] = {
        {"Swiss Excel",
         "Anlage-Nr.;Bezeichnung;Stauvolumen [m\xb3];Dammh\xf6he [m];Kronenbreite [m];"
         "B\xf6schungsneigung 1:m;Zufluss HQ100 [m\xb3/s];E (LV95);N (LV95)\r\n"
         "A1;Weiher;12'720;4.5;3;2;0;2'600'000.5;1'200'000\r\n"
         "A2;Teich;1\x92"
         "500;3;2.5;2;1.5;2600100;1200100\r\n",
         {},
         {12720, 4.5, 3, 2, 0, 1500, 3, 2.5, 2, 1.5},
         CoordinateColumns::EastNorth,
         NumberFormat::Swiss},
        {"German Excel",
         "Objekt-Nr.;Objekt;Speichervolumen;Stauh\xf6he;Kronenbreite Damm;Neigung;HQ1000;"
         "Rechtswert;Hochwert\r\nB1;See;10000;5,5;3;2;0,25;2600000;1200000\r\n",
         {},
         {10000, 5.5, 3, 2, 0.25},
         CoordinateColumns::EastNorth,
         NumberFormat::Comma},
        {"names given by --spalten, CSV UTF-8 with commas",
         "\xEF\xBB\xBFKennung,Krone b,Volumen,H\xc3\xb6he,B\xc3\xb6schung,Q100,X-Koordinate,"
         "Y-Koordinate\nC1,3,10000,5,2,0.5,1,2\n",
         ColumnNamesOf({{"BK", "krone B"}, {"Qin", "Q100"}}),
         {10000, 5, 3, 2, 0.5},
         CoordinateColumns::XY,
         NumberFormat::Point},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path_, c.file);
        err_.str("");
        // Names given in the options are matched without regard to case: "krone B" in the options
        // finds the header "Krone b" in the third file.
        const std::optional<InventoryInput> read = ReadInventory(path_, "q: ", err_, c.options);
        ASSERT_TRUE(read) << err_.str();
        EXPECT_EQ("", err_.str());
        EXPECT_TRUE(read->hasIds);
        EXPECT_EQ(c.coordinates, read->coordinates);
        // Every header must have found its column. One that was not recognised would not fail the
        // reading if it is optional, but would turn up here.
        EXPECT_TRUE(read->extraColumns.empty());
        EXPECT_EQ(c.style, read->style);
        std::vector<double> values;
        for (const InputCase& dam : read->cases)
            for (const double v :
                 {dam.values.Vw, dam.values.HD, dam.values.BK, dam.values.mD, dam.values.Qin})
                values.push_back(v);
        EXPECT_EQ(c.values, values);
    }
    // --spalten naming a header that the list does not have.
    ListOptions options;
    // ParseColumnNames returns its error text, so an empty string means success and filled
    // options.
    ASSERT_EQ("", ParseColumnNames("BK=Krone b", options));
    // The list has the header Kronenbreite, which is recognised as BK when nothing is assigned.
    // Once BK is assigned to a header, a list without that header is refused; there is no falling
    // back to the known names.
    EXPECT_FALSE(Read("Vw;HD;Kronenbreite;mD;Qin\n10000;5;3;2;0\n", options));
    EXPECT_EQ(Head() +
                  ", Zeile 1: Die Kopfzeile hat keine Spalte \"Krone b\", die --spalten der Spalte "
                  "BK zuordnet." +
                  kNothing,
              err_.str());
}

// The three ways an assignment fails: no equals sign, an unknown column on the left, and a column
// assigned twice. The last case shows that names of columns are compared without blanks around
// them and without regard to case, as "BK" and " bk" are the same column.
TEST(ColumnNames, TheMessagesOfSpalten) {
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"BK",
         "Ungueltige Zuordnung \"BK\" in --spalten: erwartet wird SPALTE=Name der "
         "Kopfzeile, mehrere durch Semikolon getrennt, etwa \"BK=Krone b;Qin=Q100\"."},
        {"Breite Krone=b",
         "Unbekannte Spalte \"Breite Krone\" in --spalten: erlaubt sind ID, "
         "Name, Vw, HD, BK, mD, Qin, Ost, Nord, X, Y, Laenge und Breite."},
        {"BK=a; bk=b", "Die Spalte BK ist in --spalten mehrfach zugeordnet."},
    };
    for (const auto& c : cases) {
        // Fresh options for each text, so that the assignments of one cannot count as duplicates
        // in the next.
        ListOptions options;
        EXPECT_EQ(c.message, ParseColumnNames(c.text, options)) << c.text;
    }
    ListOptions options;
    // Empty parts between semicolons are passed over, and blanks around the equals sign and at the
    // ends are dropped. Blanks inside a header stay: "Krone b" is kept whole.
    EXPECT_EQ("", ParseColumnNames("BK=Krone b;;Qin = Q100 ", options));
    EXPECT_EQ(
        (std::vector<std::pair<std::string, std::string>>{{"BK", "Krone b"}, {"Qin", "Q100"}}),
        options.names);
}

// The same limits as for plain numbers, but the place is given as row, column letter and header.
// The value 300 is in row 2, column C, the 30 in row 3, column G, and both dams stay in the
// result.
TEST_F(InventoryReader, ListWarningsNameRowAndColumn) {
    EXPECT_TRUE(Read("ID;Name;Vw;HD;BK;mD;Qin\nA;a;300;5;3;2;0\nB;b;10000;5;3;2;30\n"));
    EXPECT_EQ(Head() +
                  ", Zeile 2, Spalte C (Vw): Warnung: Stauvolumen Vw ausserhalb der vorgesehenen "
                  "Anwendungsgrenzen (500 < Vw < 200'000 m3). Es wird trotzdem gerechnet.\n" +
                  Head() +
                  ", Zeile 3, Spalte G (Qin): Warnung: Hochwasserzufluss Qin ausserhalb der "
                  "vorgesehenen Anwendungsgrenzen (Qin < 25 m3/s). Es wird trotzdem gerechnet.\n",
              err_.str());
    EXPECT_EQ((std::vector<double>{300, 5, 3, 2, 0, 10000, 5, 3, 2, 30}), values_);
}

// The IDs name the case files only if every dam has one, all differ and
// each is safe in a file name on every system.
TEST(CaseNaming, SafeAndUniqueIdsOnly) {
    // Builds by hand the parts of a list the choice needs. Cases and dams are pushed in pairs
    // because entry k of one belongs to entry k of the other.
    const auto naming = [](const std::vector<std::string>& ids, bool hasIds = true) {
        InventoryInput input;
        input.list = true;
        input.hasIds = hasIds;
        for (std::size_t k = 0; k < ids.size(); ++k) {
            InputCase c;
            // Row 1 is the header, so dam k stands in row k + 2. The messages below rely on it:
            // the second ID, an empty one, is reported in row 3.
            c.line = k + 2;
            input.cases.push_back(c);
            DamLabel dam;
            dam.id = ids[k];
            input.dams.push_back(dam);
        }
        return ChooseCaseNaming(input);
    };
    EXPECT_TRUE(naming({"TA-12", "b.2", "C_3"}).withIds);
    // Forty characters are still allowed; the table below has the first length that is not, 41.
    EXPECT_TRUE(naming({std::string(40, 'x')}).withIds);
    // One bad ID is enough to give up the IDs for the whole inventory, and the reason names the
    // first one found. A repeated ID is reported at its second place: "A", "B", "A" names row 4.
    // The umlaut in "Mühle" is spelled out in the message, like those of the other messages.
    const struct {
        std::vector<std::string> ids;
        std::string why;
    } unsafe[] = {
        {{"A", ""}, "der Damm in Zeile 3 hat keine ID"},
        {{"A", "B", "A"}, "die ID \"A\" in Zeile 4 kommt mehrfach vor"},
        {{"Mühle"},
         "die ID \"Muehle\" in Zeile 2 enthaelt andere Zeichen als Buchstaben (A-Z, "
         "a-z), Ziffern, Punkt, Unterstrich und Bindestrich"},
        {{"a/b"},
         "die ID \"a/b\" in Zeile 2 enthaelt andere Zeichen als Buchstaben (A-Z, a-z), "
         "Ziffern, Punkt, Unterstrich und Bindestrich"},
        {{std::string(41, 'x')},
         "die ID \"" + std::string(41, 'x') + "\" in Zeile 2 ist laenger als 40 Zeichen"},
    };
    for (const auto& u : unsafe) {
        const CaseNaming n = naming(u.ids);
        EXPECT_FALSE(n.withIds);
        EXPECT_EQ(u.why, n.why);
    }
    // Without an ID column: numbers only, and nothing to say.
    EXPECT_EQ("", naming({""}, false).why);
}

TEST(CaseWarnings, PerValueInCaseOrderAlsoForUncheckedValues) {
    // Four of these values stand exactly on the lower limit and must not warn, although the
    // messages print the limits with a plain "<".
    const BreachCase inRange{500, 1, 0.5, 1, 0};
    EXPECT_TRUE(CaseWarnings(inRange).empty());
    // Vw is one above its limit, BK too wide and Qin negative, while HD and mD are in range. The
    // reader would refuse the -1, but CaseWarnings takes values from any caller and must cover it
    // by itself.
    const BreachCase outside{200001, 5, 12.5, 2, -1};
    const std::vector<std::string> warnings = CaseWarnings(outside);
    ASSERT_EQ(3u, warnings.size());
    // Position 0 checks how each text begins, and with it the order Vw, BK, Qin; the limits in the
    // rest of the text are not repeated here.
    EXPECT_EQ(0u, warnings[0].find("Stauvolumen Vw ausserhalb"));
    EXPECT_EQ(0u, warnings[1].find("Dammkronenbreite BK ausserhalb"));
    EXPECT_EQ(0u, warnings[2].find("Hochwasserzufluss Qin ausserhalb"));
}

// A case's line counts its warnings and its notes apart, and the counts of
// an inventory, the same for standard output and the picture, count cases.
TEST(InventoryCounts, WarningsAndNotesApartAndCasesCounted) {
    // A case with a result and an inflow of 10 m³/s. The line below shows how the two figures
    // relate: 41.94 in all less the inflow of 10 leaves 31.94 for the breach.
    const HydrographInput notedInput{{10000, 5, 3, 2, 10}};
    const HydrographResult notedResult = ComputeHydrograph(notedInput, nullptr);
    ASSERT_TRUE(notedResult.HasResult());
    const InventoryCase noted = InventoryCase{notedInput.values, notedResult.figures, {}};
    const std::string head =
        "Fall 001: QBmax = 41.94 m³/s, Breschenanteil 31.94 m³/s innerhalb des weitesten "
        "Prognoseintervalls";
    // The note's subject decides its kind: Value counts as a warning, CrestRise and
    // InflowDominates as notes. Each kind has its own singular and plural, and a kind with none is
    // left out of the line.
    const struct {
        std::vector<NoteSubject> subjects;
        std::string tail;
    } lines[] = {
        {{}, ""},
        {{NoteSubject::Value}, "; 1 Warnung"},
        {{NoteSubject::CrestRise}, "; 1 Hinweis"},
        {{NoteSubject::Value, NoteSubject::Value, NoteSubject::CrestRise,
          NoteSubject::InflowDominates},
         "; 2 Warnungen, 2 Hinweise"},
    };
    for (const auto& l : lines) {
        std::vector<HydrographNote> notes;
        for (const NoteSubject subject : l.subjects) notes.push_back({subject, "x"});
        InventoryResults one;
        one.Add(noted, notes);
        // The case number counts from 1, the last argument is the index in the results and counts
        // from 0. The 3 is the number of all cases, though this result set holds one; the number
        // is still written with three digits.
        EXPECT_EQ(head + l.tail, InventoryCaseLine(1, 3, DamLabel(), one, 0));
        // The dam's ID and name after the number.
        DamLabel label;
        label.id = "TA-12";
        label.name = "Mühlbach";
        // "Fall 001" has eight characters, so substr(8) starts at the colon and the label is put
        // between number and colon.
        EXPECT_EQ("Fall 001 (TA-12, Mühlbach)" + head.substr(8) + l.tail,
                  InventoryCaseLine(1, 3, label, one, 0));
    }

    // A volume of 0 is kept out by the reader but can be given here directly. The computation then
    // has no result, and the only note is the one that says so.
    const HydrographInput withoutInput{{0, 5, 3, 2, 0}};
    const HydrographResult withoutResult = ComputeHydrograph(withoutInput, nullptr);
    const std::vector<HydrographNote> withoutNotes = InventoryNotes(withoutInput, withoutResult.figures);
    ASSERT_EQ(1u, withoutNotes.size());
    EXPECT_EQ(NoteKind::NoResult, withoutNotes[0].Kind());

    InventoryResults results;
    results.Add(noted, {});
    // One warning and two notes on a single case. In the counts below this case adds 1 to warned
    // and 1 to noted, since cases are counted and not their texts.
    results.Add(noted, {{NoteSubject::Value, "x"},
                        {NoteSubject::BaseNotReached, "y"},
                        {NoteSubject::CrestRise, "z"}});
    results.Add(InventoryCase{withoutInput.values, withoutResult.figures, {}}, withoutNotes);
    EXPECT_EQ(
        "Fall 003: ohne Ergebnis, ungültige Werte: Vw, HD, BK und mD müssen größer als 0 sein, Qin "
        "darf nicht negativ sein",
        InventoryCaseLine(3, 3, DamLabel(), results, 2));
    // Three cases: one without notes, one with both kinds, one without result. The last has no
    // position and counts neither as warned nor as noted, so warned and noted are 1 and the
    // position inside is 2.
    const InventoryCounts counts = CountInventory(results);
    EXPECT_EQ(3u, counts.cases);
    EXPECT_EQ(2u, counts.positions[static_cast<std::size_t>(BandPosition::Inside)]);
    EXPECT_EQ(1u, counts.withoutResult);
    EXPECT_EQ(1u, counts.warned);
    EXPECT_EQ(1u, counts.noted);
    EXPECT_EQ("Fälle mit Warnungen: 1, mit Hinweisen: 1", NoteCountsText(counts));
    EXPECT_EQ("Breschenanteil 0 unterhalb, 2 innerhalb, 0 oberhalb des weitesten "
              "Prognoseintervalls; zur Spannweite der zentralen Schätzungen 0 unterhalb, 2 "
              "innerhalb, 0 oberhalb",
              PositionCountsText(counts));
}

// The notes are written again from what is kept of a case: the same texts
// as of the run itself, for every kind of note.
TEST(InventoryResults, NotesComeBackFromTheKeptFigures) {
    // Each case is chosen to bring out notes of its own, and the second leaves the limits with all
    // five values. Change a number here only together with the counts checked below.
    const BreachCase cases[] = {
        {10000, 5, 3, 2, 0},      // none
        {300, 12, 13, 5, 30},     // warnings
        {500, 10, 0.5, 1, 0},     // the breach short of the base
        {10000, 5, 3, 2, 25},     // the inflow dominates
        {200000, 1.5, 3, 2, 25},  // the level above the crest
        {0, 5, 3, 2, 0},          // no result
    };
    InventoryResults results;
    std::vector<std::vector<HydrographNote>> expected;
    std::set<NoteSubject> subjects;
    for (const BreachCase& values : cases) {
        HydrographInput input;
        input.values = values;
        input.warnings = CaseWarnings(values);
        const HydrographResult result = ComputeHydrograph(input, nullptr);
        expected.push_back(InventoryNotes(input, result.figures));
        // What goes in are the values, the figures and the notes of the run; the texts to compare
        // with stay in expected.
        results.Add(InventoryCase{values, result.figures, {}}, expected.back());
        for (const HydrographNote& note : expected.back()) subjects.insert(note.subject);
    }
    // Guards the test itself: if a case no longer brings out its note, the comparison below would
    // pass without having tried that kind. The note on samples is not among the six, as it is
    // tried separately at the end.
    EXPECT_EQ(6u, subjects.size()) << "not every kind of note is tried";
    for (std::size_t i = 0; i < results.Size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<HydrographNote> notes = results.Notes(i);
        // The same number of notes is needed before they are compared one by one, as the loop uses
        // one index for both lists.
        ASSERT_EQ(expected[i].size(), notes.size());
        for (std::size_t k = 0; k < notes.size(); ++k) {
            EXPECT_EQ(expected[i][k].subject, notes[k].subject);
            EXPECT_EQ(expected[i][k].text, notes[k].text);
        }
    }
    EXPECT_FALSE(results.Noted(0));
    // Five values outside their limits give five warnings; here the warnings are counted, not the
    // cases.
    EXPECT_EQ(5u, results.CountNotes(1, NoteKind::Warning));

    // The note on samples without result (--unsicherheit) comes last.
    HydrographInput input;
    // The first case has no notes of its own, so the note on samples must be the only one that
    // comes back.
    input.values = cases[0];
    const HydrographResult result = ComputeHydrograph(input, nullptr);
    InventoryCase sampled = InventoryCase{cases[0], result.figures, {}};
    // The uncertainty is filled in by hand instead of being computed. Its two numbers, 3 and 100,
    // are what the text is written from again, so they must agree with those in the note passed to
    // Add.
    sampled.uncertainty.requested = true;
    sampled.uncertainty.samples = 100;
    sampled.uncertainty.samplesWithoutResult = 3;
    results.Add(sampled, {SamplesWithoutResultNote(3, 100)});
    const std::vector<HydrographNote> notes = results.Notes(results.Size() - 1);
    ASSERT_EQ(1u, notes.size());
    EXPECT_EQ(NoteSubject::SamplesWithoutResult, notes[0].subject);
    EXPECT_EQ("Unsicherheit: 3 von 100 Stichproben ohne Ergebnis.", notes[0].text);
    EXPECT_TRUE(results.Noted(results.Size() - 1));
}

// The number has as many digits as the count of cases, but at least three: 999 cases give 042,
// 1000 give 0042 and 123456 give 000007. All files of a run thus have numbers of one width and
// sort by name in the order of the cases. An ID follows after a hyphen.
TEST(CaseFileName, WidthFromTheNumberOfCasesAndTheId) {
    EXPECT_EQ("fall-001.csv", CaseFileName(1, 5, "", ".csv"));
    EXPECT_EQ("fall-042.svg", CaseFileName(42, 999, "", ".svg"));
    EXPECT_EQ("fall-0042.csv", CaseFileName(42, 1000, "", ".csv"));
    EXPECT_EQ("fall-1000.csv", CaseFileName(1000, 1000, "", ".csv"));
    EXPECT_EQ("fall-000007.csv", CaseFileName(7, 123456, "", ".csv"));
    EXPECT_EQ("fall-007-TA-12.svg", CaseFileName(7, 12, "TA-12", ".svg"));
}

}  // namespace

// A text cell of the overview tables: what a spreadsheet would evaluate
// gets an apostrophe, a number in the table's own format does not.
TEST(CsvCell, FormulasBecomeTextNumbersStayNumbers) {
    // The first character decides whether a cell is suspected, and the format whether it is a
    // number after all. "-12,5" stays as it is with a decimal comma; with a decimal point it is no
    // number, gets the apostrophe and is quoted as well, because the comma separates fields there.
    // "-1e" lacks its exponent and is text, and the hyphen inside "Weiher-Au" does not matter.
    const struct {
        const char* text;
        NumberFormat format;
        const char* cell;
    } cells[] = {
        {"=1+1", NumberFormat::Point, "'=1+1"},
        {"+cmd|' /C calc'!A0", NumberFormat::Point, "'+cmd|' /C calc'!A0"},
        {"-1+1", NumberFormat::Point, "'-1+1"},
        {"@SUM(1)", NumberFormat::Point, "'@SUM(1)"},
        {"\tx", NumberFormat::Point, "'\tx"},
        {"\rx", NumberFormat::Point, "\"'\rx\""},
        {"=A1,B1", NumberFormat::Point, "\"'=A1,B1\""},
        {"-", NumberFormat::Point, "'-"},
        {"-12.5", NumberFormat::Point, "-12.5"},
        {"+3", NumberFormat::Point, "+3"},
        {"-1e-05", NumberFormat::Point, "-1e-05"},
        {"-.5", NumberFormat::Point, "-.5"},
        {"-1e", NumberFormat::Point, "'-1e"},
        {"-12,5", NumberFormat::Point, "\"'-12,5\""},
        {"-12,5", NumberFormat::Comma, "-12,5"},
        {"-12.5", NumberFormat::Comma, "'-12.5"},
        {"Weiher-Au", NumberFormat::Comma, "Weiher-Au"},
        {"", NumberFormat::Comma, ""},
    };
    for (const auto& c : cells) {
        // AppendCsvCell adds to the end of the line it is given, so each cell starts with an empty
        // one to be compared alone.
        std::string line;
        AppendCsvCell(line, c.text, c.format);
        EXPECT_EQ(c.cell, line) << c.text;
    }
}
