#pragma once

#include <source_location>

namespace platform {

// Which thread is an app's main thread. The main thread is known per app: it is the thread that built the
// current context's run loop. A worker of the dispatch layer runs with the app it works for as its current
// context, so it is told apart from that app's main thread; a worker with no app is never a main thread. A
// thread with no current app that the dispatch layer did not start (the process's own thread before an app
// is made, a test's helper thread) cannot be told apart and counts as one.
bool isMainThread();

// Views, controllers and requests call this in their mutators. Debug builds abort with the caller's name
// when the calling thread is not the main thread; release builds (NDEBUG) check nothing and cost nothing.
#ifdef NDEBUG
inline void assertMainThread(std::source_location = std::source_location::current()) {}
#else
void assertMainThread(std::source_location where = std::source_location::current());
#endif

// The dispatch layer marks the threads it starts (global queue, serial queues, detached threads).
void markWorkerThread();

} // namespace platform
