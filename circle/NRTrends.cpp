/*
 * Builds read-only post records from the server's post dictionaries and derives what a feed row
 * shows from them. objectWithKeyValues fills every field from one dictionary and turns each file
 * dictionary into an NRPhoto. objectArrayWithKeyValuesArray maps a list through it. The display
 * time is worked out on each call from the raw server text and a clock, and the picture helpers
 * filter the stored files with NRPhoto::isPicture.
 */
#include "circle/NRTrends.h"

#include "circle/NRTrendsTime.h"
#include "platform/core/Context.h"

#include <algorithm>

namespace {

// Returns a reference, so the fallback is a function-local static: a temporary empty list would
// dangle once the caller holds the reference.
const platform::Json& listOrEmpty(const platform::Json& value) {
    static const platform::Json empty = platform::Json::array();
    return value.is_array() ? value : empty;
}

} // namespace

std::shared_ptr<const NRTrends> NRTrends::objectWithKeyValues(const platform::Json& dict) {
    using platform::json::member;
    using platform::json::text;
    auto trends = std::make_shared<NRTrends>();
    trends->head_ = text(dict, "head");
    trends->content_ = text(dict, "content");
    trends->time_ = text(dict, "time");
    trends->comments_ = listOrEmpty(member(dict, "comments"));
    const auto& files = listOrEmpty(member(dict, "files"));
    // Exactly as many as there are: a feed holds tens of thousands of these lists at once.
    trends->files_.reserve(static_cast<std::size_t>(
        std::count_if(files.begin(), files.end(), [](const platform::Json& file) { return file.is_object(); })));
    for (const auto& file : files) {
        if (file.is_object())
            trends->files_.push_back(NRPhoto::objectWithKeyValues(file));
    }
    trends->gradeclass_ = text(dict, "gradeclass");
    trends->gradeclassname_ = text(dict, "gradeclassname");
    trends->ID_ = text(dict, "id");
    trends->realname_ = text(dict, "realname");
    trends->support_ = text(dict, "support");
    trends->supportlist_ = text(dict, "supportlist");
    // Kept as raw JSON rather than text; isNotice reads it as an integer.
    trends->type_ = member(dict, "type");
    trends->supportnum_ = member(dict, "supportnum");
    trends->userid_ = text(dict, "userid");
    trends->del_ = text(dict, "del");
    return trends;
}

std::vector<std::shared_ptr<const NRTrends>> NRTrends::objectArrayWithKeyValuesArray(const platform::Json& list) {
    std::vector<std::shared_ptr<const NRTrends>> records;
    if (!list.is_array())
        return records;
    records.reserve(list.size());
    for (const auto& dict : list)
        records.push_back(objectWithKeyValues(dict));
    return records;
}

std::string NRTrends::time() const {
    // Reads the current context's clock, so the result moves with time; the overload below takes a
    // fixed moment instead.
    return time(platform::Context::current().clock().now());
}

std::string NRTrends::time(platform::TimePoint now) const {
    return NRTrendsTime::displayTime(time_, now);
}

bool NRTrends::isNotice() const {
    return platform::json::intValue(type_) == 10;
}

std::vector<NRPhoto> NRTrends::pictures() const {
    std::vector<NRPhoto> shown;
    std::copy_if(files_.begin(), files_.end(), std::back_inserter(shown),
                 [](const NRPhoto& p) { return p.isPicture(); });
    return shown;
}

std::size_t NRTrends::pictureCount() const {
    return static_cast<std::size_t>(
        std::count_if(files_.begin(), files_.end(), [](const NRPhoto& p) { return p.isPicture(); }));
}
