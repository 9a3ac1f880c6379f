// The options of quarvenik-ganglinie, declared once in kOptions: the
// parser, the usage text, the checks of which mode allows which option, the
// same-file check and the output files of the single case are all read
// from it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// One per row of kOptions, in its order.
enum class Option {
    Interval,
    Csv,
    Svg,
    Xlsx,
    Report,
    Format,
    Sensitivity,
    Uncertainty,
    Samples,
    Seed,
    RegressionErrors,
    SamplesCsv,
    Input,
    Folder,
    Jobs,
    Crs,
    DamId,
    DamName,
    Office,
    Project,
    Author,
    Checker,
    HeadFile,
    Columns,
    Strict,
    Sheet,
    OverviewOnly,
    Fast,
    Help,
    Version,
};

// The two commands of the tool, as bits of OptionRow::modes.
enum ModeBits : unsigned {
    kOneCase = 1,    // five values on the command line
    kInventory = 2,  // --eingabe and --ausgabe
    kEitherMode = kOneCase | kInventory,
};

struct OptionRow {
    Option option;
    // "--csv"; aliases after it, separated by ", ", as the usage shows them
    // ("-h, --hilfe, --help"); each is accepted.
    const char* names;
    // The value's placeholder in the usage ("DATEI"); null for a switch.
    // An option with a value is given as "--csv a.csv" or "--csv=a.csv".
    const char* argument;
    unsigned modes;
    // The usage's description: lines separated by '\n', without the
    // indentation, at most 61 characters so that the usage keeps 85.
    const char* help;
    // What the messages call the output file the value names ("CSV-Datei");
    // null if it names none. Such a file of the single case is opened,
    // compared with the others, written through AtomicOutputFile and
    // committed with them, in table order.
    const char* file = nullptr;
    // The option without which this one has no meaning (--stichproben needs
    // --unsicherheit); it follows that one in the synopsis, in its brackets.
    std::optional<Option> needs = std::nullopt;
};

