/*
 * Turns the bytes of an .xlsx workbook held in memory into the row list that ReadListRows fills.
 * ReadInventoryWorkbook opens the ZIP archive, parses the workbook and its relations to choose a
 * worksheet, then loads the shared strings and the styles, and last streams the chosen sheet. Each
 * part goes the same way: Archive unpacks it in pieces, XmlParser feeds these to expat, and an
 * XmlHandler collects what it needs. The archive has one part open at a time, so the small parts
 * must be finished before SheetRows starts. Faults travel back as German texts in a ListProblem.
 */
#include "inventory/workbook_reader.h"

#include <expat.h>
#include <unzip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "text/encoding.h"
#include "text/number_text.h"

namespace {

// Excel's sheet: 16384 columns (XFD), 1048576 rows.
constexpr std::size_t kSheetColumns = 16384;
constexpr LineNumber kSheetRows = 1048576;
// The parts read whole (the shared strings, the styles, the workbook) are
// at most this long unpacked; a sheet is read in pieces, row by row.
constexpr std::size_t kMaxPartBytes = 256u << 20;
// A cell's text is kept up to this many bytes: enough that one longer than
// kMaxCellCharacters is still seen to be too long.
constexpr std::size_t kMaxCellBytes = 4 * kMaxCellCharacters + 4;
// The size of one read from the archive. A sheet's rows are queued per piece, so this also bounds
// how much unpacked sheet data is turned into rows at once.
constexpr unsigned kChunk = 64 * 1024;

// --- The archive, from memory -----------------------------------------------

// minizip reads the workbook's bytes through these callbacks: the file was
// read already, through the platform's own (on Windows wide-character)
// calls.
struct MemoryFile {
    // Not owned: the string passed to Archive has to outlive it, because minizip reads from it for
    // as long as the archive is open.
    const std::string* bytes;
    ZPOS64_T pos = 0;
};

voidpf ZCALLBACK OpenMemory(voidpf opaque, const void*, int) {
    // The file name is ignored; the opaque pointer is the workbook's bytes. CloseMemory frees this
    // object when minizip closes the stream.
    return new MemoryFile{static_cast<const std::string*>(opaque)};
}
uLong ZCALLBACK ReadMemory(voidpf, voidpf stream, void* buffer, uLong size) {
    MemoryFile& file = *static_cast<MemoryFile*>(stream);
    // Taking the smaller of position and size first keeps the unsigned subtraction from wrapping.
    // A read near the end is cut short: with 10 bytes left, a request for 64 copies 10 and returns
    // 10.
    const ZPOS64_T left = file.bytes->size() - std::min<ZPOS64_T>(file.pos, file.bytes->size());
    const uLong n = static_cast<uLong>(std::min<ZPOS64_T>(size, left));
    std::copy_n(file.bytes->data() + file.pos, n, static_cast<char*>(buffer));
    file.pos += n;
    return n;
}
uLong ZCALLBACK WriteMemory(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK TellMemory(voidpf, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->pos;
}
long ZCALLBACK SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    MemoryFile& file = *static_cast<MemoryFile*>(stream);
    const ZPOS64_T size = file.bytes->size();
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = file.pos;
    if (origin == ZLIB_FILEFUNC_SEEK_END) base = size;
    // The offset is checked alone first, so that base + offset, with base at most size, cannot
    // wrap around. A refused seek leaves the position as it was.
    if (offset > size || base + offset > size) return -1;
    file.pos = base + offset;
    return 0;
}
int ZCALLBACK CloseMemory(voidpf, voidpf stream) {
    delete static_cast<MemoryFile*>(stream);
    return 0;
}
int ZCALLBACK ErrorMemory(voidpf, voidpf) { return 0; }

// Owns the minizip handle and keeps at most one part open. Copying is deleted because two owners
// would close the same handle twice.
class Archive {
public:
    explicit Archive(const std::string& bytes) {
        // minizip copies this table, so it may be a local. The const_cast only serves the void
        // pointer's type: OpenMemory turns it back into a pointer to const.
        zlib_filefunc64_def functions{
            OpenMemory, ReadMemory,  WriteMemory, TellMemory,
            SeekMemory, CloseMemory, ErrorMemory, const_cast<std::string*>(&bytes)};
        zip_ = unzOpen2_64("workbook.xlsx", &functions);
    }
    ~Archive() {
        // An open part must be closed before the archive it belongs to.
        ClosePart();
        if (zip_ != nullptr) unzClose(zip_);
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool Ok() const { return zip_ != nullptr; }
    bool Has(const std::string& name) const {
        // The 2 makes minizip compare names without regard to case. A successful search also makes
        // the entry the current one, which OpenPart relies on when it unpacks the current file
        // right after.
        return zip_ != nullptr && unzLocateFile(zip_, name.c_str(), 2) == UNZ_OK;
    }
    // The part `name` from its start; false if there is none or it cannot
    // be unpacked.
    bool OpenPart(const std::string& name) {
        // Opening a part ends the reading of the one before, so two parts cannot be read in turns.
        ClosePart();
        if (!Has(name) || unzOpenCurrentFile(zip_) != UNZ_OK) return false;
        open_ = true;
        return true;
    }
    // Up to `size` bytes of the open part: their number, 0 at its end, below
    // 0 if it is damaged (a wrong checksum, a broken stream).
    int Read(char* buffer, unsigned size) { return unzReadCurrentFile(zip_, buffer, size); }
    void ClosePart() {
        if (open_) unzCloseCurrentFile(zip_);
        open_ = false;
    }

private:
    unzFile zip_ = nullptr;
    bool open_ = false;
};

// --- XML through expat -------------------------------------------------------

// The local name of an element or attribute, without its prefix: "x:c" is
// "c", "r:id" is "id".
std::string_view LocalName(const char* name) {
    // The parser is created without namespace handling, so expat hands over names with their
    // prefixes. Without a colon the whole name is returned.
    std::string_view view(name);
    const std::size_t colon = view.rfind(':');
    return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

// expat passes names and values alternating, with a null pointer at the end. The value returned
// belongs to expat and holds only during the callback, so handlers copy what they keep. Since the
// whole local name must match, "id" finds "r:id" but not "sheetId".
const char* Attribute(const char** attributes, std::string_view name) {
    for (std::size_t k = 0; attributes[k] != nullptr; k += 2)
        if (LocalName(attributes[k]) == name) return attributes[k + 1];
    return nullptr;
}

class XmlHandler {
public:
    virtual void Start(std::string_view name, const char** attributes) = 0;
    virtual void End(std::string_view name) = 0;
    virtual void Text(std::string_view text) = 0;

protected:
    // Protected and not virtual: handlers are used through this interface but cannot be deleted
    // through it.
    ~XmlHandler() = default;
};

// One part parsed by expat, fed in pieces. A DOCTYPE is refused: a
// workbook has none, and its entities could only be an attack.
class XmlParser {
public:
    explicit XmlParser(XmlHandler& handler)
        : handler_(handler), parser_(XML_ParserCreate("UTF-8")) {
        if (parser_ == nullptr) throw std::bad_alloc();
        // The callbacks find their way back through this pointer, so the object must stay where it
        // is; copying is deleted for that reason too.
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &StartElement, &EndElement);
        XML_SetCharacterDataHandler(parser_, &Characters);
        XML_SetStartDoctypeDeclHandler(parser_, &Doctype);
    }
    ~XmlParser() { XML_ParserFree(parser_); }
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // "" or what is wrong with the XML.
    std::string Feed(const char* data, int size, bool last) {
        // The last call may carry no bytes: it tells expat that the document is over, which is how
        // a part that breaks off in the middle of an element is noticed.
        if (XML_Parse(parser_, data, size, last ? 1 : 0) == XML_STATUS_OK) return "";
        // Asked before the error code, because stopping the parser in Doctype also makes XML_Parse
        // fail, and expat would report merely an aborted parse.
        if (doctype_) return "eine DOCTYPE-Deklaration, die eine Arbeitsmappe nicht hat";
        if (XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY) throw std::bad_alloc();
        return "kein lesbares XML in Zeile " + std::to_string(XML_GetCurrentLineNumber(parser_));
    }

private:
    static XmlParser& Of(void* data) { return *static_cast<XmlParser*>(data); }
    static void XMLCALL StartElement(void* data, const char* name, const char** attributes) {
        Of(data).handler_.Start(LocalName(name), attributes);
    }
    static void XMLCALL EndElement(void* data, const char* name) {
        Of(data).handler_.End(LocalName(name));
    }
    static void XMLCALL Characters(void* data, const char* text, int length) {
        Of(data).handler_.Text(std::string_view(text, static_cast<std::size_t>(length)));
    }
    static void XMLCALL Doctype(void* data, const char*, const char*, const char*, int) {
        Of(data).doctype_ = true;
        // XML_FALSE makes the stop final instead of a pause that could be resumed.
        XML_StopParser(Of(data).parser_, XML_FALSE);
    }

    XmlHandler& handler_;
    XML_Parser parser_;
    bool doctype_ = false;
};

// --- What the parts say ------------------------------------------------------

// A text that grows up to kMaxCellBytes and then stops, at a whole
// character.
void AppendBounded(std::string& text, std::string_view more) {
    if (text.size() >= kMaxCellBytes) return;
    text.append(more.substr(0, kMaxCellBytes - text.size()));
    if (text.size() < kMaxCellBytes) return;
    // In UTF-8 the bytes after a character's first one have the form 10xxxxxx. Stepping back over
    // them and then over the lead byte takes the last multi-byte character off whole; an ASCII
    // byte at the end stays.
    std::size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
    if (end > 0 && static_cast<unsigned char>(text[end - 1]) >= 0xC0) --end;
    text.resize(end);
}

// workbook.xml: the sheets in their order, and the date system.
struct WorkbookPart final : XmlHandler {
    struct Sheet {
        std::string name;
        std::string relation;
    };
    std::vector<Sheet> sheets;
    bool date1904 = false;

