#include "platform/http/CurlMulti.h"

#include "platform/http/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>

#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

CurlMulti::CurlMulti() {
    CurlTransfer::globalInit();
    multi_ = curl_multi_init();
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CurlMulti::~CurlMulti() {
    for (CurlTransfer* transfer : transfers_)
        curl_multi_remove_handle(multi_, transfer->easy());
    curl_multi_cleanup(multi_);
    if (wakeFd_ >= 0)
        close(wakeFd_);
}

void CurlMulti::add(CurlTransfer* transfer) {
    transfer->markStarted();
    curl_multi_add_handle(multi_, transfer->easy());
    transfers_.push_back(transfer);
}

void CurlMulti::remove(CurlTransfer* transfer) {
    const auto it = std::find(transfers_.begin(), transfers_.end(), transfer);
    if (it == transfers_.end())
        return;
    curl_multi_remove_handle(multi_, transfer->easy());
    transfers_.erase(it);
}

std::vector<CurlMulti::Done> CurlMulti::perform() {
    std::vector<Done> done;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const auto it = std::find_if(transfers_.begin(), transfers_.end(),
                                     [&](CurlTransfer* t) { return t->easy() == message->easy_handle; });
        if (it != transfers_.end())
            done.push_back({*it, static_cast<int>(message->data.result), false});
    }
    for (const Done& d : done)
        remove(d.transfer);

    const auto now = CurlTransfer::Clock::now();
    std::vector<CurlTransfer*> idle;
    for (CurlTransfer* transfer : transfers_)
        if (transfer->isIdleExpired(now))
            idle.push_back(transfer);
    for (CurlTransfer* transfer : idle) {
        remove(transfer);
        done.push_back({transfer, static_cast<int>(CURLE_OPERATION_TIMEDOUT), true});
    }
    return done;
}

void CurlMulti::wait(int maxMs) {
    auto timeout = std::chrono::milliseconds(maxMs);
    if (!transfers_.empty()) {
        const auto now = CurlTransfer::Clock::now();
        for (CurlTransfer* transfer : transfers_) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(transfer->idleDeadline() - now);
            timeout = std::min(timeout, std::max(left, std::chrono::milliseconds(0)));
        }
    }
    curl_waitfd wake{wakeFd_, CURL_WAIT_POLLIN, 0};
    curl_multi_poll(multi_, &wake, wakeFd_ >= 0 ? 1 : 0, static_cast<int>(timeout.count()), nullptr);
    if (wake.revents) {
        eventfd_t count = 0;
        eventfd_read(wakeFd_, &count); // clears it: the next wait sleeps until the next wakeup()
    }
}

void CurlMulti::wakeup() {
    if (wakeFd_ >= 0)
        eventfd_write(wakeFd_, 1);
    else
        curl_multi_wakeup(multi_);
}

} // namespace platform
