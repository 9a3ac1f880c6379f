/*
 * Turns the numbers and step counts of a run into text: the CSV table, the notes and the German
 * console summary, plus a few helpers for pictures. The functions at the top settle how a number
 * reads, either the shortest text that keeps its exact value or a few significant digits, and the
 * parts below are built from them. The table works as a sink: Start fetches a stream from the
 * subclass and writes the header, then Row sends its line to that same stream, so Start has to
 * come first. Header and rows state the column order separately and must change together.
 */
#include "hydrograph/hydrograph_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <ostream>
#include <sstream>

#include "quarvenik_version.h"

namespace {

// to_chars writes no terminating null, so a text is built from both ends of what was written.
std::string Chars(const char* first, const char* last) { return std::string(first, last); }

// Drops trailing zeros of a decimal fraction, and its point if nothing is
// left after it.
void TrimFraction(std::string& text) {
    // Whole numbers leave here: without this test "200" would lose its own zeros and become "2".
    // "10.00" goes on to "10." and then "10".
    if (text.find('.') == std::string::npos) return;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
}

// Writes the shortest text that reads back as x at `first`; returns its
// end. 400 characters hold any double. to_chars never looks at a locale,
// and without a precision it gives the shortest round trip. Its plain form
// would write 200000 as 2e+05, so ordinary magnitudes are kept in fixed
// notation.
char* PutRoundTrip(char* first, double x) {
    // The caller's buffer must offer 400 characters from `first` on, as this end is assumed and
    // not passed in.
    char* const last = first + 400;
    const double magnitude = std::fabs(x);
    // Zero is tested apart because it lies below the lower limit. NaN and infinity fail the range
    // test and take the general form, which writes them as words.
    const bool fixed = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e16);
    return fixed ? std::to_chars(first, last, x, std::chars_format::fixed).ptr
                 : std::to_chars(first, last, x).ptr;
}

}  // namespace

std::string RoundTripText(double x) {
    char buffer[400];
    return Chars(buffer, PutRoundTrip(buffer, x));
}

std::string SignificantText(double x, int digits) {
    // A new stream takes the global locale, which may group digits or use a decimal comma, so the
    // classic one is set before x is written. The default notation drops trailing zeros and turns
    // to an exponent once the value needs more digits than asked: 14509.37 with 4 digits gives
    // 1.451e+04.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.precision(digits);
    text << x;
    return text.str();
}

// Rounds x to scientific form first, reads the exponent from that text and then chooses the fixed
// notation by it: 38.4 gives 3.840e+01, so exponent 1, so two decimals, 38.40.
std::string FourDigits(double x) {
    char buffer[400];
    char* const end = buffer + sizeof buffer;
    const double magnitude = std::fabs(x);
    if (x == 0) return "0";
    // Infinity and NaN must leave here as well, since their text has no exponent for the code
    // below to read.
    if (!std::isfinite(x) || magnitude < 1e-4 || magnitude >= 1e15)
        return Chars(buffer, std::to_chars(buffer, end, x, std::chars_format::scientific, 3).ptr);
    // The exponent of x rounded to four digits decides the decimals, so that
    // 9.9996 becomes 10.00, not 9.9996 rounded to three places.
    const auto scientific = std::to_chars(buffer, end, x, std::chars_format::scientific, 3);
    // Holds the whole scientific text, copied into a string because atoi needs a terminating null.
    // What follows the 'e' is the signed exponent, such as +04 or -02.
    const std::string mantissa(buffer, scientific.ptr);
    const int exponent = std::atoi(mantissa.c_str() + mantissa.find('e') + 1);
    // From 1000 on, digits after the fourth have to become zeros, which fixed notation of x itself
    // would not do. The rounded text is read back and printed instead: 14509.37 becomes 1.451e+04,
    // then 14510.
    if (exponent >= 3) {
        double rounded = 0;
        std::from_chars(buffer, scientific.ptr, rounded);
        return Chars(buffer, std::to_chars(buffer, end, rounded, std::chars_format::fixed, 0).ptr);
    }
    // The exponent lies between -4 and 2 here, which gives seven decimals down to one: 0.0001234
    // has exponent -4 and keeps all seven.
    return Chars(buffer, std::to_chars(buffer, end, x, std::chars_format::fixed, 3 - exponent).ptr);
}

