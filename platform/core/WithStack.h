#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Runs work with at least a given amount of stack: for a recursion whose depth is known only as a bound,
// deeper than the caller's stack may take.
class WithStack {
public:
    // On the caller's stack when that much of it is left, else on a thread of its own with a stack of that
    // size, waited for. false when no such thread could be started (the work has not run then). What the
    // work throws is thrown here.
    static bool run(std::size_t stackBytes, const std::function<void()>& work);
};

} // namespace platform
