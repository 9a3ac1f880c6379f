// The samples' own log, exp and normal distribution against the C library
// over grids, and a few of their values and of the samples they give as
// golden digits, so that the Windows build must give the same bits.
#include "ensemble/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "ensemble/sampling.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double Relative(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

double ReferenceCdf(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

TEST(PortableMath, AgreesWithTheCLibraryOverGrids) {
    for (double x = 1e-300; x < 1e300; x *= 1.37) {
        if (std::log(x) != 0) {
            ASSERT_LT(Relative(PortableLog(x), std::log(x)), 1e-14) << x;
        }
    }
    for (double x = 0.5; x < 2; x += 1.0 / 1024 + 1e-9) {
        if (std::log(x) != 0) {
            ASSERT_LT(Relative(PortableLog(x), std::log(x)), 1e-14) << x;
        }
    }
    for (double x = -700; x < 700; x += 0.3137)
        ASSERT_LT(Relative(PortableExp(x), std::exp(x)), 1e-14) << x;
    EXPECT_EQ(1.0, PortableExp(0));
    EXPECT_EQ(0.0, PortableLog(1));
    EXPECT_EQ(0.0, PortableExp(-800));
    EXPECT_TRUE(std::isinf(PortableExp(800)));
    EXPECT_TRUE(std::isnan(PortableLog(-1)));
    for (double x = -20; x <= 0; x += 0.0173)
        ASSERT_LT(Relative(NormalCdf(x), ReferenceCdf(x)), 1e-12) << x;
    EXPECT_EQ(0.5, NormalCdf(0));
}

// After the Halley step the quantile is exact to far better than Acklam's
// 1.15e-9 alone: its error in x, (Phi(x) - p) / phi(x) by the C library.
TEST(PortableMath, TheNormalQuantileInvertsTheDistributionFunction) {
    const auto errorInX = [](double p) {
        const double x = NormalQuantile(p);
        const double density = std::exp(-x * x / 2) / std::sqrt(2 * kPi);
        const double tail = p > 0.5 ? -(ReferenceCdf(-x) - (1 - p)) : ReferenceCdf(x) - p;
        return std::fabs(tail / density) / std::fmax(1.0, std::fabs(x));
    };
    for (double p = 1e-300; p < 0.5; p *= 1.9) ASSERT_LT(errorInX(p), 1e-12) << p;
    for (double p = 1.0 / 4096; p < 1; p += 1.0 / 4096) ASSERT_LT(errorInX(p), 1e-12) << p;
    EXPECT_EQ(0.0, NormalQuantile(0.5));
    EXPECT_EQ(-NormalQuantile(0.25), NormalQuantile(0.75));
    EXPECT_TRUE(std::isinf(NormalQuantile(0)) && NormalQuantile(0) < 0);
    EXPECT_TRUE(std::isnan(NormalQuantile(1.5)));
}

std::string Digits(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// Golden digits, written by the Linux build: every system and compiler
// must give these bits.
TEST(PortableMath, GivesTheSameBitsOnEverySystem) {
    EXPECT_EQ("2.3025850929940459", Digits(PortableLog(10)));
    EXPECT_EQ("0.024723526470339388", Digits(PortableExp(-3.7)));
    EXPECT_EQ("0.0062096653257761357", Digits(NormalCdf(-2.5)));
    EXPECT_EQ("-1.9599639845400494", Digits(NormalQuantile(0.025)));
    EXPECT_EQ("-8.2220822161304365", Digits(NormalQuantile(1e-16)));
    const struct {
        const char* spreads;
        Quantity q;
        double value;
        double u;
        const char* digits;
    } samples[] = {
        {"Vw=N20%", Quantity::Vw, 10000, 0.1234, "7683.688598328833"},
        {"Vw=L20%", Quantity::Vw, 10000, 0.1234, "7796.0000576894636"},
        {"HD=T0.3", Quantity::HD, 5, 0.1234, "4.8490369081804907"},
        {"Qin=N3", Quantity::Qin, 2, 0.1234, "0.80127640021102842"},
        {"Qin=T5", Quantity::Qin, 2, 0.9, "4.9751543268683429"},
        {"Vw=L80%", Quantity::Vw, 10000, 0, "45.085164013616634"},
    };
    for (const auto& s : samples) {
        InputSpreads spreads;
        ASSERT_EQ("", ParseSpreads(s.spreads, spreads));
        EXPECT_EQ(s.digits, Digits(SampleValue(spreads.Of(s.q), s.q, s.value, s.u, 1000)))
            << s.spreads;
    }
}

}  // namespace
