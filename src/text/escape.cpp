#include "text/escape.h"

std::string XmlText(const std::string& text) {
    std::string escaped;
    for (const char ch : text) {
        if (ch == '<') {
            escaped += "&lt;";
        } else if (ch == '>') {
            escaped += "&gt;";
        } else if (ch == '&') {
            escaped += "&amp;";
        } else {
            escaped += ch;
        }
    }
    return escaped;
}

void AppendCsvText(std::string& line, const std::string& text, char separator) {
    if (text.find_first_of(std::string(1, separator) + "\"\n\r") == std::string::npos) {
        line += text;
        return;
    }
    line += '"';
    for (const char ch : text) {
        if (ch == '"') line += '"';
        line += ch;
    }
    line += '"';
}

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
