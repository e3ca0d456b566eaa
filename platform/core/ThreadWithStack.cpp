#include "platform/core/ThreadWithStack.h"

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

} // namespace

bool ThreadWithStack::run(std::size_t stackBytes, const std::function<void()>& work) {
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