std::string ShortFourDigits(double x) {
    std::string text = FourDigits(x);
    // Text with an exponent stays as it is: trimming would cut into the exponent, making 1.000e-1
    // of 1.000e-10.
    if (text.find('e') == std::string::npos) TrimFraction(text);
    return text;
}

std::string StepTimeText(std::int64_t step, char decimalPoint) {
    // Integer division and remainder keep the time exact, where step * 0.01 in floating point
    // could add stray digits.
    std::string text = std::to_string(step / 100);
    const int hundredths = static_cast<int>(step % 100);
    if (hundredths != 0) {
        text += decimalPoint;
        // The tens digit is written even when it is 0, or step 14509 would read 145.9 instead of
        // 145.09. A zero in the last place is dropped: step 150 gives 1.5.
        text += static_cast<char>('0' + hundredths / 10);
        if (hundredths % 10 != 0) text += static_cast<char>('0' + hundredths % 10);
    }
    return text;
}

std::string PixelText(double x) {
    // to_chars, as printf's %.2f but without a locale: a picture holds
    // thousands of coordinates, and a string stream for each costs more
    // than the rest of the picture.
    char buffer[400];
    // The largest double has 309 digits before the point, so with sign, point and two decimals the
    // buffer always suffices.
    return Chars(buffer,
                 std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2).ptr);
}

