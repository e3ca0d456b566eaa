#include "platform/ui/TapGestureRecognizer.h"

namespace platform {

TapGestureRecognizer::TapGestureRecognizer(std::function<void(TapGestureRecognizer&)> action) {
    if (action)
        addAction(
            [action = std::move(action)](GestureRecognizer& g) { action(static_cast<TapGestureRecognizer&>(g)); });
}

} // namespace platform
