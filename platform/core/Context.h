#pragma once

#include "platform/core/Clock.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class RunLoop;
class Sandbox;
class Settings;
class CredentialStore;
class Config;
class NotificationCenter;

// The running app's services: its clock and main run loop, sandbox, stored settings, credential store,
// configuration, notification centre, and the shared instances (`shareInstance`, `getInstance`,
// `defaultDBManager`) that belong to it. Each test makes its own, so nothing leaks from one test to the
// next. Destroying the context destroys its shared instances.
//
// The current context is per thread: the main thread makes its app current, and the dispatch layer
// (platform/core/Dispatch.h) makes the app a task was posted for current on the worker while the task
// runs. A thread the dispatch layer did not start has none unless it opens a Context::Scope.
//
// The stored settings live in Library/Preferences/harbor-quill.plist; the credential store in
// Library/Keychain/; the configuration is assets/config.json with Options.configFile (or, when that is
// empty, $HARBOR_QUILL_CONFIG) laid over it.
//
// Thread rules: current(), currentPtr(), makeCurrent() and resignCurrent() act on the calling thread's
// current context. The main thread lets go of the context when the app ends, but a task still running for
// it holds it until the task ends: the tear-down then runs on that task's thread, and tornDown() tells the
// main thread when it has ended. The context does not become current by itself.
// Tear-down order: the shared instances go first (while the context is still current and every service
// is there), then the settings are saved, then the run loop with its pending tasks, then the rest.
class Context : public std::enable_shared_from_this<Context> {
    struct Key {
        explicit Key() = default;
    };

public:
    struct Options {
        std::filesystem::path home;       // sandbox root; created when missing
        std::shared_ptr<Clock> clock;     // SystemClock when empty
        std::filesystem::path configFile; // overrides assets/config.json when set
    };

    static std::shared_ptr<Context> create(Options options);
    explicit Context(Key); // for create() only
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The calling thread's current context; there is always one on the main thread while an app runs, and
    // on a worker while it runs a task posted for an app. Aborts with a message when there is none.
    static Context& current();
    static std::shared_ptr<Context> currentPtr();
    static bool hasCurrent();
    // Makes this the calling thread's current context.
    void makeCurrent();
    // Clears the calling thread's current context when it is this one.
    void resignCurrent();

    // Makes a context (or none) current on the calling thread for its lifetime and keeps it alive
    // meanwhile; the thread's previous current context comes back at the end. The dispatch layer opens one
    // around every task; a thread started some other way opens one to work for an app.
    class Scope {
    public:
        explicit Scope(std::shared_ptr<Context> context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<Context> context_;
        Context* previous_;
        std::weak_ptr<Context> previousWeak_;
    };

    Clock& clock() const { return *clock_; }
    std::shared_ptr<Clock> clockPtr() const { return clock_; }
    RunLoop& runLoop() const { return *runLoop_; }
    Sandbox& sandbox() const { return *sandbox_; }
    Settings& settings() const { return *settings_; }
    CredentialStore& credentials() const { return *credentials_; }
    Config& config() const { return *config_; }
    NotificationCenter& notifications() const { return *notifications_; }

    // The most an HTTP reply may take in memory when its request sets no limit of its own; 0 (the default)
    // leaves it to the HTTP layer (FormRequest::kMaxReplyBytes). Tests lower it, to try the limit on every
    // screen without tens of megabytes each time.
    void setMaxReplyBytes(std::uint64_t bytes) { maxReplyBytes_ = bytes; }
    std::uint64_t maxReplyBytes() const { return maxReplyBytes_; }
    // The longest an HTTP transfer may take in all, in seconds, when its request sets no limit of its own;
    // 0 (the default) leaves it to the HTTP layer (FormRequest::kFormTransferLimitSeconds and
    // kFileTransferLimitSeconds). Tests lower it, to end a reply that drips without waiting minutes.
    void setMaxTransferSeconds(double seconds) { maxTransferSeconds_ = seconds; }
    double maxTransferSeconds() const { return maxTransferSeconds_; }

    // The certificate authorities (PEM text) that an https server's certificate must chain to, in place of
    // the system's; empty (the default): the system's. Tests trust their own, for their TLS fake servers.
    void setTrustedCertificates(std::string pem) {
        std::lock_guard lock(trustedMutex_);
        trustedCertificates_ = std::move(pem);
    }
    std::string trustedCertificates() const {
        std::lock_guard lock(trustedMutex_);
        return trustedCertificates_;
    }

    // The one shared instance of T in this context, made by `make` on first use (thread-safe).
    template <class T> std::shared_ptr<T> shared(const std::function<std::shared_ptr<T>()>& make) {
        std::lock_guard lock(sharedMutex_);
        auto& slot = shared_[std::type_index(typeid(T))];
        if (!slot) {
            slot = make();
            made_.push_back(slot);
        }
        return std::static_pointer_cast<T>(slot);
    }
    template <class T> std::shared_ptr<T> shared() {
        return shared<T>([] { return std::make_shared<T>(); });
    }
    // Drops every shared instance, the last made first (at tear-down, before the services they use go).
    void clearShared();

    // Asked when the app quits and waits no longer for its work: a long task for it (a recording's
    // conversion) watches the token, stops early and leaves nothing half made. Any thread.
    void requestStop() { stop_.request_stop(); }
    std::stop_token stopToken() const { return stop_.get_token(); }

    // Ready once this context has been torn down to the end (its settings saved for the last time, every
    // service gone), on whichever thread let go of it last. Whoever removes or reuses the home afterwards
    // waits for it: the last reference going is not enough, as a weak pointer reads as expired before the
    // tear-down (which still writes into the home) has begun.
    std::shared_future<void> tornDown() const { return tornDown_; }

private:
    std::shared_ptr<Clock> clock_;
    std::unique_ptr<RunLoop> runLoop_;
    std::unique_ptr<Sandbox> sandbox_;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<CredentialStore> credentials_;
    std::unique_ptr<Config> config_;
    std::unique_ptr<NotificationCenter> notifications_;
    std::atomic<std::uint64_t> maxReplyBytes_ = 0;
    std::atomic<double> maxTransferSeconds_ = 0;
    mutable std::mutex trustedMutex_;
    std::string trustedCertificates_; // guarded by trustedMutex_
    std::recursive_mutex sharedMutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> shared_;
    std::vector<std::shared_ptr<void>> made_; // in order of making
    std::stop_source stop_;
    std::promise<void> tearDown_; // kept by the destructor's last step
    std::shared_future<void> tornDown_ = tearDown_.get_future().share();
};

} // namespace platform
