#pragma once

#include "platform/core/Json.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Builds the value nlohmann's reader reads, event by event, and refuses a value whose arrays and objects
// nest deeper than `maxDepth`, or whose bounded list (boundList), or a bounded list of one of its entries,
// holds more entries than it allows: the reader stops at the first refused event, so a reply nested a million
// deep, or a list of millions of entries, costs no more than what comes before it. Every event is constant
// work (a key is matched against the few bounded names of its level), and the value is the one the library's
// own builder makes (a repeated key keeps its last value).
// One builder reads one text.
class JsonBuilder final : public Json::json_sax_t {
public:
    explicit JsonBuilder(int maxDepth);

    // Refuses a value whose top object holds an array under `list.key` of more than `list.most` entries, or an
    // entry of it (an object) holding an array under one of `list.entryLists` past that one's bound.
    void boundList(const json::ListBound& list);

    bool null() override;
    bool boolean(bool value) override;
    bool number_integer(number_integer_t value) override;
    bool number_unsigned(number_unsigned_t value) override;
    bool number_float(number_float_t value, const string_t& text) override;
    bool string(string_t& value) override;
    bool binary(binary_t& value) override;
    bool start_object(std::size_t elements) override;
    bool key(string_t& name) override;
    bool end_object() override;
    bool start_array(std::size_t elements) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string& lastToken, const Json::exception& error) override;

    // What was built; valid once the reader returned true.
    Json& value() { return root_; }
    // Why the reader stopped: the library's message for a text that is not JSON, the depth or a list's
    // bound; "" when it did not.
    const std::string& error() const { return error_; }

private:
    // An array being filled under a bound: its key and the most entries it takes. The top list's bound has
    // `entryKey` empty.
    struct Bound {
        std::string_view entryKey;
        std::size_t most = 0;
    };
    // An array or object being filled, and the bound of an array that has one.
    struct Open {
        Json* value;
        std::optional<Bound> bound;
    };

    template <class Value> Json* add(Value&& value);
    bool open(Json::value_t type);
    // The bound of the member named `name` of the innermost object: the top list, or a list of one of its
    // entries; none for any other member.
    std::optional<Bound> boundOf(std::string_view name) const;

    int maxDepth_;
    Json root_;
    std::vector<Open> open_; // the arrays and objects being filled, innermost last
    Json* member_ = nullptr; // the member the last key made in the innermost object
    std::string error_;
    std::optional<json::ListBound> list_; // the bounded list, when one is bounded
    std::optional<Bound> memberBound_;    // the bound of the member the last key named
};

} // namespace platform
