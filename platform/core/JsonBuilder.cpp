#include "platform/core/JsonBuilder.h"

#include <fmt/format.h>

#include <utility>

namespace platform {

JsonBuilder::JsonBuilder(int maxDepth) : maxDepth_(maxDepth) {}

void JsonBuilder::boundList(std::string_view key, std::size_t most) {
    boundKey_ = std::string(key);
    mostEntries_ = most;
}

// Where the value goes; nullptr when the bounded list is full.
template <class Value> Json* JsonBuilder::add(Value&& value) {
    if (open_.empty()) {
        root_ = Json(std::forward<Value>(value));
        return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) {
        if (&parent == boundList_ && parent.size() >= mostEntries_) {
            error_ = fmt::format("its list \"{}\" holds more than {} entries", *boundKey_, mostEntries_);
            return nullptr;
        }
        return &parent.emplace_back(std::forward<Value>(value));
    }
    *member_ = Json(std::forward<Value>(value));
    return member_;
}

bool JsonBuilder::open(Json::value_t type) {
    if (open_.size() >= static_cast<std::size_t>(maxDepth_)) {
        error_ = fmt::format("it nests deeper than {} levels", maxDepth_);
        return false;
    }
    Json* made = add(type);
    if (!made)
        return false;
    // A member of the top object (a key repeated replaces the list, which starts again from none).
    if (type == Json::value_t::array && open_.size() == 1 && atBoundKey_)
        boundList_ = made;
    open_.push_back(made);
    return true;
}

bool JsonBuilder::null() {
    return add(nullptr) != nullptr;
}

bool JsonBuilder::boolean(bool value) {
    return add(value) != nullptr;
}

bool JsonBuilder::number_integer(number_integer_t value) {
    return add(value) != nullptr;
}

bool JsonBuilder::number_unsigned(number_unsigned_t value) {
    return add(value) != nullptr;
}

bool JsonBuilder::number_float(number_float_t value, const string_t&) {
    return add(value) != nullptr;
}

bool JsonBuilder::string(string_t& value) {
    return add(value) != nullptr; // a copy fits the text; the reader's buffer keeps its room for the next one
}

bool JsonBuilder::binary(binary_t& value) {
    return add(std::move(value)) != nullptr;
}

bool JsonBuilder::start_object(std::size_t) {
    return open(Json::value_t::object);
}

bool JsonBuilder::key(string_t& name) {
    member_ = &(*open_.back())[name];
    if (open_.size() == 1)
        atBoundKey_ = boundKey_ && name == *boundKey_;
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
