/*
 * Escapes text for markup, JSON, CSV and single lines, folds it to ASCII, puts umlauts back and
 * wraps it into lines. The three file formats run CleanText first, so their loops see well-formed
 * UTF-8 and can copy bytes from 80 on unchanged; EscapedLine works on the raw bytes instead.
 * WithUmlauts checks its result with AsciiText, which ties the table of words to the table of
 * foldings.
 */
#include "text/escape.h"

#include <cctype>
#include <cstring>

#include "text/encoding.h"

// Each character is replaced as it is read, so the ampersand of an entity already written is not
// escaped again. An apostrophe is replaced only for Html; in other markup the text fits attributes
// in double quotes, not in single ones.
std::string MarkupText(const std::string& text, Markup markup) {
    const std::string clean = CleanText(text);
    std::string escaped;
    escaped.reserve(clean.size());
    for (const char ch : clean) {
        if (ch == '&') {
            escaped += "&amp;";
        } else if (ch == '<') {
            escaped += "&lt;";
        } else if (ch == '>') {
            escaped += "&gt;";
        } else if (ch == '"') {
            escaped += "&quot;";
        } else if (ch == '\'' && markup == Markup::Html) {
            escaped += "&#39;";
        } else {
            escaped += ch;
        }
    }
    return escaped;
}

std::string JsonText(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    const std::string clean = CleanText(text);
    std::string escaped;
    escaped.reserve(clean.size());
    for (const char ch : clean) {
        const unsigned char byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            escaped += '\\';
            escaped += ch;
        } else if (byte < 0x20) {
            escaped += "\\u00";
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xf];
        } else {
            escaped += ch;
        }
    }
    return escaped;
}

// Appends the cell alone: the separators between cells are the caller's.
void AppendCsvText(std::string& line, const std::string& text, char separator) {
    const std::string clean = CleanText(text);
    if (clean.find_first_of(std::string(1, separator) + "\"\n\r") == std::string::npos) {
        line += clean;
        return;
    }
    line += '"';
    for (const char ch : clean) {
        // A quote inside a quoted cell is doubled, so 5" becomes "5""" with the quotes around it.
        if (ch == '"') line += '"';
        line += ch;
    }
    line += '"';
}

// Works byte by byte, so an é in UTF-8 appears as \xC3\xA9. A backslash is not doubled: the result
// is for reading, not for turning back.
std::string EscapedLine(const std::string& line) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(line.size());
    for (const char ch : line) {
        const unsigned char byte = static_cast<unsigned char>(ch);
        if ((byte >= 0x20 && byte <= 0x7e) || byte == '\t') {
            escaped += ch;
        } else {
            escaped += "\\x";
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xf];
        }
    }
    return escaped;
}

namespace {

struct Folding {
    const char* utf8;
    const char* ascii;
};

// AsciiText searches these before kLatinLetters, and the first match wins. WithUmlauts also relies
// on them to fold its words back.
const Folding kFoldings[] = {
    {"ä", "ae"},   {"ö", "oe"}, {"ü", "ue"},     {"Ä", "Ae"}, {"Ö", "Oe"},
    {"Ü", "Ue"},   {"ß", "ss"}, {"³", "3"},      {"²", "2"},  {"°", " Grad"},
    {"β", "beta"}, {"−", "-"},  {"\u00A0", " "},  // no-break space
};

// U+00C0 to U+00FF without their accents; the umlauts and the sharp s are
// folded above.
const char* const kLatinLetters[64] = {
    "A", "A", "A", "A", "Ae", "A", "Ae", "C", "E", "E", "E",  "E", "I",  "I", "I",  "I",
    "D", "N", "O", "O", "O",  "O", "Oe", "x", "Oe", "U", "U", "U", "Ue", "Y", "Th", "ss",
    "a", "a", "a", "a", "ae", "a", "ae", "c", "e", "e", "e",  "e", "i",  "i", "i",  "i",
    "d", "n", "o", "o", "o",  "o", "oe", "/", "oe", "u", "u", "u", "ue", "y", "th", "y"};

// The length of the UTF-8 sequence that begins with `lead`; 1 for a byte
// that begins none, so that it is skipped alone.
std::size_t SequenceLength(unsigned char lead) {
    // Bytes from F8 on fail this test and get 1 from the next line.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Every byte of a multi-byte character counts as a letter, so a word directly after an umlaut is
// not taken for the start of a word.
bool Letter(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) != 0 ||
           (static_cast<unsigned char>(ch) & 0x80) != 0;
}

// The calculator's words with umlauts, and its units; a word matches at its
// start, so that "ungueltig" covers "ungueltige".
struct Word {
    const char* ascii;
    const char* utf8;
    bool whole;  // must end there, too (m3, not m30)
};

// Each utf8 form must fold back to its ascii form through kFoldings, as größer does to groesser;
// otherwise WithUmlauts returns any text with that word unchanged. The comparison minds upper and
// lower case.
const Word kWords[] = {
    {"ausserhalb", "außerhalb", false},
    {"Dammhoehe", "Dammhöhe", false},
    {"Dammboeschungsneigung", "Dammböschungsneigung", false},
    {"ungueltig", "ungültig", false},
    {"Loesung", "Lösung", false},
    {"muessen", "müssen", false},
    {"groesser", "größer", false},
    {"m3/s", "m³/s", true},
    {"m3", "m³", true},
    {"m/s2", "m/s²", true},
};

}  // namespace

