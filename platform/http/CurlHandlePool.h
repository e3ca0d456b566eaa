#pragma once

#include <mutex>
#include <vector>

namespace platform {

// libcurl easy handles kept for the next request: making one allocates its buffers and state afresh, and
// cleaning it up frees them all again, on every request. A handle given back is reset to libcurl's
// defaults (no option of the last request stays); what libcurl keeps across a reset (its TLS session cache)
// is what a reused handle is meant to keep. Any thread may take or give; a handle is used by one at a time.
class CurlHandlePool {
public:
    // The pool of the process.
    static CurlHandlePool& shared();

    // A handle with libcurl's defaults; nullptr when libcurl cannot make one.
    void* take();
    // Takes the handle back (it must be in no multi handle); beyond the pool's size it is cleaned up.
    void give(void* easy);

private:
    static constexpr std::size_t kKept = 8;
    std::mutex mutex_;
    std::vector<void*> idle_; // guarded by mutex_
};

} // namespace platform
