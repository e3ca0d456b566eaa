#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/View.h"

namespace platform {

GestureRecognizer::GestureRecognizer(Action action) {
    if (action)
        actions_.push_back(std::move(action));
}

void GestureRecognizer::addAction(Action action) {
    if (action)
        actions_.push_back(std::move(action));
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (other && other.get() != this)
        mustFail_.push_back(other);
}

std::vector<std::shared_ptr<GestureRecognizer>> GestureRecognizer::failureRequirements() const {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    for (auto& w : mustFail_)
        if (auto r = w.lock())
            out.push_back(std::move(r));
    return out;
}

Point GestureRecognizer::locationInView(const View* view) const {
    if (!view)
        return rootLocation_;
    return view->convertPointFrom(rootLocation_, nullptr);
}

std::shared_ptr<View> GestureRecognizer::view() const {
    return view_ ? view_->weak_from_this().lock() : nullptr;
}

bool GestureRecognizer::receives(View& touched) {
    if (!enabled_ || !view_)
        return false;
    if (auto d = delegate_.lock()) {
        if (!d->shouldReceiveTouch(*this, touched))
            return false;
        if (!d->gestureRecognizerShouldBegin(*this))
            return false;
    }
    return true;
}

void GestureRecognizer::transition(GestureState state, Point rootLocation) {
    state_ = state;
    rootLocation_ = rootLocation;
    // Keep this recognizer alive while its actions run: an action may remove it from its view.
    auto self = shared_from_this();
    auto actions = actions_;
    for (auto& a : actions)
        a(*this);
    if (state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed)
        state_ = GestureState::Possible;
}

} // namespace platform
