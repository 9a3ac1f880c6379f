/*
 * Checks XML text in one forward scan and pulls text elements out of SVG by plain string search,
 * without building a tree. XmlFault keeps a byte index and a stack of open element names, and its
 * helpers take that index by reference and advance it past what they read. SvgTexts scans
 * separately with its own stack of ids, and uses XmlAttribute and Decoded on the pieces it cuts
 * out. Those readers do little checking of their own, so run XmlFault on the text first.
 */
#include "xml_check.h"

#include <cctype>
#include <set>
#include <vector>

namespace {

bool NameStart(char c) {
    // The cast matters because std::isalpha is undefined for negative values, which a plain char
    // can hold for bytes above 127. Accepting ':' makes a prefixed name such as svg:rect one name.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':';
}
bool NameChar(char c) {
    return NameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
}
bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string At(std::size_t i, const std::string& what) {
    return what + " at byte " + std::to_string(i);
}

// Reads a name at i; empty if there is none.
std::string Name(const std::string& s, std::size_t& i) {
    const std::size_t start = i;
    if (i < s.size() && NameStart(s[i])) {
        ++i;
        while (i < s.size() && NameChar(s[i])) ++i;
    }
    return s.substr(start, i - start);
}

// Checks an entity reference starting at the '&' at i and moves past it.
bool Entity(const std::string& s, std::size_t& i) {
    // For "&#x41;" the ref becomes "#x41" and the digits "41". A bare "&#x;" passes the size test
    // but leaves no digits, so it is refused further down.
    const std::size_t end = s.find(';', i);
    if (end == std::string::npos) return false;
    const std::string ref = s.substr(i + 1, end - i - 1);
    // The index moves before the reference is judged, so callers save the position of the '&'
    // beforehand to report it.
    i = end + 1;
    if (ref == "amp" || ref == "lt" || ref == "gt" || ref == "quot" || ref == "apos") return true;
    if (ref.size() < 2 || ref[0] != '#') return false;
    const bool hex = ref[1] == 'x';
    const std::string digits = ref.substr(hex ? 2 : 1);
    if (digits.empty()) return false;
    for (const char c : digits)
        if (!(hex ? std::isxdigit(static_cast<unsigned char>(c))
                  : std::isdigit(static_cast<unsigned char>(c))))
            return false;
    return true;
}

}  // namespace

std::string XmlFault(const std::string& s) {
    std::size_t i = 0;
    if (s.compare(0, 5, "<?xml") == 0) {
        const std::size_t end = s.find("?>");
        if (end == std::string::npos) return "unterminated declaration";
        i = end + 2;
    }
    std::vector<std::string> open;
    int roots = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == '&') {
            if (open.empty()) return At(i, "entity outside the root");
            const std::size_t at = i;
            if (!Entity(s, i)) return At(at, "bad entity");
            continue;
        }
        if (c != '<') {
            if (open.empty() && !Space(c)) return At(i, "text outside the root");
            // Outside the root a '>' has already been reported as text, so this message is for
            // element content only.
            if (c == '>') return At(i, "stray '>'");
            ++i;
            continue;
        }
        if (s.compare(i, 4, "<!--") == 0) {
            const std::size_t end = s.find("-->", i + 4);
            if (end == std::string::npos) return At(i, "unterminated comment");
            i = end + 3;
            continue;
        }
        if (s.compare(i, 2, "</") == 0) {
            const std::size_t at = i;
            i += 2;
            const std::string name = Name(s, i);
            while (i < s.size() && Space(s[i])) ++i;
            if (name.empty() || i >= s.size() || s[i] != '>') return At(at, "bad end tag");
            // Only the innermost open element may close: "<a><b></a></b>" fails at byte 6, where
            // </a> meets b on top of the stack.
            if (open.empty() || open.back() != name)
                return At(at, "end tag </" + name + "> does not match");
            open.pop_back();
            ++i;
            continue;
        }
        const std::size_t at = i;
        ++i;
        const std::string name = Name(s, i);
        // DOCTYPE, CDATA and later processing instructions end up here, since '!' and '?' cannot
        // start a name.
        if (name.empty()) return At(at, "bad tag name");
        // The short circuit counts an element only when nothing is open, so nested elements leave
        // roots alone.
        if (open.empty() && ++roots > 1) return At(at, "second root element");
        std::set<std::string> attributes;
        for (;;) {
            // Remembering the index before the spaces shows whether there were any. In <a
            // b="1"c="2"> the second attribute follows the quote directly and is refused, while
            // '>' or "/>" needs no space and is tested first.
            const std::size_t before = i;
            while (i < s.size() && Space(s[i])) ++i;
            if (i >= s.size()) return At(at, "unterminated tag");
            if (s[i] == '>' || s.compare(i, 2, "/>") == 0) break;
            if (i == before) return At(i, "no space before attribute");
            const std::string attribute = Name(s, i);
            if (attribute.empty()) return At(i, "bad attribute name");
            if (!attributes.insert(attribute).second)
                return At(i, "repeated attribute " + attribute);
            if (i >= s.size() || s[i] != '=') return At(i, "attribute without '='");
            ++i;
            if (i >= s.size() || (s[i] != '"' && s[i] != '\'')) return At(i, "unquoted attribute");
            const char quote = s[i++];
            // Only the quote that opened the value ends it, so the other kind may appear inside.
            while (i < s.size() && s[i] != quote) {
                if (s[i] == '<') return At(i, "'<' in attribute value");
                if (s[i] == '&') {
                    const std::size_t ref = i;
                    if (!Entity(s, i)) return At(ref, "bad entity");
                    continue;
                }
                ++i;
            }
            if (i >= s.size()) return At(at, "unterminated attribute value");
            ++i;
        }
        if (s[i] == '>') {
            open.push_back(name);
            ++i;
        } else {
            // The loop stopped on "/>", so both characters are skipped and nothing is pushed, as
            // no end tag will follow.
            i += 2;
        }
    }
    if (!open.empty()) return "unclosed element <" + open.back() + ">";
    if (roots == 0) return "no root element";
    return "";
}

