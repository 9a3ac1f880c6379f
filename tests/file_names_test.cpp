// The names that Windows does not take as written, by its rules, checked
// on every platform.
#include "platform/file_names.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsNames, TrailingBlanksDotsAndDevices) {
    const struct {
        const char* path;
        NameFault fault;
        const char* part;
        const char* device;
    } names[] = {
        {"aus2 ", NameFault::TrailingBlank, "aus2 ", ""},
        {"aus2 /bericht.html", NameFault::TrailingBlank, "aus2 ", ""},
        {"/tmp/a./b.csv", NameFault::TrailingDot, "a.", ""},
        {"g.csv.", NameFault::TrailingDot, "g.csv.", ""},
        {"CON", NameFault::Device, "CON", "CON"},
        {"nul.txt", NameFault::Device, "nul.txt", "NUL"},
        {"Aux.tar.gz", NameFault::Device, "Aux.tar.gz", "AUX"},
        {"aus/prn", NameFault::Device, "prn", "PRN"},
        {"COM1.csv", NameFault::Device, "COM1.csv", "COM1"},
        {"lpt9", NameFault::Device, "lpt9", "LPT9"},
        {"CON .csv", NameFault::Device, "CON .csv", "CON"},
        {"conout$", NameFault::Device, "conout$", "CONOUT$"},
        {"COM0", NameFault::None, "", ""},
        {"LPT10", NameFault::None, "", ""},
        {"console.csv", NameFault::None, "", ""},
        {"nulla.csv", NameFault::None, "", ""},
        {"./a/../b.csv", NameFault::None, "", ""},
        {".hidden", NameFault::None, "", ""},
        {"aus 2/ganglinie.csv", NameFault::None, "", ""},
    };
    for (const auto& n : names) {
        const PathNameFault found = WindowsNameFault(std::filesystem::u8path(n.path));
        EXPECT_EQ(n.fault, found.fault) << n.path;
        EXPECT_EQ(n.part, found.part.u8string()) << n.path;
        EXPECT_EQ(n.device, found.device) << n.path;
    }
}

}  // namespace
