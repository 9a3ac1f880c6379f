/*
 * Builds the HTML report of an inventory in three parts: a head with the summary tables, one
 * section for each dam reported in full, and a tail with the remaining dams. The parts belong on
 * the stream in this order, since the head opens the page and the tail closes it. One rule,
 * OutsideOrNoted, decides which dams deserve attention, and the choice of sections and both lists
 * of dams rest on it. LargestSections holds finished sections while cases are still being worked
 * on, never more than the limit after a call, behind a mutex so that several threads can offer
 * theirs.
 */
#include <algorithm>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "inventory/overview.h"
#include "text/number_text.h"
#include "writers/html_report.h"
#include "writers/hydrograph_picture.h"
#include "writers/svg.h"
#include "writers/uncertainty_summary.h"

namespace {

// Links, the page's list of sections and the sections themselves all take their anchor from here,
// with the number counted from 1 and the same total; a different form in one place would break the
// links.
std::string CaseId(std::size_t number, std::size_t count) {
    return "fall-" + CaseNumberText(number, count);
}

// "Fall 007: TA-12 Mühlbach", or "Fall 007" for a case without a label.
std::string Heading(std::size_t number, std::size_t count, const DamLabel& label) {
    const std::string named = DamLabelText(label);
    return "Fall " + CaseNumberText(number, count) + (named.empty() ? "" : ": " + named);
}

// The binary search needs inFull in ascending order, as ReportedInFull returns it.
bool InFull(const InventoryReport& r, std::size_t i) {
    return std::binary_search(r.inFull.begin(), r.inFull.end(), i);
}

// The case's number as a link to its section, where it has one.
std::string CaseLink(const InventoryReport& r, std::size_t i) {
    const std::size_t count = r.overview.results.Size();
    const std::string number = CaseNumberText(i + 1, count);
    // A dam without a section of its own gets the bare number, because a link would lead nowhere.
    if (!InFull(r, i)) return number;
    return "<a href=\"#" + CaseId(i + 1, count) + "\">" + number + "</a>";
}

// A dash replaces the figure of a case without a result, so that a leftover number is not read as
// one.
std::string Figure(bool present, double x) { return present ? FourDigits(x) : "–"; }

// "104.0 – 133.6" (P5 to P95 of QBmax), "–" where the samples gave none.
std::string SpreadRange(const CaseUncertainty& u) {
    return u.computed ? FourDigits(u.p5) + " – " + FourDigits(u.p95) : "–";
}

// Takes the first case as speaking for all, after making sure that there is one. The tables' head
// and rows both ask here and so agree on the extra column.
bool WithUncertainty(const InventoryResults& results) {
    return results.Size() > 0 && results[0].uncertainty.requested;
}

// A table of cases, one row each: number (linked), ID, name, QBmax, breach
// share, BB, the verdict and the count of notes; `rank` puts the rank in
// front.
class CaseTable {
public:
    // Writes the opening of the table at once, while the destructor writes the end. The optional
    // columns depend on the same conditions here as in Row; a change to one needs the same change
    // to the other.
    CaseTable(std::ostream& out, const InventoryReport& r, bool rank)
        : out_(out), r_(r), o_(r.overview), rank_(rank) {
        out_ << "<table class=\"liste\">\n<thead><tr>" << (rank_ ? "<th>Rang</th>" : "")
             << "<th>Fall</th>";
        if (o_.input.hasIds) out_ << "<th>ID</th>";
        if (o_.input.hasNames) out_ << "<th>Name</th>";
        out_ << "<th class=\"wert\">QBmax [m³/s]</th>";
        if (WithUncertainty(o_.results)) out_ << "<th class=\"wert\">QBmax P5–P95 [m³/s]</th>";
        out_ << "<th class=\"wert\">Breschenanteil [m³/s]</th><th class=\"wert\">BB [m]</th>"
                "<th>Lage</th><th>Warnungen, Hinweise</th></tr></thead>\n<tbody>\n";
    }
    // Closes the table when the object goes out of scope, which is why callers put it in a block
    // of its own: whatever is written before that block ends lands inside the table.
    ~CaseTable() { out_ << "</tbody>\n</table>\n"; }

