/*
 * Builds the long-press recognizer, wrapping a typed action so the base recognizer's action list
 * can call it.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

namespace platform {

LongPressGestureRecognizer::LongPressGestureRecognizer(std::function<void(LongPressGestureRecognizer&)> action) {
    if (action)
        addAction([action = std::move(action)](GestureRecognizer& g) {
            action(static_cast<LongPressGestureRecognizer&>(g));
        });
}

} // namespace platform
