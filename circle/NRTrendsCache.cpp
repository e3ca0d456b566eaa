/*
 * Keeps the feed's master post list in memory and writes the whole list to the archive file after
 * every change. read only loads the file and never touches that list.
 */
#include "circle/NRTrendsCache.h"

#include "circle/ArchiveAccessFile.h"

platform::Json NRTrendsCache::read() {
    auto stored = ArchiveAccessFile::UnarchivedArraySuccessFileName(fileName);
    if (!stored || !stored->is_array())
        return platform::Json::array();
    return std::move(*stored);
}

bool NRTrendsCache::setPosts(platform::Json posts) {
    posts_ = posts.is_array() ? std::move(posts) : platform::Json::array();
    return write();
}

bool NRTrendsCache::appendPosts(platform::Json page) {
    if (page.is_array())
        for (auto& post : page)
            posts_.push_back(std::move(post));
    return write();
}

bool NRTrendsCache::change(const std::function<void(platform::Json& posts)>& edit) {
    if (edit)
        edit(posts_);
    // If an edit replaces the list with a non-list, the list is made empty before writing.
    if (!posts_.is_array())
        posts_ = platform::Json::array();
    return write();
}

bool NRTrendsCache::write() const {
    return ArchiveAccessFile::ArchiveSuccessData(posts_, fileName);
}
