// The option table of quarvenik-ganglinie and what is read from it.
#include "ganglinie/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The synopsis of each mode shows every option the mode allows, once, and
// no other: a row added to the table must be placed in its lines too.
TEST(Options, EachSynopsisLineShowsExactlyTheOptionsOfItsMode) {
    for (const SynopsisLine& line : SynopsisLines()) {
        SCOPED_TRACE(line.mode);
        std::vector<Option> shown = line.required;
        shown.insert(shown.end(), line.optional.begin(), line.optional.end());
        for (const OptionRow& row : kOptions) {
            SCOPED_TRACE(row.names);
            const auto times = std::count(shown.begin(), shown.end(), row.option);
            const bool always = row.option == Option::Help || row.option == Option::Version;
            EXPECT_EQ((row.modes & line.mode) != 0 && !always ? 1 : 0, times);
        }
        // A child stands right after its parent or a sibling.
        for (std::size_t k = 0; k < line.optional.size(); ++k) {
            const std::optional<Option> needs = RowOf(line.optional[k]).needs;
            if (!needs) continue;
            ASSERT_GT(k, 0u);
            const Option before = line.optional[k - 1];
            EXPECT_TRUE(before == *needs || RowOf(before).needs == needs) << OptionName(*needs);
        }
    }
}

TEST(Options, EveryValueIsReadInBothForms) {
    for (const OptionRow& row : kOptions) {
        if (row.argument == nullptr) continue;
        SCOPED_TRACE(row.names);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{OptionName(row.option), "a=b c"},
              {OptionName(row.option) + "=a=b c"}}) {
            Arguments parsed;
            EXPECT_EQ("", ParseArguments(args, parsed));
            ASSERT_TRUE(parsed.Has(row.option));
            EXPECT_EQ("a=b c", *parsed[row.option]);
            EXPECT_TRUE(parsed.values.empty());
        }
    }
}

// The usage's columns: no line wider than the widest there is (85), each
// description in its column.
TEST(Options, TheUsageKeepsItsColumns) {
    const std::string& usage = UsageText();
    std::size_t start = 0;
    while (start < usage.size()) {
        const std::size_t end = usage.find('\n', start);
        ASSERT_NE(std::string::npos, end);
        EXPECT_LE(end - start, 85u) << usage.substr(start, end - start);
        start = end + 1;
    }
    for (const OptionRow& row : kOptions) {
        const std::string first = std::string(row.help).substr(0, std::string(row.help).find('\n'));
        const std::size_t at = usage.find(first);
        ASSERT_NE(std::string::npos, at) << row.names;
        EXPECT_EQ(24u, at - usage.rfind('\n', at) - 1) << row.names;
    }
}

}  // namespace
