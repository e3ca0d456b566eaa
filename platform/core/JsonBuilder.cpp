/*
 * Implements the SAX handler that parse() feeds, event by event. add() places each value as the
 * root, as the next entry of the innermost open array, or in the member slot that the last key
 * event made. open() checks depth and pushes arrays and objects on open_; end events pop them.
 * key() computes through boundOf whether the array about to fill that member is bounded, and
 * open() attaches that bound so that add() refuses the entry past it. Each refusal sets error_ and
 * returns false, which stops the reader.
 */
#include "platform/core/JsonBuilder.h"

#include <fmt/format.h>

#include <utility>

namespace platform {

JsonBuilder::JsonBuilder(int maxDepth) : maxDepth_(maxDepth) {}

void JsonBuilder::boundList(const json::ListBound& list) {
    list_ = list;
}

// Where the value goes; nullptr when the bounded list is full.
template <class Value> Json* JsonBuilder::add(Value&& value) {
    if (open_.empty()) {
        root_ = Json(std::forward<Value>(value));
        return &root_;
    }
    Json& parent = *open_.back().value;
    if (parent.is_array()) {
        // The count is checked before adding: with most 2, the third entry finds size 2 and is
        // refused, so a bounded array never exceeds most.
        if (const auto& bound = open_.back().bound; bound && parent.size() >= bound->most) {
            error_ = bound->entryKey.empty()
                         ? fmt::format("its list \"{}\" holds more than {} entries", list_->key, bound->most)
                         : fmt::format("an entry of its list \"{}\" holds more than {} entries in \"{}\"", list_->key,
                                       bound->most, bound->entryKey);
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
    // The value of a member whose key names a bounded list (a key repeated replaces the list, which starts
    // again from none).
    std::optional<Bound> bound;
    // Only an array that is a member of an object can be bounded. An array nested directly in
    // another array gets no bound.
    if (type == Json::value_t::array && !open_.empty() && open_.back().value->is_object())
        bound = memberBound_;
    Json* made = add(type);
    if (!made)
        return false;
    // The pointer stays valid while the child is open, because nothing is added to its parent
    // until the child closes.
    open_.push_back({made, bound});
    return true;
}

std::optional<JsonBuilder::Bound> JsonBuilder::boundOf(std::string_view name) const {
    if (!list_)
        return std::nullopt;
    // Depth 1 is the top object. Depth 3, under a top list whose bound has an empty entryKey, is
    // an entry object of that list, and only there are the entryLists keys matched.
    if (open_.size() == 1)
        return name == list_->key ? std::optional<Bound>(Bound{{}, list_->most}) : std::nullopt;
    // An entry of the top list: the object right inside it.
    if (open_.size() == 3 && open_[1].bound && open_[1].bound->entryKey.empty())
        for (const auto& entryList : list_->entryLists)
            if (name == entryList.key)
                return Bound{entryList.key, entryList.most};
    return std::nullopt;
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
    // operator[] creates the member now, so member_ is the slot the next value fills.
    member_ = &(*open_.back().value)[name];
    memberBound_ = boundOf(name);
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

// For malformed text the library's message becomes the error, and returning false stops the
// reader.
bool JsonBuilder::parse_error(std::size_t, const std::string&, const Json::exception& error) {
    error_ = error.what();
    return false;
}

} // namespace platform