// Help and Version are answered before any other check: they are allowed
// whatever else is given. The order is the usage's.
inline constexpr OptionRow kOptions[] = {
    {Option::Interval, "--intervall", "SEKUNDEN", kEitherMode,
     "fester Abstand der Zeilen der CSV-Tabelle, auf ganze\n"
     "Zeitschritte zu 0.01 s gerundet, hoechstens 10000000 s;\n"
     "Vorgabe: der groesste von 0.01, 0.02, 0.05 ... 10 s mit\n"
     "mindestens 50 Zeilen vor dem Maximum"},
    {Option::Csv, "--csv", "DATEI", kOneCase, "Ganglinie als CSV-Tabelle schreiben", "CSV-Datei"},
    {Option::Svg, "--svg", "DATEI", kOneCase,
     "Ganglinie als SVG-Bild schreiben; mit --unsicherheit die\n"
     "Verteilung von QBmax",
     "SVG-Datei"},
    {Option::Xlsx, "--xlsx", "DATEI", kOneCase,
     "Ganglinie als Excel-Arbeitsmappe schreiben (Blaetter\n"
     "Ganglinie und Annahmen, Zahlen als Zahlen)",
     "Excel-Datei"},
    {Option::Report, "--bericht", "DATEI", kOneCase,
     "Bericht zum Ablegen als HTML-Datei schreiben: Eingabe,\n"
     "Ergebnis, Vergleich, Hinweise und Bild; im Browser als PDF\n"
     "auf A4 druckbar",
     "HTML-Datei"},
    {Option::Format, "--format", "de|ch", kEitherMode,
     "CSV mit Semikolon und Dezimalkomma (de) oder Dezimalpunkt\n"
     "(ch, Excel in der Schweiz); Vorgabe: Komma und Punkt, mit\n"
     "--eingabe einer Liste so, wie die Liste gespeichert ist"},
    {Option::Sensitivity, "--empfindlichkeit", nullptr, kOneCase,
     "Elastizitaet von QBmax, BB und Zeitpunkt des Maximums fuer\n"
     "jeden Wert, aus Rechnungen mit 10 % weniger und 10 % mehr"},
    {Option::Uncertainty, "--unsicherheit", "SPANNEN", kEitherMode,
     "die genannten Werte gleichverteilt in Wert +- Spanne,\n"
     "absolut oder mit % relativ: \"Vw=20% HD=0.2 Qin=30%\";\n"
     "mit N davor normalverteilt (Spanne = Standardabweichung,\n"
     "bei 0 abgeschnitten), mit L lognormalverteilt (Mittelwert\n"
     "= Wert), mit T dreieckverteilt: \"Vw=N20% HD=T0.3\""},
    {Option::Samples, "--stichproben", "N", kEitherMode,
     "Zahl der Stichproben (Latin Hypercube), Vorgabe 1000", nullptr, Option::Uncertainty},
    {Option::Seed, "--saat, --startwert", "S", kEitherMode,
     "Startwert des Zufallsgenerators, Vorgabe 1; gleicher\n"
     "Startwert, gleiche Stichproben",
     nullptr, Option::Uncertainty},
    {Option::RegressionErrors, "--regressionsfehler", nullptr, kOneCase,
     "je Stichprobe auch den Fehler der Regressionen des\n"
     "Scheitelabflusses ziehen, wo er veroeffentlicht ist",
     nullptr, Option::Uncertainty},
    {Option::SamplesCsv, "--stichproben-csv", "DATEI", kOneCase,
     "jede Stichprobe mit Werten und Ergebnissen als CSV-Tabelle", "Stichproben-CSV-Datei",
     Option::Uncertainty},
    {Option::Input, "--eingabe", "DATEI", kInventory,
     "alle Faelle einer Datei rechnen: im Format des InputFile.txt\n"
     "oder eine Liste mit Kopfzeile (ID;Name;Vw;HD;BK;mD;Qin ...)\n"
     "wie Excel sie als CSV speichert, oder eine Excel-Arbeitsmappe\n"
     "(.xlsx)"},
    {Option::Folder, "--ausgabe", "ORDNER", kInventory,
     "dorthin je Fall fall-001.csv und fall-001.svg (mit ID:\n"
     "fall-001-ID.csv) sowie uebersicht.csv, rangliste.csv,\n"
     "uebersicht.xlsx, uebersicht.svg, bericht.html und mit\n"
     "Koordinaten uebersicht.geojson schreiben"},
    {Option::Jobs, "--jobs", "N", kEitherMode,
     "Faelle oder Stichproben auf N Threads rechnen (Vorgabe: Zahl\n"
     "der Kerne)"},
    {Option::Crs, "--koordinaten", "EPSG:NNNN", kInventory,
     "Bezugssystem der Spalten Ost/Nord oder X/Y einer Liste\n"
     "(etwa EPSG:2056, EPSG:25832), fuer uebersicht.geojson"},
    {Option::DamId, "--id", "ID", kOneCase,
     "Kennung des Damms: ueber Bericht und Bild und als\n"
     "Kommentarzeile der CSV-Tabelle (mit --eingabe aus der Liste)"},
    {Option::DamName, "--name", "NAME", kOneCase, "Name des Damms, ebenso"},
    {Option::Office, "--kopf", "TEXT", kEitherMode,
     "Stelle im Kopf des Berichts und jeder gedruckten Seite\n"
     "(\"Kanton ..., Amt ...\")"},
    {Option::Project, "--projekt", "TEXT", kEitherMode, "Projekt im Kopf des Berichts"},
    {Option::Author, "--bearbeiter", "NAME", kEitherMode, "wer gerechnet hat, im Kopf des Berichts"},
    {Option::Checker, "--pruefer", "NAME", kEitherMode, "wer geprueft hat, im Kopf des Berichts"},
    {Option::HeadFile, "--berichtkopf", "DATEI", kEitherMode,
     "Kopf des Berichts aus einer Datei, Zeilen Schluessel = Wert\n"
     "(kopf, projekt, bearbeiter, pruefer; UTF-8 oder ANSI); die\n"
     "Optionen oben gehen ihr vor"},
    {Option::Columns, "--spalten", "ZUORDNUNG", kInventory,
     "weitere Namen der Kopfzeile einer Liste, etwa\n"
     "\"BK=Krone b;Qin=Q100\""},
    {Option::Strict, "--streng", nullptr, kInventory,
     "eine fehlerhafte Zeile der Liste beendet den Lauf (Vorgabe:\n"
     "sie wird mit ihrem Grund aufgefuehrt, die anderen gerechnet)"},
    {Option::Sheet, "--blatt", "NAME", kInventory,
     "das Tabellenblatt einer Arbeitsmappe (.xlsx) als Liste;\n"
     "Vorgabe: das erste"},
    {Option::OverviewOnly, "--nur-uebersicht", nullptr, kInventory,
     "nur Uebersicht, Rangliste, Arbeitsmappe, Bild, Kartenebene\n"
     "und Bericht schreiben, keine Dateien je Fall"},
    {Option::Fast, "--schnell", nullptr, kInventory,
     "die Faelle im Vektorkern rechnen (AVX-512 oder AVX2 mit\n"
     "FMA, SLEEF): schneller, Zahlen relativ unter 1e-12 anders\n"
     "als im Rechner, die gedruckten Ziffern gleich"},
    {Option::Help, "-h, --hilfe, --help", nullptr, kEitherMode, "diesen Text zeigen"},
    {Option::Version, "--version", nullptr, kEitherMode, "Programmname und Version zeigen"},
};
inline constexpr std::size_t kOptionCount = std::size(kOptions);

