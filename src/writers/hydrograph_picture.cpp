#include "writers/hydrograph_picture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>

#include "text/escape.h"
#include "text/number_text.h"
#include "writers/summary.h"
#include "writers/svg.h"

namespace {

const double kWidth = kPictureWidth;
const double kLeft = 80;
const double kRight = 880;


// A tick label with as many decimals as the multiples of the step need
// (2.5 needs one, 0.25 two).
std::string TickLabel(double value, double step) {
    int decimals = 0;
    while (decimals < 6) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * scaled) break;
        ++decimals;
    }
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(decimals);
    text << value;
    return text.str();
}

// A value axis from 0: `divisions` steps of `step`.
struct ValueAxis {
    double step = 1;
    int divisions = 1;
    double Top() const { return step * divisions; }
};

// The outflow axis: room for the hydrograph and, above its peak, for the
// peak's label of two lines (a sixth of the panel), and for the span of the
// regressions up to twice the largest flow, so that a wide span does not
// squeeze the hydrograph flat.
ValueAxis OutflowAxis(double largestFlow, double peak, const RegressionFigures& g) {
    // A span that begins a little above the flows still shows its lower
    // part; one that begins far above is only named.
    const double reach = std::max(2 * largestFlow, std::min(1.25 * g.bandLow, 3 * largestFlow));
    const double shown = std::max(largestFlow, std::min(g.bandHigh, reach));
    const double need = std::max(shown * 1.1, peak * 1.2);
    ValueAxis axis;
    axis.step = NiceTickStep(need, 6);
    axis.divisions = std::max(1, static_cast<int>(std::ceil(need / axis.step - 1e-9)));
    return axis;
}

// The level axis with as many divisions as the outflow axis, so that its
// ticks meet the same grid lines: the smallest step of 1, 2, 2.5 or 5 times
// a power of ten that reaches above the highest level and the crest.
ValueAxis LevelAxis(double need, int divisions) {
    ValueAxis axis;
    axis.divisions = divisions;
    const double raw = need / divisions;
    if (!(raw > 0) || !std::isfinite(raw)) return axis;
    double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (;;) {
        for (const double nice : {1.0, 2.0, 2.5, 5.0}) {
            if (nice * magnitude >= raw * (1 - 1e-12)) {
                axis.step = nice * magnitude;
                return axis;
            }
        }
        magnitude *= 10;
    }
}

double Count(const std::string& text) { return static_cast<double>(CharacterCount(text)); }

