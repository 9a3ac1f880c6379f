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

std::string DefaultNotation(double x) {
    std::ostringstream s;
    s << x;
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

TEST(RoundToTenth, MultipliesByTheNearestTenth) {
    // floor(x * 10 + 0.5) * 0.1, not / 10: 3 * 0.1 is 0.30000000000000004.
    EXPECT_EQ(3 * 0.1, RoundToTenth(0.3));
    EXPECT_NE(0.3, RoundToTenth(0.3));
}

TEST(DefaultNotation, InputsAsEchoed) {
    const std::pair<double, const char*> cases[] = {
        {2.50, "2.5"},      {3.0, "3"},         {5000, "5000"},
        {150000, "150000"}, {2000000, "2e+06"}, {1234567, "1.23457e+06"},
        {0, "0"},           {0.5, "0.5"},
    };
    for (const auto& [value, shown] : cases) EXPECT_EQ(shown, DefaultNotation(value)) << value;
}

}  // namespace
