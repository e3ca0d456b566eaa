/*
 * Implements the platform's lenient readers over nlohmann values and its bounded parser. Missing
 * or mistyped values yield a shared null, a static empty array or object, "" or 0, so callers can
 * chain lookups without checks. Every integer reader goes through integerOf, which clamps numbers
 * with saturate and reads text with leadingInteger. parse streams the body into a JsonBuilder that
 * enforces kMaxDepth and any ListBound, and parseObject keeps only objects.
 */
#include "platform/core/Json.h"

#include "platform/core/JsonBuilder.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <utility>

namespace platform::json {

namespace {

// Comparing in long double lets one clamp serve signed, unsigned and real inputs: for int32, 3e9
// gives 2147483647, -2.7 gives -2 and NaN gives 0.
template <class Int> Int saturate(long double v) {
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<long double>(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (v <= static_cast<long double>(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return static_cast<Int>(v); // truncates toward zero
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The leading "[white space][+|-]digits" of a text, saturating at Int's range.
template <class Int> Int leadingInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so that the minimum needs no special case.
    constexpr Int min = std::numeric_limits<Int>::min();
    Int acc = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const Int digit = static_cast<Int>(text[i] - '0');
        // After an overflow the remaining digits are still consumed but ignored, so the result is
        // the saturated limit.
        if (overflow)
            continue;
        // acc*10 - digit stays at or above min exactly when acc >= (min + digit) / 10, since the
        // division truncates upward for negatives. For int32, with acc -214748364 and digit 9, the
        // bound is -214748363, so this overflows; with digit 8 the bound is -214748364 and acc
        // becomes min.
        if (acc < (min + digit) / 10) {
            overflow = true;
            continue;
        }
        acc = static_cast<Int>(acc * 10 - digit);
    }
    if (overflow)
        return negative ? min : std::numeric_limits<Int>::max();
    if (negative)
        return acc;
    // "2147483648" for int32 accumulates to min, which has no positive counterpart, so it
    // saturates to max.
    return acc == min ? std::numeric_limits<Int>::max() : static_cast<Int>(-acc);
}

template <class Int> Int integerOf(const Json& value) {
    switch (value.type()) {
    case Json::value_t::number_integer:
        return saturate<Int>(static_cast<long double>(value.get<std::int64_t>()));
    case Json::value_t::number_unsigned:
        return saturate<Int>(static_cast<long double>(value.get<std::uint64_t>()));
    case Json::value_t::number_float:
        return saturate<Int>(static_cast<long double>(value.get<double>()));
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Json::value_t::string:
        // Only the leading sign and digits count: " -12abc" gives -12 and "abc" gives 0.
        return leadingInteger<Int>(value.get_ref<const std::string&>());
    default:
        return 0;
    }
}

// One static null that every missing member refers to, so member() can return a reference that
// lives as long as the program.
const Json& nullValue() {
    static const Json value;
    return value;
}

} // namespace

std::string text(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return value.get<std::string>();
    case Json::value_t::number_integer:
        return fmt::format("{}", value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return fmt::format("{}", value.get<std::uint64_t>());
    case Json::value_t::number_float:
        return fmt::format("{}", value.get<double>()); // shortest form that reads back the same
    case Json::value_t::boolean:
        return value.get<bool>() ? "1" : "0";
    default:
        return {};
    }
}

std::string text(const Json& object, std::string_view key) {
    return text(member(object, key));
}

std::int32_t intValue(const Json& value) {
    return integerOf<std::int32_t>(value);
}

std::int32_t intValue(const Json& object, std::string_view key) {
    return intValue(member(object, key));
}

std::int64_t longValue(const Json& value) {
    return integerOf<std::int64_t>(value);
}

// Non-objects and missing keys both give the shared null, so member(member(x, "a"), "b") is valid
// on any input.
const Json& member(const Json& object, std::string_view key) {
    if (!object.is_object())
        return nullValue();
    auto it = object.find(key);
    return it == object.end() ? nullValue() : *it;
}

const Json& array(const Json& object, std::string_view key) {
    // Built once and const, so what one caller gets back cannot be changed for the others.
    static const Json empty = Json::array();
    const Json& value = member(object, key);
    return value.is_array() ? value : empty;
}

const Json& object(const Json& object, std::string_view key) {
    static const Json empty = Json::object();
    const Json& value = member(object, key);
    return value.is_object() ? value : empty;
}

bool isSuccess(const Json& reply) {
    return state(reply) == "1";
}

std::string state(const Json& reply) {
    return text(reply, "state");
}

std::optional<Json> parse(std::string_view body, std::string* error, const std::optional<ListBound>& list) {
    // JSON text never holds a raw NUL, and nlohmann's reader would take one as the end of the input.
    if (body.find('\0') != std::string_view::npos) {
        if (error)
            *error = "it holds a NUL character";
        return std::nullopt;
    }
    JsonBuilder builder(kMaxDepth);
    if (list)
        builder.boundList(*list);
    // False comes either from malformed text or from the builder refusing an event; in both cases
    // the builder's error() says which.
    if (!Json::sax_parse(body.begin(), body.end(), &builder)) {
        if (error)
            *error = builder.error();
        return std::nullopt;
    }
    return std::move(builder.value());
}

std::optional<Json> parseObject(std::string_view body, const std::optional<ListBound>& list) {
    // The reason for a failure is dropped: callers only learn that the body was not an object
    // within its bounds.
    auto value = parse(body, nullptr, list);
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

} // namespace platform::json
