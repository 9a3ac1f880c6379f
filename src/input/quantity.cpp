/*
 * Finds a quantity by its key and tests values against the bounds in the rules table.
 */
#include "input/quantity.h"

#include <cmath>

std::optional<Quantity> QuantityOfKey(std::string_view key) {
    for (const Quantity quantity : kCaseQuantities)
        if (key == RulesOf(quantity).key) return quantity;
    return std::nullopt;
}

bool OutsideWarningRange(Quantity quantity, double value) {
    const QuantityRules& rules = RulesOf(quantity);
    return value < rules.lowest || value > rules.highest;
}

bool WithinApplicationRange(Quantity quantity, double value) {
    // NaN fails both comparisons of OutsideWarningRange, and Qin's lower bound is minus infinity,
    // hence the two extra tests.
    return std::isfinite(value) && !OutsideWarningRange(quantity, value) && value >= 0;
}
