#include "platform/core/WorkInFlight.h"

#include "platform/core/Context.h"

namespace platform {

WorkInFlight::Token& WorkInFlight::Token::operator=(Token&& other) noexcept {
    if (this != &other) {
        release();
        work_ = std::move(other.work_);
    }
    return *this;
}

void WorkInFlight::Token::release() {
    if (auto work = std::move(work_))
        --work->count_;
}

std::shared_ptr<WorkInFlight> WorkInFlight::of(Context& context) {
    return context.shared<WorkInFlight>();
}

WorkInFlight::Token WorkInFlight::begin() {
    ++count_;
    return Token(shared_from_this());
}

} // namespace platform