namespace {

// Needs a ';' after every '&', which XmlFault ensures. Output is not scanned again, so "&amp;lt;"
// gives "&lt;" and not "<". Character references other than "&#10;" are copied unchanged.
std::string Decoded(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] != '&') {
            out += s[i++];
            continue;
        }
        const std::size_t end = s.find(';', i);
        const std::string ref = s.substr(i + 1, end - i - 1);
        i = end + 1;
        if (ref == "lt")
            out += '<';
        else if (ref == "gt")
            out += '>';
        else if (ref == "amp")
            out += '&';
        else if (ref == "quot")
            out += '"';
        else if (ref == "apos")
            out += '\'';
        else if (ref == "#10")
            out += '\n';
        else
            out += "&" + ref + ";";
    }
    return out;
}

}  // namespace

std::string XmlAttribute(const std::string& tag, const std::string& name) {
    // The leading space keeps a search for id from matching the end of a longer name such as
    // data-id. The value is returned with its entities still encoded.
    const std::string key = " " + name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos) return "";
    const std::size_t value = at + key.size();
    return tag.substr(value, tag.find('"', value) - value);
}

std::vector<SvgText> SvgTexts(const std::string& svg) {
    std::vector<SvgText> texts;
    // Elements without an id still push an entry, so that each end tag pops the entry of its own
    // element.
    std::vector<std::string> ids;  // of the open elements, "" for none
    for (std::size_t i = svg.find('<'); i != std::string::npos; i = svg.find('<', i)) {
        const std::size_t close = svg.find('>', i);
        const std::string tag = svg.substr(i, close + 1 - i);
        i = close + 1;
        if (tag.compare(0, 2, "<?") == 0 || tag.compare(0, 4, "<!--") == 0) continue;
        if (tag.compare(0, 2, "</") == 0) {
            if (!ids.empty()) ids.pop_back();
            continue;
        }
        // Testing the sixth character keeps longer names such as textPath out.
        if (tag.compare(0, 5, "<text") == 0 && (tag[5] == ' ' || tag[5] == '>')) {
            const std::size_t end = svg.find("</text>", i);
            std::string group;
            // Walks from the innermost element outwards and stops at the first id that is not
            // empty.
            for (auto id = ids.rbegin(); id != ids.rend() && group.empty(); ++id) group = *id;
            const std::string own = XmlAttribute(tag, "id");
            texts.push_back({own.empty() ? group : own, Decoded(svg.substr(i, end - i))});
            // Skips the 7 characters of "</text>", so that end tag never pops an entry, matching
            // the fact that text elements push none.
            i = end + 7;
            continue;
        }
        if (tag[tag.size() - 2] == '/') continue;  // empty element
        ids.push_back(XmlAttribute(tag, "id"));
    }
    return texts;
}

// Scans the whole SVG again on each call; an id with no match gives an empty vector.
std::vector<std::string> SvgTextsIn(const std::string& svg, const std::string& id) {
    std::vector<std::string> texts;
    for (const SvgText& t : SvgTexts(svg))
        if (t.group == id) texts.push_back(t.text);
    return texts;
}
