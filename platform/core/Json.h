#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::json;

// The platform's reading rules for JSON values, shared by every screen. None of these throws.
namespace json {

// A value as text the way "%@" formats it: a string as is, an integer as decimal digits, a real in its
// shortest form (1.5 -> "1.5", 2.0 -> "2"), true/false as "1"/"0", null or missing as "". An array or an
// object has no text of its own here: "".
std::string text(const Json& value);
// The member `key` of an object as text; "" when the value is not an object or the key is missing.
std::string text(const Json& object, std::string_view key);
// A value as an integer the way "intValue" reads it: a number (truncated toward zero), true/false as 1/0,
// or the leading optional sign and digits of a text after any leading white space, else 0. Saturates at
// the 32-bit range like intValue.
std::int32_t intValue(const Json& value);
std::int32_t intValue(const Json& object, std::string_view key);
// 64-bit reading ("longLongValue"), same rules, saturating at the 64-bit range.
std::int64_t longValue(const Json& value);
// The member, or a null value when missing or not an object.
const Json& member(const Json& object, std::string_view key);
// The member when it is an array / object, else an empty one.
const Json& array(const Json& object, std::string_view key);
const Json& object(const Json& object, std::string_view key);

// A reply whose "state" is the text "1" or the number 1: its "state" formats as exactly "1" (so 1.0 and
// true count, "01" and "1 " do not). Screens that read "state" as an integer use intValue() instead.
bool isSuccess(const Json& reply);
// The "state" as text ("" when missing).
std::string state(const Json& reply);

// How many arrays and objects may nest in a value that is read. Ours nest a handful deep; a deeper one is
// hostile, and would run the recursive code that walks a value (copies, descriptions, stored settings)
// out of stack or grow what is kept from it.
inline constexpr int kMaxDepth = 128;

// A list inside each entry of a bounded list: the array under `key` in an entry that is an object, and the
// most entries any real entry holds there (a post's comments).
struct EntryListBound {
    std::string_view key; // a literal, as ListBound's
    std::size_t most;
};

// The list a screen builds its rows from: the array under `key` in a reply's top object, and the most entries
// any real reply holds there; with the lists inside each entry that a row grows with, and their own bounds.
// What a screen builds grows with its list, and a reply under the transfer limit can hold millions of
// entries; one past a bound reads as a reply that is not JSON.
struct ListBound {
    std::string_view key; // a literal: a bound travels with requests that answer later
    std::size_t most;
    std::span<const EntryListBound> entryLists = {}; // of static storage, as the key
};

// Parses a whole body; nullopt when it is not JSON, nests deeper than kMaxDepth or holds more entries in the
// bounded list, or in a bounded list of one of its entries, than `list` allows, with why in `error` when one
// is given. Reading stops at the first entry past a bound, so a refused list costs no more than that. Linear
// in the body's length.
std::optional<Json> parse(std::string_view body, std::string* error = nullptr,
                          const std::optional<ListBound>& list = std::nullopt);
// Parses a body and keeps it only when it is a JSON object (and its list within `list`).
std::optional<Json> parseObject(std::string_view body, const std::optional<ListBound>& list = std::nullopt);

} // namespace json
} // namespace platform
