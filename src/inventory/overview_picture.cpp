/*
 * Draws a picture of a whole dam inventory as one SVG: a legend, a chart of the cases with the
 * largest QBmax and a scatter of the cases that have a result. The writer's constructor picks the
 * ranked cases and fixes the vertical layout, and the drawing methods then write straight to the
 * stream from top to bottom, reading these positions. Each chart first gathers the values it will
 * draw, lets AxisOver choose whole decades for them, and places grid and marks through the same
 * LogAxis. SVG paints later elements over earlier ones, so the order of the output statements
 * decides what stays visible.
 */
#include <algorithm>
#include <cmath>
#include <locale>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "inventory/overview.h"
#include "text/encoding.h"
#include "text/escape.h"
#include "text/number_text.h"
#include "writers/svg.h"

namespace {

const double kWidth = kPictureWidth;
// The ranked chart: names on the left, the axis between, values right.
const double kRankPlotLeft = 330;
// The figures of a row start 10 pixels right of this edge, which is why this plot ends 100 pixels
// before the scatter does.
const double kRankPlotRight = 800;
// The scatter of all cases.
const double kScatterLeft = 100;
const double kScatterRight = 900;
// The scatter keeps this height however many cases there are; the ranked chart above it grows with
// its rows and pushes it down.
const double kScatterHeight = 460;

// The legend and the rows both draw their "!" in this colour, so that the one explains the other.
const char* const kNoteColour = "#7a1f1f";
// Below all three regressions is the case to look at first.
const char* const kPositionColours[] = {PositionColour(BandPosition::Below),
                                        PositionColour(BandPosition::Inside),
                                        PositionColour(BandPosition::Above)};
// Shared by the hollow QBmax circle, the line that joins it to the share, and the sample of the
// circle in the legend.
const char* const kQBmaxColour = "#555555";
// The range of QBmax over the samples: the colour of P5, P50 and P95 in the
// distribution picture, and apart from the blue of a share inside and the
// indigo of the interval, which it lies next to.
const char* const kSpreadColour = palette::kMark;

// Up to this many cases the scatter draws each as a point of its own that
// names the case when the pointer rests on it; beyond, the points that
// fall on one pixel are drawn once, which keeps the file small.
constexpr std::size_t kPointsWithTitles = 2000;
// The most cases outside the span that the scatter names.
constexpr std::size_t kNamedOutside = 25;

// A logarithmic axis over whole decades between two pixel positions
// (`to` may lie before `from`: an upward axis).
struct LogAxis {
    // The two decades must differ, because At divides by their difference; AxisOver and these
    // defaults see to that.
    int first = 0;  // 10^first at `from`
    int last = 1;   // 10^last at `to`
    double from = 0;
    double to = 1;
    // Interpolates linearly in log10. With first 1, last 3, from 330 and to 800, a value of 100
    // has the share (2 - 1) / 2 = 0.5 and lands at 565. A value outside the decades lands outside
    // the two pixel positions, as nothing is clamped, and zero or less has no finite position, so
    // callers must deal with it first.
    double At(double value) const {
        const double share = (std::log10(value) - first) / (last - first);
        return from + share * (to - from);
    }
};

// The decades that hold every positive finite value of `values`.
LogAxis AxisOver(const std::vector<double>& values, double from, double to) {
    // Zero stands for "none seen yet", which cannot clash with a real value because the loop lets
    // only positive ones through.
    double lowest = 0;
    double highest = 0;
    for (const double v : values) {
        // Written as !(v > 0) so that NaN is skipped as well as zero and negative values; one of
        // these would spoil the logarithms below.
        if (!(v > 0) || !std::isfinite(v)) continue;
        lowest = lowest == 0 ? v : std::min(lowest, v);
        highest = std::max(highest, v);
    }
    LogAxis axis;
    axis.from = from;
    axis.to = to;
    // Without a usable value the default decades stay, 1 to 10, so that an empty chart still gets
    // a valid grid.
    if (highest == 0) return axis;
    // Rounds outwards to whole decades: 104 and 2500 have the logarithms 2.02 and 3.40, which
    // gives an axis from 100 to 10000.
    axis.first = static_cast<int>(std::floor(std::log10(lowest)));
    axis.last = static_cast<int>(std::ceil(std::log10(highest)));
    // A lone value of exactly 100 gives 2 for both ends; the axis then runs from 100 to 1000
    // instead of having no length.
    if (axis.last <= axis.first) axis.last = axis.first + 1;
    return axis;
}

// The metadata names the program already.
Assumptions Without(const Assumptions& all, const std::string& name) {
    // Copies what is kept and leaves the caller's assumptions as they are; the order of the rest
    // is unchanged.
    Assumptions kept;
    for (const Assumption& a : all)
        if (a.name != name) kept.push_back(a);
    return kept;
}

// Holds references to the stream and the overview, so both must outlive the writer. The layout is
// settled in the constructor and not changed afterwards, which lets the methods place things
// relative to rankTop_ or scatterBottom_ without passing positions around.
class OverviewWriter {
public:
    OverviewWriter(std::ostream& out, const InventoryOverview& overview)
        : out_(out), o_(overview), results_(overview.results) {
        // Takes cases from the front of the ranking and stops at the first one without a result,
        // so the ranking has to list such cases behind all those with one.
        for (const std::size_t i : o_.ranking) {
            if (ranked_.size() == kRankedCases || !results_[i].HasResult()) break;
            ranked_.push_back(i);
        }
        // Beyond 25 rows the rows get narrower to limit the height: 25 rows take 25 * 20 = 500
        // pixels, 26 rows take 26 * 16 = 416. Bars, circles and shading scale with this value.
        rowHeight_ = ranked_.size() <= 25 ? 20 : 16;
        // The first case answers for the whole run; the size test comes first because an empty
        // inventory has no case 0.
        spreads_ = results_.Size() > 0 && results_[0].uncertainty.requested;
        // A fifth row of the legend for the samples' range.
        rankTop_ = spreads_ ? 224 : 202;
        // At least one row is reserved even when nothing is ranked, which leaves room for the line
        // saying that no case has a result.
        rankBottom_ =
            rankTop_ + rowHeight_ * static_cast<double>(std::max<std::size_t>(1, ranked_.size()));
        // The 110 pixels hold the lower tick labels (18 below the plot), the axis title (38 below)
        // and the heading of the scatter (74 below, as it stands 36 above scatterTop_).
        scatterTop_ = rankBottom_ + 110;
        scatterBottom_ = scatterTop_ + kScatterHeight;
    }

