#include "services/KWUniqueFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

std::filesystem::path KWUniqueFile::claim(const std::filesystem::path& folder, const std::string& stem,
                                          const std::string& extension) {
    std::error_code error;
    // A failure here is not reported; `open` below then fails with an error other than EEXIST, and
    // the empty path is returned.
    std::filesystem::create_directories(folder, error);
    for (int n = 1; n < 10000; ++n) {
        // n == 1 uses the bare name, so "a.jpg" is tried first, then "a-2.jpg"; no "-1" name is
        // ever made.
        auto path = folder / (n == 1 ? stem + extension : stem + "-" + std::to_string(n) + extension);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}
