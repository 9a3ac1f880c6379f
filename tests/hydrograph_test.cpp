// The hydrograph tool in-process: the observed run against ComputeBreach,
// the sampling, the mass balance, the regressions and the formats.
#include "hydrograph/hydrograph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "hydrograph/hydrograph_output.h"
#include "model/breach_model.h"
#include "xml_check.h"

namespace {

using Rows = std::vector<std::vector<double>>;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Everything ComputeHydrograph gives for one case.
struct HydrographRun {
    Rows table, plot;
    double QBmax = 0, peakTime = 0, BB = 0, endLevel = 0, endTime = 0, vin = 0, vout = 0;
    std::int64_t steps = 0;
    bool ok = false;
};

HydrographRun Hydrograph(double Vw, double HD, double BK, double mD, double Qin,
                         std::int64_t tableStride, std::size_t plotPoints = 1000) {
    HydrographRun r;
    r.ok = ComputeHydrograph(Vw, HD, BK, mD, Qin, tableStride, plotPoints, r.table, r.plot, r.QBmax,
                             r.peakTime, r.BB, r.endLevel, r.endTime, r.vin, r.vout, r.steps);
    return r;
}

struct WorkedCase {
    double Vw, HD, BK, mD, Qin;
    double QBmax, BB;
};

const WorkedCase kWorkedCases[] = {
    {10000, 5, 3, 2, 0, 35.58292126, 3.865235579}, {10000, 5, 3, 2, 10, 41.93594342, 7.124694047},
    {500, 1, 0.5, 1, 0, 2.532325017, 3.514005387}, {20000, 4, 2, 2, 0, 49.43768251, 8.381831128},
    {500, 5, 0.5, 1, 5, 10.5795422, 0.7234728347},
};

#define TRACE_CASE(k)               \
    SCOPED_TRACE(testing::Message() \
                 << k.Vw << " " << k.HD << " " << k.BK << " " << k.mD << " " << k.Qin)

double Largest(const std::vector<double>& v) {
    double m = -1;
    for (const double x : v) m = std::max(m, x);
    return m;
}

void ExpectStrictlyIncreasing(const std::vector<double>& t) {
    for (std::size_t i = 1; i < t.size(); ++i) ASSERT_LT(t[i - 1], t[i]) << "row " << i;
}

TEST(Hydrograph, PeakAndFinalWidthEqualComputeBreachBitForBit) {
    for (const auto& k : kWorkedCases) {
        TRACE_CASE(k);
        double QBmax, BB;
        ComputeBreach(QBmax, BB, k.Vw, k.HD, k.BK, k.mD, k.Qin);
        const HydrographRun r = Hydrograph(k.Vw, k.HD, k.BK, k.mD, k.Qin, 1000);
        ASSERT_TRUE(r.ok);
        EXPECT_TRUE(SameBits(QBmax, r.QBmax)) << QBmax << " " << r.QBmax;
        EXPECT_TRUE(SameBits(BB, r.BB)) << BB << " " << r.BB;
        EXPECT_NEAR(k.QBmax, r.QBmax, k.QBmax * 5e-10);
        EXPECT_NEAR(k.BB, r.BB, k.BB * 5e-10);
        // The peak is a row of both samplings.
        EXPECT_TRUE(SameBits(QBmax, Largest(r.table[kColumnOutflow])));
        EXPECT_TRUE(SameBits(QBmax, Largest(r.plot[kColumnOutflow])));
    }
}

TEST(Hydrograph, TableRowsByStepIndex) {
    // First worked case: 132502 steps, the peak in step 12987, the last
    // step 132501 = 3 * 44167.
    struct Sampling {
        std::int64_t stride;
        std::size_t rows;
    };
    const Sampling samplings[] = {
        {1000, 133 + 2},  // 0, 1000, ..., 132000, plus peak and last
        {12987, 11 + 1},  // the peak is a sampled row: only the last is added
        {3, 44168},       // peak and last both sampled rows
        {100000000, 3},   // step 0, peak, last
        {1, 132502},      // every step
    };
    for (const auto& s : samplings) {
        SCOPED_TRACE(s.stride);
        const HydrographRun r = Hydrograph(10000, 5, 3, 2, 0, s.stride);
        ASSERT_TRUE(r.ok);
        ASSERT_EQ(132502, r.steps);
        const std::vector<double>& t = r.table[kColumnTime];
        ASSERT_EQ(s.rows, t.size());
        for (const auto& column : r.table) ASSERT_EQ(t.size(), column.size());
        EXPECT_EQ(0.0, t.front());
        ExpectStrictlyIncreasing(t);
        EXPECT_EQ(r.endTime, t.back() + 0.01);  // the last row is the last step
        EXPECT_NEAR(1325.01, t.back(), 1e-6);
        // Rows of the stride lie on multiples of stride * 0.01 s.
        std::size_t onGrid = 0;
        for (const double ti : t) {
            const double k = std::round(ti / (s.stride * 0.01));
            if (std::fabs(ti - k * s.stride * 0.01) < 1e-6) ++onGrid;
        }
        EXPECT_GE(onGrid, s.rows - 2);
    }
}

TEST(Hydrograph, RowsHoldTheValuesOfTheirStep) {
    // The values a plain observer sees at the steps of a few rows.
    const std::int64_t wanted[] = {0, 1000, 12987, 132501};
    Rows expected(kColumnCount);
    std::int64_t n = 0;
    double QBmax, BB;
    std::int64_t steps, before;
    SimulateBreach(QBmax, BB, steps, before, 10000, 5, 3, 2, 0,
                   [&](double t, double Qi, double Q, double h, double z) {
                       for (const std::int64_t w : wanted) {
                           if (n != w) continue;
                           const double row[] = {t, Qi, Q, h, z, BreachBottomWidth(z)};
                           for (std::size_t c = 0; c < kColumnCount; ++c)
                               expected[c].push_back(row[c]);
                       }
                       ++n;
                   });
    const HydrographRun r = Hydrograph(10000, 5, 3, 2, 0, 1000);
    const std::size_t rowOf[] = {0, 1, 13, r.table[kColumnTime].size() - 1};  // peak after 12000
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(wanted[i]);
        for (std::size_t c = 0; c < kColumnCount; ++c)
            EXPECT_TRUE(SameBits(expected[c][i], r.table[c][rowOf[i]])) << "column " << c;
    }
    EXPECT_EQ(r.peakTime, r.table[kColumnTime][13]);
    EXPECT_TRUE(SameBits(r.QBmax, r.table[kColumnOutflow][13]));
}

