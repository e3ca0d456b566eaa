#include "ui/KWRequestScope.h"

#include <algorithm>

namespace {

bool onItsWay(const platform::FormRequest& request) {
    return !request.isComplete() && !request.isCancelled();
}

} // namespace

KWRequestScope::~KWRequestScope() {
    cancelAll();
}

void KWRequestScope::start(const std::shared_ptr<platform::FormRequest>& request) {
    if (!request)
        return;
    hold(request);
    request->startAsynchronous();
}

void KWRequestScope::hold(std::shared_ptr<platform::FormRequest> request) {
    if (!request)
        return;
    platform::assertMainThread();
    prune();
    requests_.push_back(std::move(request));
}

void KWRequestScope::cancelAll() {
    // Taken out first: a cancelled request's handlers go here, and what they held may reach this scope.
    auto requests = std::move(requests_);
    requests_.clear();
    for (auto& request : requests)
        request->clearDelegatesAndCancel();
}

std::size_t KWRequestScope::running() const {
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(), [](const auto& request) { return onItsWay(*request); }));
}

void KWRequestScope::prune() {
    std::erase_if(requests_, [](const auto& request) { return !onItsWay(*request); });
}
