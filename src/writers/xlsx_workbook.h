// An Excel workbook (.xlsx) of tables, through libxlsxwriter: each sheet a
// header row that stays in view and carries an autofilter, numbers as
// numbers with a number format per column, widths that fit the contents.
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/atomic_output_file.h"

// Excel's number formats of the tool's columns; the decimal sign is the
// one of the Excel that opens the workbook.
namespace number_format {
inline constexpr const char* kGeneral = "General";  // as Excel shows a number typed in
inline constexpr const char* kWhole = "0";
inline constexpr const char* kThousands = "#,##0";  // volumes [m3]
inline constexpr const char* kFigure = "0.000";     // lengths, flows, times
inline constexpr const char* kShare = "0.0000";     // ratios
inline constexpr const char* kCoordinate = "0.00";
inline constexpr const char* kDegrees = "0.000000";  // longitude and latitude
}  // namespace number_format

// A column: its heading and the number format of its numbers (null: text).
struct XlsxColumn {
    std::string heading;
    const char* numberFormat = nullptr;
};

// The most rows a sheet takes below its header row.
inline constexpr std::size_t kXlsxMostRows = 1048575;

// Writes one sheet after the other, row by row (libxlsxwriter's constant
// memory mode: a run of many thousand rows keeps only the row it writes).
class XlsxWorkbook {
public:
    // Writes to `fileName`, a name as CLibraryFileName gives it.
    explicit XlsxWorkbook(const std::string& fileName);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // The workbook's properties as Excel shows them under File, Info; its
    // creation time to the minute, as the report's date, so that a run
    // repeated within it gives the same bytes.
    void Properties(const std::string& title, const std::string& comments, std::time_t created);
    // A new sheet with its header row; the one before is finished.
    void Sheet(const std::string& name, const std::vector<XlsxColumn>& columns);
    // The cells of a row, left to right, then EndRow.
    void Number(double value);
    // `colour` "#rrggbb" writes the text in that colour and bold.
    void Text(const std::string& text, const char* colour = nullptr);
    void Empty();
    void EndRow();
    // Writes the file; false if anything could not be written.
    bool Close();

private:
    struct State;
    std::unique_ptr<State> s_;
};

// A workbook written through `file` (opened): libxlsxwriter writes a file
// of its own beside it, which then goes into `file`'s stream, so that the
// workbook is replaced whole or not at all like every other output. `body`
// writes the sheets; false if anything could not be written (`file` is not
// closed).
template <class Body>
bool WriteWorkbook(AtomicOutputFile& file, Body body);

// The file that libxlsxwriter writes, removed with this object: beside
// `file`'s temporary file, or in the system's folder for temporary files
// where `file` is written directly (a device, a pipe).
class WorkbookScratchFile {
public:
    explicit WorkbookScratchFile(const AtomicOutputFile& file);
    ~WorkbookScratchFile();
    WorkbookScratchFile(const WorkbookScratchFile&) = delete;
    WorkbookScratchFile& operator=(const WorkbookScratchFile&) = delete;
    bool Ok() const { return !path_.empty(); }
    std::string Name() const;  // for XlsxWorkbook
    // Its bytes into `out`; false if it could not be read.
    bool CopyTo(std::ostream& out) const;

private:
    std::filesystem::path path_;
};

template <class Body>
bool WriteWorkbook(AtomicOutputFile& file, Body body) {
    const WorkbookScratchFile scratch(file);
    if (!scratch.Ok()) return false;
    {
        XlsxWorkbook book(scratch.Name());
        body(book);
        if (!book.Close()) return false;
    }
    return scratch.CopyTo(file.Stream());
}
