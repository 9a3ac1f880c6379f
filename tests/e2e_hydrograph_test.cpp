// quarvenik-ganglinie as a user runs it: exit codes, messages and the
// files it writes, in a temporary directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "xml_check.h"

namespace {

class Ganglinie : public testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir(); }
    void TearDown() override { RemoveTree(dir_); }
    ProgramRun Run(const std::vector<std::string>& args) {
        return RunProgram(QUARVENIK_GANGLINIE_BINARY, args, "", dir_);
    }
    bool DirectoryEmpty() const { return std::filesystem::is_empty(dir_); }
    std::string dir_;
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::vector<std::string> Case(std::vector<std::string> values, std::vector<std::string> more) {
    values.insert(values.end(), more.begin(), more.end());
    return values;
}

TEST_F(Ganglinie, UsageErrorsWriteNothingAndExitWith2) {
    const std::vector<std::string> good = {"10000", "5", "3", "2", "0"};
    const std::vector<std::string> files = {"--csv", "out.csv", "--svg", "out.svg"};
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {Case({"10000", "2,5", "3", "2", "0"}, files),
         "Wert 2 (Dammhoehe HD) \"2,5\" abgelehnt: Bitte einen Punkt (.) als "
         "Dezimaltrennzeichen verwenden"},
        {Case({"10000", "5", "3m", "2", "0"}, files),
         "Wert 3 (Dammkronenbreite BK) \"3m\" abgelehnt: Negative Zahlen, Buchstaben oder "
         "Zeichen sind nicht erlaubt!"},
        {Case({"10000", "5", "3", "-2", "0"}, files), "Wert 4 (Dammboeschungsneigung mD)"},
        {Case({"10000", "5", "3", "2", "1.0.0"}, files), "nur ein Dezimaltrennzeichen"},
        {Case({"0", "5", "3", "2", "0"}, files),
         "Wert 1 (Stauvolumen Vw) \"0\" abgelehnt: Ein Stauvolumen von 0.0 m3 macht keinen "
         "Sinn!"},
        {Case({"10000", "0.0", "3", "2", "0"}, files), "Eine Dammhoehe HD von 0.0 m"},
        {Case(good, {"--csv", "out.csv", "--farbe", "rot"}), "Unbekannte Option \"--farbe\""},
        {Case(good, {"--svg", "out.svg", "--csv"}), "Der Option --csv fehlt ihr Wert"},
        {Case({"10000", "5", "3", "2"}, files), "genau fuenf Werte"},
        {Case({"10000", "5", "3", "2", "0", "1"}, files), "genau fuenf Werte"},
        {Case(good, Case(files, {"--intervall", "0"})), "Ungueltiges Intervall \"0\""},
        {Case(good, Case(files, {"--intervall", "-5"})), "Ungueltiges Intervall \"-5\""},
        {Case(good, Case(files, {"--intervall", "zehn"})), "Ungueltiges Intervall"},
        {Case(good, Case(files, {"--intervall", "inf"})), "Ungueltiges Intervall"},
        {Case(good, Case(files, {"--intervall", "nan"})), "Ungueltiges Intervall"},
        {Case(good, Case(files, {"--intervall", "1e999"})), "Ungueltiges Intervall"},
        {Case(good, Case(files, {"--intervall", "10s"})), "Ungueltiges Intervall"},
        {Case(good, {"--csv", "gang.txt", "--svg", "./gang.txt"}), "verschiedene Dateien"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += a + " ";
        SCOPED_TRACE(line);
        const ProgramRun run = Run(c.args);
        EXPECT_EQ(2, run.exitCode);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ("", run.out);
        EXPECT_TRUE(DirectoryEmpty());
    }
}

TEST_F(Ganglinie, SuccessfulRunWritesTableAndPicture) {
    const ProgramRun run = Run({"10000", "5", "3", "2", "0", "--intervall", "100", "--csv",
                                "out.csv", "--svg", "bild.svg"});
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ("", run.err);
    for (const char* part :
         {"Maximaler Breschenabfluss QBmax", "35.58292126 m3/s", "129.87 s", "3.865235579 m",
          "1325.02 s (132502 Zeitschritte", "Massenbilanz", "Plausibilitaetsband",
          "keine Ergebnisse", "Froehlich (1995)", "MacDonald und Langridge-Monopolis (1984)",
          "Webby (1996)", "Froehlich (2008)", "CSV-Datei geschrieben: out.csv (16 Zeilen)",
          "SVG-Datei geschrieben: bild.svg"})
        EXPECT_TRUE(Contains(run.out, part)) << part;

    const std::string csv = ReadFile(dir_ + "/out.csv");
    EXPECT_EQ(0u, csv.find("Zeit t [s],Zufluss Qi [m3/s],Abfluss Q [m3/s],Wasserstand h "
                           "[m],Breschenscheitel z [m],Breschensohlbreite [m]\n0,0,"));
    // 14 rows of 100 s, the peak row and the last step, after the header.
    EXPECT_EQ(17, std::count(csv.begin(), csv.end(), '\n'));
    EXPECT_TRUE(Contains(csv, "\n129.87000000002686,0,35.582921259476464,"));

    const std::string svg = ReadFile(dir_ + "/bild.svg");
    EXPECT_EQ("", XmlFault(svg));
    EXPECT_TRUE(Contains(svg, "<polyline id=\"abfluss\""));
}

TEST_F(Ganglinie, WarningsGoToStandardErrorAndTheRunGoesOn) {
    const ProgramRun run = Run({"300", "5", "3", "2", "0"});
    EXPECT_EQ(0, run.exitCode);
    EXPECT_TRUE(Contains(run.err,
                         "Warnung: Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen "
                         "(500 < Vw < 200'000 m3)."))
        << run.err;
    EXPECT_TRUE(Contains(run.out, "Maximaler Breschenabfluss QBmax"));
    EXPECT_TRUE(DirectoryEmpty());
}

TEST_F(Ganglinie, StoppedSimulationExitsWith3) {
    // 1e-300 m3 behind a 1e-300 m dam with 1e300 m3/s inflow: the state
    // turns non-finite at once.
    const std::string tiny = "0." + std::string(299, '0') + "1";
    const std::string huge = "1" + std::string(300, '0');
    const ProgramRun run = Run({tiny, tiny, "1", "1", huge, "--csv", "out.csv"});
    EXPECT_EQ(3, run.exitCode);
    EXPECT_TRUE(Contains(run.err, "ohne Ergebnis abgebrochen")) << run.err;
    EXPECT_EQ("", run.out);
    EXPECT_TRUE(DirectoryEmpty());
}

TEST_F(Ganglinie, UnwritableFileExitsWith4) {
    const ProgramRun run = Run({"10000", "5", "3", "2", "0", "--csv", "fehlt/out.csv"});
    EXPECT_EQ(4, run.exitCode);
    EXPECT_TRUE(Contains(run.err, "Die CSV-Datei \"fehlt/out.csv\" konnte nicht geschrieben"))
        << run.err;
}

TEST_F(Ganglinie, HelpGoesToStandardOutput) {
    const ProgramRun run = Run({"--hilfe"});
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(0u, run.out.find("Aufruf: quarvenik-ganglinie Vw HD BK mD Qin"));
    EXPECT_EQ("", run.err);
}

}  // namespace
