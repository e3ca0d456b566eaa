// A script step returns once the work it set off has come back: the chunked photo upload runs on a global
// queue with requests of its own, which the step waits for as it waits for the app's form requests.
#include "tests/support/DemoScriptApp.h"
#include "tests/support/HeldReplies.h"
#include "tests/support/ScriptSteps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class ScriptStepWaitTest : public ::testing::Test {
protected:
    ~ScriptStepWaitTest() override { held.releaseAll(); } // no server thread is left waiting

    // The lines of the compose demo up to its publish tap: login, the compose screen, a text and one photo.
    bool composeAPost() {
        for (const char* line : {"type 请输入Tesslink账号 1001", "type 请输入Tesslink密码 demo123", "tap 登录",
                                 "wait 2", "tap home_btn_dy_normal", "type 请输入内容 春游的照片", "tap 添加图片.jpg",
                                 "alert 从手机选择", "tap \"Saved Photos\"", "choose-photo IMG_0001.png", "tap 确认"})
            if (!run.runLine(line))
                return false;
        return true;
    }

    HeldReplies held;
    DemoScriptApp run;
};

TEST_F(ScriptStepWaitTest, ThePublishTapReturnsOnlyAfterTheHeldUploadReplyHasComeBack) {
    ASSERT_TRUE(composeAPost()) << run.printed();
    // The last step of the chunked upload is held until the app's main thread serves its run loop after the
    // tap: that happens only while the driver waits for the step's work.
    held.hold("mkfile");
    std::atomic<int> heldReplies = 0;
    std::atomic<int> answeredReplies = 0;
    auto& loop = run.app.runLoop();
    run.demo.setObserver([&](const FakeServer::Request& request, const nlohmann::json&) {
        if (!request.path.ends_with("/block/mkfile"))
            return;
        ++heldReplies;
        loop.post([this] { held.release("mkfile"); });
        held.answer<bool>("mkfile", [] { return true; });
        ++answeredReplies;
    });

    ASSERT_TRUE(run.runLine("tap 发布-按下")) << run.printed();
    const std::string tap = scriptSteps(run.printed()).back();
    EXPECT_EQ(heldReplies.load(), 1) << tap;
    EXPECT_EQ(answeredReplies.load(), 1) << "the tap returned before the upload's last reply: " << tap;
    // The screen posts the stored photos a quarter of a second after the upload: a timer, left to the clock.
    EXPECT_EQ(run.demo.server().requestCount("/v2/SetFeedFileKey"), 0u) << tap;

    ASSERT_TRUE(run.runLine("wait 0.25")) << run.printed();
    const std::string waited = scriptSteps(run.printed()).back();
    EXPECT_THAT(waited, Not(HasSubstr("上传中"))) << "the overlay goes when the post is sent";
    EXPECT_EQ(run.demo.server().requestCount("/v2/SetFeedFileKey"), 1u) << waited;
}

} // namespace