    void Start(std::string_view name, const char** a) override {
        if (name == "sheet") {
            const char* sheetName = Attribute(a, "name");
            const char* id = Attribute(a, "id");
            // A missing name or id becomes an empty text instead of dropping the sheet here;
            // ReadInventoryWorkbook later leaves out sheets whose id leads to no worksheet.
            sheets.push_back({sheetName != nullptr ? sheetName : "", id != nullptr ? id : ""});
        } else if (name == "workbookPr") {
            const char* value = Attribute(a, "date1904");
            date1904 = value != nullptr &&
                       (std::string_view(value) == "1" || std::string_view(value) == "true");
        }
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}
};

// workbook.xml.rels: where each relation's part lies, and its type.
struct RelationsPart final : XmlHandler {
    struct Target {
        std::string part;
        std::string type;  // the last word of the type's URI: "worksheet"
    };
    std::map<std::string, Target> targets;

    void Start(std::string_view name, const char** a) override {
        if (name != "Relationship") return;
        const char* id = Attribute(a, "Id");
        const char* target = Attribute(a, "Target");
        const char* type = Attribute(a, "Type");
        if (id == nullptr || target == nullptr) return;
        std::string part = target;
        // Relative to xl/, or absolute from the archive's root.
        part = part[0] == '/' ? part.substr(1) : "xl/" + part;
        std::string kind = type != nullptr ? type : "";
        // If there is no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text is
        // kept.
        kind = kind.substr(kind.rfind('/') + 1);
        targets[id] = {part, kind};
    }
    void End(std::string_view) override {}
    void Text(std::string_view) override {}

