#pragma once

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <functional>

// Runs `work` on a thread whose stack is `bytes`, and waits for it: a caller with less stack than a test's
// main thread has.
inline void onAStackOf(std::size_t bytes, const std::function<void()>& work) {
    pthread_attr_t attributes;
    ASSERT_EQ(::pthread_attr_init(&attributes), 0);
    ASSERT_EQ(::pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread{};
    const auto start = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(::pthread_create(&thread, &attributes, start, const_cast<std::function<void()>*>(&work)), 0);
    ::pthread_attr_destroy(&attributes);
    ::pthread_join(thread, nullptr);
}