    void Write() {
        // The lowest text stands 82 pixels below the scatter, so 96 leaves a margin under it. With
        // no ranked case and no sample row the plot ends at 202 + 20 = 222, the scatter runs from
        // 332 to 792, and the picture is 888 high.
        const double height = std::ceil(scatterBottom_ + 96);
        WriteSvgStart(out_, height,
                      "QUARVENIK Übersicht: QBmax, Breschenanteil und Spannweite der Regressionen",
                      XmlText(AssumptionsLine(Without(o_.assumptions, "Programm"))));
        out_ << "<text x=\"20\" y=\"26\" font-size=\"17\" font-weight=\"bold\">QUARVENIK "
                "Übersicht: QBmax, Breschenanteil und die Spannweite der Regressionen</text>\n";
        out_ << "<text x=\"20\" y=\"46\" fill=\"#444444\">" << Counts() << "</text>\n";
        // The legend's rows are 22 apart: 70, 92, 114 and 136, with 158 for the samples. The
        // ranked chart's heading at rankTop_ - 36 is 166 or 188 accordingly, 30 below the last row
        // in both cases.
        Legend(70);
        RankedChart();
        Scatter();
        out_ << "</svg>\n";
    }

private:
    std::size_t Count() const { return results_.Size(); }

    std::string Counts() const {
        // The entries of counts.positions are read in the order below, inside, above, the same
        // order as in kPositionColours.
        const InventoryCounts counts = CountInventory(results_);
        std::string text = std::to_string(counts.cases) + (counts.cases == 1 ? " Fall" : " Fälle") +
                           ": Breschenanteil " + std::to_string(counts.positions[0]) + " " +
                           BandPositionText(BandPosition::Below) + ", " +
                           std::to_string(counts.positions[1]) + " " +
                           BandPositionText(BandPosition::Inside) + ", " +
                           std::to_string(counts.positions[2]) + " " +
                           BandPositionText(BandPosition::Above) + " " + kVerdictInterval;
        // Cases without a result are mentioned only if there are some, so that the usual line
        // stays short.
        if (counts.withoutResult > 0)
            text += ", " + std::to_string(counts.withoutResult) + " ohne Ergebnis";
        return text;
    }