    // The map is ordered by relation id, so with several parts of one type the one with the
    // smallest id wins, not the first in the file. The fallback serves workbooks whose relations
    // do not name the type.
    std::string PartOfType(const std::string& type, const std::string& otherwise) const {
        for (const auto& [id, target] : targets)
            if (target.type == type) return target.part;
        return otherwise;
    }
};

// sharedStrings.xml: the text of each string, its runs joined, the
// phonetic hints left out.
struct SharedStringsPart final : XmlHandler {
    std::vector<std::string> strings;
    bool inText = false;
    int phonetic = 0;

    void Start(std::string_view name, const char**) override {
        // Every si gets an entry, even one without text, because cells refer to the strings by
        // their position.
        if (name == "si") strings.emplace_back();
        if (name == "rPh") ++phonetic;
        // Only a t outside rPh counts. The check for an empty list protects strings.back() in Text
        // from a t that comes before the first si.
        inText = name == "t" && phonetic == 0 && !strings.empty();
    }
    void End(std::string_view name) override {
        if (name == "rPh") --phonetic;
        if (name == "t") inText = false;
    }
    void Text(std::string_view text) override {
        if (inText) AppendBounded(strings.back(), text);
    }
};

// Whether a number format shows a date or a time: its code has a day,
// month, year, hour or second outside quoted text and brackets.
bool IsDateCode(const std::string& code) {
    // Examples: 0 "Stk" is no date, since its letters are quoted; [Red]0.00 is none, since the d
    // is in brackets; [h]:mm:ss is one because of the s outside them.
    bool quoted = false;
    bool bracket = false;
    for (std::size_t k = 0; k < code.size(); ++k) {
        const char ch = code[k];
        if (ch == '"') quoted = !quoted;
        if (quoted) continue;
        if (ch == '\\') {
            // A backslash makes the next character literal, so that character is passed over.
            ++k;
            continue;
        }
        if (ch == '[') bracket = true;
        if (ch == ']') bracket = false;
        if (bracket) continue;
        // Lower-casing lets DD and dd count alike; j and t occur in German codes such as
        // TT.MM.JJJJ.
        const char lower = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        if (lower == 'd' || lower == 'y' || lower == 'h' || lower == 's' || lower == 'j' ||
            lower == 't')
            return true;
    }
    return false;
}

// styles.xml: which cell styles show dates.
struct StylesPart final : XmlHandler {
    std::map<int, std::string> codes;
    std::vector<bool> dates;  // by the cell's style index
    bool inCellStyles = false;

