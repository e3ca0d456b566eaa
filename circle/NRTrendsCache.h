#pragma once

#include "platform/core/Json.h"

#include <functional>
#include <string>

// The class circle's list of post dictionaries and its cache file "trendsDictArray.plist" in Documents.
//
// The list held here is the master copy. Every change is made to it and then the whole list is written to
// the file; nothing read from the file ever flows into a write. So a cache file that cannot be read (lost,
// cut short, not a property list) never makes the feed write an empty or shortened list over the posts it
// shows. The list starts empty: the file is not read at start-up.
//
// Thread rules: main thread only.
class NRTrendsCache {
public:
    static constexpr const char* fileName = "trendsDictArray.plist";

    // What the cache file holds: its list of post dictionaries, or an empty list when the file is missing,
    // cannot be read or does not hold a list.
    static platform::Json read();

    // The master list of post dictionaries, in the order shown.
    const platform::Json& posts() const { return posts_; }

    // The list becomes `posts` (anything but a list makes it empty) and is written whole: a first page.
    bool setPosts(platform::Json posts);
    // The elements of `page` (when it is a list) go after the list, which is then written whole: a next
    // page.
    bool appendPosts(platform::Json page);
    // Changes the list in place (a like, a comment, a deletion), then writes it whole.
    bool change(const std::function<void(platform::Json& posts)>& edit);

    // Each returns whether the file was written; when it was not, the list here still holds the change and
    // the file keeps its previous content.

private:
    bool write() const;

    platform::Json posts_ = platform::Json::array();
};
