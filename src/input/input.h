// Checks of typed and file values and the reader of the batch input file.
#pragma once

#include <string>

// Checks a typed token for the quantity `key` ("StauV", "StauH", "DammB",
// "Boeschung", "Zufluss"); asks again on the console until a value is
// acceptable and returns it.
double ReadTypedValue(std::string token, std::string prompt, std::string key);
