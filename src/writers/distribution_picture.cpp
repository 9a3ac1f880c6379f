/*
 * Draws the empirical distribution of QBmax over the samples of an uncertainty run as one SVG
 * picture, with percentiles, the case's own value and the span of the regressions. The constructor
 * picks and sorts the computed samples and settles the horizontal axis; Write then does the layout
 * and the output. The legend is laid out first, because its height places the plot, and the notes
 * are wrapped before any output, because their number of lines decides the picture's height. The
 * drawing methods share that axis and the plot's top and bottom edges, so they work only after
 * Write has set them.
 */
#include "writers/distribution_picture.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "text/escape.h"
#include "text/number_text.h"
#include "writers/svg.h"

namespace {

const double kWidth = kPictureWidth;
// The frame runs from x = 90 to x = 880, so 790 pixels carry the whole axis.
const double kLeft = 90;
const double kRight = 880;
const double kPlotHeight = 380;

// The band's name in the legend; what is compared and the sources are a note.
std::string BandName() { return SpanName() + " bei den Werten des Falls"; }
std::string BandNote() {
    return WithSameData(
               "Mit den Regressionen verglichen wird der Breschenanteil QBmax − Qi, Qi der Zufluss "
               "zur Zeit des Maximums",
               "; ") +
           ".";
}
// A no-break space, so that a number and its unit stay on one line.
const char* const kNoBreak = "\xc2\xa0";

// Counts characters, not bytes, so that ³ or ü takes one place in a width estimate; a double, as
// it is multiplied by a width in pixels.
double Characters(const std::string& text) { return static_cast<double>(CharacterCount(text)); }

// The unit after a number, with its blank; none for the ratio mD.
std::string Unit(Quantity q) {
    const std::string unit = RulesOf(q).unitText;
    return unit.empty() ? "" : " " + unit;
}

std::string Flow(double x) { return FourDigits(x) + " m³/s"; }

// The QBmax axis: the samples, the case and the share, and the span of the
// regressions as far as it lies within reach of them, so that a distant
// span does not squeeze the distribution into a line.
struct FlowAxis {
    double low = 0;
    double high = 1;
    double step = 1;
    // With low 0 and high 200, the value 50 lands at 90 + 0.25 * 790 = 287.5. Nothing is clipped
    // here: a value outside the axis gives an x outside the frame, so callers clip where that can
    // happen. Needs high > low.
    double X(double value) const { return kLeft + (value - low) / (high - low) * (kRight - kLeft); }
};

// For samples from 100 to 200 and a band from 20 to 1000, the span is 100: the band's low end 20
// is within 150 of the samples and is kept, its high end is cut to 350. The margin of 5 gives 15
// to 355, and a step of 50 would round that out to 0 to 400.
FlowAxis AxisFor(double lowest, double highest, double bandLow, double bandHigh) {
    double span = highest - lowest;
    // With a single value, or all values equal, there is no span to derive margins from. A tenth
    // of the value stands in, at least 0.001 so that a value of 0 still gets an axis.
    if (!(span > 0)) span = std::max(std::fabs(highest) * 0.1, 1e-3);
    double low = std::max(std::min(lowest, bandLow), lowest - 1.5 * span);
    double high = std::min(std::max(highest, bandHigh), highest + 1.5 * span);
    low -= 0.05 * span;
    high += 0.05 * span;
    // The margin and a low band must not pull the axis below zero when no flow is negative.
    if (lowest >= 0 && low < 0) low = 0;
    FlowAxis axis;
    axis.step = NiceTickStep(high - low, 8);
    // The 1e-9 keeps a limit that already is a multiple of the step from gaining another step
    // through rounding: 0.3 / 0.1 is slightly below 3 in doubles, and floor alone would give 2.
    axis.low = std::floor(low / axis.step + 1e-9) * axis.step;
    axis.high = std::ceil(high / axis.step - 1e-9) * axis.step;
    // X divides by high - low, so the axis must keep at least one step.
    if (axis.high <= axis.low) axis.high = axis.low + axis.step;
    return axis;
}

class DistributionWriter {
public:
    // Stream and result are held by reference and must outlive the writer. Samples without a
    // computed status are left out of both curves and of the axis.
    DistributionWriter(std::ostream& out, const UncertaintyResult& r) : out_(out), r_(r) {
        for (const SampleResult& s : r.results) {
            if (s.outcome.status != BreachStatus::Computed) continue;
            flows_.push_back(s.outcome.QBmax);
            shares_.push_back(s.share);
            // An exact comparison: one sample whose share is not the same double as its QBmax is
            // enough to bring in the second curve and its legend entry.
            if (s.share != s.outcome.QBmax) shareDiffers_ = true;
        }
        // Curve takes a value's index as its rank, and the axis limits below read the smallest and
        // largest values from the ends.
        std::sort(flows_.begin(), flows_.end());
        std::sort(shares_.begin(), shares_.end());
        own_ = r.baseResult.outcome.status == BreachStatus::Computed;
        double lowest = own_ ? r.baseResult.outcome.QBmax : 0;
        double highest = lowest;
        if (!flows_.empty()) {
            // Without a result of the case the starting value 0 means nothing and would drag the
            // axis down to zero, so the first sample's flow replaces it. With no flows either,
            // both limits stay 0 and AxisFor supplies its smallest span.
            if (!own_) lowest = highest = flows_.front();
            // The shares only enter at the low end; Curve clamps whatever lies beyond the axis.
            lowest = std::min(lowest, shareDiffers_ ? shares_.front() : flows_.front());
            highest = std::max(highest, flows_.back());
        }
        axis_ = AxisFor(lowest, highest, r.baseResult.bandLow, r.baseResult.bandHigh);
    }

