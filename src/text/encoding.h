// The encodings of the lists that Excel writes: UTF-8 inside, Windows-1252
// or UTF-8 in the tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// True if `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

// Windows-1252 ("ANSI" of German Windows) to UTF-8. The five bytes that
// the code page leaves unassigned become the control characters of the
// same number, as Windows itself maps them, so that the way back is exact.
std::string Windows1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252; a character that the code page lacks becomes '?'.
std::string Utf8ToWindows1252(std::string_view text);

// `text` fit for every file the programs write (XML, HTML, CSV, JSON):
// well-formed UTF-8 in which every character that one of these formats
// forbids or a strict reader faults is U+FFFD: an ill-formed byte (each
// alone, lone surrogates and overlong forms included), the C0 controls
// other than tab, line feed and carriage return (NUL among them), DEL, the
// C1 controls (among them the five bytes that Windows-1252 leaves
// unassigned, as Windows1252ToUtf8 maps them) and the noncharacters
// (U+FDD0 to U+FDEF and the last two of every plane, U+FFFE, U+FFFF ...).
// Tab and line breaks are left to each format's own rule.
std::string CleanText(std::string_view text);

// At most `characters` characters of UTF-8 `text`, cut with "..." (one
// character) where it is longer.
std::string ShortenedText(const std::string& text, std::size_t characters);

