/*
 * Fills a ReportHead from the settings file of --berichtkopf and from the command line.
 * ReportHeadOf has the file read first and then overwrites single fields, which is what gives the
 * options precedence. Within the file, repeated keys add up instead. Both functions write straight
 * into `head`, so after an error message it may be partly filled.
 */
#include "ganglinie/report_head.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/program_text.h"
#include "text/encoding.h"

namespace fs = std::filesystem;

namespace {

// More than any head an office writes; a larger file is the wrong one.
constexpr std::size_t kMostBytes = 64 * 1024;

// Drops blanks and tabs only; the '\r' of a Windows line end is removed by the caller beforehand.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string Lowered(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

std::string* FieldOf(ReportHead& head, const std::string& key) {
    if (key == "kopf") return &head.office;
    if (key == "projekt") return &head.project;
    if (key == "bearbeiter") return &head.author;
    // Lowered works byte by byte and is not relied on to turn a UTF-8 "Ü" into "ü", so both are
    // listed. The literals are split because 'f' and 'e' are hex digits and would otherwise be
    // read as part of the escape.
    if (key == "pruefer" || key == "pr\xc3\xbc" "fer" || key == "pr\xc3\x9c" "fer")
        return &head.checker;
    return nullptr;
}

}  // namespace

std::string ReadReportHeadFile(const fs::path& path, ReportHead& head) {
    const std::string named = "Die Datei \"" + PathText(path) + "\" von --berichtkopf";
    std::ifstream in(path, std::ios::binary);
    if (!in) return named + " kann nicht gelesen werden.";
    std::string bytes;
    char buffer[4096];
    // The last, shorter block makes read fail but still has gcount above 0, so it is appended
    // before the loop ends. Checking the size per block stops a huge file early; exactly 65536
    // bytes still pass.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > kMostBytes)
            return named + " ist groesser als 64 KB; erwartet werden wenige Zeilen "
                           "Schluessel = Wert.";
    }
    if (in.bad()) return named + " kann nicht gelesen werden.";
    // Left in place, the byte-order mark would become part of the first key and make it unknown.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    // Converted before the lines are split, since FieldOf compares keys as UTF-8.
    const std::string text = IsUtf8(bytes) ? bytes : Windows1252ToUtf8(bytes);
    std::size_t start = 0;
    // Skipped lines are counted too, so the number in a message is the one an editor shows.
    for (std::size_t line = 1; start < text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string row = text.substr(start, end - start);
        start = end + 1;
        if (!row.empty() && row.back() == '\r') row.pop_back();
        const std::string trimmed = Trimmed(row);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        const std::size_t equals = trimmed.find('=');
        const std::string where = named + ", Zeile " + std::to_string(line) + ": ";
        if (equals == std::string::npos)
            return where + "erwartet wird Schluessel = Wert (kopf, projekt, bearbeiter, pruefer).";
        const std::string key = Lowered(Trimmed(trimmed.substr(0, equals)));
        std::string* field = FieldOf(head, key);
        if (field == nullptr)
            return where + "unbekannter Schluessel \"" + ConsoleText(key) +
                   "\"; erlaubt sind kopf, projekt, bearbeiter und pruefer.";
        // Split at the first '=', so "projekt = A=B" gives "A=B".
        const std::string value = Trimmed(trimmed.substr(equals + 1));
        if (!field->empty()) *field += "\n";
        *field += value;
    }
    return "";
}

std::string ReportHeadOf(const Arguments& parsed, ReportHead& head) {
    if (const auto& file = parsed[Option::HeadFile]) {
        const std::string problem = ReadReportHeadFile(ArgumentPath(*file), head);
        if (!problem.empty()) return problem;
    }
    const std::pair<Option, std::string ReportHead::*> options[] = {
        {Option::Office, &ReportHead::office},
        {Option::Project, &ReportHead::project},
        {Option::Author, &ReportHead::author},
        {Option::Checker, &ReportHead::checker}};
    for (const auto& [option, field] : options)
        if (const auto& value = parsed[option]) head.*field = *value;
    return "";
}