    // Draws one row after another; `y` is a local copy that moves down by 22 for each row and
    // marks the middle of the row, with the text baseline 4 below it. A row added here needs
    // rankTop_ to grow by the same 22.
    void Legend(double y) {
        out_ << "<g id=\"legende\">\n";
        out_ << "<rect x=\"20\" y=\"" << y - 6 << "\" width=\"28\" height=\"12\" fill=\""
             << palette::kBand << "\" fill-opacity=\"0.3\"/>\n"
             << "<text x=\"54\" y=\"" << y + 4
             << "\">" << XmlText(WithSameData(SpanName(), "; "))
             << "</text>\n";
        y += 22;
        double x = 20;
        // The loop number serves both as index of the colour and as value of BandPosition, so the
        // colour array must keep the order of the enumeration.
        for (int p = 0; p < 3; ++p) {
            out_ << "<circle cx=\"" << x + 6 << "\" cy=\"" << y << "\" r=\"5\" fill=\""
                 << kPositionColours[p] << "\"/>\n<text x=\"" << x + 16 << "\" y=\"" << y + 4
                 << "\">" << BandPositionText(static_cast<BandPosition>(p)) << "</text>\n";
            x += 100;
        }
        // After three entries of 100 pixels each, `x` is 320, so this explanation continues on the
        // same row behind the coloured circles.
        out_ << "<text x=\"" << x << "\" y=\"" << y + 4
             << "\">Breschenanteil QBmax − Qi gegen das weiteste Prognoseintervall"
                "</text>\n";
        y += 22;
        out_ << "<path d=\"M20 " << y << "H48M20 " << y - 6 << "V" << y + 6 << "M48 " << y - 6
             << "V" << y + 6 << "\" fill=\"none\" stroke=\"" << palette::kInterval
             << "\" stroke-width=\"1\"/>\n<text x=\"54\" y=\"" << y + 4
             << "\">weitestes Prognoseintervall zum Fall</text>\n";
        y += 22;
        out_ << "<circle cx=\"26\" cy=\"" << y << "\" r=\"4\" fill=\"#ffffff\" stroke=\""
             << kQBmaxColour << "\" stroke-width=\"1.5\"/>\n"
             << "<text x=\"36\" y=\"" << y + 4
             << "\">QBmax mit dem Zufluss Qi zur Zeit des Maximums</text>\n"
             << "<text x=\"470\" y=\"" << y + 4 << "\" fill=\"" << kNoteColour << "\">! "
             << NoteCountsText(CountInventory(results_)) << " (in uebersicht.csv)</text>\n";
        // This row and the larger rankTop_ depend on the same flag; if the two came apart, the row
        // would crowd the heading of the chart or leave a gap.
        if (spreads_) {
            y += 22;
            out_ << "<line x1=\"20\" y1=\"" << y << "\" x2=\"48\" y2=\"" << y << "\" stroke=\""
                 << kSpreadColour << "\" stroke-width=\"3\"/>\n<text x=\"54\" y=\"" << y + 4
                 << "\">QBmax von P5 bis P95 der Stichproben (--unsicherheit), Strich bei P50</text>\n";
        }
        out_ << "</g>\n";
    }

    // "TA-12 Mühlbach", or "Fall 007" for a case without ID and name.
    std::string Label(std::size_t i) const {
        // The text returned is not escaped. Callers shorten it first and escape afterwards,
        // because cutting escaped text could split an entity such as "&amp;".
        const DamLabel& label = o_.input.Label(i);
        std::string text = label.id;
        if (!label.id.empty() && !label.name.empty()) text += " ";
        text += label.name;
        // `i` counts from 0 while case numbers count from 1, hence i + 1; the total is handed over
        // as well for the form of the number.
        return text.empty() ? "Fall " + CaseNumberText(i + 1, Count()) : text;
    }

    // What a browser shows when the pointer rests on a case.
    std::string Title(std::size_t i) const {
        // Returns finished markup that must not be escaped a second time. The parts are escaped
        // one by one and joined with "&#10;", a line break as a character reference; escaping the
        // joined text instead would show the reference literally.
        std::string title =
            XmlText(InventoryCaseLine(i + 1, Count(), o_.input.Label(i), results_, i));
        for (const HydrographNote& note : results_.Notes(i))
            title += "&#10;" + XmlText(NoteLine(note));
        return title;
    }

    // `text` goes into the markup as it is, so it must not hold characters that XML reserves; the
    // headings passed in are made of fixed words and numbers.
    void Heading(double y, const std::string& text) {
        out_ << "<text x=\"20\" y=\"" << PixelText(y) << "\" font-size=\"15\" font-weight=\"bold\">"
             << text << "</text>\n";
    }

