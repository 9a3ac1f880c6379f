/*
 * Draws a run as a self-contained SVG: outflow and inflow on the left axis, the water level on the
 * right, all over one time axis. The axis ends are derived from the largest plotted values first,
 * because grid, labels, curves and peak mark share the same linear mapping from value to pixel.
 * The elements are then written from back to front, since SVG paints later ones over earlier ones.
 * The axis ends have to be above zero, as every coordinate is divided by one of them.
 */
#include <algorithm>
#include <cmath>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>

#include "hydrograph/hydrograph.h"
#include "hydrograph/hydrograph_output.h"

// Splits the raw step into a power of ten and a factor from 1 up to 10, then rounds the factor:
// 960 in 6 parts gives 160, that is 1.6 times 100, so the step is 200.
double NiceTickStep(double maxValue, int divisions) {
    // Written as a negated comparison so that NaN is caught too. Infinity and fewer than one
    // division also give 1, which keeps the logarithm below defined.
    if (!(maxValue > 0) || !std::isfinite(maxValue) || divisions < 1) return 1;
    const double raw = maxValue / divisions;
    // floor, not truncation, so that it also holds below 1: 0.16 has the logarithm -0.8, which
    // gives 0.1 and a factor of 1.6.
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normalized = raw / magnitude;
    // The nice step nearest to the raw one (on a log scale), so the axis
    // gets close to the asked number of divisions.
    double nice = 10;
    // The limits lie near the geometric means of neighbouring steps, about 1.41, 3.16 and 7.07.
    // From 7 on the next power of ten is nearer.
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

// The plot area is 800 by 406 pixels. The margins hold title, case and legend above, the time
// labels below and one value axis on each side, so text positions depend on these figures.
const double kWidth = 960;
const double kHeight = 560;
const double kLeft = 80;
const double kRight = 880;
const double kTop = 84;
const double kBottom = 490;

// Curve, axis and legend take their colour from the same constant and so cannot drift apart.
const char* const kOutflowColour = "#1f5fa8";
const char* const kInflowColour = "#2a9d3f";
const char* const kLevelColour = "#d9730d";
const char* const kPeakColour = "#c62828";

// Coordinates with two decimals: a hundredth of a pixel is plenty and keeps
// the file small.
std::string Px(double x) {
    // The classic locale matters here: in a list of points the comma separates x from y, and a
    // decimal comma would break the pairs.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(2);
    text << x;
    return text.str();
}

// A tick label with as many decimals as the step needs.
std::string TickLabel(double value, double step) {
    int decimals = 0;
    // A step of 0.5 gives 0.3, rounded up to one decimal. The small subtraction keeps exact powers
    // of ten in place: for 0.01 the logarithm might come out a hair above 2 and ask for a third
    // decimal.
    if (step < 1) decimals = static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(decimals);
    text << value;
    return text.str();
}

// Upper end of an axis: a whole number of steps, with some room above the
// largest value for the peak label.
void AxisRange(double maxValue, double& step, double& top) {
    // A largest value of 900 becomes 972 with the room added; the step is then 200 and the top
    // 1000.
    step = NiceTickStep(maxValue * 1.08, 6);
    top = std::ceil(maxValue * 1.08 / step) * step;
    // If all values are zero, the top would be 0 and every coordinate a division by zero, so the
    // axis gets one step.
    if (!(top > 0)) top = step;
}

// Number of steps from 0 to the axis end (which is a whole number of them).
int Ticks(double top, double step) { return static_cast<int>(std::lround(top / step)); }

// Starts from 0, so an empty column or one with negative values alone gives 0, and NaN is passed
// over because its comparison is false.
double Largest(const std::vector<double>& values) {
    double largest = 0;
    for (const double v : values)
        if (v > largest) largest = v;
    return largest;
}

// `v` must have at least as many values as `t`. `extra` is put in as it stands, so it needs a
// leading blank when it is not empty.
std::string Polyline(const std::vector<double>& t, const std::vector<double>& v, double tTop,
                     double vTop, const char* id, const char* colour, const char* extra) {
    std::string points;
    // A point within the plot area takes 14 characters with its blank, as in "480.00,388.50 ", so
    // the text need not grow.
    points.reserve(t.size() * 16);
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (i > 0) points += ' ';
        points += Px(kLeft + t[i] / tTop * (kRight - kLeft));
        points += ',';
        // Subtracted from the bottom, as y grows downwards in SVG: 250 on an axis up to 1000 lies
        // at 490 - 0.25 * 406 = 388.5.
        points += Px(kBottom - v[i] / vTop * (kBottom - kTop));
    }
    return std::string("<polyline id=\"") + id + "\" fill=\"none\" stroke=\"" + colour +
           "\" stroke-width=\"2\" stroke-linejoin=\"round\"" + extra + " points=\"" + points +
           "\"/>\n";
}

}  // namespace