std::string XmlText(const std::string& text) {
    std::string escaped;
    // One pass over the input, so the '&' of an entity just added is not escaped again. Quotes
    // pass unchanged: the result suits the text of an element, not an attribute value.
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

std::string HydrographCsvHeader(NumberFormat format) {
    // The order must match the values in AppendHydrographCsvLine. No name contains a comma or a
    // semicolon, so the fields need no quoting in either format.
    const char* const names[] = {
        "Zeit t [s]",        "Zufluss Qi [m3/s]",      "Abfluss Q [m3/s]",
        "Wasserstand h [m]", "Breschenscheitel z [m]", "Breschensohlbreite [m]"};
    const char separator = CsvSeparator(format);
    std::string header;
    for (const char* name : names) {
        if (!header.empty()) header += separator;
        header += name;
    }
    return header;
}

// With a decimal comma the fields need another separator, or 1,5 would read as two fields. This
// function and CsvDecimalPoint must therefore never give the same character for one format.
char CsvSeparator(NumberFormat format) { return format == NumberFormat::Comma ? ';' : ','; }

char CsvDecimalPoint(NumberFormat format) { return format == NumberFormat::Comma ? ',' : '.'; }

void AppendCsvNumber(std::string& line, double x, NumberFormat format) {
    char buffer[400];
    char* const end = PutRoundTrip(buffer, x);
    // The text has at most one point and no digit grouping, so replacing points touches nothing
    // but the decimal point.
    if (format == NumberFormat::Comma) std::replace(buffer, end, '.', ',');
    line.append(buffer, end);
}

void AppendHydrographCsvLine(std::string& line, const HydrographRow& row, NumberFormat format) {
    // Straight into one buffer: the table may have millions of lines.
    const char separator = CsvSeparator(format);
    // Appends to what `line` already holds; the caller clears it between rows.
    line += StepTimeText(row.step, CsvDecimalPoint(format));
    for (const double value : {row.Qi, row.Q, row.h, row.z, BreachBottomWidth(row.z)}) {
        line += separator;
        AppendCsvNumber(line, value, format);
    }
}

void HydrographCsvWriter::Start(std::int64_t) {
    // Begin is asked anew on every Start, so a table that starts again gets an emptied stream and
    // its header once more. Until the first Start `out_` is null and Row must not be called.
    out_ = &Begin();
    *out_ << HydrographCsvHeader(format_) << '\n';
}

void HydrographCsvWriter::Row(const HydrographRow& row) {
    // `line_` is a member so that its memory can serve one row after the other instead of being
    // allocated for each.
    line_.clear();
    AppendHydrographCsvLine(line_, row, format_);
    line_ += '\n';
    out_->write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

std::vector<std::string> HydrographNotes(const HydrographInput& input,
                                         const HydrographResult& result) {
    std::vector<std::string> notes;
    // The warnings come first and are given for a failed run too. WriteHydrographSummary
    // recognises them by this prefix, so both places must change together.
    for (const std::string& warning : input.warnings) notes.push_back("Warnung: " + warning);
    if (!result.ok) return notes;
    // Below a millimetre the rise is the first seconds' inflow ahead of the
    // small notch's outflow, and means nothing for the comparison.
    const double rise = result.maxLevel - input.HD;
    // With HD = 10, a highest level of 10.0005 rises 0.0005 m and stays unmentioned, while 10.002
    // is noted.
    if (rise >= kCrestRiseNoted)
        notes.push_back("Der Wasserstand steigt ueber die Dammkrone: bis " +
                        FourDigits(result.maxLevel) +
                        " m bei t = " + StepTimeText(result.maxLevelStep) + " s, " +
                        FourDigits(rise) + " m ueber der Krone.");
    // A negative formation step means that the crest of the breach never came down to the base.
    if (FormationStep(result) < 0)
        notes.push_back("Die Bresche erreicht die Dammbasis nicht: sie ist am Ende " +
                        FourDigits(result.regressions.hb) +
                        " m tief statt HD = " + RoundTripText(input.HD) + " m, daher BB = 0.");
    return notes;
}

namespace {

void Pad(std::ostream& out, std::size_t used, std::size_t width) {
    // The comparison comes before the subtraction: the sizes are unsigned, and a text longer than
    // the column would otherwise ask for a huge number of blanks.
    out << std::string(used < width ? width - used : 0, ' ');
}

// One summary line: the label padded to a common width, then the value and,
// in a column of its own, how it is computed.
void Line(std::ostream& out, const std::string& label, const std::string& value,
          const std::string& formula = "") {
    out << "  " << label;
    // Widths count bytes, so the columns line up for plain ASCII labels, which is how the German
    // texts are spelled. The extra blank after the padding keeps label and value apart even if the
    // label fills its 48 places.
    Pad(out, label.size(), 48);
    out << " " << value;
    if (!formula.empty()) {
        Pad(out, value.size(), 11);
        out << " " << formula;
    }
    out << '\n';
}

// A duration in seconds, exact, and in minutes or hours where that reads
// better.
std::string DurationText(std::int64_t step) {
    std::string text = StepTimeText(step) + " s";
    const double seconds = static_cast<double>(step) * kBreachStep;
    // The longer unit is tested first, as a run of three hours also passes the limit for minutes.
    // 900 s is followed by 15.00 min, 10800 s by 3.000 h, and under 600 s the seconds stand alone.
    if (seconds >= 3 * 3600) {
        text += " = " + FourDigits(seconds / 3600) + " h";
    } else if (seconds >= 600) {
        text += " = " + FourDigits(seconds / 60) + " min";
    }
    return text;
}

void WriteTableSection(std::ostream& out, const HydrographInput& input, const HydrographResult& r) {
    out << "\nTabelle:\n";
    Line(out, "Fester Zeilenabstand", StepTimeText(r.tableStride) + " s");
    if (r.tableStrideDefault) {
        out << "    Vorgabe: der groesste von 0.01, 0.02, 0.05 ... 10 s mit mindestens "
            << kRowsBeforePeak << " Zeilen\n    vor dem Maximum.\n";
    } else if (IntervalRounded(input.intervalSeconds)) {
        out << "    Angegeben " << RoundTripText(input.intervalSeconds)
            << " s, auf ganze Zeitschritte zu 0.01 s gerundet.\n";
    } else {
        out << "    Wie angegeben.\n";
    }
    std::string largest = FourDigits(r.tableMaxOutflow) + " m3/s, ";
    // Exact equality is meant: if a row fell on the peak, both are the same double. Otherwise the
    // gap is given in percent: 199 against a QBmax of 200 is 0.5 % below it.
    if (r.tableMaxOutflow == r.QBmax) {
        largest += "gleich QBmax (das Maximum liegt auf einer Zeile)";
    } else {
        largest +=
            SignificantText((r.QBmax - r.tableMaxOutflow) / r.QBmax * 100, 3) + " % unter QBmax";
    }
    Line(out, "Groesster Abfluss der Tabelle", largest);
}

}  // namespace

// The version is joined at compile time, so the macro must be a string literal. The extern
// declaration in the header gives this constant external linkage, which a const array at namespace
// scope would not have by itself.
const char kSvgMetadata[] =
    "<metadata>Erzeugt von quarvenik-ganglinie " QUARVENIK_VERSION "</metadata>\n";

void WriteHydrographSummary(std::ostream& out, const HydrographInput& input,
                            const HydrographResult& r) {
    // The locale stays set on the caller's stream afterwards. The result must come from a
    // successful run, as `ok` is not tested here.
    out.imbue(std::locale::classic());
    const RegressionFigures& g = r.regressions;
    out << "QUARVENIK Ganglinie: Breschenabfluss ueber die Zeit (Version " QUARVENIK_VERSION
           ")\n\n";
    // Inputs are written in full, so that the run can be repeated from the summary with the very
    // same values; the results below are rounded.
    out << "Eingabe: Vw = " << RoundTripText(input.Vw) << " m3, HD = " << RoundTripText(input.HD)
        << " m, BK = " << RoundTripText(input.BK) << " m, mD = " << RoundTripText(input.mD)
        << " [-], Qin = " << RoundTripText(input.Qin) << " m3/s\n";
    for (const std::string& warning : input.warnings) out << "Warnung: " << warning << '\n';

    out << "\nDie Rechnung:\n"
           "  Zeit 0 ist der Beginn der Bresche: der Stausee steht an der Dammkrone, die\n"
           "  Anfangskerbe reicht 1 % von HD unter die Krone.\n"
           "  Der Zufluss steigt in 100 s gleichmaessig von 0 auf Qin und bleibt dann konstant.\n"
           "  Speicherkurve V(h) = alpha h^m mit alpha = "
        << FourDigits(r.calibration.alpha) << " und m = " << FourDigits(r.calibration.m)
        << ".\n"
           "  Ende: der Abfluss liegt nach dem Maximum wieder innerhalb von 0.1 m3/s am Zufluss.\n";

    out << "\nErgebnis des Modells (vier signifikante Stellen):\n";
    Line(out, "Maximaler Breschenabfluss QBmax", FourDigits(r.QBmax) + " m3/s");
    Line(out, "Zeitpunkt des Maximums (Beginn des Zeitschritts)", StepTimeText(r.peakStep) + " s");
    Line(out, "Breschenbreite an der Basis BB", FourDigits(r.BB) + " m");
    Line(out, "Breschentiefe am Ende hb = HD - max(z, 0)", FourDigits(g.hb) + " m");
    Line(out, "Hoechster Wasserstand",
         FourDigits(r.maxLevel) + " m bei t = " + StepTimeText(r.maxLevelStep) + " s");
    Line(out, "Ende der Rechnung (" + std::to_string(r.steps) + " Schritte zu 0.01 s)",
         DurationText(r.steps));
    Line(out, "Wasserstand am Ende", FourDigits(r.endLevel) + " m");
    Line(out, "Durch die Bresche abgeflossenes Volumen", FourDigits(r.outflowVolume) + " m3");
    Line(out, "Zugeflossenes Volumen", FourDigits(r.inflowVolume) + " m3");
    Line(out, "Speichervolumen am Anfang alpha HD^m", FourDigits(r.startVolume) + " m3");
    Line(out, "Speichervolumen am Ende alpha h^m", FourDigits(r.endVolume) + " m3");
    // The balance is a small difference of large volumes, so it gets three significant digits with
    // an exponent where needed.
    Line(out, "Massenbilanz (Anfang - Ende + Zufluss - Abfluss)",
         SignificantText(r.balance, 3) + " m3 = " + SignificantText(r.relativeBalance * 100, 3) +
             " % des Abflussvolumens");
    // The warnings already stand under the input, so notes that begin with their prefix are left
    // out; rfind from position 0 tests just the start of the text.
    for (const std::string& note : HydrographNotes(input, r))
        if (note.rfind("Warnung: ", 0) != 0) out << "Hinweis: " << note << '\n';

    out << "\nVergleich mit empirischen Regressionen anderer Dammbrueche (keine Ergebnisse\n"
           "des Modells; g = 9.81 m/s2):\n";
    out << "  hb = " << FourDigits(g.hb)
        << " m: Breschentiefe am Ende der Rechnung, Dammkrone bis Breschensohle.\n";
    out << "  hw = " << FourDigits(g.hw)
        << " m: Wassertiefe ueber der endgueltigen Breschensohle zu Beginn der Bresche.\n";
    out << "  Spitzenabfluss Qp\n";
    Line(out, "  Froehlich (1995)", FourDigits(g.peakFroehlich1995) + " m3/s",
         "0.607 Vw^0.295 hw^1.24");
    Line(out, "  MacDonald und Langridge-Monopolis (1984)",
         FourDigits(g.peakMacDonald1984) + " m3/s", "1.154 (Vw hw)^0.412");
    Line(out, "  Webby (1996)", FourDigits(g.peakWebby1996) + " m3/s",
         "0.0443 g^0.5 Vw^0.365 hw^1.405");
    out << "  Spannweite der drei Regressionen, ohne deren Streuung: " << FourDigits(g.bandLow)
        << " bis " << FourDigits(g.bandHigh) << " m3/s.\n";
    // `position` has to be -1, 0 or 1 for below, within or above the span; adding 1 makes it the
    // index.
    const char* const position[] = {"unterhalb", "innerhalb", "oberhalb"};
    out << "  QBmax des Modells, " << FourDigits(r.QBmax) << " m3/s, liegt "
        << position[g.position + 1] << " der Spannweite.\n";
    out << "  Mittlere Breschenbreite\n";
    Line(out, "  nach Froehlich (2008), Ueberstroemen", FourDigits(g.widthFroehlich2008) + " m",
         "0.27 K0 Vw^0.32 hb^0.04 mit K0 = 1.3");
    Line(out, "  des Modells", FourDigits(g.widthModel) + " m", "BB + hb tan(beta)");
    out << "  Breschenbildungszeit\n";
    Line(out, "  nach Froehlich (2008)", FourDigits(g.formationFroehlich2008) + " s",
         "63.2 (Vw / (g hb^2))^0.5");
    // A negative step must not reach StepTimeText, so that case gets a dash and the reason.
    const std::int64_t formation = FormationStep(r);
    if (formation < 0) {
        Line(out, "  des Modells", "-", "der Scheitel erreicht die Dammbasis nicht");
    } else {
        Line(out, "  des Modells", StepTimeText(formation) + " s",
             "bis der Scheitel die Dammbasis erreicht");
    }

    if (r.tableStride > 0) WriteTableSection(out, input, r);
}
