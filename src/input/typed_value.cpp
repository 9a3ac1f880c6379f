/*
 * Turns typed text into a double with strtod; text that does not begin with a number gives 0.
 */
#include <cstdlib>

#include "input/input.h"

double ReadTypedValue(std::string token, std::string /*prompt*/, std::string /*key*/) {
    return std::strtod(token.c_str(), nullptr);
}