    void Start(std::string_view name, const char** a) override {
        if (name == "numFmt") {
            const char* id = Attribute(a, "numFmtId");
            const char* code = Attribute(a, "formatCode");
            // The codes must be known before the xf elements that use them; in styles.xml the
            // numFmts stand ahead of cellXfs.
            if (id != nullptr && code != nullptr) codes[std::atoi(id)] = code;
        } else if (name == "cellXfs") {
            // xf elements also occur in cellStyleXfs. Counting those would shift every index in
            // dates, because a cell's style number counts the entries of cellXfs alone.
            inCellStyles = true;
        } else if (name == "xf" && inCellStyles) {
            const char* id = Attribute(a, "numFmtId");
            const int format = id != nullptr ? std::atoi(id) : 0;
            const auto found = codes.find(format);
            // Excel's built-in date and time formats.
            const bool builtIn = (format >= 14 && format <= 22) || (format >= 45 && format <= 47) ||
                                 (format >= 27 && format <= 36) || (format >= 50 && format <= 58);
            // One entry per xf, date or not, keeps the index right. A code given in the file takes
            // precedence over the built-in meaning of its number.
            dates.push_back(found != codes.end() ? IsDateCode(found->second) : builtIn);
        }
    }
    void End(std::string_view name) override {
        if (name == "cellXfs") inCellStyles = false;
    }
    void Text(std::string_view) override {}
};

// Reads a whole part through `handler`: "" or what is wrong.
std::string ParsePart(Archive& archive, const std::string& part, XmlHandler& handler) {
    if (!archive.OpenPart(part)) return "der Teil " + part + " fehlt";
    XmlParser parser(handler);
    std::vector<char> buffer(kChunk);
    std::size_t total = 0;
    for (;;) {
        const int n = archive.Read(buffer.data(), kChunk);
        if (n < 0) return "der Teil " + part + " ist nicht lesbar";
        total += static_cast<std::size_t>(n);
        // Counts unpacked bytes, whatever size the archive states, and stops before the piece that
        // exceeds the limit is parsed.
        if (total > kMaxPartBytes) return "der Teil " + part + " ist zu gross";
        // The read that returns 0 is still fed, as the closing call, before the loop ends.
        if (std::string fault = parser.Feed(buffer.data(), n, n == 0); !fault.empty())
            return part + ": " + fault;
        if (n == 0) return "";
    }
}

// "2027-01-31", "2027-01-31 14:05:00" or "14:05:00" from Excel's serial
// number of days.
std::string DateText(double serial, bool date1904) {
    const double days = std::floor(serial);
    const long long seconds = std::llround((serial - days) * 86400.0);
    long long day = static_cast<long long>(days);
    std::string date;
    // In the 1900 system day 1 is 1900-01-01, and day 60 is missing from the real calendar, so the
    // offset to 1970 changes there: 59 - 25568 gives 1900-02-28 and 61 - 25569 gives 1900-03-01,
    // neighbours in truth. In the 1904 system day 0 is 1904-01-01.
    if (!date1904 && day == 60) {
        date = "1900-02-29";  // Excel's day that never was, kept as it shows it
    } else if (day > 0 || date1904) {
        // Days since 1970-01-01, then the civil date (Howard Hinnant's).
        long long z = date1904 ? day - 24107 : day - (day < 60 ? 25568 : 25569);
        // Shifts the count to start at 0000-03-01, so that a leap day ends its year. Serial 46418
        // gives z = 20849, here 740317: era 5, doe 9832, yoe 26, doy 336, mp 10, hence d = 31, m =
        // 1 and y = 26 + 2000 + 1, that is 2027-01-31.
        z += 719468;
        const long long era = (z >= 0 ? z : z - 146096) / 146097;
        const long long doe = z - era * 146097;
        const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const long long mp = (5 * doy + 2) / 153;
        const long long d = doy - (153 * mp + 2) / 5 + 1;
        const long long m = mp < 10 ? mp + 3 : mp - 9;
        const long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
        char text[80];
        std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", y, m, d);
        date = text;
    }
    // A whole serial shows the date alone. In the 1900 system day 0 has no date, so 0.5 becomes
    // "12:00:00" and 0 becomes "00:00:00".
    if (seconds == 0 && !date.empty()) return date;
    char time[80];
    std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", seconds / 3600 % 24, seconds / 60 % 60,
                  seconds % 60);
    return date.empty() ? std::string(time) : date + " " + time;
}

// The column of a cell reference: "C12" is 2; none if it is no reference.
std::optional<std::size_t> ColumnOfReference(const char* reference) {
    std::size_t column = 0;
    std::size_t letters = 0;
    for (const char* p = reference; *p >= 'A' && *p <= 'Z'; ++p, ++letters) {
        // Base 26 with digits 1 to 26: "AA" is 27 and thus column 26, "XFD" is 24 * 676 + 6 * 26 +
        // 4 = 16384 and thus 16383. Leaving as soon as the limit is passed keeps a long run of
        // letters from overflowing.
        column = column * 26 + static_cast<std::size_t>(*p - 'A' + 1);
        if (column > kSheetColumns) return std::nullopt;
    }
    if (letters == 0) return std::nullopt;
    return column - 1;
}

// A worksheet's rows, read from the archive a piece at a time.
class SheetRows final : public ListRows, public XmlHandler {
public:
    SheetRows(Archive& archive, std::string part, const std::vector<std::string>& strings,
              const std::vector<bool>& dates, bool date1904)
        : archive_(archive),
          part_(std::move(part)),
          strings_(strings),
          dates_(dates),
          date1904_(date1904),
          buffer_(kChunk) {}

