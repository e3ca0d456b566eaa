#include "platform/http/CurlHandlePool.h"

#include <curl/curl.h>

namespace platform {

CurlHandlePool& CurlHandlePool::shared() {
    // Never destroyed: a request may still give its handle back while the process exits.
    static auto* pool = new CurlHandlePool();
    return *pool;
}

void* CurlHandlePool::take() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            void* easy = idle_.back();
            idle_.pop_back();
            return easy;
        }
    }
    return curl_easy_init();
}

void CurlHandlePool::give(void* easy) {
    if (!easy)
        return;
    curl_easy_reset(easy);
    {
        std::lock_guard lock(mutex_);
        if (idle_.size() < kKept) {
            idle_.push_back(easy);
            return;
        }
    }
    curl_easy_cleanup(easy);
}

} // namespace platform
