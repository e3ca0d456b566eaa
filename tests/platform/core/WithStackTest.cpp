#include "platform/core/WithStack.h"

#include "tests/support/OnAStackOf.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>

using platform::WithStack;

namespace {

// The size of the stack of the thread this runs on.
std::size_t ownStackSize() {
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0)
        return 0;
    void* low = nullptr;
    std::size_t size = 0;
    ::pthread_attr_getstack(&attributes, &low, &size);
    ::pthread_attr_destroy(&attributes);
    return size;
}

// What is left of the caller's stack is what counts, not the size of the whole: on a stack of 16 MiB of
// which 10 MiB are taken, 2 MiB are there, 8 MiB are not and come from a thread of their own, with a stack
// of at least that size. (Wide margins: the thread's static TLS, large under ThreadSanitizer, takes its share
// of the stack.)
TEST(WithStackTest, RunsOnTheCallersStackOnlyWhenEnoughOfItIsLeft) {
    struct Case {
        const char* name;
        std::size_t taken, asked;
        bool ownThread;
    } cases[] = {
        {"2 MiB asked, 10 MiB taken", 10 << 20, 2 << 20, false},
        {"8 MiB asked, 10 MiB taken", 10 << 20, 8 << 20, true},
        {"8 MiB asked, nothing taken", 0, 8 << 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::thread::id caller, worker;
        std::size_t workerStack = 0;
        bool ran = false;
        onAStackOf(16 << 20, [&] {
            caller = std::this_thread::get_id();
            // Taken below this frame, as a deep recursion would take it.
            auto* taken = static_cast<volatile char*>(__builtin_alloca(c.taken + 1));
            taken[0] = 1;
            taken[c.taken] = 1;
            ran = WithStack::run(c.asked, [&] {
                worker = std::this_thread::get_id();
                workerStack = ownStackSize();
            });
        });
        ASSERT_TRUE(ran);
        EXPECT_EQ(worker != caller, c.ownThread);
        if (c.ownThread) {
            EXPECT_GE(workerStack, c.asked);
        }
    }
}

// What the work throws reaches the caller, whichever stack it ran on (the caller's has 1 MiB).
TEST(WithStackTest, WhatTheWorkThrowsIsThrownToTheCaller) {
    for (const bool ownThread : {false, true}) {
        SCOPED_TRACE(ownThread ? "on a thread of its own" : "on the caller's stack");
        std::thread::id caller, worker;
        bool thrown = false;
        onAStackOf(1 << 20, [&] {
            caller = std::this_thread::get_id();
            try {
                WithStack::run(ownThread ? 4 << 20 : 16 << 10, [&] {
                    worker = std::this_thread::get_id();
                    throw std::length_error("thrown by the work");
                });
            } catch (const std::length_error&) {
                thrown = true;
            }
        });
        EXPECT_TRUE(thrown);
        EXPECT_EQ(worker != caller, ownThread);
    }
}

} // namespace