    void Rewind() override {
        // Without a parser the following Next opens the part again from its start.
        parser_.reset();
        rows_.clear();
        ended_ = false;
        failure_.clear();
        lastRow_ = 0;
    }

    // Hands out one row per call with its Excel row number, so rows absent from the file show as
    // gaps in the numbers. It returns false at the end as well as on a failure; only a failure
    // sets fault.
    bool Next(std::vector<ListCell>& cells, LineNumber& row,
              std::optional<ListProblem>& fault) override {
        if (!parser_ && !ended_) {
            if (!archive_.OpenPart(part_)) return Fail("der Teil " + part_ + " fehlt", fault);
            parser_ = std::make_unique<XmlParser>(*this);
        }
        // One piece may complete many rows or none. Reading goes on until a row is waiting, and
        // rows still queued are handed out after the part has ended.
        while (rows_.empty() && !ended_ && failure_.empty()) {
            const int n = archive_.Read(buffer_.data(), kChunk);
            if (n < 0) {
                failure_ = "der Teil " + part_ + " ist nicht lesbar";
                break;
            }
            if (std::string bad = parser_->Feed(buffer_.data(), n, n == 0); !bad.empty())
                failure_ = part_ + ": " + bad;
            if (n == 0) ended_ = true;
        }
        // Tested before the queue: rows completed in the same piece as the failure are dropped,
        // while rows from earlier pieces have already gone out.
        if (!failure_.empty()) return Fail(failure_, fault);
        if (rows_.empty()) return false;
        row = rows_.front().first;
        cells = std::move(rows_.front().second);
        rows_.pop_front();
        return true;
    }

private:
    bool Fail(const std::string& what, std::optional<ListProblem>& fault) {
        ListProblem problem;
        problem.fault = ListFault::BrokenWorkbook;
        problem.text = what;
        fault = problem;
        ended_ = true;
        rows_.clear();
        return false;
    }

