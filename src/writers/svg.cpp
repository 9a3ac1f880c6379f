/*
 * Writes the parts that the pictures have in common as SVG text straight to a stream.
 * WriteSvgStart opens the document and leaves the svg element open, so the caller draws its
 * content and closes it. WriteLegend wraps its entries into rows and hands back where the last one
 * lies. Titles, `about` and labels go out unchanged, so they must arrive escaped.
 */
#include "writers/svg.h"

#include <cmath>
#include <ostream>

#include "quarvenik_version.h"
#include "text/escape.h"
#include "text/number_text.h"

const char kSvgMetadata[] =
    "<metadata>Erzeugt von quarvenik-ganglinie " QUARVENIK_VERSION "</metadata>\n";

double NiceTickStep(double maxValue, int divisions) {
    // The negated comparison also catches NaN, which `maxValue <= 0` would let through. With fewer
    // than one division there is nothing to divide by, so the step is 1 as well.
    if (!(maxValue > 0) || !std::isfinite(maxValue) || divisions < 1) return 1;
    const double raw = maxValue / divisions;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double normalized = raw / magnitude;
    // The nice step nearest to the raw one (on a log scale), so the axis
    // gets close to the asked number of divisions.
    double nice = 10;
    // The limits lie near the geometric means of neighbouring steps (1.41, 3.16, 7.07). For 370 in
    // 5 divisions the raw step is 74, normalized 7.4: no branch applies, `nice` stays 10 and the
    // step becomes 100.
    if (normalized < 1.5) {
        nice = 1;
    } else if (normalized < 3.2) {
        nice = 2;
    } else if (normalized < 7) {
        nice = 5;
    }
    return nice * magnitude;
}

void WriteSvgStart(std::ostream& out, double height, const std::string& title,
                   const std::string& about) {
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kPictureWidth << "\" height=\""
        << height << "\" viewBox=\"0 0 " << kPictureWidth << " " << height << "\" font-family=\""
        << kPictureFont << "\" font-size=\"13\">\n";
    out << "<title>" << title << "</title>\n";
    if (about.empty()) {
        out << kSvgMetadata;
    } else {
        out << "<metadata>Erzeugt von quarvenik-ganglinie " QUARVENIK_VERSION "; " << about
            << "</metadata>\n";
    }
    out << "<rect width=\"" << kPictureWidth << "\" height=\"" << height
        << "\" fill=\"#ffffff\"/>\n";
}

double WriteLegend(std::ostream& out, const std::vector<LegendEntry>& entries, double y,
                   const LegendLayout& layout) {
    double x = layout.left;
    out << "<g id=\"legende\">\n";
    for (const LegendEntry& e : entries) {
        // The sample and its gap take 34 px. A label of 10 characters makes the entry 34 + 72 =
        // 106 px wide, and the next one starts 22 px after it.
        const double width = 34 + kLabelCharWidth * static_cast<double>(CharacterCount(e.label));
        // The first entry of a row never wraps, so a label wider than the legend leaves no empty
        // row. An entry may run up to 40 px past `right`.
        if (x > layout.left && x + width > layout.right + 40) {
            x = layout.left;
            y += 20;
        }
        switch (e.mark) {
            case LegendMark::Dot:
                out << "<circle cx=\"" << PixelText(x + 14) << "\" cy=\"" << PixelText(y)
                    << "\" r=\"" << layout.dotRadius << "\" fill=\"" << e.colour << "\"/>\n";
                break;
            case LegendMark::Area:
                out << "<rect x=\"" << PixelText(x) << "\" y=\"" << PixelText(y - 6)
                    << "\" width=\"28\" height=\"12\" fill=\"" << e.colour
                    << "\" fill-opacity=\"0.13\" stroke=\"" << e.colour
                    << "\" stroke-opacity=\"0.5\"/>\n";
                break;
            case LegendMark::Ring:
                out << "<circle cx=\"" << PixelText(x + 14) << "\" cy=\"" << PixelText(y)
                    << "\" r=\"4.5\" fill=\"#ffffff\" stroke=\"" << e.colour
                    << "\" stroke-width=\"2\"/>\n";
                break;
            case LegendMark::Square:
                out << "<rect x=\"" << PixelText(x + 10) << "\" y=\"" << PixelText(y - 4)
                    << "\" width=\"8\" height=\"8\" fill=\"#ffffff\" stroke=\"" << e.colour
                    << "\" stroke-width=\"2\"/>\n";
                break;
            // `lineStyle` is appended right after a closing quote, so a style that is not empty
            // must begin with a blank.
            case LegendMark::Line:
                out << "<line x1=\"" << PixelText(x) << "\" y1=\"" << PixelText(y) << "\" x2=\""
                    << PixelText(x + 28) << "\" y2=\"" << PixelText(y) << "\" stroke=\"" << e.colour
                    << "\"" << e.lineStyle << "/>\n";
                break;
        }
        out << "<text x=\"" << PixelText(x + 34) << "\" y=\"" << PixelText(y + 4) << "\">"
            << e.label << "</text>\n";
        x += width + 22;
    }
    out << "</g>\n";
    // Without entries this is the `y` passed in.
    return y;
}

const char* PositionColour(BandPosition position) {
    switch (position) {
        case BandPosition::Below: return palette::kPeak;
        case BandPosition::Inside: return palette::kOutflow;
        case BandPosition::Above: return palette::kLevel;
    }
    return palette::kMark;
}
