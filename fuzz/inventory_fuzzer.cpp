// libFuzzer target: arbitrary bytes as the inventory of quarvenik-ganglinie,
// in the form of InputFile.txt or as a list with a header row (a CSV file
// or an .xlsx workbook), through its reader and every overview file: both
// tables, the picture, the map layer and the report with the first dams'
// sections. Bytes that begin with 'X' are the XML of a workbook's first
// sheet and, after a NUL byte, of its shared strings, packed by minizip into
// a workbook with a fixed rest, so that the sheet's cells and rows are
// fuzzed rather than the archive's checksums. Every input ends either in
// cases that the value rules accept or in one message, always in plain
// ASCII on the console; every file is well-formed whatever the list's names
// and columns hold: the picture for an XML parser (expat), the report for
// it too and free of what HTML5 faults, the map layer for a JSON parser
// (nlohmann::json), the tables with one record per case and as many fields
// in each as in the header.
#include <expat.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "hydrograph/hydrograph.h"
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

// True if `xml` parses with expat: well-formed, only characters that XML
// allows, well-formed UTF-8.
bool WellFormedXml(const std::string& xml) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return ok;
}

// False if UTF-8 `text` holds a character that a strict HTML5 parser
// faults but XML allows: a C1 control, DEL or a noncharacter (XML rejects
// the other controls, U+FFFE and U+FFFF itself). Decoded here on its own,
// not by the code under test.
bool FreeOfHtmlFaults(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char b = static_cast<unsigned char>(text[i]);
        std::uint32_t cp = b;
        std::size_t length = 1;
        if (b >= 0xF0) {
            length = 4, cp = b & 0x07;
        } else if (b >= 0xE0) {
            length = 3, cp = b & 0x0F;
        } else if (b >= 0xC0) {
            length = 2, cp = b & 0x1F;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if ((cp >= 0x7F && cp <= 0x9F) || (cp >= 0xFDD0 && cp <= 0xFDEF) ||
            (cp & 0xFFFE) == 0xFFFE)
            return false;
    }
    return true;
}

// The number of fields of each record of a CSV table with `separator`,
// quotes as RFC 4180 has them; empty if a quote is left open or a quote
// stands inside a field that did not begin with one.
std::vector<std::size_t> CsvShape(const std::string& table, char separator) {
    std::vector<std::size_t> shape;
    std::size_t fields = 1;
    bool quoted = false;
    bool fieldStart = true;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const char ch = table[i];
        if (quoted) {
            if (ch != '"') continue;
            if (i + 1 < table.size() && table[i + 1] == '"') {
                ++i;
                continue;
            }
            quoted = false;
            if (i + 1 < table.size() && table[i + 1] != separator && table[i + 1] != '\n')
                return {};
            continue;
        }
        if (ch == '"') {
            if (!fieldStart) return {};
            quoted = true;
        } else if (ch == separator) {
            ++fields;
            fieldStart = true;
            continue;
        } else if (ch == '\n') {
            shape.push_back(fields);
            fields = 1;
            fieldStart = true;
            continue;
        }
        fieldStart = false;
    }
    if (quoted || !fieldStart || fields != 1) return {};
    return shape;
}

// A table of `rows` records after its header, all as wide as the header,
// without a control character other than tab and line breaks, and in the
// list's encoding: UTF-8, or Windows-1252 without its five unassigned
// bytes.
void CheckTable(const std::string& table, std::size_t rows, ListEncoding encoding,
                const char* what) {
    const std::vector<std::size_t> shape = CsvShape(table, ';');
    if (shape.size() != rows + 1) fuzz::Fail(what);
    for (const std::size_t fields : shape)
        if (fields != shape.front()) fuzz::Fail(what);
    for (const char ch : table) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if ((b < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') || b == 0x7F)
            fuzz::Fail("a control character in a table");
        if (encoding == ListEncoding::Windows1252 &&
            (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D))
            fuzz::Fail("an unassigned Windows-1252 byte in a table");
    }
    if (encoding != ListEncoding::Windows1252 && (!IsUtf8(table) || !FreeOfHtmlFaults(table)))
        fuzz::Fail("a UTF-8 table with a character that is no text");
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
    const std::vector<std::size_t> ranking = RankByPeak(results);
    const InventoryOverview overview{*read, results, ranking};
    std::ostringstream table;
    WriteInventoryCsv(table, overview, NumberFormat::Comma);
    CheckTable(table.str(), read->cases.size(), read->encoding, "an ill-shaped overview table");
    std::ostringstream ranked;
    WriteRankingCsv(ranked, overview, NumberFormat::Comma);
    CheckTable(ranked.str(), read->cases.size(), read->encoding, "an ill-shaped ranking table");

    std::ostringstream map;
    WriteInventoryGeoJson(map, overview, "EPSG:2056");
    try {
        const nlohmann::json layer = nlohmann::json::parse(map.str());
        if (layer.at("features").size() != read->cases.size())
            fuzz::Fail("a map layer without a feature per case");
    } catch (const nlohmann::json::exception&) {
        fuzz::Fail("a map layer that is not JSON");
    }

    std::ostringstream picture;
    WriteInventorySvg(picture, overview);
    if (!WellFormedXml(picture.str()) || !FreeOfHtmlFaults(picture.str()))
        fuzz::Fail("an overview picture that is not well-formed");

    // The report with the sections of the first dams, which carry their
    // list's columns; uncomputed, as the overview.
    const std::vector<std::size_t> inFull = ReportedInFull(results, ranking);
    std::ostringstream report;
    WriteInventoryReportHead(report, {overview, inFull, "01.01.2027, 12:00 Uhr"});
    for (std::size_t i = 0; i < read->cases.size() && i < 3; ++i) {
        HydrographInput run;
        run.values = read->cases[i].values;
        report << InventoryDamSection(*read, i, run, HydrographResult(), {});
    }
    WriteInventoryReportTail(report, {overview, inFull, "01.01.2027, 12:00 Uhr"});
    const std::string doctype = "<!DOCTYPE html>\n";
    const std::string html = report.str();
    if (html.rfind(doctype, 0) != 0 || !WellFormedXml(html.substr(doctype.size())) ||
        !FreeOfHtmlFaults(html))
        fuzz::Fail("a report that is not well-formed");
    return 0;
}
