// The rules that every typed or file value passes: the character rule, the
// conversion, the zero rule and the warning range of its quantity. The
// checks say what they found; the front ends word it and act on it.
#pragma once

#include <string>

#include "input/quantity.h"

// What the value rules say about one token.
enum class ValueVerdict {
    Accepted,
    Warning,     // outside the application range: accepted after a warning
    Comma,       // a comma as decimal separator
    ExtraPoint,  // a second point
    Forbidden,   // a character other than digits and the point
    TooLarge,    // passes the character rule but does not fit a double
    Zero,        // zero where the quantity does not allow it
};

struct ValueCheck {
    ValueVerdict verdict = ValueVerdict::Accepted;
    double value = 0;  // the converted value where there is one, else 0
};

// Applies the character rule, the conversion, the zero rule and the
// warning range of `quantity` to `token`.
ValueCheck JudgeValue(const std::string& token, Quantity quantity);

// True for the verdicts that accept the value.
inline bool Accepts(ValueVerdict verdict) {
    return verdict == ValueVerdict::Accepted || verdict == ValueVerdict::Warning;
}

// The German text of the rule behind `verdict` for `quantity`, as the
// dialogue words it, without its leading line break or "Warnung: "; empty
// for Accepted. For callers that report the rules in their own frame.
std::string ValueRuleText(ValueVerdict verdict, Quantity quantity);
