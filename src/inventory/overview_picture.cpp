#include <algorithm>
#include <cmath>
#include <locale>
#include <ostream>
#include <string>

#include "hydrograph/picture.h"
#include "inventory/overview.h"
#include "text/escape.h"
#include "text/number_text.h"

namespace {

const double kWidth = 960;
const double kPlotLeft = 110;
const double kPlotRight = 810;
const double kPlotTop = 168;

const char* const kBandColour = "#7e57c2";
const char* const kNoteColour = "#7a1f1f";
// Below all three regressions is the case to look at first.
const char* const kPositionColours[] = {"#c62828", "#1f5fa8", "#d9730d"};
const char* const kQBmaxColour = "#555555";

// A logarithmic discharge axis over whole decades.
struct LogAxis {
    int first = 0;  // 10^first at the left edge
    int last = 1;   // 10^last at the right edge
    double X(double value) const {
        const double share = (std::log10(value) - first) / (last - first);
        return kPlotLeft + share * (kPlotRight - kPlotLeft);
    }
};

LogAxis AxisFor(const std::vector<InventoryCase>& cases) {
    double lowest = 0;
    double highest = 0;
    for (const InventoryCase& c : cases) {
        if (!c.result.HasResult()) continue;
        const RegressionFigures& g = c.result.regressions;
        for (const double v : {c.result.QBmax, g.breachShare, g.bandLow, g.bandHigh}) {
            if (!(v > 0) || !std::isfinite(v)) continue;
            lowest = lowest == 0 ? v : std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    LogAxis axis;
    if (highest == 0) return axis;
    axis.first = static_cast<int>(std::floor(std::log10(lowest)));
    axis.last = static_cast<int>(std::ceil(std::log10(highest)));
    if (axis.last <= axis.first) axis.last = axis.first + 1;
    return axis;
}

// Every `labelEvery`-th row is named: the smallest of 1, 2, 5, 10, 20 ...
// that leaves 14 px per name.
std::size_t LabelEvery(double rowHeight) {
    for (std::size_t every = 1;; every *= 10) {
        for (const std::size_t k : {every, 2 * every, 5 * every})
            if (k * rowHeight >= 14) return k;
    }
}

class OverviewWriter {
public:
    OverviewWriter(std::ostream& out, const std::vector<InventoryCase>& cases)
        : out_(out), cases_(cases), axis_(AxisFor(cases)) {
        const double n = static_cast<double>(cases.size());
        rowHeight_ = n <= 25 ? 22 : std::max(6.0, std::min(22.0, 550 / n));
        labelEvery_ = LabelEvery(rowHeight_);
        plotBottom_ = kPlotTop + rowHeight_ * n;
    }

    void Write() {
        const double height = std::ceil(plotBottom_ + 64);
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\""
             << height << "\" viewBox=\"0 0 " << kWidth << " " << height
             << "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" "
                "font-size=\"13\">\n";
        out_ << "<title>QUARVENIK Übersicht: Breschenanteil und Spannweite der "
                "Regressionen</title>\n"
             << kSvgMetadata;
        out_ << "<rect width=\"" << kWidth << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
        out_ << "<text x=\"20\" y=\"26\" font-size=\"17\" font-weight=\"bold\">QUARVENIK "
                "Übersicht: Breschenanteil jedes Falls und die Spannweite der drei "
                "Regressionen</text>\n";
        out_ << "<text x=\"20\" y=\"46\" fill=\"#444444\">" << Counts() << "</text>\n";
        Legend(70);
        Stripes();
        Grid();
        RowTicks();
        for (std::size_t k = 0; k < cases_.size(); ++k) Row(k);
        out_ << "<rect x=\"" << kPlotLeft << "\" y=\"" << kPlotTop << "\" width=\""
             << kPlotRight - kPlotLeft << "\" height=\"" << PixelText(plotBottom_ - kPlotTop)
             << "\" fill=\"none\" stroke=\"#333333\"/>\n";
        out_ << "</svg>\n";
    }

private:
    std::string Counts() const {
        const InventoryCounts counts = CountInventory(cases_);
        std::string text = std::to_string(counts.cases) + (counts.cases == 1 ? " Fall" : " Fälle") +
                           ": Breschenanteil " + std::to_string(counts.positions[0]) + " " +
                           BandPositionText(BandPosition::Below) + ", " +
                           std::to_string(counts.positions[1]) + " " +
                           BandPositionText(BandPosition::Inside) + ", " +
                           std::to_string(counts.positions[2]) + " " +
                           BandPositionText(BandPosition::Above) + " der Spannweite";
        if (counts.withoutResult > 0)
            text += ", " + std::to_string(counts.withoutResult) + " ohne Ergebnis";
        return text;
    }

    void Legend(double y) {
        out_ << "<g id=\"legende\">\n";
        out_ << "<rect x=\"20\" y=\"" << y - 6 << "\" width=\"28\" height=\"12\" fill=\""
             << kBandColour << "\" fill-opacity=\"0.3\"/>\n"
             << "<text x=\"54\" y=\"" << y + 4
             << "\">Spannweite der drei Regressionen, ohne deren Streuung; Froehlich 1995 und "
                "Webby 1996 beruhen auf denselben Daten</text>\n";
        y += 22;
        double x = 20;
        for (int p = 0; p < 3; ++p) {
            out_ << "<circle cx=\"" << x + 6 << "\" cy=\"" << y << "\" r=\"5\" fill=\""
                 << kPositionColours[p] << "\"/>\n<text x=\"" << x + 16 << "\" y=\"" << y + 4
                 << "\">" << BandPositionText(static_cast<BandPosition>(p)) << "</text>\n";
            x += 100;
        }
        out_ << "<text x=\"" << x << "\" y=\"" << y + 4
             << "\">Breschenanteil QBmax − Qi, mit der Spannweite verglichen</text>\n";
        y += 22;
        out_ << "<circle cx=\"26\" cy=\"" << y << "\" r=\"4\" fill=\"#ffffff\" stroke=\""
             << kQBmaxColour << "\" stroke-width=\"1.5\"/>\n"
             << "<text x=\"36\" y=\"" << y + 4
             << "\">QBmax mit dem Zufluss Qi zur Zeit des Maximums</text>\n"
             << "<text x=\"470\" y=\"" << y + 4 << "\" fill=\"" << kNoteColour << "\">! "
             << NoteCountsText(CountInventory(cases_)) << " (in uebersicht.csv)</text>\n";
        y += 22;
        out_ << "<text x=\"470\" y=\"" << y + 4
             << "\" fill=\"#777777\">x ohne Ergebnis (Grund in uebersicht.csv)</text>\n";
        // The head of the column of figures beside the plot.
        out_ << "<text x=\"" << kPlotRight + 26 << "\" y=\"" << kPlotTop - 22
             << "\">Anteil / QBmax</text>\n<text x=\"" << kPlotRight + 26 << "\" y=\""
             << kPlotTop - 8 << "\">[m³/s]</text>\n";
        out_ << "</g>\n";
    }

    double RowTop(std::size_t k) const { return kPlotTop + rowHeight_ * static_cast<double>(k); }

    // Every other group of named rows is shaded, to follow a row across.
    void Stripes() {
        out_ << "<g fill=\"#f2f2f2\">\n";
        for (std::size_t k = labelEvery_; k < cases_.size(); k += 2 * labelEvery_) {
            const std::size_t rows = std::min(labelEvery_, cases_.size() - k);
            out_ << "<rect x=\"20\" y=\"" << PixelText(RowTop(k)) << "\" width=\"" << kWidth - 40
                 << "\" height=\"" << PixelText(rowHeight_ * static_cast<double>(rows)) << "\"/>\n";
        }
        out_ << "</g>\n";
    }

    // Where not every row is named, a tick for each row, a longer one for
    // the named rows, so that a row can still be counted off.
    void RowTicks() {
        if (labelEvery_ == 1) return;
        out_ << "<g stroke=\"#555555\">\n";
        for (std::size_t k = 0; k < cases_.size(); ++k) {
            const std::string y = PixelText(RowTop(k) + rowHeight_ / 2);
            const double length = (k + 1) % labelEvery_ == 0 ? 10 : 5;
            out_ << "<line x1=\"" << kPlotLeft - length << "\" y1=\"" << y << "\" x2=\""
                 << kPlotLeft << "\" y2=\"" << y << "\"/>\n";
        }
        out_ << "</g>\n";
    }

    void Grid() {
        const int decades = axis_.last - axis_.first;
        out_ << "<g id=\"achse\">\n";
        for (int d = axis_.first; d <= axis_.last; ++d) {
            for (int m = 1; m <= 9; ++m) {
                if (d == axis_.last && m > 1) break;
                const double value = m * std::pow(10.0, d);
                const bool labelled = m == 1 || (decades <= 3 && (m == 2 || m == 5));
                const std::string x = PixelText(axis_.X(value));
                out_ << "<line x1=\"" << x << "\" y1=\"" << kPlotTop << "\" x2=\"" << x
                     << "\" y2=\"" << PixelText(plotBottom_) << "\" stroke=\""
                     << (labelled ? "#c8c8c8" : "#e6e6e6") << "\"/>\n";
                if (!labelled) continue;
                const std::string label = ShortFourDigits(value);
                for (const double y : {kPlotTop - 8, plotBottom_ + 18})
                    out_ << "<text x=\"" << x << "\" y=\"" << PixelText(y)
                         << "\" text-anchor=\"middle\">" << label << "</text>\n";
            }
        }
        out_ << "<text x=\"" << (kPlotLeft + kPlotRight) / 2 << "\" y=\""
             << PixelText(plotBottom_ + 40)
             << "\" text-anchor=\"middle\">Spitzenabfluss [m³/s], logarithmisch</text>\n";
        out_ << "</g>\n";
    }

    void Row(std::size_t k) {
        const InventoryCase& c = cases_[k];
        const std::size_t number = k + 1;
        const double top = RowTop(k);
        const double middle = top + rowHeight_ / 2;
        const std::string name = InventoryCaseLine(number, cases_.size(), c);
        out_ << "<g id=\"" << CaseFileName(number, cases_.size(), "") << "\">\n<title>"
             << XmlText(name);
        for (const HydrographNote& note : c.notes) out_ << "&#10;" << XmlText(NoteLine(note));
        out_ << "</title>\n";
        const bool big = rowHeight_ >= 14;
        if (number % labelEvery_ == 0 || number == 1) {
            const std::string label =
                CaseFileName(number, cases_.size(), "").replace(0, 5, "Fall ");
            out_ << "<text x=\"" << kPlotLeft - 10 << "\" y=\"" << PixelText(middle + 4.5)
                 << "\" text-anchor=\"end\">" << label << "</text>\n";
        }
        const double bar = std::max(3.0, rowHeight_ * 0.6);
        const double radius = std::max(2.5, std::min(5.0, rowHeight_ * 0.4));
        if (c.result.HasResult()) {
            const RegressionFigures& g = c.result.regressions;
            const double x1 = axis_.X(g.bandLow);
            const double x2 = axis_.X(g.bandHigh);
            out_ << "<rect x=\"" << PixelText(x1) << "\" y=\"" << PixelText(middle - bar / 2)
                 << "\" width=\"" << PixelText(std::max(1.0, x2 - x1)) << "\" height=\""
                 << PixelText(bar) << "\" fill=\"" << kBandColour << "\" fill-opacity=\"0.3\"/>\n";
            const auto p = static_cast<std::size_t>(g.position);
            // A share of nothing or less lies left of any log axis: at its edge.
            const double x = g.breachShare > 0 ? axis_.X(g.breachShare) : kPlotLeft;
            if (g.inflowAtPeak > 0) {
                // QBmax, hollow, joined to the share by the inflow between them.
                const double xq = axis_.X(c.result.QBmax);
                out_ << "<line x1=\"" << PixelText(x) << "\" y1=\"" << PixelText(middle)
                     << "\" x2=\"" << PixelText(xq) << "\" y2=\"" << PixelText(middle)
                     << "\" stroke=\"" << kQBmaxColour << "\" stroke-width=\"1\"/>\n"
                     << "<circle cx=\"" << PixelText(xq) << "\" cy=\"" << PixelText(middle)
                     << "\" r=\"" << PixelText(radius * 0.8) << "\" fill=\"#ffffff\" stroke=\""
                     << kQBmaxColour << "\" stroke-width=\"1.5\"/>\n";
            }
            out_ << "<circle cx=\"" << PixelText(x) << "\" cy=\"" << PixelText(middle) << "\" r=\""
                 << PixelText(radius) << "\" fill=\"" << kPositionColours[p] << "\"/>\n";
            if (big)
                out_ << "<text x=\"" << kPlotRight + 26 << "\" y=\"" << PixelText(middle + 4.5)
                     << "\" fill=\"" << kPositionColours[p] << "\">" << FourDigits(g.breachShare)
                     << " / " << FourDigits(c.result.QBmax) << "</text>\n";
        } else {
            out_ << "<text x=\"" << kPlotLeft + 8 << "\" y=\"" << PixelText(middle + 4.5)
                 << "\" fill=\"#777777\"" << (big ? "" : " font-size=\"9\"") << ">x"
                 << (big ? " ohne Ergebnis" : "") << "</text>\n";
        }
        if (CountNotes(c, NoteKind::Warning) + CountNotes(c, NoteKind::Notice) > 0)
            out_ << "<text x=\"" << kPlotRight + 10 << "\" y=\"" << PixelText(middle + 4.5)
                 << "\" font-weight=\"bold\" fill=\"" << kNoteColour << "\""
                 << (big ? "" : " font-size=\"9\"") << ">!</text>\n";
        out_ << "</g>\n";
    }

    std::ostream& out_;
    const std::vector<InventoryCase>& cases_;
    LogAxis axis_;
    double rowHeight_ = 22;
    std::size_t labelEvery_ = 1;
    double plotBottom_ = 0;
};

}  // namespace

void WriteInventorySvg(std::ostream& out, const std::vector<InventoryCase>& cases) {
    out.imbue(std::locale::classic());
    OverviewWriter(out, cases).Write();
}