    void Write() {
        // Buffered, since the legend's last row must be known before the opening tag with the
        // height can be written. A new stream takes the global locale, which could put commas or
        // digit grouping into the coordinates.
        std::ostringstream legend;
        legend.imbue(std::locale::classic());
        const double legendEnd = Legend(legend, 100);
        // From here on Y and the drawing methods have their frame; calling them earlier would
        // place everything at y = 0.
        top_ = legendEnd + 34;
        bottom_ = top_ + kPlotHeight;
        // Each note broken into lines that fit the frame, the lines after
        // the first indented.
        const double indent = 16;
        std::vector<std::pair<std::string, double>> notes;
        for (const std::string& note : Notes()) {
            // The indent is taken off the width of every line, as WrappedLines takes one width for
            // all; if a character counted 7 pixels, 774 / 7 would give 110 characters. Its own
            // indent is 0 because SVG by default drops leading blanks; the x stored with each line
            // shifts it instead.
            const std::vector<std::string> lines = WrappedLines(
                note, static_cast<std::size_t>((kRight - kLeft - indent) / kLabelCharWidth), 0);
            for (std::size_t k = 0; k < lines.size(); ++k)
                notes.emplace_back(lines[k], k == 0 ? kLeft : kLeft + indent);
        }
        // The notes below start at bottom_ + 62 and go down 20 a line, so the last baseline is at
        // bottom_ + 42 + 20 * lines, which leaves 16 pixels beneath it.
        const double height = std::ceil(bottom_ + 58 + 20 * static_cast<double>(notes.size()));

        const std::string title =
            "Verteilung von QBmax über " + Samples(r_.samples.size()) + " (QUARVENIK)";
        WriteSvgStart(out_, height, title);
        out_ << "<text x=\"" << kLeft << "\" y=\"26\" font-size=\"17\" font-weight=\"bold\">"
             << title << "</text>\n";
        out_ << "<text x=\"" << kLeft << "\" y=\"48\" fill=\"#444444\">Fall: " << CaseText()
             << "</text>\n";
        out_ << "<text x=\"" << kLeft
             << "\" y=\"68\" fill=\"#444444\">"
             << (r_.request.spreads.AllUniform() ? "Gleichverteilt: " : "Verteilungen: ")
             << SpreadsText()
             << (r_.request.spreads.AllUniform() ? "; Latin Hypercube, Startwert "
                                                 : "; Startwert ")
             << r_.request.seed << "</text>\n";
        out_ << legend.str();
        // SVG paints later elements over earlier ones: the band lies under the grid, the curve of
        // the flows over that of the shares, and the percentile labels over all of them.
        Band();
        Grid();
        if (shareDiffers_) Curve(shares_, "anteil", palette::kInflow, " stroke-dasharray=\"7 4\"");
        Curve(flows_, "verteilung", palette::kOutflow, "");
        OwnCase();
        Marks();
        out_ << "<g id=\"hinweise\" fill=\"#333333\">\n";
        double y = bottom_ + 62;
        for (const auto& [line, x] : notes) {
            out_ << "<text x=\"" << PixelText(x) << "\" y=\"" << PixelText(y) << "\">"
                 << XmlText(line) << "</text>\n";
            y += 20;
        }
        out_ << "</g>\n</svg>\n";
    }

private:
    static std::string Samples(std::size_t n) {
        return std::to_string(n) + (n == 1 ? " Stichprobe" : " Stichproben");
    }