// The row of `option`.
constexpr const OptionRow& RowOf(Option option) {
    return kOptions[static_cast<std::size_t>(option)];
}

// The first of its names, as messages name the option ("--hilfe" for Help).
std::string OptionName(Option option);

// The command line read against kOptions: the values and, per option,
// what was given (a switch as "").
struct Arguments {
    std::vector<std::string> values;
    std::array<std::optional<std::string>, kOptionCount> given;

    bool Has(Option option) const { return given[static_cast<std::size_t>(option)].has_value(); }
    const std::optional<std::string>& operator[](Option option) const {
        return given[static_cast<std::size_t>(option)];
    }
};

// Reads `args` (without the program name): "--name value" or "--name=value"
// for an option with a value. Stops at Help or Version. "" or the usage
// error.
std::string ParseArguments(const std::vector<std::string>& args, Arguments& parsed);

// The usage text that --hilfe shows and every usage error ends with.
const std::string& UsageText();

// The options given that `mode` (one bit) does not allow, in table order.
std::vector<Option> NotAllowedIn(const Arguments& parsed, unsigned mode);

// The first option given without the option it needs, if any.
std::optional<Option> WithoutWhatItNeeds(const Arguments& parsed);

// The options that name an output file, in table order (the order in which
// they are opened, written and committed).
std::vector<Option> FileOptions();

// "" or the message that two of the output files given are one file.
std::string SameFiles(const Arguments& parsed);

// The options whose value is a path, a file or a folder (their argument
// DATEI or ORDNER), in table order.
std::vector<Option> PathOptions();

// "" or the message that a path given is one the system would not take as
// written: on Windows a name that ends with a blank or a dot, which Windows
// drops, or a device (CON, NUL ...). Checked before anything is made.
std::string NameProblem(const Arguments& parsed);

// A line of the usage's synopsis: the command of one mode with the options
// it takes, in the order shown (which is not the table's: the usage reads
// as a sentence per mode). An option in `optional` whose row needs another
// follows that one directly and stands within its brackets.
struct SynopsisLine {
    unsigned mode;
    const char* values;            // before the options: "Vw HD BK mD Qin", or ""
    std::vector<Option> required;  // shown without brackets; the mode needs each
    std::vector<Option> optional;
};
const std::vector<SynopsisLine>& SynopsisLines();

// The options that `mode` (one bit) needs, as its synopsis line shows them.
const std::vector<Option>& RequiredIn(unsigned mode);
