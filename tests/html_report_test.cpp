// The HTML report builder in-process: its escape, its date, and a report
// of several dams streamed section by section.
#include "writers/html_report.h"

#include <gtest/gtest.h>

#include <ctime>
#include <locale>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "xml_check.h"

namespace {

TEST(HtmlReport, TextIsEscapedForTextAndAttributes) {
    const struct {
        const char* text;
        const char* html;
    } cases[] = {
        {"Müller & Söhne", "Müller &amp; Söhne"},
        {"<script>", "&lt;script&gt;"},
        {"\"Au\" 'Bach'", "&quot;Au&quot; &#39;Bach&#39;"},
        {"500 < Vw < 200'000 m³", "500 &lt; Vw &lt; 200&#39;000 m³"},
        // HTML forbids control characters but tab and line breaks.
        {"a\x01"
         "b\x7F"
         "c\td\n",
         "a\uFFFDb\uFFFDc\td\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.html, HtmlText(c.text)) << c.text;
}

TEST(HtmlReport, TheDateIsGermanWithDayMonthYearAndTime) {
    const std::string date = ReportDateText(std::time(nullptr));
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d\d\.\d\d\.\d{4}, \d\d:\d\d Uhr)"))) << date;
}

// The ids of the elements of `html`, in order.
std::vector<std::string> Ids(const std::string& html) {
    std::vector<std::string> ids;
    const std::regex id(" id=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), id); it != std::sregex_iterator();
         ++it)
        ids.push_back((*it)[1]);
    return ids;
}

// Grouped thousands, as a user's locale might have them.
struct Grouping : std::numpunct<char> {
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// An inventory's use: the page, a block of its own, then dams one after
// another, one of them without result. The stream's locale is left as it
// is (imbued anew while a file refuses its data, a stream fails at its
// close) and does not reach the figures.
TEST(HtmlReport, DamsStreamedIntoOneDocumentKeepTheirOrderAndUniqueIds) {
    HydrographInput first{{10000, 5, 3, 2, 10}};
    HydrographInput second{{812000, 8, 4, 2.5, 20}};
    second.warnings.push_back(
        "Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen (500 < Vw < 200'000 m3).");
    HydrographInput stopped{{1e-300, 1e-300, 1, 1, 1e300}};

    std::ostringstream out;
    out.imbue(std::locale(std::locale::classic(), new Grouping));
    WriteReportStart(out, {"Inventar <Nord> & Süd", "24.12.2026, 19:47 Uhr"});
    out << "<section class=\"block\"><p>Übersicht</p></section>\n";
    std::size_t number = 0;
    for (const HydrographInput* input : {&first, &second, &stopped}) {
        ++number;
        DamReportSection dam = DamSectionOf(*input, ComputeHydrograph(*input, nullptr));
        dam.heading = "Fall " + std::to_string(number);
        dam.id = "fall-" + std::to_string(number);
        dam.facts = {{"Name", "Weiher \"Müller & Söhne\""}};
        WriteDamSection(out, dam);
    }
    WriteReportEnd(out);
    const std::string html = out.str();
    EXPECT_EQ('.', std::use_facet<std::numpunct<char>>(out.getloc()).thousands_sep());
    EXPECT_NE(std::string::npos, html.find("Ende der Rechnung (278487 Schritte zu 0.01 s)"));

    const std::string doctype = "<!DOCTYPE html>\n";
    ASSERT_EQ(0u, html.find(doctype));
    EXPECT_EQ("", XmlFault(html.substr(doctype.size())));
    EXPECT_NE(std::string::npos, html.find("<title>Inventar &lt;Nord&gt; &amp; Süd</title>"));
    EXPECT_NE(std::string::npos, html.find("am 24.12.2026, 19:47 Uhr</td>"));
    EXPECT_NE(std::string::npos, html.find("<td>Weiher &quot;Müller &amp; Söhne&quot;</td>"));

    // The sections in order after the caller's block, each picture's ids
    // behind its section's.
    const std::size_t block = html.find("<section class=\"block\">");
    const std::size_t s1 = html.find("<section class=\"damm\" id=\"fall-1\">");
    const std::size_t s2 = html.find("<section class=\"damm\" id=\"fall-2\">");
    const std::size_t s3 = html.find("<section class=\"damm\" id=\"fall-3\">");
    ASSERT_NE(std::string::npos, s3);
    EXPECT_TRUE(block < s1 && s1 < s2 && s2 < s3);
    const std::vector<std::string> ids = Ids(html);
    EXPECT_EQ(ids.size(), std::set<std::string>(ids.begin(), ids.end()).size());
    for (const std::string& id : ids) EXPECT_EQ(0u, id.find("fall-")) << id;
    EXPECT_NE(std::string::npos, html.find(" id=\"fall-2-abfluss\""));

    // Two pictures: none for the case without result, which says so.
    const std::string third = html.substr(s3);
    EXPECT_EQ(std::string::npos, third.find("<svg"));
    EXPECT_NE(std::string::npos, third.find("<h3>Ohne Ergebnis</h3>"));
    EXPECT_EQ(std::string::npos, third.find("Ergebnis des Modells"));
    EXPECT_EQ(std::string::npos, html.find("<?xml"));
    std::size_t pictures = 0;
    for (std::size_t at = 0; (at = html.find("<svg ", at)) != std::string::npos; ++at) ++pictures;
    EXPECT_EQ(2u, pictures);

    // The warning marks the value and stands among the notes, with umlauts.
    const std::string second_ = html.substr(s2, s3 - s2);
    EXPECT_NE(std::string::npos, second_.find("<td class=\"ausserhalb\">812&#39;000 m³</td>"));
    EXPECT_NE(std::string::npos,
              second_.find("<li>Warnung: Stauvolumen Vw außerhalb der vorgesehenen "
                           "Anwendungsgrenzen (500 &lt; Vw &lt; 200&#39;000 m³).</li>"));
}

}  // namespace
