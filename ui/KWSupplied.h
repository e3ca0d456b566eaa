#pragma once

#include "platform/core/Context.h"

#include <memory>

// What one folder supplies at launch for the screens of other folders (the photo viewer, the inline answer
// player): one value of type T per running app, empty until supplied.
// Thread rules: main thread only.
template <class T> class KWSupplied {
public:
    static void set(T value) { slot()->value = std::move(value); }
    static const T& get() { return slot()->value; }

private:
    struct Slot {
        T value{};
    };
    static std::shared_ptr<Slot> slot() { return platform::Context::current().shared<Slot>(); }
};