    // Ranks count from 1, so the default 0 means "no rank" and leaves the cell empty in a table
    // that has the column.
    void Row(std::size_t i, std::size_t rank = 0) {
        const InventoryCase& c = o_.results[i];
        const DamLabel& label = o_.input.Label(i);
        out_ << "<tr>";
        if (rank_) out_ << "<td>" << (rank > 0 ? std::to_string(rank) : "") << "</td>";
        out_ << "<td class=\"kennung\">" << CaseLink(r_, i) << "</td>";
        if (o_.input.hasIds) out_ << "<td class=\"kennung\">" << HtmlText(label.id) << "</td>";
        if (o_.input.hasNames) out_ << "<td>" << HtmlText(label.name) << "</td>";
        out_ << "<td class=\"wert\">" << Figure(c.HasResult(), c.figures.QBmax) << "</td>";
        if (WithUncertainty(o_.results))
            out_ << "<td class=\"wert\">" << SpreadRange(c.uncertainty) << "</td>";
        out_ << "<td class=\"wert\">" << Figure(c.HasResult(), c.figures.regressions.breachShare)
             << "</td><td class=\"wert\">" << Figure(c.HasResult(), c.figures.BB) << "</td><td>"
             << HtmlText(VerdictText(c)) << "</td><td>";
        const std::size_t warnings = o_.results.CountNotes(i, NoteKind::Warning);
        const std::size_t notices = o_.results.CountNotes(i, NoteKind::Notice);
        // Joins the two counts with a comma only if both exist, as in "2 Warnungen, 1 Hinweis"; a
        // case without notes gets an empty cell.
        std::string counts;
        if (warnings > 0)
            counts = std::to_string(warnings) + (warnings == 1 ? " Warnung" : " Warnungen");
        if (notices > 0)
            counts += (counts.empty() ? "" : ", ") + std::to_string(notices) +
                      (notices == 1 ? " Hinweis" : " Hinweise");
        out_ << HtmlText(counts) << "</td></tr>\n";
    }

private:
    std::ostream& out_;
    const InventoryReport& r_;
    const InventoryOverview& o_;
    bool rank_;
};

// The test for a result comes first, so the position of a case without one is not consulted.
// `noted` is passed in, which lets LargestSections apply the rule to a single case before all
// results are together.
bool OutsideOrNoted(const InventoryCase& c, bool noted) {
    return !c.HasResult() || c.figures.regressions.position != BandPosition::Inside || noted;
}

bool OutsideOrNoted(const InventoryResults& results, std::size_t i) {
    return OutsideOrNoted(results[i], results.Noted(i));
}

}  // namespace

std::vector<std::size_t> ReportedInFull(const InventoryResults& results,
                                        const std::vector<std::size_t>& ranking) {
    std::vector<std::size_t> chosen;
    for (const std::size_t i : ranking) {
        // Up to the limit every dam is taken. Above it, only dams outside or noted are, from the
        // front of the ranking until the limit is reached. LargestSections arrives at the same
        // dams then, provided the ranking follows the order of its Rank.
        if (results.Size() > kReportAllInFull &&
            (chosen.size() == kReportAllInFull || !OutsideOrNoted(results, i)))
            continue;
        chosen.push_back(i);
    }
    // Back from the order of the ranking to case order, which the binary search in InFull relies
    // on.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

// Smaller means more wanted: cases with a result come before those without, then the larger QBmax,
// then the lower index. The index makes the order strict even between equal figures, so the choice
// does not depend on which thread offers first.
bool LargestSections::Rank::operator<(const Rank& other) const {
    if (withoutResult != other.withoutResult) return other.withoutResult;
    if (lessQBmax != other.lessQBmax) return lessQBmax < other.lessQBmax;
    return i < other.i;
}

LargestSections::Rank LargestSections::RankOf(std::size_t i, const InventoryCase& kept) {
    // The sign is turned so that 500 becomes -500 and sorts before -120. Cases without a result
    // share 0.0 and are ordered by index alone.
    return {!kept.HasResult(), kept.HasResult() ? -kept.figures.QBmax : 0.0, i};
}

// The caller must hold mutex_. With room left every rank is wanted; otherwise it has to beat the
// last key, which is the worst one kept.
bool LargestSections::WantedLocked(const Rank& rank) const {
    return kept_.size() < kReportAllInFull || rank < kept_.rbegin()->first;
}

// Lets a caller find out whether building a section is worth the effort. A "no" holds until the
// sections are taken, since the worst one kept can only get better; a "yes" may be outdated once
// the lock is released, so Offer checks again.
bool LargestSections::Wanted(std::size_t i, const InventoryCase& kept, bool noted) const {
    if (!OutsideOrNoted(kept, noted)) return false;
    const std::lock_guard<std::mutex> lock(mutex_);
    return WantedLocked(RankOf(i, kept));
}

void LargestSections::Offer(std::size_t i, const InventoryCase& kept, bool noted,
                            std::string section) {
    if (!OutsideOrNoted(kept, noted)) return;
    const Rank rank = RankOf(i, kept);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!WantedLocked(rank)) return;
    kept_.emplace(rank, std::move(section));
    // The new section goes in first and the worst goes out after it, so the map exceeds the limit
    // by one for a moment, under the lock.
    if (kept_.size() > kReportAllInFull) kept_.erase(std::prev(kept_.end()));
}