void WriteHydrographSvg(std::ostream& out, const std::vector<std::vector<double>>& plot, double Vw,
                        double HD, double BK, double mD, double Qin, double QBmax,
                        double peakTime) {
    // Constants such as kLeft go to the stream directly and rely on this locale; it stays set for
    // the caller.
    out.imbue(std::locale::classic());
    const std::vector<double>& t = plot[kColumnTime];
    const std::vector<double>& Qi = plot[kColumnInflow];
    const std::vector<double>& Q = plot[kColumnOutflow];
    const std::vector<double>& h = plot[kColumnLevel];

    double tStep;
    double tTop;
    // The time axis gets no extra room: a run of 3600 s has a step of 500 and ends at 4000.
    tStep = NiceTickStep(Largest(t), 7);
    tTop = std::ceil(Largest(t) / tStep) * tStep;
    if (!(tTop > 0)) tTop = tStep;
    double qStep;
    double qTop;
    // Both flows share the left axis, so the larger of them sets its range; otherwise one could
    // leave the plot.
    AxisRange(std::max(Largest(Q), Largest(Qi)), qStep, qTop);
    double hStep;
    double hTop;
    AxisRange(Largest(h), hStep, hTop);

    const std::string plotWidth = Px(kRight - kLeft);
    const std::string plotHeight = Px(kBottom - kTop);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
        << kHeight << "\" viewBox=\"0 0 " << kWidth << " " << kHeight
        << "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" font-size=\"13\">\n";
    // Goes into the picture unescaped, which holds because fixed text and numbers contain no
    // character that XML reserves in text.
    const std::string caseText = "Vw = " + RoundTripText(Vw) + " m3, HD = " + RoundTripText(HD) +
                                 " m, BK = " + RoundTripText(BK) + " m, mD = " + RoundTripText(mD) +
                                 ", Qin = " + RoundTripText(Qin) + " m3/s";
    out << "<title>Breschenganglinie QUARVENIK: " << caseText << "</title>\n";
    out << "<rect width=\"" << kWidth << "\" height=\"" << kHeight << "\" fill=\"#ffffff\"/>\n";
    out << "<text x=\"" << kLeft << "\" y=\"26\" font-size=\"17\" font-weight=\"bold\">"
        << "Breschenganglinie QUARVENIK</text>\n";
    out << "<text x=\"" << kLeft << "\" y=\"46\" fill=\"#444444\">" << caseText << "</text>\n";

    // Grid and tick labels. The left axis carries the grid; the right one
    // only its ticks, in the colour of its curve.
    out << "<g id=\"achsen\" stroke=\"#dddddd\" stroke-width=\"1\">\n";
    // Each position is computed from the whole number k, so rounding errors do not add up along
    // the axis.
    for (int k = 0; k <= Ticks(qTop, qStep); ++k) {
        const double v = k * qStep;
        const std::string y = Px(kBottom - v / qTop * (kBottom - kTop));
        out << "<line x1=\"" << kLeft << "\" y1=\"" << y << "\" x2=\"" << kRight << "\" y2=\"" << y
            << "\"/>\n";
    }
    for (int k = 0; k <= Ticks(tTop, tStep); ++k) {
        const double v = k * tStep;
        const std::string x = Px(kLeft + v / tTop * (kRight - kLeft));
        out << "<line x1=\"" << x << "\" y1=\"" << kTop << "\" x2=\"" << x << "\" y2=\"" << kBottom
            << "\"/>\n";
    }
    // Drawn after the grid, so the frame covers the pale lines on its edges.
    out << "<rect x=\"" << kLeft << "\" y=\"" << kTop << "\" width=\"" << plotWidth
        << "\" height=\"" << plotHeight << "\" fill=\"none\" stroke=\"#333333\"/>\n";
    for (int k = 0; k <= Ticks(hTop, hStep); ++k) {
        const double v = k * hStep;
        const std::string y = Px(kBottom - v / hTop * (kBottom - kTop));
        out << "<line x1=\"" << kRight << "\" y1=\"" << y << "\" x2=\"" << kRight + 6 << "\" y2=\""
            << y << "\" stroke=\"" << kLevelColour << "\"/>\n";
    }
    out << "</g>\n";

    out << "<g id=\"beschriftung\" fill=\"#222222\">\n";
    for (int k = 0; k <= Ticks(qTop, qStep); ++k) {
        const double v = k * qStep;
        // y is the baseline of a text; 4.5 pixels lower, the digits sit roughly centred on their
        // grid line.
        out << "<text x=\"" << kLeft - 8 << "\" y=\""
            << Px(kBottom - v / qTop * (kBottom - kTop) + 4.5) << "\" text-anchor=\"end\">"
            << TickLabel(v, qStep) << "</text>\n";
    }
    for (int k = 0; k <= Ticks(hTop, hStep); ++k) {
        const double v = k * hStep;
        out << "<text x=\"" << kRight + 10 << "\" y=\""
            << Px(kBottom - v / hTop * (kBottom - kTop) + 4.5) << "\" fill=\"" << kLevelColour
            << "\">" << TickLabel(v, hStep) << "</text>\n";
    }
    for (int k = 0; k <= Ticks(tTop, tStep); ++k) {
        const double v = k * tStep;
        out << "<text x=\"" << Px(kLeft + v / tTop * (kRight - kLeft)) << "\" y=\"" << kBottom + 20
            << "\" text-anchor=\"middle\">" << TickLabel(v, tStep) << "</text>\n";
    }
    out << "<text x=\"" << Px((kLeft + kRight) / 2) << "\" y=\"" << kBottom + 46
        << "\" text-anchor=\"middle\">Zeit t [s]</text>\n";
    // In the transforms below the rotation acts first, about the origin, and the shift then moves
    // the centred text to the middle of the axis.
    const std::string middle = Px((kTop + kBottom) / 2);
    out << "<text transform=\"translate(24," << middle
        << ") rotate(-90)\" text-anchor=\"middle\">Abfluss Q, Zufluss Qi [m3/s]</text>\n";
    out << "<text transform=\"translate(" << kWidth - 20 << "," << middle
        << ") rotate(90)\" text-anchor=\"middle\" fill=\"" << kLevelColour
        << "\">Wasserstand h [m]</text>\n";
    out << "</g>\n";

    // The level goes first, so that both flow curves lie over it.
    out << Polyline(t, h, tTop, hTop, "wasserstand", kLevelColour, "");
    // The dashed inflow on top, so it stays visible where the outflow has
    // settled on it.
    out << Polyline(t, Q, tTop, qTop, "abfluss", kOutflowColour, "");
    out << Polyline(t, Qi, tTop, qTop, "zufluss", kInflowColour, " stroke-dasharray=\"7 4\"");

    // Same mapping as in Polyline, but from the peak passed in, so the mark does not depend on a
    // plotted point falling on the maximum.
    const double peakX = kLeft + peakTime / tTop * (kRight - kLeft);
    const double peakY = kBottom - QBmax / qTop * (kBottom - kTop);
    // The label points towards the middle so that it stays inside the plot: a peak at 1000 s of
    // 4000 lies at x = 280, and its text starts at 290.
    const bool labelLeft = peakX > (kLeft + kRight) / 2;
    out << "<g id=\"spitze\">\n"
        << "<circle cx=\"" << Px(peakX) << "\" cy=\"" << Px(peakY) << "\" r=\"5\" fill=\""
        << kPeakColour << "\"/>\n"
        << "<text x=\"" << Px(peakX + (labelLeft ? -10 : 10)) << "\" y=\"" << Px(peakY - 8)
        << "\" text-anchor=\"" << (labelLeft ? "end" : "start") << "\" fill=\"" << kPeakColour
        << "\">QBmax = " << SignificantText(QBmax, 4)
        << " m3/s bei t = " << SignificantText(peakTime, 5) << " s</text>\n"
        << "</g>\n";

    // Legend in one row between the subtitle and the plot, where no curve
    // can cover it.
    const char* const labels[] = {"Abfluss Q durch die Bresche", "Zufluss Qi",
                                  "Wasserstand h (rechte Achse)"};
    // The three arrays go together by index, and the dashes must match those given to the inflow
    // curve.
    const char* const colours[] = {kOutflowColour, kInflowColour, kLevelColour};
    const char* const dashes[] = {"", " stroke-dasharray=\"7 4\"", ""};
    // Entries follow each other by a generous estimate of their text width
    // (13 px sans-serif: under 7.5 px a character).
    const double charWidth = 7.5;
    double x = kLeft;
    out << "<g id=\"legende\">\n";
    for (int i = 0; i < 3; ++i) {
        out << "<line x1=\"" << Px(x) << "\" y1=\"66\" x2=\"" << Px(x + 28)
            << "\" y2=\"66\" stroke=\"" << colours[i] << "\" stroke-width=\"2\"" << dashes[i]
            << "/>\n"
            << "<text x=\"" << Px(x + 34) << "\" y=\"70\">" << labels[i] << "</text>\n";
        // 34 pixels for the line sample, the estimated text and a gap of 26. The first label has
        // 27 characters, so the second entry starts at 80 + 262.5 = 342.5; the last one begins at
        // 747.5 and still ends before the right edge of the plot.
        x += 34 + charWidth * std::string(labels[i]).size() + 26;
    }
    out << "<circle cx=\"" << Px(x + 6) << "\" cy=\"66\" r=\"5\" fill=\"" << kPeakColour << "\"/>\n"
        << "<text x=\"" << Px(x + 16) << "\" y=\"70\">Maximum QBmax</text>\n";
    out << "</g>\n</svg>\n";
}
