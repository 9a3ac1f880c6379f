/*
 * Judges one token in a fixed order: its characters, the conversion, the zero rule, then the
 * warning range. A token refused at one step does not reach the next, so the first broken rule
 * decides the verdict. ValueRuleText turns a verdict into a German sentence and takes the zero and
 * warning texts from the rules of the quantity.
 */
#include "input/value_check.h"

#include <charconv>
#include <optional>

namespace {

// The first offending character decides: "1,5x" gives Comma, "x1,5" gives Forbidden. An empty
// token passes and becomes 0 in ConvertDecimal.
ValueVerdict CheckCharacters(const std::string& token) {
    int points = 0;
    for (const char ch : token) {
        if (ch == ',') return ValueVerdict::Comma;
        if (ch == '.' && ++points == 2) return ValueVerdict::ExtraPoint;
        if (ch != '.' && (ch < '0' || ch > '9')) return ValueVerdict::Forbidden;
    }
    return ValueVerdict::Accepted;
}

// Converts a token of digits with at most one point, independent of the
// locale. A token without any digit is 0. None if the value is too large
// for a double; a value too small for one is 0.
std::optional<double> ConvertDecimal(const std::string& token) {
    double value = 0;
    const char* first = token.data();
    const char* last = first + token.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars reports too large and too small with the same error. A nonzero digit before
        // the point means too large; otherwise, as in "0." with 400 zeros and a 1, the value
        // counts as 0. Without a point, substr yields the whole token.
        const std::string::size_type point = token.find('.');
        if (token.substr(0, point).find_first_not_of('0') != std::string::npos)
            return std::nullopt;
        return 0.0;
    }
    if (result.ec != std::errc()) return 0.0;
    return value;
}

}  // namespace

ValueCheck JudgeValue(const std::string& token, Quantity quantity) {
    ValueCheck check;
    check.verdict = CheckCharacters(token);
    if (check.verdict != ValueVerdict::Accepted) return check;
    const std::optional<double> value = ConvertDecimal(token);
    if (!value) {
        check.verdict = ValueVerdict::TooLarge;
        return check;
    }
    check.value = *value;
    // Zero is tested before the range, so a forbidden zero is refused instead of accepted with a
    // warning. A value too small for a double arrives here as 0 and is treated the same way.
    if (check.value == 0 && !RulesOf(quantity).zeroAllowed) {
        check.verdict = ValueVerdict::Zero;
    } else if (OutsideWarningRange(quantity, check.value)) {
        check.verdict = ValueVerdict::Warning;
    }
    return check;
}

std::string ValueRuleText(ValueVerdict verdict, Quantity quantity) {
    switch (verdict) {
        case ValueVerdict::Comma:
            return "Bitte einen Punkt (.) als Dezimaltrennzeichen verwenden";
        case ValueVerdict::ExtraPoint:
            return "Bitte nur ein Dezimaltrennzeichen (.) verwenden";
        case ValueVerdict::Forbidden:
            return "Negative Zahlen, Buchstaben oder Zeichen sind nicht erlaubt!";
        case ValueVerdict::TooLarge:
            return "Die Zahl ist zu gross!";
        case ValueVerdict::Zero:
            return RulesOf(quantity).zeroText;
        case ValueVerdict::Warning:
            return RulesOf(quantity).warningText;
        case ValueVerdict::Accepted:
            break;
    }
    return "";
}
