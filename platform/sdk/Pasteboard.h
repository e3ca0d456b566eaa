#pragma once

#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The general pasteboard's text. One per Context. Thread-safe.
class Pasteboard {
public:
    // The general pasteboard of the current Context.
    static std::shared_ptr<Pasteboard> general();

    std::string string() const; // "" when nothing was copied
    void setString(std::string text);

private:
    mutable std::mutex mutex_;
    std::string string_;
};

} // namespace platform