// A box in pixels.
struct Box {
    double left, top, right, bottom;
    bool Inside(const Box& frame) const {
        return left >= frame.left && right <= frame.right && top >= frame.top &&
               bottom <= frame.bottom;
    }
    bool Meets(const Box& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

struct Point {
    double x, y;
};

// True if the segment from a to b runs through `box` (Liang-Barsky).
bool Crosses(const Point& a, const Point& b, const Box& box) {
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    return true;
}

// How many of the curves run through `box`.
std::size_t CurvesThrough(const std::vector<std::vector<Point>>& curves, const Box& box) {
    std::size_t n = 0;
    for (const std::vector<Point>& curve : curves) {
        for (std::size_t i = 1; i < curve.size(); ++i) {
            if (Crosses(curve[i - 1], curve[i], box)) {
                ++n;
                break;
            }
        }
    }
    return n;
}

double Largest(const std::vector<HydrographRow>& rows, double HydrographRow::*member) {
    double largest = 0;
    for (const HydrographRow& row : rows) largest = std::max(largest, row.*member);
    return largest;
}

// One panel: a time range from 0 to `endStep`, the rows drawn in it and
// where it lies in the picture.
struct Panel {
    const std::vector<HydrographRow>* rows;
    std::int64_t endStep;
    double top;
    double bottom;
    const char* idSuffix;  // "" for the whole run
    std::string title;
};

class SvgWriter {
public:
    SvgWriter(std::ostream& out, const HydrographInput& in, const HydrographResult& r)
        : out_(out), in_(in), r_(r) {
        const double largestFlow = std::max(r.figures.QBmax, Largest(r.plot, &HydrographRow::Qi));
        q_ = OutflowAxis(largestFlow, r.figures.QBmax, r.figures.regressions);
        h_ = LevelAxis(std::max(r.figures.maxLevel, in.values.HD) * 1.05, q_.divisions);
    }

    void Panel(const struct Panel& p) {
        const double duration = std::max(1.0, static_cast<double>(p.endStep)) * kBreachStep;
        const TimeUnit unit = TimeUnitFor(duration);
        const double span = duration / unit.seconds;
        const double tStep = NiceTickStep(span, 8);
        const double tTop = std::ceil(span / tStep - 1e-9) * tStep;
        top_ = p.top;
        bottom_ = p.bottom;
        tTop_ = tTop * unit.seconds;
        labels_.clear();
        curves_.clear();

        out_ << "<text x=\"" << kLeft << "\" y=\"" << PixelText(p.top - 10)
             << "\" font-weight=\"bold\">" << p.title << "</text>\n";
        Band(p.idSuffix);
        Grid(tStep, tTop, unit);
        Crest(p.idSuffix);
        const std::string suffix = p.idSuffix;
        // The level under the flows, wide and pale, so that where it runs
        // along the outflow both stay visible; the dashed inflow on top.
        Polyline(Points(*p.rows, &HydrographRow::h, h_), "wasserstand" + suffix, palette::kLevel,
                 " stroke-width=\"4\" stroke-opacity=\"0.55\"");
        // The breach bottom lies on the base once the apex is below it.
        Polyline(Points(*p.rows, &HydrographRow::z, h_, 0), "sohle" + suffix, palette::kSole,
                 " stroke-width=\"1.5\"");
        Polyline(Points(*p.rows, &HydrographRow::Q, q_), "abfluss" + suffix, palette::kOutflow,
                 " stroke-width=\"2\"");
        Polyline(Points(*p.rows, &HydrographRow::Qi, q_), "zufluss" + suffix, palette::kInflow,
                 " stroke-width=\"2\" stroke-dasharray=\"7 4\"");
        Peak(suffix, unit);
    }

    double X(double seconds) const { return kLeft + seconds / tTop_ * (kRight - kLeft); }
    double Y(double value, const ValueAxis& axis) const {
        return bottom_ - value / axis.Top() * (bottom_ - top_);
    }

private:
    // The box of a label of `characters` at `x` with `anchor`, its
    // baseline at `y`.
    static Box LabelBox(double x, double y, double characters, const char* anchor) {
        const double width = kLabelCharWidth * characters;
        const double left = std::string(anchor) == "end" ? x - width : x;
        return {left, y - 12, left + width, y + 4};
    }

    void Band(const char* suffix) {
        const RegressionFigures& g = r_.figures.regressions;
        const std::string text =
            SpanName() + ": " + FourDigits(g.bandLow) +
            " bis " + FourDigits(g.bandHigh) + " m³/s";
        out_ << "<g id=\"band" << suffix << "\">\n";
        bandLabelY_ = top_ + 16;
        if (g.bandLow >= q_.Top()) {
            // Above the whole axis: a note at its top edge says where.
            const std::string label = text + " (oberhalb)";
            labels_.push_back(LabelBox(kRight - 8, top_ + 16, Count(label), "end"));
            out_ << "<text x=\"" << kRight - 8 << "\" y=\"" << PixelText(top_ + 16)
                 << "\" text-anchor=\"end\"" << kLabelHalo << " fill=\"" << palette::kBand << "\">"
                 << label << "</text>\n</g>\n";
            return;
        }
        const double yLow = Y(g.bandLow, q_);
        const double yHigh = Y(std::min(g.bandHigh, q_.Top()), q_);
        out_ << "<rect x=\"" << kLeft << "\" y=\"" << PixelText(yHigh) << "\" width=\""
             << PixelText(kRight - kLeft) << "\" height=\"" << PixelText(yLow - yHigh)
             << "\" fill=\"" << palette::kBand << "\" fill-opacity=\"0.13\"/>\n";
        Intervals();
        for (const double y : {yLow, yHigh}) {
            if (y == top_) continue;
            out_ << "<line x1=\"" << kLeft << "\" y1=\"" << PixelText(y) << "\" x2=\"" << kRight
                 << "\" y2=\"" << PixelText(y) << "\" stroke=\"" << palette::kBand
                 << "\" stroke-opacity=\"0.5\" stroke-width=\"1\"/>\n";
        }
        // Inside the band at its upper edge if it is tall enough, else above
        // it, or below it where it touches the top.
        const double labelY = yLow - yHigh >= 20   ? yHigh + 15
                              : yHigh - top_ >= 20 ? yHigh - 5
                                                   : yLow + 15;
        bandLabelY_ = labelY;
        const std::string label = text + (g.bandHigh > q_.Top() ? " (reicht höher)" : "");
        labels_.push_back(LabelBox(kRight - 8, labelY, Count(label), "end"));
        out_ << "<text x=\"" << kRight - 8 << "\" y=\"" << PixelText(labelY)
             << "\" text-anchor=\"end\"" << kLabelHalo << " fill=\"" << palette::kBand << "\">"
             << label << "</text>\n</g>\n";
    }

    // The peaks' prediction intervals as bars near the left edge, in the
    // table's order, each cut at the top of the axis.
    // Where the share lies in the widest interval, short for the label.
    static const char* ShortVerdictText(BandPosition position) {
        return position == BandPosition::Below   ? "unter dem Intervall"
               : position == BandPosition::Above ? "über dem Intervall"
                                                 : "im Intervall";
    }

    void Intervals() {
        double x = kLeft + 12;
        for (std::size_t i = 0; i < kRegressionCount; ++i) {
            const Regression& row = kRegressions[i];
            if (row.quantity != RegressionQuantity::Peak || !row.error.given) continue;
            const IntervalPosition p = IntervalOfRow(r_.figures, i);
            if (!p.given || !p.compared || p.low >= q_.Top()) continue;
            const double y1 = Y(p.low, q_);
            const double y2 = Y(std::min(p.high, q_.Top()), q_);
            out_ << "<path d=\"M" << PixelText(x) << " " << PixelText(y1) << "V" << PixelText(y2)
                 << "M" << PixelText(x - 4) << " " << PixelText(y1) << "H" << PixelText(x + 4);
            if (p.high <= q_.Top()) out_ << "M" << PixelText(x - 4) << " " << PixelText(y2) << "H" << PixelText(x + 4);
            out_ << "\" fill=\"none\" stroke=\"" << palette::kInterval << "\" stroke-width=\"2\">"
                 << "<title>" << XmlText(RegressionName(row)) << ": " << FourDigits(p.low) << " bis "
                 << FourDigits(p.high) << " m³/s</title></path>\n";
            x += 12;
        }
    }

    void Grid(double tStep, double tTop, const TimeUnit& unit) {
        out_ << "<g stroke=\"#dddddd\" stroke-width=\"1\">\n";
        for (int k = 0; k <= q_.divisions; ++k) {
            const std::string y = PixelText(Y(k * q_.step, q_));
            out_ << "<line x1=\"" << kLeft << "\" y1=\"" << y << "\" x2=\"" << kRight << "\" y2=\""
                 << y << "\"/>\n";
        }
        const int timeTicks = static_cast<int>(std::lround(tTop / tStep));
        for (int k = 0; k <= timeTicks; ++k) {
            const std::string x = PixelText(X(k * tStep * unit.seconds));
            out_ << "<line x1=\"" << x << "\" y1=\"" << PixelText(top_) << "\" x2=\"" << x
                 << "\" y2=\"" << PixelText(bottom_) << "\"/>\n";
        }
        out_ << "</g>\n";
        out_ << "<rect x=\"" << kLeft << "\" y=\"" << PixelText(top_) << "\" width=\""
             << PixelText(kRight - kLeft) << "\" height=\"" << PixelText(bottom_ - top_)
             << "\" fill=\"none\" stroke=\"#333333\"/>\n";
        out_ << "<g fill=\"#222222\">\n";
        for (int k = 0; k <= q_.divisions; ++k) {
            const double v = k * q_.step;
            out_ << "<text x=\"" << kLeft - 8 << "\" y=\"" << PixelText(Y(v, q_) + 4.5)
                 << "\" text-anchor=\"end\">" << TickLabel(v, q_.step) << "</text>\n";
        }
        for (int k = 0; k <= h_.divisions; ++k) {
            const double v = k * h_.step;
            const double y = Y(v, h_);
            out_ << "<line x1=\"" << kRight << "\" y1=\"" << PixelText(y) << "\" x2=\""
                 << kRight + 6 << "\" y2=\"" << PixelText(y) << "\" stroke=\"" << palette::kLevel
                 << "\"/>\n"
                 << "<text x=\"" << kRight + 10 << "\" y=\"" << PixelText(y + 4.5) << "\" fill=\""
                 << palette::kLevel << "\">" << TickLabel(v, h_.step) << "</text>\n";
        }
        for (int k = 0; k <= timeTicks; ++k) {
            const double v = k * tStep;
            out_ << "<text x=\"" << PixelText(X(v * unit.seconds)) << "\" y=\""
                 << PixelText(bottom_ + 18) << "\" text-anchor=\"middle\">" << TickLabel(v, tStep)
                 << "</text>\n";
        }
        out_ << "<text x=\"" << PixelText((kLeft + kRight) / 2) << "\" y=\""
             << PixelText(bottom_ + 38) << "\" text-anchor=\"middle\">Zeit t [" << unit.name
             << "] ab Beginn der Bresche</text>\n";
        const std::string middle = PixelText((top_ + bottom_) / 2);
        out_ << "<text transform=\"translate(24," << middle
             << ") rotate(-90)\" text-anchor=\"middle\">Abfluss Q, Zufluss Qi [m³/s]</text>\n";
        out_ << "<text transform=\"translate(" << kWidth - 20 << "," << middle
             << ") rotate(90)\" text-anchor=\"middle\" fill=\"" << palette::kLevel
             << "\">Wasserstand h, Höhe der Breschensohle [m]</text>\n";
        out_ << "</g>\n";
    }

    void Crest(const char* suffix) {
        const double y = Y(in_.values.HD, h_);
        // On the right like the band's label, unless the two would meet.
        const bool left = std::fabs(y - 5 - bandLabelY_) < 16;
        const std::string label = "Dammkrone HD = " + RoundTripText(in_.values.HD) + " m";
        const double x = left ? kLeft + 8 : kRight - 8;
        const char* anchor = left ? "start" : "end";
        labels_.push_back(LabelBox(x, y - 5, Count(label), anchor));
        // The peak's label keeps clear of the crest's line as of a curve.
        curves_.push_back({{kLeft, y}, {kRight, y}});
        out_ << "<g id=\"krone" << suffix << "\">\n"
             << "<line x1=\"" << kLeft << "\" y1=\"" << PixelText(y) << "\" x2=\"" << kRight
             << "\" y2=\"" << PixelText(y) << "\" stroke=\"" << palette::kLevel
             << "\" stroke-width=\"1.5\" "
             << "stroke-dasharray=\"2 3\"/>\n"
             << "<text x=\"" << x << "\" y=\"" << PixelText(y - 5) << "\" text-anchor=\"" << anchor
             << "\"" << kLabelHalo << " fill=\"" << palette::kLevel << "\">" << label
             << "</text>\n</g>\n";
    }

    // The rows as points of the panel, by `member` on `axis`, no lower than
    // `floor`.
    std::vector<Point> Points(const std::vector<HydrographRow>& rows, double HydrographRow::*member,
                              const ValueAxis& axis,
                              double floor = -std::numeric_limits<double>::infinity()) const {
        std::vector<Point> points;
        points.reserve(rows.size());
        for (const HydrographRow& row : rows)
            points.push_back({X(static_cast<double>(row.step) * kBreachStep),
                              Y(std::max(row.*member, floor), axis)});
        return points;
    }

    // Draws a curve and keeps it, so that the peak's label can keep clear of it.
    void Polyline(std::vector<Point> points, const std::string& id, const char* colour,
                  const char* style) {
        std::string text;
        text.reserve(points.size() * 16);
        for (const Point& point : points) {
            if (!text.empty()) text += ' ';
            text += PixelText(point.x);
            text += ',';
            text += PixelText(point.y);
        }
        out_ << "<polyline id=\"" << id << "\" fill=\"none\" stroke=\"" << colour << "\"" << style
             << " stroke-linejoin=\"round\" points=\"" << text << "\"/>\n";
        curves_.push_back(std::move(points));
    }

    // The peak: its dot, the breach share below it where the inflow makes
    // them differ, and a label of two lines at the first corner of the dot
    // where no curve and no other label runs.
    // The peak's time in seconds, as the texts give it, and in the unit of
    // the panel's axis beside it where that is not seconds.
    void Peak(const std::string& suffix, const TimeUnit& unit) {
        const RegressionFigures& g = r_.figures.regressions;
        const double x = X(static_cast<double>(r_.figures.peakStep) * kBreachStep);
        const double y = Y(r_.figures.QBmax, q_);
        const std::string lines[] = {
            "QBmax = " + FourDigits(r_.figures.QBmax) + " m³/s bei t = " +
                TimeWithAxisUnit(r_.figures.peakStep, unit),
            std::string(ComparedName(r_.figures, RegressionQuantity::Peak)) + " " +
                FourDigits(g.peakCompared) + " m³/s: " + ShortVerdictText(g.position)};
        const double width = kLabelCharWidth * std::max(Count(lines[0]), Count(lines[1]));
        const double height = 34;
        const Box frame{kLeft + 4, top_ + 2, kRight - 4, bottom_ - 2};
        // The four corners of the dot, above first and on the side with more
        // room first; then the same farther off, up to the height of four
        // labels. The first where no curve and no other label runs, with a
        // margin for the width of the lines; if there is none, the nearest
        // corner with the fewest. A label off the dot gets a leader line.
        const bool leftFirst = x > (kLeft + kRight) / 2;
        const double margin = 5;
        Box box{};
        Point corner{x, y};
        bool found = false;
        std::size_t fewest = 0;
        for (double gap = 8; gap <= 136 && !(found && fewest == 0); gap += 16) {
            for (int k = 0; k < 4 && !(found && fewest == 0); ++k) {
                const bool above = k < 2;
                const bool left = (k % 2 == 0) == leftFirst;
                const double l = left ? x - 10 - width : x + 10;
                const double t = above ? y - gap - height : y + gap;
                const Box candidate{l, t, l + width, t + height};
                if (!candidate.Inside(frame)) continue;
                const Box wide{l - margin, t - margin, l + width + margin, t + height + margin};
                std::size_t hits = CurvesThrough(curves_, wide);
                for (const Box& label : labels_) hits += label.Meets(wide);
                // Farther corners only where they are free.
                if (hits > 0 && gap > 8) continue;
                if (!found || hits < fewest) {
                    box = candidate;
                    corner = {left ? candidate.right : candidate.left,
                              above ? candidate.bottom : candidate.top};
                    fewest = hits;
                    found = true;
                }
            }
        }
        if (!found) {
            // No corner fits in the frame: above the dot, moved inwards.
            box.left = std::max(frame.left, std::min(x + 10, frame.right - width));
            box.top = std::max(frame.top, y - 8 - height);
            box.right = box.left + width;
            box.bottom = box.top + height;
            corner = {x, y};
        }
        out_ << "<g id=\"spitze" << suffix << "\">\n"
             << "<circle cx=\"" << PixelText(x) << "\" cy=\"" << PixelText(y)
             << "\" r=\"5\" fill=\"" << palette::kPeak << "\"/>\n";
        // A leader to a label below starts at the ring of the breach share.
        const double ring = Y(std::max(g.breachShare, 0.0), q_);
        const double from = g.inflowAtPeak > 0 && corner.y > y ? ring : y;
        const double dx = corner.x - x;
        const double dy = corner.y - from;
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (distance > 30)
            out_ << "<line x1=\"" << PixelText(x + dx / distance * 7) << "\" y1=\""
                 << PixelText(from + dy / distance * 7) << "\" x2=\"" << PixelText(corner.x)
                 << "\" y2=\"" << PixelText(corner.y) << "\" stroke=\"" << palette::kPeak
                 << "\" stroke-width=\"1\"/>\n";
        if (g.inflowAtPeak > 0)
            out_ << "<circle cx=\"" << PixelText(x) << "\" cy=\"" << PixelText(ring)
                 << "\" r=\"4.5\" fill=\"#ffffff\" stroke=\"" << palette::kPeak
                 << "\" stroke-width=\"2\"/>\n";
        // Where the inflow dominates, the label's figure is the storage-only
        // peak, which is marked too, at the time of QBmax, so that the label
        // names something on the picture.
        if (g.inflowDominates && g.storagePeak > 0)
            out_ << "<rect x=\"" << PixelText(x - 4) << "\" y=\""
                 << PixelText(Y(g.storagePeak, q_) - 4)
                 << "\" width=\"8\" height=\"8\" fill=\"#ffffff\" stroke=\"" << palette::kPeak
                 << "\" stroke-width=\"2\"/>\n";
        out_ << "<text x=\"" << PixelText(box.left) << "\" y=\"" << PixelText(box.top + 13) << "\""
             << kLabelHalo << " fill=\"" << palette::kPeak << "\">" << lines[0] << "</text>\n"
             << "<text x=\"" << PixelText(box.left) << "\" y=\"" << PixelText(box.top + 30) << "\""
             << kLabelHalo << " fill=\"" << palette::kPeak << "\">" << lines[1] << "</text>\n"
             << "</g>\n";
    }

    std::ostream& out_;
    const HydrographInput& in_;
    const HydrographResult& r_;
    ValueAxis q_;
    ValueAxis h_;
    double top_ = 0;
    double bottom_ = 0;
    double bandLabelY_ = -100;
    double tTop_ = 1;
    // What the peak's label must keep clear of in the panel being drawn.
    std::vector<std::vector<Point>> curves_;
    std::vector<Box> labels_;
};

// The legend under the title, where no curve can cover it: entries flow
// left to right and wrap. Returns the y of its last row.
double Legend(std::ostream& out, double y, const RegressionFigures& g) {
    const bool shareMarked = g.inflowAtPeak > 0;
    std::vector<LegendEntry> entries = {
        {"Abfluss Q durch die Bresche", palette::kOutflow, LegendMark::Line, " stroke-width=\"2\""},
        {"Zufluss Qi", palette::kInflow, LegendMark::Line,
         " stroke-width=\"2\" stroke-dasharray=\"7 4\""},
        {"Wasserstand h (rechts)", palette::kLevel, LegendMark::Line,
         " stroke-width=\"4\" stroke-opacity=\"0.55\""},
        {"Höhe der Breschensohle (rechts)", palette::kSole, LegendMark::Line,
         " stroke-width=\"1.5\""},
        {"Dammkrone HD (rechts)", palette::kLevel, LegendMark::Line,
         " stroke-width=\"1.5\" stroke-dasharray=\"2 3\""},
        {"Maximum QBmax", palette::kPeak, LegendMark::Dot},
    };
    if (shareMarked)
        entries.push_back({"Breschenanteil QBmax − Qi", palette::kPeak, LegendMark::Ring});
    if (g.inflowDominates && g.storagePeak > 0)
        entries.push_back({"QBmax mit Qin = 0 (verglichen)", palette::kPeak, LegendMark::Square});
    entries.push_back(
        {SpanName() + " (Spitzenabfluss)", palette::kBand, LegendMark::Area});
    entries.push_back({"Prognoseintervalle nach Wahl (2004), Striche links: " +
                           IntervalNames(RegressionQuantity::Peak) + "; das weiteste urteilt",
                       palette::kInterval, LegendMark::Line, " stroke-width=\"2\""});
    return WriteLegend(out, entries, y, {kLeft, kRight, 5});
}

// The notes beneath the panels, each broken into lines that fit the
// frame, the lines after the first indented.
std::vector<std::vector<std::string>> NoteLines(const std::vector<HydrographNote>& notes) {
    const auto width = static_cast<std::size_t>((kRight - kLeft) / kLabelCharWidth);
    std::vector<std::vector<std::string>> lines;
    for (const HydrographNote& note : notes)
        lines.push_back(WrappedLines(NoteLine(note), width, 0));
    return lines;
}

}  // namespace

void WriteHydrographSvg(std::ostream& out, const HydrographInput& input,
                        const HydrographResult& result) {
    out.imbue(std::locale::classic());
    const std::int64_t lastStep = result.plot.empty() ? 0 : result.plot.back().step;
    // The breach phase gets its own panel only where it is a part of the
    // run worth enlarging.
    const bool phasePanel = HasPhasePanel(result);
    // The notes of the run, then where the regressions come from.
    std::vector<HydrographNote> runNotes = HydrographNotes(input, result.figures);
    runNotes.push_back(
        {NoteSubject::OutsideTheData, WithSameData(kOutsideTheData, " ") + "."});
    const std::vector<std::vector<std::string>> notes = NoteLines(runNotes);
    std::size_t noteLines = 0;
    for (const auto& lines : notes) noteLines += lines.size();

    std::ostringstream legend;
    legend.imbue(std::locale::classic());
    const double legendEnd = Legend(legend, 70, result.figures.regressions);

    const double panelHeight = 300;
    const double firstTop = legendEnd + 44;
    const double secondTop = firstTop + panelHeight + 86;
    const double panelsEnd = (phasePanel ? secondTop : firstTop) + panelHeight + 44;
    const double height = std::ceil(panelsEnd + 18 * noteLines + 4 * notes.size() + 16);

    const std::string caseText = CaseValuesText(input.values);
    // The dam heads the picture, so that a printed page of it says which.
    const std::string dam = XmlText(DamNameText(input.dam));
    const std::string heading = "Breschenganglinie QUARVENIK" + (dam.empty() ? "" : ": " + dam);
    WriteSvgStart(out, height, heading + (dam.empty() ? ": " : ", ") + caseText,
                  dam.empty() ? "" : "Damm: " + dam);
    out << "<text x=\"" << kLeft << "\" y=\"26\" font-size=\"17\" font-weight=\"bold\">"
        << heading << "</text>\n";
    out << "<text x=\"" << kLeft << "\" y=\"46\" fill=\"#444444\">" << caseText << "</text>\n";
    out << legend.str();

    SvgWriter writer(out, input, result);
    writer.Panel({&result.plot, lastStep, firstTop, firstTop + panelHeight, "",
                  "Ganze Rechnung, bis der Abfluss nach dem Maximum höchstens 0.1 m³/s über dem "
                  "Zufluss liegt"});
    if (phasePanel)
        writer.Panel({&result.breachPhase, result.breachPhaseEnd, secondTop,
                      secondTop + panelHeight, "-phase",
                      "Breschenphase: Beginn bis zur dreifachen Zeit des Maximums"});

    out << "<g id=\"hinweise\" fill=\"#7a1f1f\">\n";
    double y = panelsEnd + 16;
    for (const auto& lines : notes) {
        for (std::size_t k = 0; k < lines.size(); ++k) {
            out << "<text x=\"" << (k == 0 ? kLeft : kLeft + 16) << "\" y=\"" << PixelText(y)
                << "\">" << XmlText(lines[k]) << "</text>\n";
            y += 18;
        }
        y += 4;
    }
    out << "</g>\n</svg>\n";
}
