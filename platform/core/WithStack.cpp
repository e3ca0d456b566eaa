#include "platform/core/WithStack.h"

#include <cstdint>
#include <exception>

#include <pthread.h>

namespace platform {

namespace {

struct Job {
    const std::function<void()>* work;
    std::exception_ptr thrown;
};

void* runJob(void* argument) {
    auto* job = static_cast<Job*>(argument);
    try {
        (*job->work)();
    } catch (...) {
        job->thrown = std::current_exception();
    }
    return nullptr;
}

// The bytes of the calling thread's stack below this frame; 0 when they cannot be told.
std::size_t stackLeft() {
    pthread_attr_t attributes;
    if (::pthread_getattr_np(::pthread_self(), &attributes) != 0)
        return 0;
    void* low = nullptr;
    std::size_t size = 0;
    const bool known = ::pthread_attr_getstack(&attributes, &low, &size) == 0;
    ::pthread_attr_destroy(&attributes);
    // The frame itself, not a local's address: that may be on a sanitizer's stand-in stack.
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    const auto bottom = reinterpret_cast<std::uintptr_t>(low);
    return known && here > bottom && here - bottom <= size ? here - bottom : 0;
}

} // namespace

bool WithStack::run(std::size_t stackBytes, const std::function<void()>& work) {
    // A thread of its own costs more than its start: what the work allocates there comes from another
    // arena of the allocator, slow to hand back to the caller's.
    if (stackLeft() >= stackBytes) {
        work();
        return true;
    }
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0)
        return false;
    Job job{&work, nullptr};
    pthread_t thread{};
    const bool started = ::pthread_attr_setstacksize(&attributes, stackBytes) == 0 &&
                         ::pthread_create(&thread, &attributes, runJob, &job) == 0;
    ::pthread_attr_destroy(&attributes);
    if (!started)
        return false;
    ::pthread_join(thread, nullptr);
    if (job.thrown)
        std::rethrow_exception(job.thrown);
    return true;
}

} // namespace platform
