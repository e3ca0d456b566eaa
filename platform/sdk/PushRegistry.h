#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace platform {

// What registering for remote notifications hands back: the device token bytes, or an error text.
struct PushOutcome {
    bool succeeded = true;
    std::string deviceToken; // raw bytes
    std::string error;
};

// The push service's side of registration, per Context. A test sets the outcome; the application asks
// for it when the app registers for remote notifications and passes it to its delegate. Until a test says
// otherwise registration succeeds with a fixed 32-byte token (00 01 02 ... 1f). Thread-safe.
class PushRegistry {
  public:
    // The registry of the current Context.
    static std::shared_ptr<PushRegistry> shared();

    void setDeviceToken(std::string bytes);
    void setFailure(std::string errorText);
    PushOutcome outcome() const;

    // Called by the application each time the app registers; returns the outcome to hand back.
    PushOutcome registerForRemoteNotifications();
    int registrationCount() const;

  private:
    mutable std::mutex mutex_;
    PushOutcome outcome_ = defaultOutcome();
    int registrations_ = 0;
    static PushOutcome defaultOutcome();
};

// The platform's text description of data: lower-case hex in groups of 4 bytes separated by blanks,
// inside angle brackets ("<0a1b2c3d 4e5f6071 82>"); "<>" for no bytes.
std::string describeData(std::string_view bytes);

} // namespace platform
