#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace platform {

class CurlTransfer;

// A libcurl multi handle driving any number of transfers on one thread, with the inactivity time-out of
// each transfer enforced to the millisecond. Everything but wakeup() belongs to the driving thread.
class CurlMulti {
public:
    struct Done {
        CurlTransfer* transfer;
        int code;          // CURLcode
        bool idleTimedOut; // stopped here for inactivity
    };

    CurlMulti();
    ~CurlMulti(); // removes the transfers still in it (their owners clean them up)
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;

    void add(CurlTransfer* transfer);
    void remove(CurlTransfer* transfer);
    bool empty() const { return transfers_.empty(); }

    // Moves every transfer along; returns, and removes, those that have ended.
    std::vector<Done> perform();
    // Waits for network activity, the next due time-out, or wakeup(), at most `maxMs`.
    void wait(int maxMs);
    // Any thread: ends a wait() early.
    void wakeup();

private:
    void* multi_;
    // Ends a wait: an eventfd costs one write to wake and one read to clear, where libcurl's own wakeup is a
    // socket pair (a send, then reads until it is empty).
    int wakeFd_ = -1;
    std::vector<CurlTransfer*> transfers_;
};

} // namespace platform
