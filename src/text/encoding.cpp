/*
 * Converts between UTF-8 and Windows-1252 and makes text fit to write, with one strict decoder,
 * DecodeAt, under everything that reads UTF-8. Its callers hand it an index that it moves on by at
 * least one byte, so their loops end on any input. At an ill-formed byte IsUtf8 gives up,
 * CleanText writes a replacement character, and the others go on with it as one character.
 */
#include "text/encoding.h"

#include <cstdint>

namespace {

// The code points of Windows-1252's bytes 0x80 to 0x9F; the unassigned
// ones keep their own number.
const char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Takes six bits for each following byte from the low end; the first byte holds the rest and the
// mark of the length. U+20AC becomes E2 82 AC. The value is not checked here: the callers pass
// only entries of kHigh1252 and bytes from A0 on.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the character at `i` and moves past it; false for a byte that
// begins no well-formed character, which is taken alone, as 0xFFFD.
bool DecodeAt(std::string_view s, std::size_t& i, std::uint32_t& out) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    out = 0xFFFD;
    if (b < 0x80) {
        ++i;
        out = b;
        return true;
    }
    std::size_t length = 0;
    std::uint32_t cp = 0;
    std::uint32_t lowest = 0;
    if ((b & 0xE0) == 0xC0) {
        length = 2, cp = b & 0x1F, lowest = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, cp = b & 0x0F, lowest = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, cp = b & 0x07, lowest = 0x10000;
    }
    // A following byte without its lead, a byte from F8 on, or a sequence cut off by the end of
    // the text. The length test also keeps the loop below inside the text.
    if (length == 0 || i + length > s.size()) {
        ++i;
        return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char c = static_cast<unsigned char>(s[i + k]);
        // Only the lead byte is given up: in E2 41 42 the next call decodes 41 as the letter A.
        if ((c & 0xC0) != 0x80) {
            ++i;
            return false;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // C0 80 decodes to 0, below the 0x80 that needs two bytes, and ED A0 80 to the surrogate D800.
    // The remaining bytes then fail one by one, so C0 80 counts as two errors.
    if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    i += length;
    out = cp;
    return true;
}

std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    std::uint32_t cp;
    DecodeAt(s, i, cp);
    return cp;
}

}  // namespace

bool IsUtf8(std::string_view text) {
    std::uint32_t cp;
    for (std::size_t i = 0; i < text.size();)
        if (!DecodeAt(text, i, cp)) return false;
    return true;
}

namespace {

// A character that CleanText replaces.
bool Unwritable(std::uint32_t cp) {
    if (cp < 0x20) return cp != '\t' && cp != '\n' && cp != '\r';
    if (cp >= 0x7F && cp <= 0x9F) return true;
    // The mask drops the lowest bit and the plane, so U+1FFFE and U+1FFFF match just as U+FFFE and
    // U+FFFF do.
    return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

}  // namespace

std::string CleanText(std::string_view text) {
    // Most text is printable ASCII, which is left as it is.
    const auto plain = [](char ch) {
        const auto b = static_cast<unsigned char>(ch);
        return (b >= 0x20 && b < 0x7F) || ch == '\t' || ch == '\n' || ch == '\r';
    };
    std::size_t i = 0;
    while (i < text.size() && plain(text[i])) ++i;
    if (i == text.size()) return std::string(text);
    // Everything before i is single-byte ASCII, so decoding can begin at i without splitting a
    // character.
    std::string out(text.substr(0, i));
    out.reserve(text.size() + 8);
    while (i < text.size()) {
        const std::size_t start = i;
        std::uint32_t cp;
        // Accepted characters are copied as their own bytes. The replacement character itself is
        // accepted, so cleaning a text twice changes nothing more.
        if (!DecodeAt(text, i, cp) || Unwritable(cp))
            out += "\xEF\xBF\xBD";
        else
            out.append(text.substr(start, i - start));
    }
    return out;
}

std::string Windows1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char ch : text) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (b < 0xA0) {
            AppendUtf8(out, kHigh1252[b - 0x80]);
        } else {
            // From A0 on, the byte equals its code point: E4 becomes U+00E4, written C3 A4.
            AppendUtf8(out, b);
        }
    }
    return out;
}

std::string Utf8ToWindows1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = NextCodePoint(text, i);
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // The position in the table gives the byte: U+20AC at index 0 becomes 80, U+0081 at index
        // 1 becomes 81. An ill-formed byte, decoded as U+FFFD, is not in the table and stays a
        // question mark.
        char byte = '?';
        for (int k = 0; k < 32; ++k)
            if (kHigh1252[k] == cp) byte = static_cast<char>(0x80 + k);
        out += byte;
    }
    return out;
}

std::string ShortenedText(const std::string& text, std::size_t characters) {
    if (characters == 0) return "";
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) NextCodePoint(text, i);
    if (count <= characters) return text;
    std::size_t i = 0;
    // One character fewer than allowed, since the ellipsis takes the last place: "Dammbruch" cut
    // to 5 keeps "Damm" before it. With 1, only the ellipsis is left.
    for (std::size_t k = 0; k + 1 < characters; ++k) NextCodePoint(text, i);
    return text.substr(0, i) + "\xE2\x80\xA6";
}
