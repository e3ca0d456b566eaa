#include "ui/NoticeDaySections.h"

#include "platform/core/TextParts.h"

#include <algorithm>
#include <utility>

using platform::IndexPath;
using platform::Json;
namespace json = platform::json;

void NoticeDaySections::replace(const Json& records) {
    sections_.clear();
    current_ = {};
    dayState_ = false;
    append(records);
}

void NoticeDaySections::append(const Json& records) {
    if (!records.is_array())
        return;
    for (const auto& record : records)
        if (record.is_object())
            add(record);
}

void NoticeDaySections::add(const Json& record) {
    const Day day = dayOf(json::text(record, "time"));
    dayState_ = current_.complete() && day == current_ && !sections_.empty();
    if (dayState_) {
        sections_.back().push_back(record);
        return;
    }
    current_ = day;
    sections_.push_back({record});
}

bool NoticeDaySections::remove(const IndexPath& path) {
    if (!at(path))
        return false;
    auto& section = sections_[std::size_t(path.section)];
    section.erase(section.begin() + path.row);
    return true;
}

int NoticeDaySections::rowCount(int section) const {
    if (section < 0 || section >= sectionCount())
        return 0;
    return int(sections_[std::size_t(section)].size());
}

const Json* NoticeDaySections::at(const IndexPath& path) const {
    if (path.row < 0 || path.row >= rowCount(path.section))
        return nullptr;
    return &sections_[std::size_t(path.section)][std::size_t(path.row)];
}

Json* NoticeDaySections::at(const IndexPath& path) {
    return const_cast<Json*>(std::as_const(*this).at(path));
}

std::optional<IndexPath> NoticeDaySections::find(const std::string& id) const {
    if (id.empty())
        return std::nullopt;
    for (int s = 0; s < sectionCount(); ++s)
        for (int r = 0; r < rowCount(s); ++r)
            if (json::text(sections_[std::size_t(s)][std::size_t(r)], "id") == id)
                return IndexPath{s, r};
    return std::nullopt;
}

std::string NoticeDaySections::lastTime() const {
    // The last section may have been emptied by a deletion: the cursor is the last record still listed.
    for (auto section = sections_.rbegin(); section != sections_.rend(); ++section)
        if (!section->empty())
            return json::text(section->back(), "time");
    return {};
}

std::vector<std::string> NoticeDaySections::dateParts(const std::string& time) {
    auto parts = platform::TextParts::split(time.substr(0, time.find(' ')), '-');
    parts.resize(std::max<std::size_t>(parts.size(), 3));
    return parts;
}

NoticeDaySections::Day NoticeDaySections::dayOf(const std::string& time) {
    const auto parts = dateParts(time);
    return {json::intValue(Json(parts[0])), json::intValue(Json(parts[1])), json::intValue(Json(parts[2]))};
}