    std::string CaseText() const {
        std::string text;
        for (const Quantity q : kCaseQuantities) {
            if (!text.empty()) text += ", ";
            // The shortest text that reads back as the same number, so the case is stated without
            // rounding, unlike the flows in the legend.
            text += std::string(RulesOf(q).symbol) + " = " + RoundTripText(ValueOf(r_.base, q)) +
                    Unit(q);
        }
        return text;
    }

    // Names only the quantities that are varied, or "kein Wert" if there are none. A relative
    // spread is given in percent, an absolute one in the quantity's own unit.
    std::string SpreadsText() const {
        std::string text;
        for (const Quantity q : kCaseQuantities) {
            const InputSpread& spread = r_.request.spreads.Of(q);
            if (!spread.varied) continue;
            if (!text.empty()) text += ", ";
            const std::string amount =
                RoundTripText(spread.amount) + (spread.relative ? " %" : Unit(q));
            // When all spreads are uniform, the line already begins with "Gleichverteilt:", so the
            // word is repeated per quantity only if distributions are mixed.
            const bool mixed = !r_.request.spreads.AllUniform();
            switch (spread.distribution) {
                case Distribution::Uniform:
                    text += std::string(RulesOf(q).symbol) + " ± " + amount +
                            (mixed ? " gleichverteilt" : "");
                    break;
                case Distribution::Normal:
                    text += std::string(RulesOf(q).symbol) + " normal σ " + amount;
                    break;
                case Distribution::Lognormal:
                    text += std::string(RulesOf(q).symbol) + " lognormal σ " + amount;
                    break;
                case Distribution::Triangular:
                    text += std::string(RulesOf(q).symbol) + " dreieck ± " + amount;
                    break;
            }
        }
        return text.empty() ? "kein Wert" : text;
    }

    // SVG's y grows downwards, so share 0 lies at bottom_ and 1 at top_. With a frame from 150 to
    // 530, a share of 0.25 gives 530 - 0.25 * 380 = 435.
    double Y(double share) const { return bottom_ - share * (bottom_ - top_); }

    // The legend above the plot, entries flowing left to right. Returns
    // the y of its last row.
    double Legend(std::ostream& out, double y) const {
        std::vector<LegendEntry> entries = {{"Verteilung von QBmax über die Stichproben",
                                             palette::kOutflow, LegendMark::Line,
                                             " stroke-width=\"2\""}};
        // The same flag decides in Write whether this curve is drawn, as own_ does for the case's
        // line below; entry and drawing must stay in step.
        if (shareDiffers_)
            entries.push_back({"Breschenanteil QBmax − Qi", palette::kInflow, LegendMark::Line,
                               " stroke-width=\"2\" stroke-dasharray=\"7 4\""});
        entries.push_back({"P5, P50, P95 von QBmax", palette::kMark, LegendMark::Dot});
        if (own_)
            entries.push_back({"QBmax des Falls = " + Flow(r_.baseResult.outcome.QBmax),
                               palette::kPeak, LegendMark::Line, " stroke-width=\"2\""});
        entries.push_back({BandName(), palette::kBand, LegendMark::Area});
        return WriteLegend(out, entries, y, {kLeft, kRight, 4});
    }