    // Lines and labels of a logarithmic axis across [a, b] of the other
    // direction, labels at `labelAt`.
    void Decades(const LogAxis& axis, bool vertical, double a, double b,
                 const std::vector<double>& labelAt) {
        // The number of decades decides how densely to label: up to three decades get labels at 1,
        // 2 and 5, wider axes at 1 alone, since more would run into each other.
        const int decades = axis.last - axis.first;
        for (int d = axis.first; d <= axis.last; ++d) {
            for (int m = 1; m <= 9; ++m) {
                // The last decade contributes just its first line, the end of the axis; its 2 to 9
                // would lie beyond the plot. An axis from 10 to 1000 thus gets 9 + 9 + 1 = 19
                // lines, labelled at 10, 20, 50, 100, 200, 500 and 1000.
                if (d == axis.last && m > 1) break;
                const double value = m * std::pow(10.0, d);
                const bool labelled = m == 1 || (decades <= 3 && (m == 2 || m == 5));
                const std::string p = PixelText(axis.At(value));
                const char* colour = labelled ? "#c8c8c8" : "#e6e6e6";
                // `vertical` speaks of the grid lines, not of the axis: vertical lines belong to
                // values that run from left to right, and `a` and `b` are then heights.
                if (vertical) {
                    out_ << "<line x1=\"" << p << "\" y1=\"" << PixelText(a) << "\" x2=\"" << p
                         << "\" y2=\"" << PixelText(b) << "\" stroke=\"" << colour << "\"/>\n";
                } else {
                    out_ << "<line x1=\"" << PixelText(a) << "\" y1=\"" << p << "\" x2=\""
                         << PixelText(b) << "\" y2=\"" << p << "\" stroke=\"" << colour << "\"/>\n";
                }
                if (!labelled) continue;
                const std::string label = ShortFourDigits(value);
                // The ranked chart passes two positions and so repeats its labels above and below
                // the rows, where a long chart would otherwise be hard to read at one end.
                for (const double at : labelAt) {
                    if (vertical) {
                        out_ << "<text x=\"" << p << "\" y=\"" << PixelText(at)
                             << "\" text-anchor=\"middle\">" << label << "</text>\n";
                    } else {
                        // The shift of 4.5 moves the baseline down so that the digits sit centred
                        // on their line.
                        out_ << "<text x=\"" << PixelText(at) << "\" y=\""
                             << PixelText(axis.At(value) + 4.5) << "\" text-anchor=\"end\">"
                             << label << "</text>\n";
                    }
                }
            }
        }
    }

    void RankedChart() {
        const std::size_t n = ranked_.size();
        // "All cases" is claimed only if every case is ranked; a single case without a result, or
        // more cases than the chart takes, leads to the other wording.
        Heading(rankTop_ - 36,
                n == Count() && n > 0
                    ? "Alle Fälle nach QBmax, der größte zuerst"
                    : "Die " + std::to_string(n) + " größten QBmax (alle in rangliste.csv)");
        std::vector<double> values;
        for (const std::size_t i : ranked_) {
            const InventoryCase& c = results_[i];
            const RegressionFigures& g = c.figures.regressions;
            const IntervalPosition v = VerdictInterval(c.figures);
            // Gathers what the rows will draw, so that band, interval, share, QBmax and samples
            // all fit on the axis. P50 can be left out, as it lies between P5 and P95. A share of
            // zero or less may go in too, because AxisOver passes over it.
            values.insert(values.end(),
                          {c.figures.QBmax, g.peakCompared, g.bandLow, g.bandHigh, v.low, v.high});
            if (c.uncertainty.computed)
                values.insert(values.end(), {c.uncertainty.p5, c.uncertainty.p95});
        }
        const LogAxis axis = AxisOver(values, kRankPlotLeft, kRankPlotRight);
        out_ << "<g id=\"rangliste\">\n";
        // Every other row shaded, to follow a row across.
        out_ << "<g fill=\"#f2f2f2\">\n";
        // Starts at 1, so the second, fourth and further even ranks are shaded. The stripes come
        // before the grid, which would otherwise vanish under them.
        for (std::size_t r = 1; r < n; r += 2)
            out_ << "<rect x=\"20\" y=\"" << PixelText(RowTop(r)) << "\" width=\"" << kWidth - 40
                 << "\" height=\"" << PixelText(rowHeight_) << "\"/>\n";
        out_ << "</g>\n";
        Decades(axis, true, rankTop_, rankBottom_, {rankTop_ - 8, rankBottom_ + 18});
        // The head of the column of figures beside the plot.
        out_ << "<text x=\"" << kRankPlotRight + 10 << "\" y=\"" << PixelText(rankTop_ - 24)
             << "\">Anteil / QBmax [m³/s]</text>\n";
        out_ << "<text x=\"" << (kRankPlotLeft + kRankPlotRight) / 2 << "\" y=\""
             << PixelText(rankBottom_ + 38)
             << "\" text-anchor=\"middle\">Spitzenabfluss [m³/s], logarithmisch</text>\n";
        if (n == 0)
            out_ << "<text x=\"" << kRankPlotLeft + 10 << "\" y=\"" << PixelText(rankTop_ + 14)
                 << "\" fill=\"#777777\">kein Fall mit Ergebnis</text>\n";
        for (std::size_t r = 0; r < n; ++r) RankedRow(r, axis);
        // The frame follows the rows so that bars and circles at the edge do not cover it.
        out_ << "<rect x=\"" << kRankPlotLeft << "\" y=\"" << rankTop_ << "\" width=\""
             << kRankPlotRight - kRankPlotLeft << "\" height=\""
             << PixelText(rankBottom_ - rankTop_) << "\" fill=\"none\" stroke=\"#333333\"/>\n";
        out_ << "</g>\n";
    }