    void Start(std::string_view name, const char** a) override {
        // The handlers cannot stop expat, so after a failure they ignore the rest of the piece
        // until Next sees failure_.
        if (!failure_.empty()) return;
        if (name == "row") {
            const char* r = Attribute(a, "r");
            long long number = r != nullptr ? std::atoll(r) : static_cast<long long>(lastRow_) + 1;
            // Row numbers must rise strictly: after row 7, an r of 7 or 5 is refused and 9 is
            // accepted. A row without r follows the one before.
            if (number <= static_cast<long long>(lastRow_) ||
                number > static_cast<long long>(kSheetRows)) {
                failure_ = part_ + ": die Zeilen sind nicht in der Reihenfolge von Excel";
                return;
            }
            lastRow_ = static_cast<LineNumber>(number);
            cells_.clear();
            inRow_ = true;
        } else if (name == "c" && inRow_) {
            const char* r = Attribute(a, "r");
            const std::optional<std::size_t> column =
                r != nullptr ? ColumnOfReference(r) : std::optional<std::size_t>(cells_.size());
            // cells_.size() is the next free column, so a smaller column would be a repeated or
            // backward cell. The upper limit matters for cells without a reference, which
            // ColumnOfReference has not checked.
            if (!column || *column >= kSheetColumns || *column < cells_.size()) {
                failure_ = part_ + ": eine Zelle liegt ausserhalb der Spalten von Excel";
                return;
            }
            // Fills skipped columns with empty cells: if A and B are there and D3 follows, the
            // size goes from 2 to 4 and C stays empty.
            cells_.resize(*column + 1);
            const char* t = Attribute(a, "t");
            type_ = t != nullptr ? t : "n";
            const char* s = Attribute(a, "s");
            style_ = s != nullptr ? std::atoi(s) : 0;
            value_.clear();
            formula_ = false;
            inCell_ = true;
        } else if (inCell_ && (name == "v" || (name == "t" && phonetic_ == 0))) {
            collecting_ = true;
        } else if (inCell_ && name == "f") {
            // The formula's own text is not collected; the cell's text comes from the result
            // stored in v.
            formula_ = true;
        } else if (inCell_ && name == "rPh") {
            ++phonetic_;
        }
    }

