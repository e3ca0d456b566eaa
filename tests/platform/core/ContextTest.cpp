#include "platform/core/Context.h"

#include "platform/core/Config.h"
#include "platform/core/CredentialStore.h"
#include "platform/core/Sandbox.h"
#include "platform/core/Settings.h"

#include "tests/support/HangLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

using platform::Context;

namespace {

class ContextTest : public testing::Test {
protected:
    std::shared_ptr<Context> make(std::filesystem::path configFile = {}) {
        return Context::create({.home = home_.path(), .clock = clock_, .configFile = std::move(configFile)});
    }
    TempDir home_;
    std::shared_ptr<platform::ManualClock> clock_ = std::make_shared<platform::ManualClock>();
};

TEST_F(ContextTest, ServicesLiveInTheSandbox) {
    auto context = make();
    const auto& sandbox = context->sandbox();
    EXPECT_EQ(sandbox.home(), home_.path());
    for (const auto& folder : {sandbox.documents(), sandbox.preferences(), sandbox.caches(), sandbox.tmp()})
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_EQ(context->settings().file(), home_ / "Library/Preferences/harbor-quill.plist");
    EXPECT_EQ(context->credentials().folder(), home_ / "Library/Keychain");
    EXPECT_EQ(&context->clock(), clock_.get());
    EXPECT_EQ(context->config().string("bundleIdentifier"), "com.harborquill.app");
}

TEST_F(ContextTest, ConfigOverrideFromOptionsOrEnvironment) {
    writeFile(home_ / "env.json", R"({"mainApiBase":"http://127.0.0.1:1/"})");
    writeFile(home_ / "option.json", R"({"mainApiBase":"http://127.0.0.1:2/"})");
    ScopedEnv env("HARBOR_QUILL_CONFIG", (home_ / "env.json").c_str());
    EXPECT_EQ(make()->config().string("mainApiBase"), "http://127.0.0.1:1/");
    auto context = make(home_ / "option.json");
    EXPECT_EQ(context->config().string("mainApiBase"), "http://127.0.0.1:2/");
    EXPECT_EQ(context->config().string("uploadApiBase"), "http://127.0.0.1:8081/v2/"); // from the defaults
}

TEST_F(ContextTest, CurrentContext) {
    EXPECT_FALSE(Context::hasCurrent());
    EXPECT_EQ(Context::currentPtr(), nullptr);
    auto first = make();
    auto second = make();
    first->makeCurrent();
    EXPECT_EQ(&Context::current(), first.get());
    EXPECT_EQ(Context::currentPtr(), first);
    second->resignCurrent(); // not current: no effect
    EXPECT_EQ(&Context::current(), first.get());

    // The current context is the calling thread's own: a thread of its own has none until it opens a
    // scope, and the scope hands back what was current before.
    std::vector<std::thread> readers;
    std::vector<Context*> seen(4, first.get());
    std::vector<Context*> scoped(4);
    std::vector<Context*> after(4, first.get());
    for (std::size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([&, i] {
            seen[i] = Context::hasCurrent() ? &Context::current() : nullptr;
            {
                Context::Scope scope(second);
                scoped[i] = &Context::current();
            }
            after[i] = Context::currentPtr().get();
        });
    for (auto& reader : readers)
        reader.join();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], nullptr);
        EXPECT_EQ(scoped[i], second.get());
        EXPECT_EQ(after[i], nullptr);
    }
    EXPECT_EQ(&Context::current(), first.get());
    {
        Context::Scope scope(second);
        EXPECT_EQ(Context::currentPtr(), second);
        {
            Context::Scope none(nullptr);
            EXPECT_FALSE(Context::hasCurrent());
        }
        EXPECT_EQ(&Context::current(), second.get());
    }
    EXPECT_EQ(&Context::current(), first.get());

    second->makeCurrent();
    EXPECT_EQ(&Context::current(), second.get());
    second.reset(); // destroying the current context clears it
    EXPECT_FALSE(Context::hasCurrent());
    first->makeCurrent();
    first->resignCurrent();
    EXPECT_FALSE(Context::hasCurrent());
}

TEST(ContextDeathTest, CurrentWithoutOneAborts) {
    EXPECT_DEATH(Context::current(), "no context is current on this thread");
}

struct Counter {
    int value = 0;
};

TEST_F(ContextTest, SharedInstancesBelongToTheirContext) {
    auto a = make();
    auto b = make();
    auto one = a->shared<Counter>();
    one->value = 5;
    EXPECT_EQ(a->shared<Counter>(), one);
    EXPECT_EQ(b->shared<Counter>()->value, 0);

    std::weak_ptr<Counter> watch = one;
    one.reset();
    a.reset();
    EXPECT_TRUE(watch.expired());
}

// Records what it could still reach when it went.
struct Recorder {
    std::vector<std::string>* log = nullptr;
    std::string name;
    ~Recorder() {
        if (!log)
            return;
        const bool current = Context::hasCurrent();
        log->push_back(name + (current ? " current" : " no current"));
        if (current)
            Context::current().settings().set("saved by " + name, true);
    }
};
struct First : Recorder {};
struct Second : Recorder {};

TEST_F(ContextTest, TearDownDropsSharedInstancesFirstLastMadeFirst) {
    std::vector<std::string> log;
    {
        auto context = make();
        context->makeCurrent();
        context->shared<First>()->log = &log;
        context->shared<First>()->name = "first";
        context->shared<Second>()->log = &log;
        context->shared<Second>()->name = "second";
    }
    EXPECT_EQ(log, (std::vector<std::string>{"second current", "first current"}));
    EXPECT_FALSE(Context::hasCurrent());
    // What they stored on the way out was saved with the settings.
    platform::Settings saved(home_ / "Library/Preferences/harbor-quill.plist");
    EXPECT_EQ(saved.value("saved by first"), true);
    EXPECT_EQ(saved.value("saved by second"), true);
}

// Holds the tear-down that drops it until it is let go, saying when it got there.
struct HeldTearDown {
    std::promise<void>* reached = nullptr;
    std::shared_future<void> letGo;
    ~HeldTearDown() {
        if (!reached)
            return;
        reached->set_value();
        letGo.wait_for(kHangLimit);
    }
};

// A task on another thread may hold the app when the main thread lets go of it: the tear-down, with the
// settings' last save into the home, then runs there, after every reference has gone. tornDown() is ready only
// once it has ended.
TEST_F(ContextTest, TornDownOnceTheLastHoldersThreadHasEndedTheTearDown) {
    const auto settingsFile = home_ / "Library/Preferences/harbor-quill.plist";
    auto context = make();
    const auto tornDown = context->tornDown();
    const std::weak_ptr<Context> watch = context;
    context->settings().set("greeting", "hello"); // saved at the tear-down
    std::promise<void> reached;
    std::promise<void> letGo;
    std::promise<void> go;
    std::thread holder([held = context, go = go.get_future()]() mutable {
        go.wait();
        held.reset(); // the last reference: the tear-down runs here
    });
    context->shared<HeldTearDown>()->reached = &reached;
    context->shared<HeldTearDown>()->letGo = letGo.get_future().share();
    context.reset();
    EXPECT_EQ(tornDown.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "still held";
    go.set_value();
    const bool held = reached.get_future().wait_for(kHangLimit) == std::future_status::ready;
    EXPECT_TRUE(held) << "the holder's thread did not tear the app down";
    EXPECT_TRUE(watch.expired()) << "every reference has gone before the tear-down";
    EXPECT_EQ(tornDown.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << "the tear-down is on";
    EXPECT_FALSE(std::filesystem::exists(settingsFile)) << "not saved yet";
    letGo.set_value();
    EXPECT_EQ(tornDown.wait_for(kHangLimit), std::future_status::ready);
    EXPECT_TRUE(std::filesystem::exists(settingsFile)) << "saved before tornDown was ready";
    holder.join();
}

} // namespace