    // The upper edge of row `r`, counted from 0: with rankTop_ 202 and rows of 20, row 2 starts at
    // 242.
    double RowTop(std::size_t r) const { return rankTop_ + rowHeight_ * static_cast<double>(r); }

    // Draws a row from back to front: band, interval, the line to QBmax, the hollow circle, the
    // filled share and finally the samples. The filled circle comes after the line and hides its
    // start; the white filling of the hollow one hides its end. `r` is the place in the ranking,
    // `i` the case it stands for.
    void RankedRow(std::size_t r, const LogAxis& axis) {
        const std::size_t i = ranked_[r];
        const InventoryCase& c = results_[i];
        const RegressionFigures& g = c.figures.regressions;
        // All marks of the row hang on this middle; a first row of 20 pixels at 202 has it at 212
        // and its text baseline at 216.5.
        const double middle = RowTop(r) + rowHeight_ / 2;
        const std::string baseline = PixelText(middle + 4.5);
        const auto p = static_cast<std::size_t>(g.position);
        out_ << "<g id=\"rang-" << r + 1 << "\">\n<title>" << Title(i) << "</title>\n";
        out_ << "<text x=\"50\" y=\"" << baseline << "\" text-anchor=\"end\">" << r + 1
             << "</text>\n";
        out_ << "<text x=\"58\" y=\"" << baseline << "\">" << XmlText(ShortenedText(Label(i), 38))
             << "</text>\n";
        // The axis was built from these same figures, so positive band limits fall inside the
        // plot.
        const double x1 = axis.At(g.bandLow);
        const double x2 = axis.At(g.bandHigh);
        const double bar = rowHeight_ * 0.6;
        // A band narrower than a pixel is widened to one, so that it can still be seen.
        out_ << "<rect x=\"" << PixelText(x1) << "\" y=\"" << PixelText(middle - bar / 2)
             << "\" width=\"" << PixelText(std::max(1.0, x2 - x1)) << "\" height=\""
             << PixelText(bar) << "\" fill=\"" << palette::kBand << "\" fill-opacity=\"0.3\"/>\n";
        // The verdict's interval, a line with its ends marked.
        const IntervalPosition v = VerdictInterval(c.figures);
        const double v1 = axis.At(v.low);
        const double v2 = axis.At(v.high);
        out_ << "<path d=\"M" << PixelText(v1) << " " << PixelText(middle) << "H" << PixelText(v2)
             << "M" << PixelText(v1) << " " << PixelText(middle - bar / 2) << "V"
             << PixelText(middle + bar / 2) << "M" << PixelText(v2) << " "
             << PixelText(middle - bar / 2) << "V" << PixelText(middle + bar / 2)
             << "\" fill=\"none\" stroke=\"" << palette::kInterval << "\" stroke-width=\"1\"/>\n";
        // Follows the row height: 5 pixels in rows of 20, 4 in rows of 16. The hollow circle gets
        // 0.8 of it, 4 and 3.2.
        const double radius = rowHeight_ * 0.25;
        // A share of nothing or less lies left of any log axis: at its edge.
        const double x = g.peakCompared > 0 ? axis.At(g.peakCompared) : kRankPlotLeft;
        // Without an inflow at the peak there is nothing between the two marks, and the filled
        // circle stands alone.
        if (g.inflowAtPeak > 0) {
            // QBmax, hollow, joined to the share by the inflow between them.
            const double xq = axis.At(c.figures.QBmax);
            out_ << "<line x1=\"" << PixelText(x) << "\" y1=\"" << PixelText(middle) << "\" x2=\""
                 << PixelText(xq) << "\" y2=\"" << PixelText(middle) << "\" stroke=\""
                 << kQBmaxColour << "\" stroke-width=\"1\"/>\n"
                 << "<circle cx=\"" << PixelText(xq) << "\" cy=\"" << PixelText(middle) << "\" r=\""
                 << PixelText(radius * 0.8) << "\" fill=\"#ffffff\" stroke=\"" << kQBmaxColour
                 << "\" stroke-width=\"1.5\"/>\n";
        }
        out_ << "<circle cx=\"" << PixelText(x) << "\" cy=\"" << PixelText(middle) << "\" r=\""
             << PixelText(radius) << "\" fill=\"" << kPositionColours[p] << "\"/>\n";
        if (c.uncertainty.computed) {
            // P5 to P95 of QBmax under the row's middle, P50 as a tick.
            const CaseUncertainty& u = c.uncertainty;
            // The line runs along the lower edge of the band, clear of the circles' centres, which
            // lie on the middle.
            const std::string y = PixelText(middle + bar / 2);
            const double x50 = axis.At(u.p50);
            out_ << "<g class=\"spanne\" stroke=\"" << kSpreadColour << "\" stroke-width=\"3\">"
                 << "<line x1=\"" << PixelText(axis.At(u.p5)) << "\" y1=\"" << y << "\" x2=\""
                 << PixelText(std::max(axis.At(u.p95), axis.At(u.p5) + 1)) << "\" y2=\"" << y
                 << "\"/><line x1=\"" << PixelText(x50) << "\" y1=\"" << PixelText(middle + bar / 2 - 3)
                 << "\" x2=\"" << PixelText(x50) << "\" y2=\"" << PixelText(middle + bar / 2 + 3)
                 << "\"/></g>\n";
        }
        // The figures are printed as they are, so a share of zero or less can be read here
        // although its circle is held at the left edge.
        out_ << "<text x=\"" << kRankPlotRight + 10 << "\" y=\"" << baseline << "\" fill=\""
             << kPositionColours[p] << "\">" << FourDigits(g.peakCompared) << " / "
             << FourDigits(c.figures.QBmax) << "</text>\n";
        if (results_.Noted(i))
            out_ << "<text x=\"" << kWidth - 28 << "\" y=\"" << baseline
                 << "\" font-weight=\"bold\" fill=\"" << kNoteColour << "\">!</text>\n";
        out_ << "</g>\n";
    }