    void End(std::string_view name) override {
        if (!failure_.empty()) return;
        if (name == "v" || name == "t") {
            collecting_ = false;
        } else if (name == "rPh") {
            --phonetic_;
        } else if (name == "c" && inCell_) {
            inCell_ = false;
            // The cell made by resize in Start is still the last one, so it receives the finished
            // value.
            cells_.back() = CellOf();
        } else if (name == "row" && inRow_) {
            inRow_ = false;
            rows_.emplace_back(lastRow_, std::move(cells_));
            // A moved-from vector has no specified content, so a fresh one is put in its place.
            cells_ = std::vector<ListCell>();
        }
    }

    void Text(std::string_view text) override {
        if (collecting_) AppendBounded(value_, text);
    }

    ListCell CellOf() {
        ListCell cell;
        cell.formula = formula_;
        if (type_ == "s") {
            std::size_t index = 0;
            const auto [end, error] =
                std::from_chars(value_.data(), value_.data() + value_.size(), index);
            // The whole value must be a number within the list. An empty value fails too, as
            // from_chars finds no digits in it.
            if (error != std::errc() || end != value_.data() + value_.size() ||
                index >= strings_.size()) {
                failure_ = part_ + ": eine Zelle nennt einen Text, den die Arbeitsmappe nicht hat";
                return cell;
            }
            cell.text = strings_[index];
        } else if (type_ == "b") {
            cell.text = value_ == "1" ? "WAHR" : value_ == "0" ? "FALSCH" : value_;
        } else if (type_ == "inlineStr" || type_ == "str" || type_ == "e" || type_ == "d") {
            cell.text = value_;
        } else if (!value_.empty()) {
            double x = 0;
            const auto [end, error] =
                std::from_chars(value_.data(), value_.data() + value_.size(), x);
            // from_chars always takes a point as the decimal sign, whatever the locale. A value
            // that is not wholly a finite number, such as 1e400, is kept as the text it was.
            if (error != std::errc() || end != value_.data() + value_.size() || !std::isfinite(x)) {
                cell.text = value_;
            } else if (style_ >= 0 && static_cast<std::size_t>(style_) < dates_.size() &&
                       dates_[static_cast<std::size_t>(style_)] && x >= 0 && x < 3e6) {
                // Dates become text and leave cell.number unset. If the workbook has no styles,
                // dates_ is empty and such cells come out as plain numbers.
                cell.text = DateText(x, date1904_);
            } else {
                cell.text = RoundTripText(x);
                cell.number = true;
            }
        }
        return cell;
    }

    // Archive, strings and dates belong to the caller and must outlive this object. No other part
    // may be opened through the archive while rows are being read.
    Archive& archive_;
    std::string part_;
    const std::vector<std::string>& strings_;
    const std::vector<bool>& dates_;
    bool date1904_;
    std::vector<char> buffer_;
    std::unique_ptr<XmlParser> parser_;
    // Rows parsed completely but not yet handed out by Next.
    std::deque<std::pair<LineNumber, std::vector<ListCell>>> rows_;
    bool ended_ = false;
    std::string failure_;
    // 0 stands for no row yet, as Excel counts rows from 1.
    LineNumber lastRow_ = 0;
    std::vector<ListCell> cells_;
    bool inRow_ = false;
    bool inCell_ = false;
    bool collecting_ = false;
    bool formula_ = false;
    int phonetic_ = 0;
    std::string type_;
    int style_ = 0;
    std::string value_;
};

// A result that carries a problem and no rows. otherText holds the names of the existing sheets
// when the wanted one is not among them.
ListRead Broken(ListFault fault, std::string text, std::string otherText = "") {
    ListRead read;
    read.encoding = ListEncoding::Utf8WithMark;
    read.workbook = true;
    read.problem = ListProblem{};
    read.problem->fault = fault;
    read.problem->text = std::move(text);
    read.problem->otherText = std::move(otherText);
    return read;
}

}  // namespace

