#include "ui/KWRequestScope.h"
#include "ui/UIViewControllerExtend.h"

#include "platform/core/Config.h"
#include "platform/http/FormRequestDelegate.h"
#include "services/KWRequest.h"
#include "tests/support/FakeServer.h"
#include "tests/support/HangLimit.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

namespace {

using platform::FormRequest;

// A screen that starts its requests the way every screen does and counts what reaches it.
class CountingScreen : public UIViewControllerExtend, public platform::FormRequestDelegate {
public:
    int finished = 0;
    int failed = 0;
    void ask(const std::shared_ptr<FormRequest>& request) { startRequest<CountingScreen>(request); }
    void requestFinished(FormRequest&) override { ++finished; }
    void requestFailed(FormRequest&) override { ++failed; }
};

// "/v2/Held" answers only once the test opens the gate, so a screen can go while its request is at the
// server; "/v2/Probe" answers at once.
class KWRequestScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.context().config().set("mainApiBase", fake.base() + "/v2/");
        fake.on("/v2/Held", [gate = gate.get_future().share()](const FakeServer::Request&) {
            gate.wait_for(kHangLimit);
            return FakeServer::json({{"state", "1"}});
        });
        fake.on("/v2/Probe", FakeServer::json({{"state", "1"}}));
    }
    void TearDown() override { openGate(); }
    void openGate() {
        if (!gateOpen)
            gate.set_value();
        gateOpen = true;
    }
    // A request outside every scope, started after the held reply went out and answered after it: once it
    // is back, a held reply that was still wanted has been delivered too.
    void serveUntilAProbeIsBack() {
        auto probe = KWRequest::post(KWRequest::mainApi("Probe"), {});
        bool back = false;
        probe->onFinished = [&](FormRequest&) { back = true; };
        probe->startAsynchronous();
        ASSERT_TRUE(app.runUntil([&] { return back; }));
        app.runLoop().runUntilIdle();
    }

    FakeServer fake;
    TestApp app;
    std::promise<void> gate;
    bool gateOpen = false;
};

TEST_F(KWRequestScopeTest, ALiveScreenHearsItsReplyAndLetsTheRequestGo) {
    auto screen = std::make_shared<CountingScreen>();
    auto request = KWRequest::post(KWRequest::mainApi("Held"), {{"Sign", "1"}});
    int handled = 0;
    request->onFinished = [&](FormRequest&) { ++handled; };
    std::weak_ptr<FormRequest> watch = request;
    screen->ask(request);
    request.reset();
    EXPECT_EQ(screen->requests().running(), 1u);
    openGate();
    ASSERT_TRUE(app.runUntil([&] { return screen->finished == 1; }));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(screen->failed, 0);
    EXPECT_EQ(screen->requests().running(), 0u);
    // Let go at the next start.
    screen->ask(KWRequest::post(KWRequest::mainApi("Probe"), {}));
    EXPECT_TRUE(watch.expired());
}

// The handler here captures the test's counter, not the screen: only the scope's cancelling keeps the
// reply from it once the screen has gone.
TEST_F(KWRequestScopeTest, AScreenGoneBeforeTheReplyCancelsItsRequestAndHearsNothing) {
    auto screen = std::make_shared<CountingScreen>();
    int finished = 0;
    int failed = 0;
    {
        auto request = KWRequest::post(KWRequest::mainApi("Held"), {{"UserID", "t1"}, {"Sign", "1"}});
        request->onFinished = [&](FormRequest&) { ++finished; };
        request->onFailed = [&](FormRequest&) { ++failed; };
        screen->ask(request);
        ASSERT_TRUE(fake.waitForRequests(1)); // at the server, waiting for its answer
        std::weak_ptr<CountingScreen> gone = screen;
        screen.reset();
        ASSERT_TRUE(gone.expired());
        EXPECT_TRUE(request->isCancelled());
        EXPECT_FALSE(request->isComplete());
    }
    openGate();
    serveUntilAProbeIsBack();
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(fake.requestCount("/v2/Held"), 1u); // what was sent is what it was: nothing more, nothing again
}

TEST_F(KWRequestScopeTest, CancelAllStopsEveryRequestStillOnItsWay) {
    KWRequestScope scope;
    int replies = 0;
    for (const char* endpoint : {"Held", "Held"}) {
        auto request = KWRequest::post(KWRequest::mainApi(endpoint), {});
        request->onFinished = [&](FormRequest&) { ++replies; };
        request->onFailed = [&](FormRequest&) { ++replies; };
        scope.start(request);
    }
    EXPECT_EQ(scope.running(), 2u);
    ASSERT_TRUE(fake.waitForRequests(2));
    scope.cancelAll();
    EXPECT_EQ(scope.running(), 0u);
    openGate();
    serveUntilAProbeIsBack();
    EXPECT_EQ(replies, 0);
}

} // namespace
