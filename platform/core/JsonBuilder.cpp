#include "platform/core/JsonBuilder.h"

#include <fmt/format.h>

#include <utility>

namespace platform {

JsonBuilder::JsonBuilder(int maxDepth) : maxDepth_(maxDepth) {}

template <class Value> Json* JsonBuilder::add(Value&& value) {
    if (open_.empty()) {
        root_ = Json(std::forward<Value>(value));
        return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array())
        return &parent.emplace_back(std::forward<Value>(value));
    *member_ = Json(std::forward<Value>(value));
    return member_;
}

bool JsonBuilder::open(Json::value_t type) {
    if (open_.size() >= static_cast<std::size_t>(maxDepth_)) {
        error_ = fmt::format("it nests deeper than {} levels", maxDepth_);
        return false;
    }
    open_.push_back(add(type));
    return true;
}

bool JsonBuilder::null() {
    add(nullptr);
    return true;
}

bool JsonBuilder::boolean(bool value) {
    add(value);
    return true;
}

bool JsonBuilder::number_integer(number_integer_t value) {
    add(value);
    return true;
}

bool JsonBuilder::number_unsigned(number_unsigned_t value) {
    add(value);
    return true;
}

bool JsonBuilder::number_float(number_float_t value, const string_t&) {
    add(value);
    return true;
}

bool JsonBuilder::string(string_t& value) {
    add(value); // a copy fits the text; the reader's buffer keeps its room for the next one
    return true;
}

bool JsonBuilder::binary(binary_t& value) {
    add(std::move(value));
    return true;
}

bool JsonBuilder::start_object(std::size_t) {
    return open(Json::value_t::object);
}

bool JsonBuilder::key(string_t& name) {
    member_ = &(*open_.back())[name];
    return true;
}

bool JsonBuilder::end_object() {
    open_.pop_back();
    return true;
}

bool JsonBuilder::start_array(std::size_t) {
    return open(Json::value_t::array);
}

bool JsonBuilder::end_array() {
    open_.pop_back();
    return true;
}

bool JsonBuilder::parse_error(std::size_t, const std::string&, const Json::exception& error) {
    error_ = error.what();
    return false;
}

} // namespace platform
