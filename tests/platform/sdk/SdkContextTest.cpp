/*
 * Checks that the pasteboard, WeChat, QQ and analytics instances each belong to the Context that
 * is current. Making a new Context current shows fresh, empty instances whose files live in its
 * own sandbox. Making the first one current again brings its state back.
 */
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Pasteboard.h"
#include "platform/sdk/QQApi.h"
#include "platform/sdk/WeChatApi.h"

#include "SdkTestContext.h"
#include "platform/core/Config.h"
#include "platform/core/Sandbox.h"

namespace {

using namespace platform;

class SdkContextTest : public SdkTestContext {};

TEST_F(SdkContextTest, PasteboardKeepsTheLastText) {
    // The pasteboard starts empty and keeps only the last string set.
    EXPECT_EQ(Pasteboard::general()->string(), "");
    Pasteboard::general()->setString("http://127.0.0.1/a");
    Pasteboard::general()->setString("http://127.0.0.1/文章?id=2");
    EXPECT_EQ(Pasteboard::general()->string(), "http://127.0.0.1/文章?id=2");
}

TEST_F(SdkContextTest, ConfiguredIdsAndKeyAreAccepted) {
    const auto& config = app_.context().config();
    // The ids and key held in the test app's config must pass the same checks as hand-written
    // ones.
    EXPECT_TRUE(WeChatApi::shared()->registerApp(config.string(WeChatApi::kConfigKey)));
    // An empty delegate is passed, and registration still succeeds.
    EXPECT_TRUE(QQApi::shared()->registerApp(config.string(QQApi::kConfigKey), {}));
    EXPECT_TRUE(Analytics::shared()->start(config.string(Analytics::kConfigKey)));
}

TEST_F(SdkContextTest, EachContextStartsClean) {
    ASSERT_TRUE(WeChatApi::shared()->registerApp("wxd930ea5d5a258f4f"));
    ASSERT_TRUE(WeChatApi::shared()->sendReq({}));
    ASSERT_TRUE(QQApi::shared()->registerApp("100371282", {}));
    ASSERT_EQ(QQApi::shared()->sendToQZone({}), QQSendResult::Sent);
    ASSERT_TRUE(Analytics::shared()->start("5A1B2C3D4E5F"));
    Pasteboard::general()->setString("copied");

    const auto home = app_.home() / "second";
    // A second context with its own home folder and its own manual clock.
    auto second = Context::create({home, std::make_shared<ManualClock>(), {}});
    second->makeCurrent();
    EXPECT_EQ(WeChatApi::shared()->registeredAppId(), "");
    EXPECT_TRUE(WeChatApi::shared()->outbox().empty());
    EXPECT_EQ(QQApi::shared()->registeredAppId(), "");
    EXPECT_TRUE(QQApi::shared()->outbox().empty());
    EXPECT_FALSE(Analytics::shared()->isStarted());
    // The new context's analytics log lies under its own caches folder.
    EXPECT_EQ(Analytics::shared()->logFile().parent_path(), second->sandbox().caches());
    EXPECT_EQ(Pasteboard::general()->string(), "");
    // The second context is released before the first is made current again.
    second.reset();

    app_.context().makeCurrent();
    EXPECT_EQ(Pasteboard::general()->string(), "copied");
    // The first context's outbox still holds the WeChat request sent before the switch.
    EXPECT_EQ(WeChatApi::shared()->outbox().size(), 1u);
}

} // namespace
