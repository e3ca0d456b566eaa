#pragma once

#include "platform/core/Json.h"

#include <string>

// The log form of arrays and dictionaries, with each element in its own form:
//   array:      "<count> (\n", then "\t<element>,\n" per element, then ")"
//   dictionary: "<count> {\n", then "\t\"<key>\"=<value>\n" per entry, then "}"
// Any other value prints as its text ("%@").
std::string KWLogDescription(const platform::Json& value);
