// The text of the programs' files: the one sanitiser and the escapes of
// XML, HTML, JSON and CSV built on it.
#include <gtest/gtest.h>

#include <string>

#include "text/encoding.h"
#include "text/escape.h"

namespace {

using namespace std::string_literals;

const std::string kR = "\xEF\xBF\xBD";  // U+FFFD

// A well-formed but forbidden character gives one replacement however many bytes it has, an
// ill-formed sequence one for each byte: C2 80 becomes one kR, ED A0 80 three.
TEST(CleanText, WhatNoFileCanCarryBecomesTheReplacementCharacter) {
    const struct {
        const char* what;
        // A std::string, not a const char*, so that a literal with the s suffix keeps its NUL and
        // what follows it. Literals are split after \x07 because a hex escape would take the next
        // b as a further digit.
        std::string text;
        std::string clean;
    } cases[] = {
        {"plain", "Au-Bach 1 <&>", "Au-Bach 1 <&>"},
        {"tab and line breaks", "a\tb\nc\r\n", "a\tb\nc\r\n"},
        {"C0 controls, NUL, DEL",
         "a\x07"
         "b\0c\x1B[31m\x7F"s,
         "a" + kR + "b" + kR + "c" + kR + "[31m" + kR},
        {"C1 controls", "\xC2\x80\xC2\x85\xC2\x9B\xC2\x9F", kR + kR + kR + kR},
        {"letters and symbols stay", "M\xC3\xBChl \xC2\xA0 m\xC2\xB3 \xE2\x82\xAC \xEF\xBF\xBD",
         "M\xC3\xBChl \xC2\xA0 m\xC2\xB3 \xE2\x82\xAC \xEF\xBF\xBD"},
        {"noncharacters",
         "\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xB7\x90\xEF\xB7\xAF\xF0\x9F\xBF\xBE\xF4\x8F\xBF\xBF",
         kR + kR + kR + kR + kR + kR},
        {"beside the noncharacters", "\xEF\xB7\x8F\xEF\xB7\xB0\xF0\x9F\x98\x80",
         "\xEF\xB7\x8F\xEF\xB7\xB0\xF0\x9F\x98\x80"},
        // Each byte of an ill-formed sequence alone.
        {"lone continuation byte", "a\x80z", "a" + kR + "z"},
        {"cut sequence", "a\xC3", "a" + kR},
        {"overlong slash", "\xC0\xAF", kR + kR},
        {"lone surrogate", "\xED\xA0\x80", kR + kR + kR},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", kR + kR + kR + kR},
        {"the unassigned bytes of Windows-1252", Windows1252ToUtf8("\x81\x8D\x8F\x90\x9D\xE4"),
         kR + kR + kR + kR + kR + "\xC3\xA4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.clean, CleanText(c.text));
        // The result must be valid UTF-8 even where the input was not.
        EXPECT_TRUE(IsUtf8(CleanText(c.text)));
    }
}

// Both functions also clean: a control character or noncharacter comes out as kR, never as a
// numeric reference, while tab and line breaks pass unchanged.
TEST(MarkupText, XmlAndHtmlEscapeAlikeButTheApostrophe) {
    const struct {
        std::string text;
        std::string xml;
        std::string html;
    } cases[] = {
        {"M\xC3\xBCller & S\xC3\xB6hne", "M\xC3\xBCller &amp; S\xC3\xB6hne",
         "M\xC3\xBCller &amp; S\xC3\xB6hne"},
        {"<a href=\"x\">", "&lt;a href=&quot;x&quot;&gt;", "&lt;a href=&quot;x&quot;&gt;"},
        {"200'000", "200'000", "200&#39;000"},
        {"a\x01"
         "b\x7F"
         "c\td\n\r",
         "a" + kR + "b" + kR + "c\td\n\r", "a" + kR + "b" + kR + "c\td\n\r"},
        {"\xEF\xBF\xBE\xC2\x9B\0"s, kR + kR + kR, kR + kR + kR},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.xml, XmlText(c.text)) << c.text;
        EXPECT_EQ(c.html, HtmlText(c.text)) << c.text;
    }
}

TEST(JsonText, EscapesQuoteBackslashAndLineBreaksAndCleansTheRest) {
    EXPECT_EQ("\\\"a\\\\b\\u0009c\\u000ad\\u000d" + kR + kR + kR + "\xC3\xA4",
              JsonText("\"a\\b\tc\nd\r\x07\0\xEF\xBF\xBF\xC3\xA4"s));
}

// The separator, a quote or a line break puts the field in quotes, with inner quotes doubled; a
// tab or a replaced character alone does not.
TEST(AppendCsvText, QuotesWhereNeededAndCleansTheCell) {
    const struct {
        std::string text;
        std::string field;
    } cases[] = {
        {"plain", "plain"},
        {"a;b", "\"a;b\""},
        {"Weiher \"Alt\"", "\"Weiher \"\"Alt\"\"\""},
        {"zwei\nZeilen", "\"zwei\nZeilen\""},
        {"tab\there", "tab\there"},
        {"Nu\0ll\x07"s, "Nu" + kR + "ll" + kR},
    };
    for (const auto& c : cases) {
        // A fresh string for each case, as the field is added to the line passed in and earlier
        // cells would otherwise stay in front of it.
        std::string line;
        AppendCsvText(line, c.text, ';');
        EXPECT_EQ(c.field, line) << c.text;
    }
}

}  // namespace
