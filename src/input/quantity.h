// The five quantities of a case and their rules in one table: the key that
// names them in the checks, their symbol, name and unit, the application
// range, whether zero is allowed, and the words of their messages.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>

#include "model/breach_case.h"

// A quantity of a case; an unknown quantity cannot be expressed.
enum class Quantity : unsigned char { Vw, HD, BK, mD, Qin };

// The quantities in the fixed order of a case.
constexpr Quantity kCaseQuantities[] = {Quantity::Vw, Quantity::HD, Quantity::BK, Quantity::mD,
                                        Quantity::Qin};
constexpr std::size_t kCaseValues = sizeof kCaseQuantities / sizeof kCaseQuantities[0];

struct QuantityRules {
    const char* key;     // "StauV" ...: the quantity key of the value checks
    const char* symbol;  // "Vw" ...: as the command line and the texts name it
    const char* name;    // "Stauvolumen Vw" ...: in the hydrograph tool's messages
    const char* unit;    // "m3" ...: ASCII, for the console and the CSV headers
    // "m³" ...: UTF-8, for pictures and reports; "" for the ratio mD.
    const char* unitText;
    // A value below `lowest` or above `highest` draws the warning; both
    // bounds are exclusive, and the inflow has no lower one.
    double lowest;
    double highest;
    bool zeroAllowed;
    // What the zero and the warning messages say after their opening words.
    const char* zeroText;
    const char* warningText;
};

inline constexpr QuantityRules kQuantityRules[] = {
    {"StauV", "Vw", "Stauvolumen Vw", "m3", "m³", 500, 200000, false,
     "Ein Stauvolumen von 0.0 m3 macht keinen Sinn!",
     "Stauvolumen Vw ausserhalb der vorgesehenen Anwendungsgrenzen (500 < Vw < 200'000 m3)."},
    {"StauH", "HD", "Dammhoehe HD", "m", "m", 1, 10, false,
     "Eine Dammhoehe HD von 0.0 m macht keinen Sinn!",
     "Dammhoehe HD ausserhalb der vorgesehenen Anwendungsgrenzen (1 < HD < 10 m)."},
    {"DammB", "BK", "Dammkronenbreite BK", "m", "m", 0.5, 12, false,
     "Eine Dammkronenbreite BK von 0.0 m macht keinen Sinn!",
     "Dammkronenbreite BK ausserhalb der vorgesehenen Anwendungsgrenzen (0.5 < BK < 12 m)."},
    {"Boeschung", "mD", "Dammboeschungsneigung mD", "-", "", 1, 4, false,
     "Eine Dammboeschungsneigung von 1:mD = 1:0 bedeutet eine senkrechte Mauer und wird hier "
     "nicht zugelassen.",
     "Dammboeschungsneigung mD (1:mD) ausserhalb der vorgesehenen Anwendungsgrenzen (1 < mD < "
     "4 [-])."},
    {"Zufluss", "Qin", "Zufluss Qin", "m3/s", "m³/s", -std::numeric_limits<double>::infinity(), 25,
     true, "",
     "Hochwasserzufluss Qin ausserhalb der vorgesehenen Anwendungsgrenzen (Qin < 25 m3/s)."},
};

// The rows follow the enumeration: a row added or moved out of turn breaks
// the build here rather than giving a quantity another's bounds.
constexpr bool KeyIs(const char* key, const char* expected) {
    while (*key != '\0' && *key == *expected) {
        ++key;
        ++expected;
    }
    return *key == *expected;
}
static_assert(sizeof kQuantityRules / sizeof kQuantityRules[0] == kCaseValues);
static_assert(KeyIs(kQuantityRules[static_cast<std::size_t>(Quantity::Vw)].key, "StauV") &&
              KeyIs(kQuantityRules[static_cast<std::size_t>(Quantity::HD)].key, "StauH") &&
              KeyIs(kQuantityRules[static_cast<std::size_t>(Quantity::BK)].key, "DammB") &&
              KeyIs(kQuantityRules[static_cast<std::size_t>(Quantity::mD)].key, "Boeschung") &&
              KeyIs(kQuantityRules[static_cast<std::size_t>(Quantity::Qin)].key, "Zufluss"));

constexpr const QuantityRules& RulesOf(Quantity quantity) {
    return kQuantityRules[static_cast<std::size_t>(quantity)];
}

// The quantity of a key text ("StauV" ...), compared exactly; none for any
// other text.
std::optional<Quantity> QuantityOfKey(std::string_view key);

// The value of `quantity` in a case.
constexpr const double& ValueOf(const BreachCase& values, Quantity quantity) {
    switch (quantity) {
        case Quantity::Vw:
            return values.Vw;
        case Quantity::HD:
            return values.HD;
        case Quantity::BK:
            return values.BK;
        case Quantity::mD:
            return values.mD;
        case Quantity::Qin:
            break;
    }
    return values.Qin;
}
inline double& ValueOf(BreachCase& values, Quantity quantity) {
    return const_cast<double&>(ValueOf(static_cast<const BreachCase&>(values), quantity));
}

// True if `value` lies outside the warning range of `quantity`.
bool OutsideWarningRange(Quantity quantity, double value);

// True if `value`, as a value of `quantity`, lies within the application
// range: finite, inside the warning range and not negative. For values
// that bypassed the checks (from the sixth position of a line on), which
// may be zero, negative or of any size.
bool WithinApplicationRange(Quantity quantity, double value);