// The signature of a ZIP entry's local header. substr shortens itself to the input, so fewer than
// four bytes simply compare unequal.
bool IsZipArchive(std::string_view start) { return start.substr(0, 4) == "PK\x03\x04"; }

ListRead ReadInventoryWorkbook(const std::string& content, const ListOptions& options) {
    Archive archive(content);
    if (!archive.Ok()) return Broken(ListFault::BrokenWorkbook, "das ZIP-Archiv ist nicht lesbar");
    // A ZIP archive without this part is some other kind of file; a content.xml in it points to an
    // OpenDocument file, reported as "ods".
    if (!archive.Has("xl/workbook.xml"))
        return Broken(ListFault::NotAWorkbook, archive.Has("content.xml") ? "ods" : "");
    WorkbookPart workbook;
    RelationsPart relations;
    for (const auto& [part, handler] :
         {std::pair<const char*, XmlHandler*>{"xl/workbook.xml", &workbook},
          {"xl/_rels/workbook.xml.rels", &relations}})
        if (std::string fault = ParsePart(archive, part, *handler); !fault.empty())
            return Broken(ListFault::BrokenWorkbook, fault);
    // The worksheets in the workbook's order; a chart sheet is none.
    std::vector<std::pair<std::string, std::string>> sheets;  // name, part
    for (const WorkbookPart::Sheet& sheet : workbook.sheets) {
        const auto found = relations.targets.find(sheet.relation);
        if (found != relations.targets.end() && found->second.type == "worksheet")
            sheets.emplace_back(sheet.name, found->second.part);
    }
    if (sheets.empty()) return Broken(ListFault::NoSheet, "");
    // Without a wanted name the first worksheet is taken. A wanted name must match exactly,
    // including case.
    std::size_t chosen = 0;
    if (!options.sheet.empty()) {
        while (chosen < sheets.size() && sheets[chosen].first != options.sheet) ++chosen;
        if (chosen == sheets.size()) {
            std::string names;
            for (const auto& sheet : sheets)
                names += (names.empty() ? "\"" : ", \"") + sheet.first + "\"";
            return Broken(ListFault::NoSheet, options.sheet, names);
        }
    }
    // Strings and styles may both be absent. A cell that refers to a shared string then fails in
    // CellOf, since every index lies outside the empty list.
    SharedStringsPart strings;
    const std::string stringsPart = relations.PartOfType("sharedStrings", "xl/sharedStrings.xml");
    if (archive.Has(stringsPart))
        if (std::string fault = ParsePart(archive, stringsPart, strings); !fault.empty())
            return Broken(ListFault::BrokenWorkbook, fault);
    StylesPart styles;
    const std::string stylesPart = relations.PartOfType("styles", "xl/styles.xml");
    if (archive.Has(stylesPart))
        if (std::string fault = ParsePart(archive, stylesPart, styles); !fault.empty())
            return Broken(ListFault::BrokenWorkbook, fault);

    ListRead read;
    read.encoding = ListEncoding::Utf8WithMark;
    read.workbook = true;
    // With a single worksheet no name is reported, as there was nothing to choose between.
    if (sheets.size() > 1) {
        read.sheet = sheets[chosen].first;
        for (std::size_t k = 0; k < sheets.size(); ++k)
            if (k != chosen) read.otherSheets.push_back(sheets[k].first);
    }
    // Declared after the archive, strings and styles it refers to, and therefore destroyed before
    // them.
    SheetRows rows(archive, sheets[chosen].second, strings.strings, styles.dates,
                   workbook.date1904);
    ReadListRows(rows, options, true, read);
    return read;
}