    void Scatter() {
        std::vector<double> xs;
        std::vector<double> ys;
        std::size_t drawn = 0;
        // Both lists take the cases in the same pass and under the same condition as Points and
        // NameOutside use, so each point drawn later has contributed to the axes.
        for (std::size_t i = 0; i < Count(); ++i) {
            const InventoryCase& c = results_[i];
            if (!c.HasResult()) continue;
            xs.push_back(c.values.Vw * c.values.HD);
            ys.push_back(c.figures.QBmax);
            ++drawn;
        }
        Heading(scatterTop_ - 36, (Count() == 1 ? std::string("Der Fall")
                                                : "Alle " + std::to_string(Count()) + " Fälle") +
                                      ": QBmax gegen Vw · HD");
        const LogAxis x = AxisOver(xs, kScatterLeft, kScatterRight);
        // Runs from bottom to top: pixel positions grow downwards in SVG, and larger values should
        // lie higher.
        const LogAxis y = AxisOver(ys, scatterBottom_, scatterTop_);
        out_ << "<g id=\"streuung\">\n";
        Decades(x, true, scatterTop_, scatterBottom_, {scatterBottom_ + 18});
        Decades(y, false, kScatterLeft, kScatterRight, {kScatterLeft - 6});
        out_ << "<text x=\"" << (kScatterLeft + kScatterRight) / 2 << "\" y=\""
             << PixelText(scatterBottom_ + 38)
             << "\" text-anchor=\"middle\">Stauvolumen mal Dammhöhe Vw · HD "
                "[m⁴], logarithmisch</text>\n";
        // The title of the upward axis is turned by 90 degrees about its own anchor, so it stays
        // centred beside the plot.
        const double yMiddle = (scatterTop_ + scatterBottom_) / 2;
        out_ << "<text x=\"24\" y=\"" << PixelText(yMiddle) << "\" text-anchor=\"middle\" "
             << "transform=\"rotate(-90 24 " << PixelText(yMiddle)
             << ")\">QBmax [m³/s], logarithmisch</text>\n";
        // Inside the span first, so that the cases outside it lie on top.
        for (const BandPosition position :
             {BandPosition::Inside, BandPosition::Below, BandPosition::Above})
            Points(position, x, y);
        // Names follow all the points, whichever position these have, and so are never hidden by
        // them.
        NameOutside(x, y);
        out_ << "<rect x=\"" << kScatterLeft << "\" y=\"" << PixelText(scatterTop_) << "\" width=\""
             << kScatterRight - kScatterLeft << "\" height=\"" << kScatterHeight
             << "\" fill=\"none\" stroke=\"#333333\"/>\n";
        // A logarithmic picture has no place for cases without figures; counting them here keeps
        // the total in the heading consistent with the points.
        if (drawn < Count())
            out_ << "<text x=\"20\" y=\"" << PixelText(scatterBottom_ + 82)
                 << "\" fill=\"#777777\">" << Count() - drawn
                 << (Count() - drawn == 1 ? " Fall ohne Ergebnis ist" : " Fälle ohne Ergebnis sind")
                 << " nicht eingezeichnet (Grund in uebersicht.csv).</text>\n";
        out_ << "</g>\n";
    }

