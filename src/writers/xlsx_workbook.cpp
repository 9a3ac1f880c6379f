#include "writers/xlsx_workbook.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <ostream>
#include <utility>

#include "platform/files.h"

namespace fs = std::filesystem;

namespace {

// Excel's limit for the text of a cell, in characters; libxlsxwriter counts
// bytes.
constexpr std::size_t kMostTextBytes = 32767;
// Widths in characters: at least a short number, at most what a screen
// shows beside a few other columns; a heading longer than its column wraps.
constexpr double kNarrowest = 6;
constexpr double kWidest = 60;
constexpr double kHeadingWidest = 22;

// The characters of UTF-8 `text` (its bytes that begin one).
std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (const char ch : text)
        if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++count;
    return count;
}

// What XML 1.0 cannot hold (control characters but the tab and the line
// break) as spaces, and a text beyond Excel's limit cut at a character.
std::string CellText(const std::string& text) {
    std::string cell = text.substr(0, kMostTextBytes);
    if (cell.size() < text.size())
        while (!cell.empty() && (static_cast<unsigned char>(cell.back()) & 0xC0) == 0x80)
            cell.pop_back();
    if (cell.size() < text.size() && !cell.empty() &&
        (static_cast<unsigned char>(cell.back()) & 0x80) != 0)
        cell.pop_back();  // the lead byte of the character cut off
    // A line break of Windows (CR LF) is Excel's own line break in a cell.
    std::string kept;
    for (std::size_t k = 0; k < cell.size(); ++k) {
        const char ch = cell[k];
        if (ch == '\r' && k + 1 < cell.size() && cell[k + 1] == '\n') continue;
        kept += static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' ? ' ' : ch;
    }
    return kept;
}

// The characters `value` takes in `format` (its decimals, its thousands).
double NumberWidth(double value, const char* format) {
    const std::string f = format;
    if (f == number_format::kGeneral) {
        char shortest[64];
        return std::snprintf(shortest, sizeof shortest, "%.10g", value);
    }
    const std::size_t point = f.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(f.size() - point - 1);
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (length <= 0 || length >= static_cast<int>(sizeof text)) return kWidest;
    double width = length;
    if (f.find(',') != std::string::npos && std::fabs(value) >= 1000)
        width += std::floor(std::log10(std::fabs(value)) / 3);
    return width;
}

lxw_color_t Colour(const char* hex) {
    return static_cast<lxw_color_t>(std::strtoul(hex + 1, nullptr, 16));
}

}  // namespace

struct XlsxWorkbook::State {
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    bool ok = true;
    lxw_format* heading = nullptr;
    lxw_format* wrapped = nullptr;  // text with line breaks
    std::map<std::pair<std::string, std::string>, lxw_format*> formats;  // by number format, colour
    std::vector<XlsxColumn> columns;
    std::vector<double> widths;
    std::size_t row = 0;  // below the header row
    std::size_t column = 0;
    bool rowWraps = false;
    std::size_t rowLines = 1;
    bool full = false;  // more rows than a sheet takes

    lxw_format* Format(const char* numberFormat, const char* colour) {
        const auto key = std::make_pair(std::string(numberFormat ? numberFormat : ""),
                                        std::string(colour ? colour : ""));
        const auto found = formats.find(key);
        if (found != formats.end()) return found->second;
        lxw_format* format = workbook_add_format(book);
        if (format == nullptr) {
            ok = false;
            return nullptr;
        }
        if (numberFormat != nullptr) format_set_num_format(format, numberFormat);
        if (colour != nullptr) {
            format_set_font_color(format, Colour(colour));
            format_set_bold(format);
        }
        formats.emplace(key, format);
        return format;
    }

    void Check(lxw_error error) {
        if (error != LXW_NO_ERROR) ok = false;
    }

    // The cell at the current position, then the next.
    bool Next() {
        if (sheet == nullptr || column >= columns.size() || full) {
            if (sheet == nullptr || column >= columns.size()) ok = false;
            return false;
        }
        return true;
    }
    void Widen(double characters) {
        widths[column] = std::max(widths[column], std::min(characters, kWidest));
        ++column;
    }

