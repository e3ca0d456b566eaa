#include "platform/core/Context.h"

#include "platform/core/Config.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kSettingsFile = "harbor-quill.plist";

// The process-wide current context. The raw pointer serves current() without a lock; the weak pointer
// serves currentPtr().
std::atomic<Context*>& currentRaw() {
    static std::atomic<Context*> raw{nullptr};
    return raw;
}

struct CurrentWeak {
    std::mutex mutex;
    std::weak_ptr<Context> weak;
};

CurrentWeak& currentWeak() {
    static CurrentWeak current;
    return current;
}

} // namespace

std::shared_ptr<Context> Context::create(Options options) {
    auto context = std::make_shared<Context>(Key{});
    context->clock_ = options.clock ? std::move(options.clock) : std::make_shared<SystemClock>();
    context->sandbox_ = std::make_unique<Sandbox>(options.home.empty() ? Sandbox::defaultHome() : options.home);
    context->runLoop_ = std::make_unique<RunLoop>(context->clock_);
    context->settings_ = std::make_unique<Settings>(context->sandbox_->preferences() / kSettingsFile);
    context->credentials_ = std::make_unique<CredentialStore>(context->sandbox_->keychain());

    std::filesystem::path configFile = options.configFile;
    if (configFile.empty()) {
        if (const char* env = std::getenv("HARBOR_QUILL_CONFIG"); env && *env)
            configFile = env;
    }
    context->config_ = std::make_unique<Config>(Config::load(Config::assetsDir() / "config.json", configFile));
    context->notifications_ = std::make_unique<NotificationCenter>();
    return context;
}

Context::Context(Key) {}

Context::~Context() {
    clearShared();
    if (settings_)
        settings_->synchronize();
    runLoop_.reset(); // pending tasks may hold objects that still reach the services below
    clearShared();    // in case a dropped task made one again
    notifications_.reset();
    credentials_.reset();
    config_.reset();
    settings_.reset();
    sandbox_.reset();
    clock_.reset();
    resignCurrent();
}

Context& Context::current() {
    Context* context = currentRaw().load(std::memory_order_acquire);
    if (!context) {
        std::fputs("platform::Context::current(): no context is current; "
                   "create one and call makeCurrent() before using the platform\n",
                   stderr);
        std::abort();
    }
    return *context;
}

std::shared_ptr<Context> Context::currentPtr() {
    auto& current = currentWeak();
    std::lock_guard lock(current.mutex);
    return current.weak.lock();
}

bool Context::hasCurrent() {
    return currentRaw().load(std::memory_order_acquire) != nullptr;
}

void Context::makeCurrent() {
    auto& current = currentWeak();
    std::lock_guard lock(current.mutex);
    current.weak = weak_from_this();
    currentRaw().store(this, std::memory_order_release);
}

void Context::resignCurrent() {
    auto& current = currentWeak();
    std::lock_guard lock(current.mutex);
    if (currentRaw().load(std::memory_order_acquire) != this)
        return;
    currentRaw().store(nullptr, std::memory_order_release);
    current.weak.reset();
}

void Context::clearShared() {
    // Destroyed outside the lock, the last made first: a destructor may itself ask for a shared instance.
    // A few rounds catch instances made again while the others were going.
    for (int round = 0; round < 4; ++round) {
        std::vector<std::shared_ptr<void>> made;
        {
            std::lock_guard lock(sharedMutex_);
            if (made_.empty() && shared_.empty())
                return;
            shared_.clear();
            made.swap(made_);
        }
        while (!made.empty())
            made.pop_back();
    }
}

} // namespace platform