    void Band() {
        const double low = r_.baseResult.bandLow;
        const double high = r_.baseResult.bandHigh;
        // The band's limits belong to the result of the case itself, so without that result there
        // is nothing to show.
        if (!own_) return;
        const std::string text = FourDigits(low) + " bis " + Flow(high);
        out_ << "<g id=\"band\">\n";
        if (high < axis_.low || low > axis_.high) {
            // Beyond the axis: a note at the edge on its side says where.
            const bool above = low > axis_.high;
            out_ << "<text x=\"" << PixelText(above ? kRight - 8 : kLeft + 8) << "\" y=\""
                 << PixelText(top_ + 16) << "\" text-anchor=\"" << (above ? "end" : "start") << "\""
                 << kLabelHalo << " fill=\"" << palette::kBand << "\">Spannweite " << text
                 << (above ? " (rechts außerhalb)" : " (links außerhalb)") << "</text>\n</g>\n";
            return;
        }
        // Cut to the axis so that the rectangle stays in the frame; the return above has ruled out
        // a band lying wholly to one side.
        const double x1 = axis_.X(std::max(low, axis_.low));
        const double x2 = axis_.X(std::min(high, axis_.high));
        out_ << "<rect x=\"" << PixelText(x1) << "\" y=\"" << PixelText(top_) << "\" width=\""
             << PixelText(x2 - x1) << "\" height=\"" << PixelText(bottom_ - top_) << "\" fill=\""
             << palette::kBand << "\" fill-opacity=\"0.13\"/>\n";
        // An edge line is drawn only where the band really ends within the axis. A side that was
        // cut off gets none, so that the frame is not taken for a limit of the band.
        for (const double v : {low, high}) {
            if (v < axis_.low || v > axis_.high) continue;
            const std::string x = PixelText(axis_.X(v));
            out_ << "<line x1=\"" << x << "\" y1=\"" << PixelText(top_) << "\" x2=\"" << x
                 << "\" y2=\"" << PixelText(bottom_) << "\" stroke=\"" << palette::kBand
                 << "\" stroke-opacity=\"0.5\"/>\n";
        }
        // A band that sticks out on both sides is only said to reach further up; the label's
        // numbers give both ends anyway.
        const std::string label = "Spannweite " + text +
                                  (high > axis_.high ? " (reicht weiter)"
                                   : low < axis_.low ? " (beginnt tiefer)"
                                                     : "");
        // At the band's right edge inside the plot, moved in to stay in it.
        const double width = kLabelCharWidth * Characters(label);
        // x is the right end of the text. With a label 300 wide and x2 = 200 the inner term gives
        // 194, which would push the text out on the left; the minimum of 90 + 4 + 300 = 394 puts
        // its start at 94.
        const double x = std::max(kLeft + 4 + width, std::min(x2 - 6, kRight - 6));
        out_ << "<text x=\"" << PixelText(x) << "\" y=\"" << PixelText(top_ + 16)
             << "\" text-anchor=\"end\"" << kLabelHalo << " fill=\"" << palette::kBand << "\">"
             << label << "</text>\n</g>\n";
    }