    void FinishSheet() {
        if (sheet == nullptr) return;
        const lxw_col_t last = static_cast<lxw_col_t>(columns.size() - 1);
        // `row` is the next row to write.
        const lxw_row_t lastRow = static_cast<lxw_row_t>(row > 1 ? row - 1 : 1);
        Check(worksheet_autofilter(sheet, 0, 0, lastRow, last));
        for (std::size_t k = 0; k < columns.size(); ++k) {
            const lxw_col_t c = static_cast<lxw_col_t>(k);
            // A little room for the autofilter's button.
            Check(worksheet_set_column(sheet, c, c, widths[k] + 2.5, nullptr));
        }
        sheet = nullptr;
    }
};

XlsxWorkbook::XlsxWorkbook(const std::string& fileName) : s_(std::make_unique<State>()) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;  // a workbook of many thousand dams may pass 4 GB unpacked
    s_->book = workbook_new_opt(fileName.c_str(), &options);
    if (s_->book == nullptr) {
        s_->ok = false;
        return;
    }
    s_->heading = workbook_add_format(s_->book);
    s_->wrapped = workbook_add_format(s_->book);
    if (s_->heading == nullptr || s_->wrapped == nullptr) {
        s_->ok = false;
        return;
    }
    format_set_bold(s_->heading);
    format_set_text_wrap(s_->heading);
    format_set_align(s_->heading, LXW_ALIGN_VERTICAL_TOP);
    format_set_bottom(s_->heading, LXW_BORDER_THIN);
    format_set_text_wrap(s_->wrapped);
    format_set_align(s_->wrapped, LXW_ALIGN_VERTICAL_TOP);
}

XlsxWorkbook::~XlsxWorkbook() {
    // Not closed: the workbook's memory goes, its file is the caller's to remove.
    if (s_->book != nullptr) lxw_workbook_free(s_->book);
}

void XlsxWorkbook::Properties(const std::string& title, const std::string& comments,
                              std::time_t created) {
    if (s_->book == nullptr) return;
    std::string t = CellText(title);
    std::string c = CellText(comments);
    lxw_doc_properties properties{};
    properties.title = t.data();
    properties.comments = c.data();
    properties.created = created - created % 60;
    s_->Check(workbook_set_properties(s_->book, &properties));
}

void XlsxWorkbook::Sheet(const std::string& name, const std::vector<XlsxColumn>& columns) {
    if (s_->book == nullptr || columns.empty()) {
        s_->ok = false;
        return;
    }
    if (s_->sheet != nullptr) EndRow();
    s_->FinishSheet();
    s_->sheet = workbook_add_worksheet(s_->book, name.c_str());
    if (s_->sheet == nullptr) {
        s_->ok = false;
        return;
    }
    s_->columns = columns;
    s_->widths.assign(columns.size(), kNarrowest);
    s_->row = 0;
    s_->full = false;
    // The heading wraps within its column: as many lines as its longest
    // needs at the narrowest its column gets. Before its cells: a row
    // written is final in constant memory mode.
    std::size_t lines = 1;
    for (const XlsxColumn& c : columns) {
        const double characters = static_cast<double>(Characters(c.heading));
        const double width = std::max(kNarrowest, std::min(characters, kHeadingWidest)) + 2;
        lines = std::max(lines, static_cast<std::size_t>(std::ceil(characters / width)));
    }
    s_->Check(worksheet_set_row(s_->sheet, 0, 15.0 * static_cast<double>(lines), nullptr));
    for (std::size_t k = 0; k < columns.size(); ++k) {
        const std::string heading = CellText(columns[k].heading);
        s_->Check(worksheet_write_string(s_->sheet, 0, static_cast<lxw_col_t>(k), heading.c_str(),
                                         s_->heading));
        s_->widths[k] =
            std::max(kNarrowest, std::min(static_cast<double>(Characters(heading)), kHeadingWidest));
    }
    worksheet_freeze_panes(s_->sheet, 1, 0);
    s_->row = 1;
    s_->column = 0;
}

