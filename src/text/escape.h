// Text made safe for where it goes: XML, a CSV field, a terminal.
#pragma once

#include <string>

// `text` with the characters that XML reserves in text escaped.
std::string XmlText(const std::string& text);

// Appends `text` as one CSV field, quoted where it holds the separator, a
// quote or a line break.
void AppendCsvText(std::string& line, const std::string& text, char separator);

// `line` with every byte other than printable ASCII and the tab written as
// \xHH: escape sequences from a file must not act on the terminal.
std::string EscapedLine(const std::string& line);