    void Grid() {
        out_ << "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
        // Both limits are multiples of the step, so the quotient is whole but for rounding; lround
        // keeps 7.9999999 from being truncated to 7 and losing the last line. Ticks are computed
        // from their index, so errors do not add up.
        const int ticks = static_cast<int>(std::lround((axis_.high - axis_.low) / axis_.step));
        for (int k = 0; k <= ticks; ++k) {
            const std::string x = PixelText(axis_.X(axis_.low + k * axis_.step));
            out_ << "<line x1=\"" << x << "\" y1=\"" << PixelText(top_) << "\" x2=\"" << x
                 << "\" y2=\"" << PixelText(bottom_) << "\"/>\n";
        }
        for (int k = 0; k <= 10; ++k) {
            const std::string y = PixelText(Y(k / 10.0));
            out_ << "<line x1=\"" << kLeft << "\" y1=\"" << y << "\" x2=\"" << kRight << "\" y2=\""
                 << y << "\"/>\n";
        }
        out_ << "</g>\n";
        out_ << "<rect x=\"" << kLeft << "\" y=\"" << PixelText(top_) << "\" width=\""
             << PixelText(kRight - kLeft) << "\" height=\"" << PixelText(bottom_ - top_)
             << "\" fill=\"none\" stroke=\"#333333\"/>\n";
        out_ << "<g fill=\"#222222\">\n";
        for (int k = 0; k <= ticks; ++k) {
            const double v = axis_.low + k * axis_.step;
            // A tick that rounding leaves a hair beside zero would be labelled with an exponent
            // such as 2.776e-17; below a billionth of the step it is written as 0.
            out_ << "<text x=\"" << PixelText(axis_.X(v)) << "\" y=\"" << PixelText(bottom_ + 18)
                 << "\" text-anchor=\"middle\">"
                 << ShortFourDigits(std::fabs(v) < axis_.step * 1e-9 ? 0 : v) << "</text>\n";
        }
        // Grid lines come every 10 %, labels only every 20 %. The 4.5 added to y lowers the
        // baseline so that the digits stand about level with their line.
        for (int k = 0; k <= 10; k += 2) {
            out_ << "<text x=\"" << kLeft - 8 << "\" y=\"" << PixelText(Y(k / 10.0) + 4.5)
                 << "\" text-anchor=\"end\">" << k * 10 << " %</text>\n";
        }
        out_ << "<text x=\"" << PixelText((kLeft + kRight) / 2) << "\" y=\""
             << PixelText(bottom_ + 38)
             << "\" text-anchor=\"middle\">Maximaler Breschenabfluss QBmax [m³/s]</text>\n";
        out_ << "<text transform=\"translate(22," << PixelText((top_ + bottom_) / 2)
             << ") rotate(-90)\" text-anchor=\"middle\">Anteil der Stichproben bis zu diesem "
                "Wert</text>\n";
        out_ << "</g>\n";
    }

    // The empirical distribution function of `sorted` as steps: at each
    // value it rises by 1/n. Beyond 2000 values only every k-th step is
    // drawn: the curve is the same to a pixel and the file stays small.
    void Curve(const std::vector<double>& sorted, const char* id, const char* colour,
               const char* style) {
        if (sorted.empty()) return;
        const std::size_t n = sorted.size();
        // n / 2000 rounded up: 2000 values give 1, 2001 give 2, 10000 give 5.
        const std::size_t every = (n + 1999) / 2000;
        const double count = static_cast<double>(n);
        // Starts at the left edge with share 0, since no sample lies below the smallest value.
        std::string points = PixelText(kLeft) + "," + PixelText(Y(0));
        const auto add = [&](double value, double share) {
            points += ' ';
            // Values beyond the axis are drawn on its edge, so the line never leaves the frame.
            points += PixelText(axis_.X(std::min(std::max(value, axis_.low), axis_.high)));
            points += ',';
            points += PixelText(Y(share));
        };
        // With every step drawn, a value gives two points at the same x, at i / n and (i + 1) / n:
        // the first of four values rises from 0 to 0.25. Equal values stack their rises into one
        // taller step. When values are skipped, only the lower point of each group is set and
        // sloping lines join them.
        for (std::size_t i = 0; i < n; i += every) {
            const std::size_t last = std::min(n, i + every) - 1;
            add(sorted[i], static_cast<double>(i) / count);
            if (every == 1) add(sorted[i], static_cast<double>(i + 1) / count);
            // The last group may be shorter than the others, and its first value alone would leave
            // the curve below 1; the largest value closes it at 1.
            if (last == n - 1) add(sorted[last], 1);
        }
        // Above the largest value the share stays 1, so the line runs level to the right edge.
        add(axis_.high, 1);
        out_ << "<polyline id=\"" << id << "\" fill=\"none\" stroke=\"" << colour
             << "\" stroke-width=\"2\"" << style << " stroke-linejoin=\"round\" points=\"" << points
             << "\"/>\n";
    }