    // Draws the cases of one position in one of two forms: circles with titles, or a single path
    // whose "d" attribute the loop fills and the last statement closes. The choice goes by the
    // number of all cases, so the three calls agree on it.
    void Points(BandPosition position, const LogAxis& x, const LogAxis& y) {
        const auto p = static_cast<std::size_t>(position);
        const bool titled = Count() <= kPointsWithTitles;
        if (titled) {
            out_ << "<g fill=\"" << kPositionColours[p] << "\" fill-opacity=\"0.8\">\n";
        } else {
            out_ << "<path fill=\"none\" stroke=\"" << kPositionColours[p]
                 << "\" stroke-opacity=\"0.8\" stroke-width=\"5\" stroke-linecap=\"round\" d=\"";
        }
        // Smaller points where many crowd together.
        const char* radius = Count() <= 300 ? "3.5" : "2.5";
        // Beyond kPointsWithTitles, one point per half pixel.
        std::set<std::pair<long, long>> drawn;
        for (std::size_t i = 0; i < Count(); ++i) {
            const InventoryCase& c = results_[i];
            if (!c.HasResult() || c.figures.regressions.position != position) continue;
            const double px = x.At(c.values.Vw * c.values.HD);
            const double py = y.At(c.figures.QBmax);
            if (titled) {
                out_ << "<circle cx=\"" << PixelText(px) << "\" cy=\"" << PixelText(py) << "\" r=\""
                     << radius << "\"><title>" << Title(i) << "</title></circle>\n";
                continue;
            }
            // Positions are rounded to half pixels: 412.3 becomes 825 and is drawn at 412.5. A
            // second case with the same pair is skipped. The set lives for one call, so cases of
            // another position at the same spot are still drawn.
            const long kx = std::lround(px * 2);
            const long ky = std::lround(py * 2);
            if (!drawn.insert({kx, ky}).second) continue;
            // "h0" makes a line of no length, which the round caps turn into a dot of 5 pixels,
            // the same size as a circle of radius 2.5.
            out_ << "M" << PixelText(kx / 2.0) << " " << PixelText(ky / 2.0) << "h0";
        }
        out_ << (titled ? "</g>\n" : "\"/>\n");
    }