void XlsxWorkbook::Number(double value) {
    if (!s_->Next()) return;
    const char* format = s_->columns[s_->column].numberFormat;
    if (format == nullptr) format = number_format::kFigure;
    if (std::isfinite(value)) {
        s_->Check(worksheet_write_number(s_->sheet, static_cast<lxw_row_t>(s_->row),
                                         static_cast<lxw_col_t>(s_->column), value,
                                         s_->Format(format, nullptr)));
    }
    s_->Widen(NumberWidth(value, format));
}

void XlsxWorkbook::Text(const std::string& text, const char* colour) {
    if (!s_->Next()) return;
    const std::string cell = CellText(text);
    lxw_format* format = nullptr;
    double width = 0;
    if (cell.find('\n') != std::string::npos) {
        format = s_->wrapped;
        s_->rowWraps = true;
        std::size_t lines = 0;
        for (std::size_t start = 0; start <= cell.size(); ++lines) {
            const std::size_t end = std::min(cell.find('\n', start), cell.size());
            width = std::max(width, static_cast<double>(Characters(cell.substr(start, end - start))));
            start = end + 1;
        }
        s_->rowLines = std::max(s_->rowLines, lines);
    } else {
        width = static_cast<double>(Characters(cell));
        if (colour != nullptr) format = s_->Format(nullptr, colour);
    }
    if (!cell.empty())
        s_->Check(worksheet_write_string(s_->sheet, static_cast<lxw_row_t>(s_->row),
                                         static_cast<lxw_col_t>(s_->column), cell.c_str(), format));
    s_->Widen(width);
}

void XlsxWorkbook::Empty() {
    if (!s_->Next()) return;
    ++s_->column;
}

void XlsxWorkbook::EndRow() {
    if (s_->sheet == nullptr) return;
    if (s_->column == 0) return;  // nothing written since the last row
    if (s_->rowWraps)
        s_->Check(worksheet_set_row(s_->sheet, static_cast<lxw_row_t>(s_->row),
                                    15.0 * static_cast<double>(s_->rowLines), nullptr));
    s_->rowWraps = false;
    s_->rowLines = 1;
    s_->column = 0;
    if (s_->full) return;
    if (s_->row == kXlsxMostRows) {
        s_->full = true;
        s_->ok = false;
        return;
    }
    ++s_->row;
}

bool XlsxWorkbook::Close() {
    if (s_->book == nullptr) return false;
    EndRow();
    s_->FinishSheet();
    const lxw_error closed = workbook_close(s_->book);
    s_->book = nullptr;  // freed by workbook_close
    // Short of memory, as the run's other allocations are: a failed
    // malloc, or a zlib error that is no file error (zlib's own malloc
    // failing inside the zip, which libxlsxwriter reports as "file add").
    if (closed == LXW_ERROR_MEMORY_MALLOC_FAILED || closed == LXW_ERROR_ZIP_FILE_ADD)
        throw std::bad_alloc();
    return closed == LXW_NO_ERROR && s_->ok;
}

WorkbookScratchFile::WorkbookScratchFile(const AtomicOutputFile& file) {
    fs::path folder = file.UncommittedFile().parent_path();
    std::error_code error;
    if (file.UncommittedFile().empty()) folder = fs::temp_directory_path(error);
    if (!error) path_ = CreateUniqueFile(folder / "quarvenik-xlsx-");
}

WorkbookScratchFile::~WorkbookScratchFile() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove(path_, ignored);
}

std::string WorkbookScratchFile::Name() const { return CLibraryFileName(path_); }

bool WorkbookScratchFile::CopyTo(std::ostream& out) const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) return false;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.write(buffer, in.gcount());
        if (!out) return false;
    }
    return in.eof() && !in.bad();
}
