// libFuzzer target: arbitrary bytes as the inventory of quarvenik-ganglinie,
// in the form of InputFile.txt or as a list with a header row, through its
// reader and the overview table and map layer. Every input ends either in
// cases that the value rules accept or in one message, always in plain
// ASCII on the console and in UTF-8 in the map layer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "inventory/inventory.h"
#include "inventory/overview.h"
#include "text/encoding.h"

namespace {

// Printable ASCII, tabs and line ends only: names from the file are shown
// escaped.
bool ConsoleText(const std::string& text) {
    for (const char ch : text) {
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (byte >= 0x7f || (byte < 0x20 && ch != '\n' && ch != '\t')) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::FilePath("faelle.csv");
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::ostringstream err;
    // Every other input also under --streng and with a name of --spalten.
    ListOptions options;
    if (size % 2 == 1) {
        options.strict = true;
        options.names = {{"BK", "Krone b"}};
    }
    const std::optional<InventoryInput> read = ReadInventory(path, "q: ", err, options);
    if (!ConsoleText(err.str())) fuzz::Fail("a message that is not plain ASCII");
    if (!err.str().empty() && err.str().back() != '\n') fuzz::Fail("a message without line end");
    if (!read) {
        if (err.str().find(" Es wurde nichts geschrieben.\n") == std::string::npos)
            fuzz::Fail("a rejected inventory without its message");
        return 0;
    }
    if (read->list && read->cases.empty()) fuzz::Fail("a list without a dam");
    if (read->list && read->dams.size() != read->cases.size()) fuzz::Fail("a dam without label");
    LineNumber previous = 0;
    // Every value of a list is checked; the form of InputFile.txt checks
    // the first five of a line only.
    for (std::size_t i = 0; i < read->cases.size(); ++i) {
        const InputCase& c = read->cases[i];
        if (!read->list) continue;
        if (options.strict && read->Refusal(i) != nullptr)
            fuzz::Fail("a row refused under --streng");
        for (const double v : {c.values.Vw, c.values.HD, c.values.BK, c.values.mD, c.values.Qin})
            if (!std::isfinite(v) || v < 0) fuzz::Fail("a value that the rules reject");
        if (c.line <= previous) fuzz::Fail("rows out of order");
        previous = c.line;
    }
    for (const DamLabel& dam : read->dams) {
        if (!IsUtf8(dam.id) || !IsUtf8(dam.name)) fuzz::Fail("a label that is not UTF-8");
        if (!IsUtf8(dam.extra.substr(0, dam.extra.find(DamLabel::kCellEnd))))
            fuzz::Fail("a passed-through field that is not UTF-8");
        if (static_cast<std::size_t>(std::count(dam.extra.begin(), dam.extra.end(),
                                                DamLabel::kCellEnd)) > read->extraColumns.size())
            fuzz::Fail("more fields than columns");
    }
    ChooseCaseNaming(*read);

    // The overview of cases that are not computed: the list's columns.
    InventoryResults results;
    for (std::size_t i = 0; i < read->cases.size(); ++i) {
        if (const std::string* reason = read->Refusal(i)) {
            results.Add(RefusedCase(), {{NoteSubject::NoResult, *reason}});
            continue;
        }
        InventoryCase kept;
        kept.values = read->cases[i].values;
        results.Add(kept, {});
    }
    const InventoryOverview overview{*read, results, RankByPeak(results)};
    std::ostringstream table;
    WriteInventoryCsv(table, overview, NumberFormat::Comma);
    std::ostringstream map;
    WriteInventoryGeoJson(map, overview, "EPSG:2056");
    if (!IsUtf8(map.str())) fuzz::Fail("a map layer that is not UTF-8");
    return 0;
}
