// libFuzzer target: arbitrary bytes as the inventory of quarvenik-ganglinie,
// in the form of InputFile.txt or as a list with a header row (a CSV file
// or an .xlsx workbook), through its reader and the overview table and map
// layer. Bytes that begin with 'X' are the XML of a workbook's first sheet
// and, after a NUL byte, of its shared strings, packed by minizip into a
// workbook with a fixed rest, so that the sheet's cells and rows are
// fuzzed rather than the archive's checksums. Every input ends either in
// cases that the value rules accept or in one message, always in plain
// ASCII on the console and in UTF-8 in the map layer.
#include <zip.h>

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

const char* const kWorkbookParts[][2] = {
    {"[Content_Types].xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
     "package/2006/content-types\"/>"},
    {"xl/workbook.xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats."
     "org/spreadsheetml/2006/main\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/"
     "2006/relationships\"><workbookPr/><sheets><sheet name=\"Inventar\" sheetId=\"1\" "
     "r:id=\"rId1\"/></sheets></workbook>"},
    {"xl/_rels/workbook.xml.rels",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas."
     "openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
     "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"http://schemas."
     "openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
     "Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"http://schemas."
     "openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
     "</Relationships>"},
    {"xl/styles.xml",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"http://schemas."
     "openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"1\"><numFmt "
     "numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts><cellXfs count=\"3\"><xf "
     "numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>"},
};

// The workbook of the 'X' form at `path`.
void WriteWorkbook(const std::string& path, const std::string& sheet, const std::string& strings) {
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) fuzz::Fail("the workbook could not be made");
    const auto add = [&](const char* name, const std::string& content) {
        if (zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) !=
                ZIP_OK ||
            zipWriteInFileInZip(zip, content.data(), static_cast<unsigned>(content.size())) !=
                ZIP_OK ||
            zipCloseFileInZip(zip) != ZIP_OK)
            fuzz::Fail("a part of the workbook could not be written");
    };
    for (const auto& part : kWorkbookParts) add(part[0], part[1]);
    add("xl/worksheets/sheet1.xml", sheet);
    add("xl/sharedStrings.xml", strings);
    zipClose(zip, nullptr);
}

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
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty() && bytes[0] == 'X') {
        const std::size_t nul = bytes.find('\0');
        WriteWorkbook(path, bytes.substr(1, nul - 1),
                      nul == std::string::npos ? std::string() : bytes.substr(nul + 1));
    } else {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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
