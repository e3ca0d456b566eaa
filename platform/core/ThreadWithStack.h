#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Runs work on a thread of its own whose stack is at least a given size, and waits for it: for a recursion
// whose depth is known only as a bound, deeper than the caller's stack may take.
class ThreadWithStack {
public:
    // false when no such thread could be started (the work has not run then). What the work throws is
    // thrown here.
    static bool run(std::size_t stackBytes, const std::function<void()>& work);
};

} // namespace platform
