#include "platform/core/Context.h"

#include "platform/core/Config.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kSettingsFile = "harbor-quill.plist";

// The calling thread's current context: the raw pointer serves current() and hasCurrent(), the weak
// pointer currentPtr(). Nothing here is shared between threads.
struct Current {
    Context* raw = nullptr;
    std::weak_ptr<Context> weak;
};

Current& threadCurrent() {
    thread_local Current current;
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
    tearDown_.set_value();
}

Context& Context::current() {
    Context* context = threadCurrent().raw;
    if (!context) {
        std::fputs("platform::Context::current(): no context is current on this thread; create one and call "
                   "makeCurrent() on the main thread, and post work to other threads through the dispatch layer\n",
                   stderr);
        std::abort();
    }
    return *context;
}

std::shared_ptr<Context> Context::currentPtr() {
    return threadCurrent().weak.lock();
}

bool Context::hasCurrent() {
    return threadCurrent().raw != nullptr;
}

void Context::makeCurrent() {
    auto& current = threadCurrent();
    current.raw = this;
    current.weak = weak_from_this();
}

void Context::resignCurrent() {
    auto& current = threadCurrent();
    if (current.raw != this)
        return;
    current.raw = nullptr;
    current.weak.reset();
}

Context::Scope::Scope(std::shared_ptr<Context> context)
    : context_(std::move(context)), previous_(threadCurrent().raw), previousWeak_(threadCurrent().weak) {
    auto& current = threadCurrent();
    current.raw = context_.get();
    current.weak = context_;
}

Context::Scope::~Scope() {
    auto& current = threadCurrent();
    current.raw = previous_;
    current.weak = std::move(previousWeak_);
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