std::vector<std::string> LargestSections::TakeInCaseOrder() {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The map is ordered by rank, so pointers to its strings are sorted by case index instead:
    // kept as 7, 2, 5, they come out as 2, 5, 7. The strings are moved out before clear() destroys
    // the entries that the pointers refer to.
    std::vector<std::pair<std::size_t, std::string*>> order;
    for (auto& [rank, section] : kept_) order.emplace_back(rank.i, &section);
    std::sort(order.begin(), order.end());
    std::vector<std::string> sections;
    for (auto& [i, section] : order) sections.push_back(std::move(*section));
    kept_.clear();
    return sections;
}

// Puts together one dam's section and returns it as text, so that it can be built apart from the
// report's stream and kept for later. `picture` may be null; the picture is then drawn here if
// there is a result.
std::string InventoryDamSection(const InventoryInput& in, std::size_t i,
                                const HydrographInput& input, const HydrographResult& result,
                                const std::vector<HydrographNote>& notes,
                                const CaseUncertainty& uncertainty, const std::string* picture) {
    const std::size_t count = in.cases.size();
    const DamLabel& label = in.Label(i);
    DamReportSection dam;
    dam.heading = Heading(i + 1, count, label);
    dam.id = CaseId(i + 1, count);
    if (in.hasIds) dam.facts.push_back({"ID", label.id});
    if (in.hasNames) dam.facts.push_back({"Name", label.name});
    // Needs both: columns for coordinates in the input, and a position for this very dam.
    if (in.coordinates != CoordinateColumns::None && label.located)
        dam.facts.push_back(
            {std::string(EastColumnName(in.coordinates)) + " / " + NorthColumnName(in.coordinates),
             RoundTripText(label.east) + " / " + RoundTripText(label.north)});
    const std::vector<std::string_view> extra = label.ExtraCells(in.extraColumns.size());
    // The cells run parallel to in.extraColumns, so the same index gives a cell its column name.
    // They are views and are copied into strings for the section.
    for (std::size_t k = 0; k < extra.size(); ++k)
        dam.facts.push_back({in.extraColumns[k], std::string(extra[k])});
    if (uncertainty.requested)
        dam.facts.push_back(
            {"QBmax P5 / P50 / P95 (" + std::to_string(uncertainty.samples) + " Stichproben)",
             uncertainty.computed ? FourDigits(uncertainty.p5) + " / " +
                                        FourDigits(uncertainty.p50) + " / " +
                                        FourDigits(uncertainty.p95) + " m³/s"
                                  : "–"});
    dam.input = input;
    dam.notes = notes;
    // The pointer is null for a case that was not refused, and notComputed then stays as it is.
    if (const std::string* reason = in.Refusal(i)) dam.notComputed = *reason;
    if (picture != nullptr) {
        dam.picture = *picture;
    } else if (result.HasResult()) {
        std::ostringstream drawn;
        WriteHydrographSvg(drawn, input, result);
        dam.picture = drawn.str();
    }
    // A copy, so the rows can be dropped from it below while the caller's result, which the
    // picture was drawn from, keeps its own.
    dam.result = result;
    // The section needs the figures only.
    dam.result.plot = std::vector<HydrographRow>();
    dam.result.breachPhase = std::vector<HydrographRow>();
    std::ostringstream section;
    WriteDamSection(section, dam);
    return section.str();
}

