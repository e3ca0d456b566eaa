#include "platform/core/Log.h"

#include <cerrno>
#include <mutex>
#include <string>

#include <unistd.h>

namespace platform {

void logLine(std::string_view line) {
    // One write per line, under a lock, so lines from several threads never interleave.
    static std::mutex mutex;
    std::string buffer;
    buffer.reserve(line.size() + 1);
    buffer.append(line);
    buffer.push_back('\n');
    std::lock_guard lock(mutex);
    const char* data = buffer.data();
    std::size_t left = buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(STDERR_FILENO, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

} // namespace platform
