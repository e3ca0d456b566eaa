#pragma once

#include "platform/core/Json.h"

#include <string>
#include <string_view>
#include <vector>

// The property-list library as the judge of a writer of ours: the XML it writes for the list it reads from
// `list` (XML or binary); "<unreadable>" when it cannot read it.
std::string libraryXmlOf(std::string_view list);

// A value of every form a plist holds: empty containers and a null root, nulls inside, texts of markup,
// control characters and Chinese, integers to both ends of the signed range and an unsigned one past it,
// reals, booleans, nesting, data, a value alone, a text holding a NUL.
std::vector<platform::Json> plistValuesOfEveryForm();

// What `Writer` (a plist writer of ours) writes for `value`, through a buffer of 7 bytes: every piece
// boundary is crossed.
template <typename Writer> std::string writtenInPieces(const platform::Json& value) {
    std::string list;
    Writer(
        [&list](std::string_view piece) {
            list.append(piece);
            return true;
        },
        7)
        .write(value);
    return list;
}
