#include <algorithm>
#include <cmath>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>

#include "hydrograph/picture.h"
#include "hydrograph/summary.h"
#include "quarvenik_version.h"
#include "text/escape.h"
#include "text/number_text.h"

const char kSvgMetadata[] =
    "<metadata>Erzeugt von quarvenik-ganglinie " QUARVENIK_VERSION "</metadata>\n";

double NiceTickStep(double maxValue, int divisions) {
    if (!(maxValue > 0) || !std::isfinite(maxValue) || divisions < 1) return 1;
    const double raw = maxValue / divisions;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normalized = raw / magnitude;
    // The nice step nearest to the raw one (on a log scale), so the axis
    // gets close to the asked number of divisions.
    double nice = 10;
    if (normalized < 1.5) {
        nice = 1;
    } else if (normalized < 3.2) {
        nice = 2;
    } else if (normalized < 7) {
        nice = 5;
    }
    return nice * magnitude;
}

namespace {

const double kWidth = 960;
const double kLeft = 80;
const double kRight = 880;

const char* const kOutflowColour = "#1f5fa8";
const char* const kInflowColour = "#2a9d3f";
const char* const kLevelColour = "#d9730d";
const char* const kPeakColour = "#c62828";
const char* const kBandColour = "#7e57c2";

// A white outline under a label keeps it legible where it crosses a curve.
const char* const kHalo =
    " stroke=\"#ffffff\" stroke-width=\"3\" stroke-linejoin=\"round\" paint-order=\"stroke\"";

// A generous estimate of the width of a character of a label (13 px
// sans-serif: under 7 px in the common fonts), so that labels never run
// into each other or out of the frame.
const double kCharWidth = 7.2;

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

// The outflow axis: room for the hydrograph and its peak label, and for the
// span of the regressions up to twice the largest flow, so that a wide span
// does not squeeze the hydrograph flat.
ValueAxis OutflowAxis(double largestFlow, const RegressionFigures& g) {
    // A span that begins a little above the flows still shows its lower
    // part; one that begins far above is only named.
    const double reach = std::max(2 * largestFlow, std::min(1.25 * g.bandLow, 3 * largestFlow));
    const double shown = std::max(largestFlow, std::min(g.bandHigh, reach));
    const double need = shown * 1.1;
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

// The unit of a time axis by the duration it shows.
struct TimeUnit {
    double seconds;
    const char* name;
};

TimeUnit UnitFor(double duration) {
    if (duration > 3 * 3600) return {3600, "h"};
    if (duration > 600) return {60, "min"};
    return {1, "s"};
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
        const double largestFlow = std::max(r.QBmax, Largest(r.plot, &HydrographRow::Qi));
        q_ = OutflowAxis(largestFlow, r.regressions);
        h_ = LevelAxis(std::max(r.maxLevel, in.values.HD) * 1.05, q_.divisions);
    }

    void Panel(const struct Panel& p) {
        const double duration = std::max(1.0, static_cast<double>(p.endStep)) * kBreachStep;
        const TimeUnit unit = UnitFor(duration);
        const double span = duration / unit.seconds;
        const double tStep = NiceTickStep(span, 8);
        const double tTop = std::ceil(span / tStep - 1e-9) * tStep;
        top_ = p.top;
        bottom_ = p.bottom;
        tTop_ = tTop * unit.seconds;

        out_ << "<text x=\"" << kLeft << "\" y=\"" << PixelText(p.top - 10)
             << "\" font-weight=\"bold\">" << p.title << "</text>\n";
        Band(p.idSuffix);
        Grid(tStep, tTop, unit);
        Crest(p.idSuffix);
        const std::string suffix = p.idSuffix;
        // The level under the flows, wide and pale, so that where it runs
        // along the outflow both stay visible; the dashed inflow on top.
        Polyline(*p.rows, &HydrographRow::h, h_, "wasserstand" + suffix, kLevelColour,
                 " stroke-width=\"4\" stroke-opacity=\"0.55\"");
        Polyline(*p.rows, &HydrographRow::Q, q_, "abfluss" + suffix, kOutflowColour,
                 " stroke-width=\"2\"");
        Polyline(*p.rows, &HydrographRow::Qi, q_, "zufluss" + suffix, kInflowColour,
                 " stroke-width=\"2\" stroke-dasharray=\"7 4\"");
        Peak(suffix);
    }

    double X(double seconds) const { return kLeft + seconds / tTop_ * (kRight - kLeft); }
    double Y(double value, const ValueAxis& axis) const {
        return bottom_ - value / axis.Top() * (bottom_ - top_);
    }

private:
    void Band(const char* suffix) {
        const RegressionFigures& g = r_.regressions;
        const std::string text =
            "Spannweite der drei Regressionen, ohne deren Streuung: " + FourDigits(g.bandLow) +
            " bis " + FourDigits(g.bandHigh) + " m3/s";
        out_ << "<g id=\"band" << suffix << "\">\n";
        bandLabelY_ = top_ + 16;
        if (g.bandLow >= q_.Top()) {
            // Above the whole axis: a note at its top edge says where.
            out_ << "<text x=\"" << kRight - 8 << "\" y=\"" << PixelText(top_ + 16)
                 << "\" text-anchor=\"end\"" << kHalo << " fill=\"" << kBandColour << "\">" << text
                 << " (oberhalb)</text>\n</g>\n";
            return;
        }
        const double yLow = Y(g.bandLow, q_);
        const double yHigh = Y(std::min(g.bandHigh, q_.Top()), q_);
        out_ << "<rect x=\"" << kLeft << "\" y=\"" << PixelText(yHigh) << "\" width=\""
             << PixelText(kRight - kLeft) << "\" height=\"" << PixelText(yLow - yHigh)
             << "\" fill=\"" << kBandColour << "\" fill-opacity=\"0.13\"/>\n";
        for (const double y : {yLow, yHigh}) {
            if (y == top_) continue;
            out_ << "<line x1=\"" << kLeft << "\" y1=\"" << PixelText(y) << "\" x2=\"" << kRight
                 << "\" y2=\"" << PixelText(y) << "\" stroke=\"" << kBandColour
                 << "\" stroke-opacity=\"0.5\" stroke-width=\"1\"/>\n";
        }
        // Inside the band at its upper edge if it is tall enough, else above
        // it, or below it where it touches the top.
        const double labelY = yLow - yHigh >= 20   ? yHigh + 15
                              : yHigh - top_ >= 20 ? yHigh - 5
                                                   : yLow + 15;
        bandLabelY_ = labelY;
        out_ << "<text x=\"" << kRight - 8 << "\" y=\"" << PixelText(labelY)
             << "\" text-anchor=\"end\"" << kHalo << " fill=\"" << kBandColour << "\">" << text
             << (g.bandHigh > q_.Top() ? " (reicht hoeher)" : "") << "</text>\n</g>\n";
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
                 << kRight + 6 << "\" y2=\"" << PixelText(y) << "\" stroke=\"" << kLevelColour
                 << "\"/>\n"
                 << "<text x=\"" << kRight + 10 << "\" y=\"" << PixelText(y + 4.5) << "\" fill=\""
                 << kLevelColour << "\">" << TickLabel(v, h_.step) << "</text>\n";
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
             << ") rotate(-90)\" text-anchor=\"middle\">Abfluss Q, Zufluss Qi [m3/s]</text>\n";
        out_ << "<text transform=\"translate(" << kWidth - 20 << "," << middle
             << ") rotate(90)\" text-anchor=\"middle\" fill=\"" << kLevelColour
             << "\">Wasserstand h [m]</text>\n";
        out_ << "</g>\n";
    }

    void Crest(const char* suffix) {
        const double y = Y(in_.values.HD, h_);
        // On the right like the band's label, unless the two would meet.
        const bool left = std::fabs(y - 5 - bandLabelY_) < 16;
        out_ << "<g id=\"krone" << suffix << "\">\n"
             << "<line x1=\"" << kLeft << "\" y1=\"" << PixelText(y) << "\" x2=\"" << kRight
             << "\" y2=\"" << PixelText(y) << "\" stroke=\"" << kLevelColour
             << "\" stroke-width=\"1.5\" "
             << "stroke-dasharray=\"2 3\"/>\n"
             << "<text x=\"" << (left ? kLeft + 8 : kRight - 8) << "\" y=\"" << PixelText(y - 5)
             << "\" text-anchor=\"" << (left ? "start" : "end") << "\"" << kHalo << " fill=\""
             << kLevelColour << "\">Dammkrone HD = " << RoundTripText(in_.values.HD)
             << " m</text>\n</g>\n";
    }

    void Polyline(const std::vector<HydrographRow>& rows, double HydrographRow::*member,
                  const ValueAxis& axis, const std::string& id, const char* colour,
                  const char* style) {
        std::string points;
        points.reserve(rows.size() * 16);
        for (const HydrographRow& row : rows) {
            if (!points.empty()) points += ' ';
            points += PixelText(X(static_cast<double>(row.step) * kBreachStep));
            points += ',';
            points += PixelText(Y(row.*member, axis));
        }
        out_ << "<polyline id=\"" << id << "\" fill=\"none\" stroke=\"" << colour << "\"" << style
             << " stroke-linejoin=\"round\" points=\"" << points << "\"/>\n";
    }

    void Peak(const std::string& suffix) {
        const double x = X(static_cast<double>(r_.peakStep) * kBreachStep);
        const double y = Y(r_.QBmax, q_);
        const std::string label = "QBmax = " + FourDigits(r_.QBmax) + " m3/s bei t = " +
                                  StepTimeText(r_.peakStep) + " s, " +
                                  BandPositionText(r_.regressions.position) + " der Spannweite";
        // Beside the dot, on the side with more room; where the label is too
        // long for that side, moved inwards so that it stays in the frame.
        const double width = kCharWidth * static_cast<double>(label.size());
        const bool left = x > (kLeft + kRight) / 2;
        const double first = kLeft + 4;
        const double last = kRight - 4;
        const char* anchor = "start";
        double textX = x + 10;
        if (left && x - 10 - width >= first) {
            anchor = "end";
            textX = x - 10;
        } else if (left || textX + width > last) {
            textX = std::max(first, std::min(left ? x - 10 - width : textX, last - width));
        }
        out_ << "<g id=\"spitze" << suffix << "\">\n"
             << "<circle cx=\"" << PixelText(x) << "\" cy=\"" << PixelText(y)
             << "\" r=\"5\" fill=\"" << kPeakColour << "\"/>\n"
             << "<text x=\"" << PixelText(textX) << "\" y=\"" << PixelText(y - 8)
             << "\" text-anchor=\"" << anchor << "\"" << kHalo << " fill=\"" << kPeakColour
             << "\">" << label << "</text>\n"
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
};

// The legend under the title, where no curve can cover it: entries flow
// left to right and wrap. Returns the y of its last row.
double Legend(std::ostream& out, double y) {
    struct Entry {
        const char* label;
        const char* colour;
        const char* style;  // a line's style; "" for a shaded box
    };
    const Entry entries[] = {
        {"Abfluss Q durch die Bresche", kOutflowColour, " stroke-width=\"2\""},
        {"Zufluss Qi", kInflowColour, " stroke-width=\"2\" stroke-dasharray=\"7 4\""},
        {"Wasserstand h (rechts)", kLevelColour, " stroke-width=\"4\" stroke-opacity=\"0.55\""},
        {"Dammkrone HD (rechts)", kLevelColour, " stroke-width=\"1.5\" stroke-dasharray=\"2 3\""},
        {"Spannweite der drei Regressionen (Spitzenabfluss)", kBandColour, ""},
        {"Maximum QBmax", kPeakColour, nullptr},
    };
    double x = kLeft;
    out << "<g id=\"legende\">\n";
    for (const Entry& e : entries) {
        const double width = 34 + kCharWidth * std::string(e.label).size();
        if (x > kLeft && x + width > kRight + 40) {
            x = kLeft;
            y += 20;
        }
        if (e.style == nullptr) {
            out << "<circle cx=\"" << PixelText(x + 14) << "\" cy=\"" << PixelText(y)
                << "\" r=\"5\" fill=\"" << e.colour << "\"/>\n";
        } else if (*e.style == '\0') {
            out << "<rect x=\"" << PixelText(x) << "\" y=\"" << PixelText(y - 6)
                << "\" width=\"28\" height=\"12\" fill=\"" << e.colour
                << "\" fill-opacity=\"0.13\" stroke=\"" << e.colour
                << "\" stroke-opacity=\"0.5\"/>\n";
        } else {
            out << "<line x1=\"" << PixelText(x) << "\" y1=\"" << PixelText(y) << "\" x2=\""
                << PixelText(x + 28) << "\" y2=\"" << PixelText(y) << "\" stroke=\"" << e.colour
                << "\"" << e.style << "/>\n";
        }
        out << "<text x=\"" << PixelText(x + 34) << "\" y=\"" << PixelText(y + 4) << "\">"
            << e.label << "</text>\n";
        x += width + 22;
    }
    out << "</g>\n";
    return y;
}

}  // namespace

void WriteHydrographSvg(std::ostream& out, const HydrographInput& input,
                        const HydrographResult& result) {
    out.imbue(std::locale::classic());
    const std::int64_t lastStep = result.plot.empty() ? 0 : result.plot.back().step;
    // The breach phase gets its own panel only where it is a part of the
    // run worth enlarging.
    const bool phasePanel = result.breachPhaseEnd * 10 < lastStep * 7;
    const std::vector<std::string> notes = HydrographNotes(input, result);

    std::ostringstream legend;
    legend.imbue(std::locale::classic());
    const double legendEnd = Legend(legend, 70);

    const double panelHeight = 300;
    const double firstTop = legendEnd + 44;
    const double secondTop = firstTop + panelHeight + 86;
    const double panelsEnd = (phasePanel ? secondTop : firstTop) + panelHeight + 44;
    const double height = std::ceil(panelsEnd + 20 * notes.size() + 16);

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
        << height << "\" viewBox=\"0 0 " << kWidth << " " << height
        << "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" font-size=\"13\">\n";
    const std::string caseText =
        "Vw = " + RoundTripText(input.values.Vw) + " m3, HD = " + RoundTripText(input.values.HD) +
        " m, BK = " + RoundTripText(input.values.BK) + " m, mD = " + RoundTripText(input.values.mD) +
        ", Qin = " + RoundTripText(input.values.Qin) + " m3/s";
    out << "<title>Breschenganglinie QUARVENIK: " << caseText << "</title>\n" << kSvgMetadata;
    out << "<rect width=\"" << kWidth << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
    out << "<text x=\"" << kLeft << "\" y=\"26\" font-size=\"17\" font-weight=\"bold\">"
        << "Breschenganglinie QUARVENIK</text>\n";
    out << "<text x=\"" << kLeft << "\" y=\"46\" fill=\"#444444\">" << caseText << "</text>\n";
    out << legend.str();

    SvgWriter writer(out, input, result);
    writer.Panel({&result.plot, lastStep, firstTop, firstTop + panelHeight, "",
                  "Ganze Rechnung, bis der Abfluss wieder nahe am Zufluss liegt"});
    if (phasePanel)
        writer.Panel({&result.breachPhase, result.breachPhaseEnd, secondTop,
                      secondTop + panelHeight, "-phase",
                      "Breschenphase: Beginn bis zur dreifachen Zeit des Maximums"});

    out << "<g id=\"hinweise\" fill=\"#7a1f1f\">\n";
    double y = panelsEnd + 16;
    for (const std::string& note : notes) {
        out << "<text x=\"" << kLeft << "\" y=\"" << PixelText(y) << "\">" << XmlText(note)
            << "</text>\n";
        y += 20;
    }
    out << "</g>\n</svg>\n";
}
