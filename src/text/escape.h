// Text made fit for where it goes: XML, a CSV field, a terminal, a console
// or table that reads plain ASCII only, lines of a given width.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Every text that goes into a file passes CleanText (text/encoding.h)
// first: what a format cannot carry, or a strict reader faults, is U+FFFD
// in all of them alike. Only the console spells such bytes as \xHH.

// The two markups of the programs' files: SVG pictures are XML, reports
// HTML.
enum class Markup { Xml, Html };

// `text` as element content or a double-quoted attribute value: & < > and
// " as references, in HTML also ' (&#39;); tab and line breaks kept.
std::string MarkupText(const std::string& text, Markup markup);
inline std::string XmlText(const std::string& text) { return MarkupText(text, Markup::Xml); }
inline std::string HtmlText(const std::string& text) { return MarkupText(text, Markup::Html); }

// `text` as the content of a JSON string (without its quotes): the quote
// and the backslash escaped, tab and line breaks as \u0009, \u000a, \u000d.
std::string JsonText(const std::string& text);

// Appends `text` as one CSV field, quoted where it holds the separator, a
// quote or a line break; tab and line breaks kept, within the quotes.
void AppendCsvText(std::string& line, const std::string& text, char separator);

// `line` with every byte other than printable ASCII and the tab written as
// \xHH: escape sequences from a file must not act on the terminal.
std::string EscapedLine(const std::string& line);

// `text`, UTF-8, in plain ASCII for the console and CSV, where a routing
// model or a code page may read nothing else: umlauts as two letters (ue,
// Ae), ss for the sharp s, 3 and 2 for the superscripts, " Grad" for the
// degree sign, beta for the Greek letter, '-' for the minus sign, a blank
// for the no-break space, other Latin letters without their accent (é as
// e); any other character as '?'.
std::string AsciiText(const std::string& text);

// A text of the calculator's, written in plain ASCII (ausserhalb, m3/s), with
// its umlauts and units as the pictures write them (außerhalb, m³/s), for the
// words the calculator uses. Guaranteed to give `text` back through
// AsciiText, so that the console keeps the calculator's exact text.
std::string WithUmlauts(const std::string& text);

// The characters of UTF-8 `text`, as a picture's label takes room.
std::size_t CharacterCount(const std::string& text);

// `text` broken at blanks (not at no-break spaces) into lines of at most `width` characters (UTF-8
// characters, not bytes; a longer word stands alone), every line after the
// first begun with `indent` blanks that count towards the width.
std::vector<std::string> WrappedLines(const std::string& text, std::size_t width,
                                      std::size_t indent);
