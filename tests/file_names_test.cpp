// The names that Windows does not take as written, by its rules, checked
// on every platform.
#include "platform/file_names.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsNames, TrailingBlanksDotsDevicesAndCharacters) {
    const struct {
        const char* path;
        NameFault fault;
        const char* part;
        const char* named;  // the device, or the character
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
        // Windows ends a device's name at a colon as at a dot, and takes
        // the superscript digits for COM and LPT as it takes 1 to 3.
        {"NUL:", NameFault::Device, "NUL:", "NUL"},
        {"con:.csv", NameFault::Device, "con:.csv", "CON"},
        {"COM\u00b9.csv", NameFault::Device, "COM\u00b9.csv", "COM\u00b9"},
        {"lpt\u00b3", NameFault::Device, "lpt\u00b3", "LPT\u00b3"},
        {"aus/Com\u00b2 .svg", NameFault::Device, "Com\u00b2 .svg", "COM\u00b2"},
        // A colon names a stream of the file before it; the others are no
        // part of a name on Windows.
        {"a.csv:x", NameFault::Character, "a.csv:x", ":"},
        {"aus:/b.csv", NameFault::Character, "aus:", ":"},
        {"a?b.csv", NameFault::Character, "a?b.csv", "?"},
        {"a<b>", NameFault::Character, "a<b>", "<"},
        {"x|y", NameFault::Character, "x|y", "|"},
        {"*.csv", NameFault::Character, "*.csv", "*"},
        {"a\"b", NameFault::Character, "a\"b", "\""},
        {"a\x01" "b", NameFault::Character, "a\x01" "b", "\x01"},
        {"COM\u00b4", NameFault::None, "", ""},
        {"//./C:/x.csv", NameFault::None, "", ""},  // \\.\C:\x.csv on Windows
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
        EXPECT_EQ(n.named, found.fault == NameFault::Character ? found.character : found.device)
            << n.path;
    }
}

}  // namespace