TEST(Hydrograph, PlotIsThinnedEvenlyAndKeepsPeakAndEnd) {
    const HydrographRun r = Hydrograph(10000, 5, 3, 2, 0, 1000, 1000);
    const std::vector<double>& t = r.plot[kColumnTime];
    EXPECT_GE(t.size(), 1000u);
    EXPECT_LE(t.size(), 2002u);
    EXPECT_EQ(0.0, t.front());
    ExpectStrictlyIncreasing(t);
    EXPECT_EQ(r.endTime, t.back() + 0.01);
    EXPECT_TRUE(SameBits(r.QBmax, Largest(r.plot[kColumnOutflow])));
    // Apart from the inserted peak and last rows the spacing is one stride,
    // a power of two steps.
    const double spacing = t[1] - t[0];
    const double strideSteps = std::round(spacing / 0.01);
    EXPECT_EQ(std::exp2(std::round(std::log2(strideSteps))), strideSteps);
    std::size_t off = 0;
    for (std::size_t i = 1; i < t.size(); ++i)
        if (std::fabs(t[i] - t[i - 1] - spacing) > 1e-6) ++off;
    EXPECT_LE(off, 3u);  // around the peak (two gaps) and before the last row
}

TEST(Hydrograph, StoppedRunReportsFalse) {
    const HydrographRun r = Hydrograph(1e-300, 1e-300, 1, 1, 1e300, 1000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(std::isnan(r.QBmax));
    EXPECT_TRUE(std::isnan(r.BB));
}

TEST(Hydrograph, StepsPerInterval) {
    const struct {
        double seconds;
        std::int64_t steps;
    } cases[] = {
        {10, 1000}, {0.01, 1}, {0.004, 1}, {0.016, 2}, {129.87, 12987}, {1e300, kMaxBreachSteps},
    };
    for (const auto& c : cases) EXPECT_EQ(c.steps, StepsPerInterval(c.seconds)) << c.seconds;
}

TEST(Hydrograph, MassBalanceOfTheWorkedCases) {
    // The level update is an explicit Euler step on the storage curve:
    // V'(h) dh = (Qi - Qd) dt with V' = alpha m h^(m-1) taken at the start
    // of the step. With m > 1 the curve V = alpha h^m is convex, so the
    // stored volume falls by only V'(h)|dh| - V''(h) dh^2 / 2 - ... while
    // Q dt leaves through the breach: the balance is negative and close to
    // -sum V''(h) dh^2 / 2, an error of first order in the step. Qd (level)
    // and Q (outflow) are one formula written two ways and differ only by
    // rounding, about 1e-16 of Q per step.
    // The worked cases give -1.0e-6 to -4.0e-5 of the outflow volume (the
    // largest for the small reservoir with m = 2); 2e-4 bounds them with
    // room. The balance matches the curvature sum to 2e-5 (higher-order
    // terms, rounding); 1e-4 is the bound for that.
    for (const auto& k : kWorkedCases) {
        TRACE_CASE(k);
        const HydrographRun r = Hydrograph(k.Vw, k.HD, k.BK, k.mD, k.Qin, 1000);
        double start, end, absolute, relative;
        MassBalance(k.Vw, k.HD, k.BK, r.endLevel, r.vin, r.vout, start, end, absolute, relative);
        EXPECT_NEAR(k.Vw, start, k.Vw * 1e-12);
        EXPECT_LT(absolute, 0);
        EXPECT_LT(std::fabs(relative), 2e-4) << relative;
        EXPECT_EQ(absolute / r.vout, relative);
        if (k.Qin == 0) {
            EXPECT_EQ(0.0, r.vin);
        }

        const BreachCalibration cal = CalibrateBreach(k.Vw, k.HD, k.BK);
        double previous = std::nan("");
        double curvature = 0;
        auto level = [&](double h) {
            if (!std::isnan(previous)) {
                const double dh = h - previous;
                curvature +=
                    0.5 * cal.alpha * cal.m * (cal.m - 1) * std::pow(previous, cal.m - 2) * dh * dh;
            }
            previous = h;
        };
        double QBmax, BB;
        std::int64_t steps, before;
        SimulateBreach(
            QBmax, BB, steps, before, k.Vw, k.HD, k.BK, k.mD, k.Qin,
            [&](double, double, double, double h, double) { level(h); },
            [&](double, double h, double) { level(h); });
        EXPECT_NEAR(-curvature, absolute, curvature * 1e-4);
    }
}

TEST(Regressions, HandComputedCase) {
    // Vw = 10000 m3, hw = hb = 5 m, computed apart from this code:
    // 0.607 * 10000**0.295 * 5**1.24 and so on.
    const double Vw = 10000, hw = 5;
    EXPECT_NEAR(67.59452125417647, PeakFroehlich1995(Vw, hw), 1e-10);
    EXPECT_NEAR(99.58213900624311, PeakMacDonaldLangridgeMonopolis1984(Vw, hw), 1e-10);
    EXPECT_NEAR(38.08870753476022, PeakWebby1996(Vw, hw), 1e-10);
    EXPECT_NEAR(7.132896406178692, WidthFroehlich2008(Vw, hw, kFroehlichOvertopping), 1e-10);
}

// A locale that writes 1234.5 as "1.234,5", to show that the formats
// ignore the global one.
struct GermanPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(HydrographCsv, HeaderRowsAndRoundTripNumbers) {
    const HydrographRun r = Hydrograph(10000, 5, 3, 2, 10, 1000);
    const std::locale previous = std::locale::global(std::locale(std::locale(), new GermanPunct));
    std::ostringstream out;
    WriteHydrographCsv(out, r.table);
    std::locale::global(previous);

    const std::string csv = out.str();
    EXPECT_EQ(std::string::npos, csv.find('\r'));
    ASSERT_EQ('\n', csv.back());
    std::istringstream lines(csv);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(
        "Zeit t [s],Zufluss Qi [m3/s],Abfluss Q [m3/s],Wasserstand h [m],Breschenscheitel z "
        "[m],Breschensohlbreite [m]",
        line);
    std::size_t row = 0;
    while (std::getline(lines, line)) {
        ASSERT_LT(row, r.table[0].size());
        std::size_t column = 0;
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = line.find(',', from);
            const std::string field = line.substr(from, comma - from);
            double value = -1;
            const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
            EXPECT_TRUE(result.ec == std::errc() && result.ptr == field.data() + field.size())
                << field;
            ASSERT_LT(column, kColumnCount);
            EXPECT_TRUE(SameBits(r.table[column][row], value)) << field;
            ++column;
            if (comma == std::string::npos) break;
            from = comma + 1;
        }
        EXPECT_EQ(kColumnCount, column);
        ++row;
    }
    EXPECT_EQ(r.table[0].size(), row);
}