void WriteInventoryReportHead(std::ostream& out, const InventoryReport& r) {
    const InventoryOverview& o = r.overview;
    const std::size_t count = o.results.Size();
    ReportPage page;
    page.title = "QUARVENIK Inventar: " + std::to_string(count) + (count == 1 ? " Damm" : " Dämme");
    page.date = r.date;
    page.head = r.head;
    page.running = page.title;
    for (const Assumption& a : r.assumptions)
        if (a.name != "Programm" && a.name != "Datum") page.assumptions.push_back({a.name, a.value});
    // Every page of a dam carries its number, ID and name in its head.
    for (const std::size_t i : r.inFull)
        page.sections.push_back({CaseId(i + 1, count), Heading(i + 1, count, o.input.Label(i))});
    WriteReportStart(out, page);
    const InventoryCounts counts = CountInventory(o.results);
    out << "<section class=\"block\">\n<h2>Übersicht</h2>\n<p>" << counts.cases
        << (counts.cases == 1 ? " Fall" : " Fälle") << ": " << HtmlText(PositionCountsText(counts));
    if (counts.withoutResult > 0) out << "; " << counts.withoutResult << " ohne Ergebnis";
    out << ". " << HtmlText(NoteCountsText(counts)) << ".</p>\n<p class=\"klein\">Hinweis: "
        << HtmlText(kOutsideTheData) << "</p>\n";
    // The dams' P5 to P95 stand in the tables below: what they cover.
    if (WithUncertainty(o.results))
        out << "<p class=\"klein\">" << HtmlText(kSpreadCovers) << "</p>\n";
    // Explains the selection only if some dams lack a section; with all of them in full the note
    // would be wrong.
    if (r.inFull.size() < count)
        out << "<p class=\"klein\">Bei mehr als " << kReportAllInFull << " Dämmen stehen die "
            << r.inFull.size()
            << " Dämme mit den größten QBmax unter denen außerhalb des weitesten Prognoseintervalls, ohne Ergebnis "
               "oder mit Warnungen oder Hinweisen mit allen Angaben und ihrem Bild in diesem "
               "Bericht (ihre Nummer ist ein Verweis), alle übrigen nur als Zeile; jeder Damm "
               "steht in uebersicht.csv, sein Bild in seiner SVG-Datei.</p>\n";

    // Adds 1 for each case with a result until kRankedCases is reached. The table then takes that
    // many from the front of the ranking, which again needs the cases without a result at its end.
    std::size_t ranked = 0;
    for (const std::size_t i : o.ranking)
        ranked += o.results[i].HasResult() && ranked < kRankedCases;
    out << "<h3>"
        << (ranked == count ? std::string("Alle Fälle nach QBmax")
                            : "Die " + std::to_string(ranked) + " größten QBmax")
        << "</h3>\n";
    {
        CaseTable table(out, r, true);
        for (std::size_t k = 0; k < ranked; ++k) table.Row(o.ranking[k], k + 1);
    }
    std::size_t listed = 0;
    // Counted in a pass of its own because the number stands in the heading, ahead of the table.
    for (std::size_t i = 0; i < count; ++i) listed += OutsideOrNoted(o.results, i);
    out << "<h3>Dämme außerhalb des weitesten Prognoseintervalls, ohne Ergebnis oder mit Warnungen oder Hinweisen ("
        << listed << ")</h3>\n";
    if (listed == 0) {
        out << "<p>Keiner.</p>\n";
    } else {
        CaseTable table(out, r, false);
        for (std::size_t i = 0; i < count; ++i)
            if (OutsideOrNoted(o.results, i)) table.Row(i);
    }
    out << "</section>\n";
}

// Lists the dams that the head's second table left out, by the opposite of the same test, so that
// each dam has a row in exactly one of the two. If all dams have sections, the list is dropped and
// just the end of the page is written.
void WriteInventoryReportTail(std::ostream& out, const InventoryReport& r) {
    const InventoryOverview& o = r.overview;
    const std::size_t count = o.results.Size();
    if (r.inFull.size() < count) {
        // The dams of the list are in its table above already.
        out << "<section class=\"block\">\n<h2>Die übrigen Dämme</h2>\n";
        {
            CaseTable table(out, r, false);
            for (std::size_t i = 0; i < count; ++i)
                if (!OutsideOrNoted(o.results, i)) table.Row(i);
        }
        out << "</section>\n";
    }
    WriteReportEnd(out);
}
