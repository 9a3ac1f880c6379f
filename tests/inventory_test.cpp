// The inventory of the hydrograph tool: the calculator's reader rules worded
// as this tool's messages, the warnings of a case and the file names.
#include "inventory/inventory.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run_program.h"

namespace {

const std::string kHead = "quarvenik-ganglinie: Eingabedatei \"";
const std::string kNothing = " Es wurde nichts geschrieben.\n";

class InventoryReader : public testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir();
        path_ = dir_ + "/faelle.txt";
    }
    void TearDown() override { RemoveTree(dir_); }

    bool Read(const std::string& content) {
        WriteFile(path_, content);
        err_.str("");
        values_.clear();
        const std::optional<InventoryInput> read =
            ReadInventory(path_, "quarvenik-ganglinie: ", err_);
        if (!read) return false;
        for (const InputCase& c : read->cases)
            for (const double v : {c.values.Vw, c.values.HD, c.values.BK, c.values.mD, c.values.Qin})
                values_.push_back(v);
        leftOver_ = read->leftOver;
        return true;
    }
    std::string Head() const { return kHead + path_ + "\""; }

    std::string dir_;
    std::string path_;
    std::ostringstream err_;
    std::vector<double> values_;  // of the complete cases
    std::size_t leftOver_ = 0;
};

TEST_F(InventoryReader, ProblemsEndTheReadingWithLineAndRule) {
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

TEST_F(InventoryReader, MissingFile) {
    EXPECT_FALSE(ReadInventory(dir_ + "/fehlt.txt", "quarvenik-ganglinie: ", err_));
    EXPECT_EQ(kHead + dir_ + "/fehlt.txt\" kann nicht geoeffnet werden (Datei nicht gefunden)." +
                  kNothing,
              err_.str());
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
    EXPECT_EQ((std::vector<double>{300, 5, 3, 2, 0, 10000, 12, 3, 2, 30}), values_);
    EXPECT_EQ(1u, leftOver_);
}

TEST(CaseWarnings, PerValueInCaseOrderAlsoForUncheckedValues) {
    const BreachCase inRange{500, 1, 0.5, 1, 0};
    EXPECT_TRUE(CaseWarnings(inRange).empty());
    const BreachCase outside{200001, 5, 12.5, 2, -1};
    const std::vector<std::string> warnings = CaseWarnings(outside);
    ASSERT_EQ(3u, warnings.size());
    EXPECT_EQ(0u, warnings[0].find("Stauvolumen Vw ausserhalb"));
    EXPECT_EQ(0u, warnings[1].find("Dammkronenbreite BK ausserhalb"));
    EXPECT_EQ(0u, warnings[2].find("Hochwasserzufluss Qin ausserhalb"));
}

// A case's line counts its warnings and its notes apart, and the counts of
// an inventory, the same for standard output and the picture, count cases.
TEST(InventoryCounts, WarningsAndNotesApartAndCasesCounted) {
    const HydrographInput notedInput{{10000, 5, 3, 2, 10}};
    const HydrographResult notedResult = ComputeHydrograph(notedInput, nullptr);
    ASSERT_TRUE(notedResult.HasResult());
    const InventoryCase noted = KeptOfCase(notedInput.values, notedResult);
    const std::string head =
        "Fall 001: QBmax = 41.94 m³/s, Breschenanteil 31.94 m³/s unterhalb der Spannweite der "
        "Regressionen";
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
        EXPECT_EQ(head + l.tail, InventoryCaseLine(1, 3, DamLabel(), one, 0));
        // The dam's ID and name after the number.
        DamLabel label;
        label.id = "TA-12";
        label.name = "Mühlbach";
        EXPECT_EQ("Fall 001 (TA-12, Mühlbach)" + head.substr(8) + l.tail,
                  InventoryCaseLine(1, 3, label, one, 0));
    }

    const HydrographInput withoutInput{{0, 5, 3, 2, 0}};
    const HydrographResult withoutResult = ComputeHydrograph(withoutInput, nullptr);
    const std::vector<HydrographNote> withoutNotes = InventoryNotes(withoutInput, withoutResult);
    ASSERT_EQ(1u, withoutNotes.size());
    EXPECT_EQ(NoteKind::NoResult, withoutNotes[0].Kind());

    InventoryResults results;
    results.Add(noted, {});
    results.Add(noted, {{NoteSubject::Value, "x"},
                        {NoteSubject::BaseNotReached, "y"},
                        {NoteSubject::CrestRise, "z"}});
    results.Add(KeptOfCase(withoutInput.values, withoutResult), withoutNotes);
    EXPECT_EQ(
        "Fall 003: ohne Ergebnis, ungültige Werte: Vw, HD, BK und mD müssen größer als 0 sein, Qin "
        "darf nicht negativ sein",
        InventoryCaseLine(3, 3, DamLabel(), results, 2));
    const InventoryCounts counts = CountInventory(results);
    EXPECT_EQ(3u, counts.cases);
    EXPECT_EQ(2u, counts.positions[static_cast<std::size_t>(BandPosition::Below)]);
    EXPECT_EQ(1u, counts.withoutResult);
    EXPECT_EQ(1u, counts.warned);
    EXPECT_EQ(1u, counts.noted);
    EXPECT_EQ("Fälle mit Warnungen: 1, mit Hinweisen: 1", NoteCountsText(counts));
}

// The value warnings, which thousands of cases share, are kept once; each
// case gets its own back, with its kind, in its order.
TEST(InventoryResults, NotesComeBackPerCase) {
    InventoryResults results;
    const InventoryCase c;
    const std::vector<HydrographNote> first = {{NoteSubject::Value, "Vw"},
                                               {NoteSubject::CrestRise, "Krone 1"}};
    const std::vector<HydrographNote> second = {{NoteSubject::CrestRise, "Krone 2"},
                                                {NoteSubject::Value, "Vw"},
                                                {NoteSubject::InflowDominates, "Vw"}};
    results.Add(c, first);
    results.Add(c, {});
    results.Add(c, second);
    const auto same = [](const std::vector<HydrographNote>& a,
                         const std::vector<HydrographNote>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k].subject != b[k].subject || a[k].text != b[k].text) return false;
        return true;
    };
    EXPECT_TRUE(same(first, results.Notes(0)));
    EXPECT_TRUE(results.Notes(1).empty());
    EXPECT_TRUE(same(second, results.Notes(2)));
    EXPECT_EQ(1u, results.CountNotes(2, NoteKind::Warning));
    EXPECT_EQ(2u, results.CountNotes(2, NoteKind::Notice));
    EXPECT_FALSE(results.Noted(1));
}

TEST(CaseFileName, WidthFromTheNumberOfCasesAndTheId) {
    EXPECT_EQ("fall-001.csv", CaseFileName(1, 5, "", ".csv"));
    EXPECT_EQ("fall-042.svg", CaseFileName(42, 999, "", ".svg"));
    EXPECT_EQ("fall-0042.csv", CaseFileName(42, 1000, "", ".csv"));
    EXPECT_EQ("fall-1000.csv", CaseFileName(1000, 1000, "", ".csv"));
    EXPECT_EQ("fall-000007.csv", CaseFileName(7, 123456, "", ".csv"));
    EXPECT_EQ("fall-007-TA-12.svg", CaseFileName(7, 12, "TA-12", ".svg"));
}

}  // namespace
