#include "platform/core/Dispatch.h"
#include "platform/core/MainThread.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "tests/support/HangLimit.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace {

using namespace platform;

// Views, controllers and requests made on the app's main thread are that thread's: debug builds stop a
// worker that changes them.
class MainThreadRulesTest : public ::testing::Test {
protected:
    // Runs the action on a global-queue worker, working for this test's app, and waits for it.
    static void onWorker(std::function<void()> action) {
        std::promise<void> done;
        auto finished = done.get_future();
        GlobalQueue::async([&] {
            action();
            done.set_value();
        });
        finished.wait_for(kHangLimit);
    }

    TestApp app;
    std::shared_ptr<View> view = std::make_shared<View>(Rect{0, 0, 100, 100});
    std::shared_ptr<ViewController> controller = std::make_shared<ViewController>();
    std::shared_ptr<FormRequest> request = FormRequest::create("http://127.0.0.1:1/v2/Any");
};

TEST_F(MainThreadRulesTest, TheMainThreadChangesAnythingAndAWorkerItsOwnRequests) {
    view->setHidden(true);
    view->addSubview(std::make_shared<View>());
    controller->setTitle("更多");
    request->setTag(3);
    request->addPostValue("Sign", "1");
    EXPECT_TRUE(isMainThread());

    // A request made on a worker, for a synchronous send there, is that worker's to configure.
    bool workerIsMain = true;
    std::shared_ptr<FormRequest> own;
    onWorker([&] {
        workerIsMain = isMainThread();
        own = FormRequest::create("http://127.0.0.1:1/block/bput");
        own->setTimeOutSeconds(600);
        own->addPostValue("Policy", "p");
        own->setShouldAttemptPersistentConnection(false);
    });
    EXPECT_FALSE(workerIsMain);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->timeOutSeconds(), 600);
}

#ifndef NDEBUG
using MainThreadRulesDeathTest = MainThreadRulesTest;

TEST_F(MainThreadRulesDeathTest, AWorkerChangingTheScreenOrAMainThreadRequestStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each child starts the program anew, makes its own app's home and dies before it could remove it: the
    // children work in a folder of this test's, removed with what they left.
    TempDir children;
    ScopedEnv childrenTemp("TMPDIR", children.path().c_str());
    struct Case {
        const char* what;
        std::function<void()> action;
    } cases[] = {
        {"setHidden", [&] { view->setHidden(true); }},
        {"setFrame",
         [&] {
             view->setFrame({0, 0, 10, 10});
         }},
        {"addSubview", [&] { view->addSubview(std::make_shared<View>()); }},
        {"setTitle", [&] { controller->setTitle("更多"); }},
        {"addChildViewController", [&] { controller->addChildViewController(std::make_shared<ViewController>()); }},
        {"setTag", [&] { request->setTag(3); }},
        {"addPostValue", [&] { request->addPostValue("Sign", "1"); }},
        {"startAsynchronous", [&] { request->startAsynchronous(); }},
    };
    for (const auto& c : cases)
        EXPECT_DEATH(onWorker(c.action), std::string(c.what) + ".*called off the main thread") << c.what;
}
#endif

} // namespace
