#include "platform/core/WorkInFlight.h"

#include "platform/core/Context.h"

namespace platform {

WorkInFlight::Token& WorkInFlight::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        release();
        work_ = std::move(other.work_);
        id_ = other.id_;
    }
    return *this;
}

void WorkInFlight::Token::release() {
    if (auto work = std::move(work_)) {
        {
            std::lock_guard lock(work->mutex_);
            work->what_.erase(id_);
        }
        --work->count_;
    }
}

std::shared_ptr<WorkInFlight> WorkInFlight::of(Context& context) {
    return context.shared<WorkInFlight>();
}

WorkInFlight::Token WorkInFlight::begin(std::string what) {
    std::uint64_t id = 0;
    {
        std::lock_guard lock(mutex_);
        id = ++nextId_;
        what_.emplace(id, std::move(what));
    }
    ++count_;
    return Token(shared_from_this(), id);
}

std::vector<std::string> WorkInFlight::pending() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    out.reserve(what_.size());
    for (const auto& [id, what] : what_)
        out.push_back(what);
    return out;
}

} // namespace platform