    // The line only: its value stands in the legend, where no curve or
    // mark can cover it.
    void OwnCase() {
        if (!own_) return;
        // No clipping is needed: the axis limits were started from this value and only widened.
        const std::string x = PixelText(axis_.X(r_.baseResult.outcome.QBmax));
        out_ << "<line id=\"fall\" x1=\"" << x << "\" y1=\"" << PixelText(top_) << "\" x2=\"" << x
             << "\" y2=\"" << PixelText(bottom_) << "\" stroke=\"" << palette::kPeak
             << "\" stroke-width=\"2\"/>\n";
    }

    void Marks() {
        if (flows_.empty()) return;
        // p gives the dot's height directly, while the value comes from the result's own
        // percentiles; neither is read off the drawn curve.
        const struct {
            const char* name;
            double p;
            double value;
        } marks[] = {
            {"P5", 0.05, r_.QBmax.p5}, {"P50", 0.5, r_.QBmax.p50}, {"P95", 0.95, r_.QBmax.p95}};
        out_ << "<g id=\"perzentile\">\n";
        for (const auto& m : marks) {
            const double x = axis_.X(m.value);
            const double y = Y(m.p);
            const std::string label = std::string(m.name) + " = " + Flow(m.value);
            // Beside the dot at its height: right of a rising curve lies
            // nothing but the area below it, and the share's curve lies to
            // the left. Left of the dot only where the label would leave
            // the frame.
            const double width = kLabelCharWidth * Characters(label);
            // With x = 800 and a label 100 wide the text would end at 910, past 876, so it goes to
            // the left and ends at 790.
            const bool left = x + 10 + width > kRight - 4;
            out_ << "<line x1=\"" << PixelText(x) << "\" y1=\"" << PixelText(bottom_) << "\" x2=\""
                 << PixelText(x) << "\" y2=\"" << PixelText(y) << "\" stroke=\"" << palette::kMark
                 << "\" stroke-dasharray=\"3 3\"/>\n"
                 << "<circle cx=\"" << PixelText(x) << "\" cy=\"" << PixelText(y)
                 << "\" r=\"4\" fill=\"" << palette::kMark << "\"/>\n"
                 << "<text x=\"" << PixelText(left ? x - 10 : x + 10) << "\" y=\""
                 << PixelText(y + 4.5) << "\" text-anchor=\"" << (left ? "end" : "start") << "\""
                 << kLabelHalo << " fill=\"" << palette::kMark << "\">" << label << "</text>\n";
        }
        out_ << "</g>\n";
    }

