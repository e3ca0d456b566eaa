#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

#include <unistd.h>

namespace platform {

namespace {

// Held for the whole of a line, so lines from several threads never interleave.
std::mutex& consoleMutex() {
    static std::mutex mutex;
    return mutex;
}

void writeAll(const char* data, std::size_t left) {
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

// Standard error through a fixed buffer: each full piece is written as it fills.
class ConsolePieces : public std::streambuf {
public:
    ConsolePieces() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }

protected:
    int_type overflow(int_type c) override {
        flushPiece();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        flushPiece();
        return 0;
    }

private:
    void flushPiece() {
        writeAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }
    std::array<char, 64 * 1024> buffer_;
};

} // namespace

void logLine(std::string_view line) {
    // One write per line.
    std::string buffer;
    buffer.reserve(line.size() + 1);
    buffer.append(line);
    buffer.push_back('\n');
    std::lock_guard lock(consoleMutex());
    writeAll(buffer.data(), buffer.size());
}

void logJsonLine(const nlohmann::json& value) {
    // A line longer than the buffer goes in several writes, all under the lock.
    std::lock_guard lock(consoleMutex());
    ConsolePieces pieces;
    std::ostream out(&pieces);
    out << value << '\n';
    out.flush();
}

} // namespace platform