TEST(HydrographCsv, RoundTripText) {
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0, "0"},           {200000, "200000"},  {0.5, "0.5"},   {0.1 + 0.2, "0.30000000000000004"},
        {1e-300, "1e-300"}, {2.5e20, "2.5e+20"}, {4.95, "4.95"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.text, RoundTripText(c.x));
}

TEST(HydrographSvg, NiceTickSteps) {
    const struct {
        double max;
        int divisions;
        double step;
    } cases[] = {
        {1325.01, 7, 200},  {38.43, 6, 5},      {5.4, 6, 1}, {1.08, 6, 0.2},
        {162707, 7, 20000}, {0.003, 6, 0.0005}, {0, 6, 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.step, NiceTickStep(c.max, c.divisions)) << c.max;
}

// The start tag that begins with `prefix` (up to its '>'), "" if none.
// Plain search: std::regex recurses per character and overflows the stack
// on a long points list.
std::string StartTag(const std::string& svg, const std::string& prefix, std::size_t from = 0) {
    const std::size_t begin = svg.find(prefix, from);
    if (begin == std::string::npos) return "";
    return svg.substr(begin, svg.find('>', begin) + 1 - begin);
}

std::string Attribute(const std::string& tag, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const std::size_t begin = tag.find(key);
    if (begin == std::string::npos) return "";
    const std::size_t value = begin + key.size();
    return tag.substr(value, tag.find('"', value) - value);
}

// The points of the polyline with the given id, as x, y pairs.
std::vector<std::pair<double, double>> PolylinePoints(const std::string& svg,
                                                      const std::string& id) {
    std::vector<std::pair<double, double>> points;
    std::istringstream list(Attribute(StartTag(svg, "<polyline id=\"" + id + "\""), "points"));
    std::string pair;
    while (list >> pair) {
        const std::size_t comma = pair.find(',');
        points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
    }
    return points;
}

TEST(HydrographSvg, WellFormedWithCurvesPeakAndAxes) {
    const HydrographRun r = Hydrograph(10000, 5, 3, 2, 10, 1000, 1000);
    std::ostringstream out;
    WriteHydrographSvg(out, r.plot, 10000, 5, 3, 2, 10, r.QBmax, r.peakTime);
    const std::string svg = out.str();
    EXPECT_EQ("", XmlFault(svg));
    const std::string root = StartTag(svg, "<svg ");
    EXPECT_EQ("http://www.w3.org/2000/svg", Attribute(root, "xmlns"));
    EXPECT_EQ("960", Attribute(root, "width"));
    EXPECT_EQ("560", Attribute(root, "height"));
    EXPECT_EQ("0 0 960 560", Attribute(root, "viewBox"));
    for (const char* label : {">Zeit t [s]<", ">Abfluss Q, Zufluss Qi [m3/s]<",
                              ">Wasserstand h [m]<", ">QBmax = 41.94 m3/s bei t = 145.09 s<"})
        EXPECT_NE(std::string::npos, svg.find(label)) << label;

    for (const char* id : {"abfluss", "zufluss", "wasserstand"}) {
        SCOPED_TRACE(id);
        const auto points = PolylinePoints(svg, id);
        EXPECT_EQ(r.plot[kColumnTime].size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_GE(points[i].first, 80);
            EXPECT_LE(points[i].first, 880);
            EXPECT_GE(points[i].second, 84);
            EXPECT_LE(points[i].second, 490);
            if (i > 0) {
                EXPECT_LT(points[i - 1].first, points[i].first);
            }
        }
    }
    // The marker sits on the highest point of the outflow curve.
    const std::string marker = StartTag(svg, "<circle", svg.find("<g id=\"spitze\">"));
    ASSERT_NE("", Attribute(marker, "cx"));
    double topX = 0, topY = 1e9;
    for (const auto& p : PolylinePoints(svg, "abfluss"))
        if (p.second < topY) {
            topX = p.first;
            topY = p.second;
        }
    EXPECT_EQ(topX, std::stod(Attribute(marker, "cx")));
    EXPECT_EQ(topY, std::stod(Attribute(marker, "cy")));
}

TEST(XmlFault, FindsTheFaultsItIsFor) {
    EXPECT_EQ("", XmlFault("<?xml version=\"1.0\"?>\n<a x=\"1\" y='2'><b/><!-- c --> t &amp; "
                           "&#38;</a>\n"));
    const char* const bad[] = {
        "<a><b></a></b>",       "<a>",
        "<a></a><b/>",          "<a x=1/>",
        "<a x=\"1\" x=\"2\"/>", "<a>1 < 2</a>",
        "<a>&nbsp;</a>",        "text<a/>",
        "<a x=\"1\"y=\"2\"/>",  "",
    };
    for (const char* text : bad) EXPECT_NE("", XmlFault(text)) << text;
}

}  // namespace
