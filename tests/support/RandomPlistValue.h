#pragma once

#include "platform/core/Json.h"

#include <random>

// A random value of what a property list holds (texts of markup characters, Chinese and blanks, integers,
// reals, booleans, nulls, unsigned numbers up to 2^71, arrays and dictionaries up to 4 deep): for checking a
// plist writer against the property-list library.
platform::Json randomPlistValue(std::mt19937& random, int depth = 0);