std::string AsciiText(const std::string& text) {
    std::string ascii;
    ascii.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ascii += text[i++];
            continue;
        }
        // Stands both for "nothing found yet" and for the final result: a euro sign, in neither
        // table, becomes one question mark.
        const char* folded = "?";
        for (const Folding& f : kFoldings) {
            if (text.compare(i, std::strlen(f.utf8), f.utf8) == 0) {
                folded = f.ascii;
                break;
            }
        }
        // Other Latin letters of the names in a list (é, ñ) without their
        // accent: U+00C0 to U+00FF are C3 80 to C3 BF.
        if (*folded == '?' && byte == 0xC3 && i + 1 < text.size()) {
            const unsigned char next = static_cast<unsigned char>(text[i + 1]);
            // é is C3 A9, so index 0x29 (41) gives "e".
            if (next >= 0x80 && next <= 0xBF) folded = kLatinLetters[next - 0x80];
        }
        ascii += folded;
        // A sequence cut off by the end can carry i beyond the text, which ends the loop.
        i += SequenceLength(byte);
    }
    return ascii;
}

std::string WithUmlauts(const std::string& text) {
    std::string written;
    for (std::size_t i = 0; i < text.size();) {
        const Word* found = nullptr;
        // Looks at the input, not at what was written: the m3 in "cm3" is left alone because a
        // letter stands before it.
        if (i == 0 || !Letter(text[i - 1])) {
            for (const Word& w : kWords) {
                const std::size_t n = std::strlen(w.ascii);
                if (text.compare(i, n, w.ascii) != 0) continue;
                if (w.whole && i + n < text.size() && Letter(text[i + n])) continue;
                found = &w;
                break;
            }
        }
        if (found == nullptr) {
            written += text[i++];
            continue;
        }
        written += found->utf8;
        i += std::strlen(found->ascii);
    }
    // Kept only if folding gives back exactly the input. A text that already holds an umlaut folds
    // to something else and is returned as it came, with none of its words changed.
    return AsciiText(written) == text ? written : text;
}

// Counts the bytes that do not continue a character: größer has 8 bytes and counts 6.
std::size_t CharacterCount(const std::string& text) {
    std::size_t n = 0;
    for (const char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

// Fills each line with as many words as fit, measured in characters. Runs of blanks shrink to one,
// and only the lines after the first are indented. With width 10 and indent 2, "eins zwei drei"
// gives "eins zwei" (9 characters) and "  drei", since 9 + 1 + 4 exceeds 10.
std::vector<std::string> WrappedLines(const std::string& text, std::size_t width,
                                      std::size_t indent) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t used = 0;
    bool empty = true;  // no word on the line yet
    for (std::size_t from = 0; from < text.size();) {
        if (text[from] == ' ') {
            ++from;
            continue;
        }
        std::size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        const std::size_t length = CharacterCount(text.substr(from, to - from));
        // A word longer than the width is not cut. The test for an empty line lets it stand there
        // alone instead of pushing a line without words.
        if (!empty && used + 1 + length > width) {
            lines.push_back(line);
            line.assign(indent, ' ');
            used = indent;
            empty = true;
        }
        if (!empty) {
            line += ' ';
            ++used;
        }
        line.append(text, from, to - from);
        used += length;
        empty = false;
        from = to;
    }
    // Empty text, or blanks alone, gives no line at all.
    if (!empty) lines.push_back(line);
    return lines;
}
