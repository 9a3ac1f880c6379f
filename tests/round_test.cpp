#include <gtest/gtest.h>

#include <sstream>

#include "report/report.h"

namespace {

std::string Fixed1(double x) {
    std::ostringstream s;
    s.setf(std::ios::fixed, std::ios::floatfield);
    s.precision(1);
    s << RoundToTenth(x);
    return s.str();
}

TEST(RoundToTenth, ShownWithOneDecimal) {
    const std::pair<double, const char*> cases[] = {
        {0.15, "0.2"},        {0.95, "1.0"},        {0.04, "0.0"},        {1.25, "1.3"},
        {9.95, "10.0"},       {0, "0.0"},           {1.24, "1.2"},        {35.58292126, "35.6"},
        {3.865235579, "3.9"}, {2.532325017, "2.5"}, {3.514005387, "3.5"},
    };
    for (const auto& [value, shown] : cases) EXPECT_EQ(shown, Fixed1(value)) << value;
}

// Every result of two decimals up to 2000 m3/s is shown as its halfway-up
// tenth, as an engineer rounds it by hand. The stored double of 0.15, 0.25
// or 0.35 lies on either side of its decimal: writing it with one decimal
// directly shows 10 000 of these 200 001 values a tenth too low, and
// rounding halfway values to even (std::nearbyint, printf) shows 0.25 as 0.2.
TEST(RoundToTenth, TwoDecimalResultsGoHalfwayUp) {
    std::size_t wrong = 0;
    std::string first;
    for (int k = 0; k <= 200000; ++k) {
        const int tenths = (k + 5) / 10;
        const std::string expected = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
        const std::string shown = Fixed1(k / 100.0);
        if (shown == expected) continue;
        if (wrong++ == 0) first = std::to_string(k) + "/100 shown as " + shown;
    }
    EXPECT_EQ(0u, wrong) << "first: " << first;
}

}  // namespace