    // Must not depend on the layout, as Write calls it before the height is known. The texts are
    // returned raw; Write wraps and escapes them.
    std::vector<std::string> Notes() const {
        std::vector<std::string> notes;
        const std::size_t n = r_.samples.size();
        // Returning here also keeps the shares below from dividing by zero.
        if (r_.computed == 0) {
            notes.push_back("Keine Stichprobe hat ein Ergebnis.");
            return notes;
        }
        notes.push_back(
            "P5, P50, P95: Perzentile nach R-7, linear zwischen den sortierten Werten "
            "interpoliert (wie QUANTIL.INKL in Excel), über " +
            Samples(r_.computed) +
            " mit Ergebnis. Sie decken nur die Unsicherheit der genannten Werte ab, nicht den "
            "Fehler des Modells selbst: P95 ist keine obere Schranke.");
        std::string positions;
        for (const BandPosition p :
             {BandPosition::Below, BandPosition::Inside, BandPosition::Above}) {
            // The counts are indexed by the number of the enumerator, so both must keep the same
            // order. The base is the samples with a result, not all samples: 45 of 2000 give 2.25
            // %.
            const double share = 100.0 *
                                 static_cast<double>(r_.byPosition[static_cast<std::size_t>(p)]) /
                                 static_cast<double>(r_.computed);
            positions += (positions.empty() ? "" : ", ") + std::string(BandPositionText(p)) + " " +
                         SignificantText(share, 3) + kNoBreak + "%";
        }
        notes.push_back(
            "Breschenanteil zum weitesten Prognoseintervall (" +
            RegressionName(kRegressions[VerdictRow()]) +
            ") bei den Werten jeder Stichprobe: " + positions + ".");
        notes.push_back(BandNote());
        notes.push_back(std::string("Hinweis: ") + kOutsideTheData);
        if (r_.outsideRange > 0)
            notes.push_back("Außerhalb der Anwendungsgrenzen: " + Samples(r_.outsideRange) +
                            ", gerechnet wie alle anderen.");
        std::string cut;
        for (const Quantity q : kCaseQuantities) {
            const InputSpread& spread = r_.request.spreads.Of(q);
            const double part = TruncatedPart(spread, ValueOf(r_.base, q));
            // Uniform spreads are left out because a truncated Qin has its own note below. The
            // negated test also skips a part that is not a number.
            if (spread.distribution == Distribution::Uniform || !(part > 0)) continue;
            // part is a fraction, so 1e-5 is 0.001 %. Smaller parts get words, as SignificantText
            // would turn 5e-7 into 5e-05 %. A part of 0.0228 reads 2.28 %.
            cut += std::string(cut.empty() ? "" : ", ") + RulesOf(q).symbol + " " +
                   (part < 1e-5 ? "weniger als 0.001" : SignificantText(100 * part, 3)) +
                   kNoBreak + "%";
        }
        if (!cut.empty())
            notes.push_back("Bei 0 abgeschnitten und aus dem Rest gezogen (Teil der Verteilung "
                            "unter 0): " + cut + ".");
        // The upper end is the case's value plus the half width: Qin = 2 with a half width of 3 is
        // drawn from 0 to 5.
        if (InflowTruncated(r_.request.spreads, r_.base))
            notes.push_back("Qin gleichverteilt von 0 bis " +
                            SignificantText(r_.base.Qin + HalfWidth(r_.request.spreads.Of(Quantity::Qin), r_.base.Qin), 4) +
                            kNoBreak + "m³/s: die Spanne reicht unter 0 und ist dort abgeschnitten.");
        // The check also keeps the unsigned difference from wrapping round.
        if (r_.computed < n)
            notes.push_back("Ohne Ergebnis, nicht in der Verteilung: " + Samples(n - r_.computed) +
                            ".");
        return notes;
    }

    std::ostream& out_;
    const UncertaintyResult& r_;
    // One entry per computed sample, ascending once the constructor is done. The two lists are
    // sorted separately, so the same index in both need not be the same sample.
    std::vector<double> flows_;
    std::vector<double> shares_;
    bool shareDiffers_ = false;
    bool own_ = false;
    FlowAxis axis_;
    // The plot's upper and lower edge in pixels, 0 until Write has placed the legend.
    double top_ = 0;
    double bottom_ = 0;
};

}  // namespace

void WriteDistributionSvg(std::ostream& out, const UncertaintyResult& result) {
    // Some numbers, such as the frame's edges and the seed, go straight through <<, where another
    // locale could group digits or write a decimal comma. The caller's stream keeps this locale
    // after the call.
    out.imbue(std::locale::classic());
    DistributionWriter(out, result).Write();
}