    // Names the cases outside the span, those farthest from it first,
    // where a name does not cover another.
    void NameOutside(const LogAxis& x, const LogAxis& y) {
        // Pairs of negated distance and case index, so that an ascending sort brings the farthest
        // case to the front.
        std::vector<std::pair<double, std::size_t>> outside;
        for (std::size_t i = 0; i < Count(); ++i) {
            const InventoryCase& c = results_[i];
            if (!c.HasResult() || c.figures.regressions.position == BandPosition::Inside) continue;
            const double share = c.figures.regressions.peakCompared;
            const IntervalPosition v = VerdictInterval(c.figures);
            // How far the compared figure lies outside, in decades; a share
            // of nothing or less farthest of all.
            const double distance = !(share > 0) ? HUGE_VAL
                                    : v.position == BandPosition::Below
                                        ? std::log10(v.low / share)
                                        : std::log10(share / v.high);
            outside.push_back({-distance, i});
        }
        // Compares distances alone; being stable, the sort leaves equally distant cases in case
        // order, so the same input names the same cases.
        std::stable_sort(outside.begin(), outside.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        struct Box {
            double x1, y1, x2, y2;
        };
        // Holds the boxes of names already placed, not of points: a name may cover points but no
        // other name.
        std::vector<Box> taken;
        std::size_t named = 0;
        // A white edge keeps a name readable over the points.
        out_ << "<g id=\"ausserhalb\" font-size=\"11\" stroke=\"#ffffff\" stroke-width=\"3\" "
                "stroke-linejoin=\"round\" paint-order=\"stroke\">\n";
        for (const auto& [distance, i] : outside) {
            // Only names that found a place count towards the limit. One that did not fit is
            // passed over and the next farthest gets its chance.
            if (named == kNamedOutside) break;
            const InventoryCase& c = results_[i];
            const double px = x.At(c.values.Vw * c.values.HD);
            const double py = y.At(c.figures.QBmax);
            const std::string text = ShortenedText(Label(i), 24);
            // Estimates the width at 6.5 pixels a character for the font size of 11, as text
            // cannot be measured here; 10 characters count as 65 pixels.
            const double width = 6.5 * static_cast<double>(CharacterCount(text));
            bool placed = false;
            // Tries the right of the point first, then the left, each 6 pixels away, and takes the
            // first box that lies within the plot and is free.
            for (const bool right : {true, false}) {
                const double x1 = right ? px + 6 : px - 6 - width;
                const Box box{x1, py - 10, x1 + width, py + 3};
                if (box.x1 < kScatterLeft || box.x2 > kScatterRight || box.y1 < scatterTop_ ||
                    box.y2 > scatterBottom_)
                    continue;
                const bool free = std::none_of(taken.begin(), taken.end(), [&](const Box& t) {
                    // Two boxes overlap if they do so in both directions; the strict comparisons
                    // let boxes touch.
                    return box.x1 < t.x2 && t.x1 < box.x2 && box.y1 < t.y2 && t.y1 < box.y2;
                });
                if (!free) continue;
                taken.push_back(box);
                // On the left the text is anchored at its end, px - 6, so it stays next to its
                // point even if the estimated width is off.
                out_ << "<text x=\"" << PixelText(right ? x1 : x1 + width) << "\" y=\""
                     << PixelText(py) << "\"" << (right ? "" : " text-anchor=\"end\"") << " fill=\""
                     << kPositionColours[static_cast<std::size_t>(c.figures.regressions.position)] << "\">"
                     << XmlText(text) << "</text>\n";
                placed = true;
                break;
            }
            if (placed) ++named;
        }
        out_ << "</g>\n";
        // The wording follows what was really named, so a reader can tell whether names are
        // lacking: none outside, the single one, all of them, or a part.
        std::string note;
        if (outside.empty()) {
            note = "Kein Fall liegt außerhalb des weitesten Prognoseintervalls.";
        } else if (outside.size() == 1 && named == 1) {
            note = "Benannt: der eine Fall außerhalb des weitesten Prognoseintervalls.";
        } else if (named == outside.size()) {
            note = "Benannt: alle " + std::to_string(outside.size()) +
                   " Fälle außerhalb des weitesten Prognoseintervalls.";
        } else {
            note = "Benannt: " + std::to_string(named) + " der " + std::to_string(outside.size()) +
                   " Fälle außerhalb des weitesten Prognoseintervalls, die am weitesten "
                   "außerhalb liegenden; alle in uebersicht.csv und rangliste.csv.";
        }
        out_ << "<text x=\"20\" y=\"" << PixelText(scatterBottom_ + 62) << "\" fill=\"#444444\">"
             << note << "</text>\n";
    }

    std::ostream& out_;
    const InventoryOverview& o_;
    const InventoryResults& results_;
    // Indices into results_, in the order of the ranking and each with a result, at most
    // kRankedCases of them.
    std::vector<std::size_t> ranked_;
    bool spreads_ = false;  // with --unsicherheit
    double rowHeight_ = 20;
    // These four are pixel heights from the top of the picture, each computed from the one before,
    // so a change to the first moves all that follows.
    double rankTop_ = 0;
    double rankBottom_ = 0;
    double scatterTop_ = 0;
    double scatterBottom_ = 0;
};

}  // namespace

void WriteInventorySvg(std::ostream& out, const InventoryOverview& overview) {
    // Numbers are streamed directly into attributes. A locale with a decimal comma or grouped
    // thousands would break them, so the classic one is set; the stream keeps it after the return.
    out.imbue(std::locale::classic());
    OverviewWriter(out, overview).Write();
}
