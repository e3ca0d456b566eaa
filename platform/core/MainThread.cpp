/*
 * Decides whether the caller is on the main thread. With a current context it asks that app's run
 * loop; otherwise it relies on a per-thread flag that the dispatch layer sets on its own threads.
 */
#include "platform/core/MainThread.h"

#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Set only by markWorkerThread and never cleared.
thread_local bool workerThread = false;

} // namespace

bool isMainThread() {
    if (Context::hasCurrent())
        return Context::current().runLoop().isMainThread();
    return !workerThread;
}

#ifndef NDEBUG
void assertMainThread(std::source_location where) {
    if (isMainThread())
        return;
    std::fprintf(stderr, "platform::assertMainThread(): %s called off the main thread\n", where.function_name());
    std::abort();
}
#endif

void markWorkerThread() {
    workerThread = true;
}

} // namespace platform
