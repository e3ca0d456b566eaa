#include "services/KWAnswerHandIn.h"

#include "platform/core/Config.h"
#include "platform/core/Settings.h"
#include "services/KWSettingsKeys.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

namespace {

using Fields = platform::FormRequest::Fields;
using MissingKey = KWAnswerHandIn::MissingKey;

class KWAnswerHandInTest : public ::testing::Test {
protected:
    KWAnswerHandInTest() { app.context().config().set("uploadApiBase", "http://127.0.0.1:9/up/v2/"); }
    TestApp app;
};

TEST_F(KWAnswerHandInTest, SendsTheStoredAnswerKeyTheFilesAndALowerCaseSign) {
    app.context().settings().set(KWTaskIdKey, "1001|77|2001");
    for (auto missing : {MissingKey::LeftOut, MissingKey::SentEmpty}) {
        auto request = KWAnswerHandIn::request(R"([{"filekey":"k"}])", missing);
        EXPECT_EQ(request->url(), "http://127.0.0.1:9/up/v2/SetUserTaskFileKey");
        EXPECT_EQ(request->requestMethod(), "POST");
        EXPECT_EQ(request->postValues(),
                  (Fields{{"U", "1001|77|2001"}, {"files", R"([{"filekey":"k"}])"}, {"sign", "1"}}));
    }
}

// The album picker leaves "U" out without a stored answer key; the player and the preview send it empty.
TEST_F(KWAnswerHandInTest, WithoutAStoredAnswerKeyEachRuleSendsItsOwnForm) {
    EXPECT_EQ(KWAnswerHandIn::request("[]", MissingKey::LeftOut)->postValues(),
              (Fields{{"files", "[]"}, {"sign", "1"}}));
    EXPECT_EQ(KWAnswerHandIn::request("[]", MissingKey::SentEmpty)->postValues(),
              (Fields{{"U", ""}, {"files", "[]"}, {"sign", "1"}}));
}

TEST_F(KWAnswerHandInTest, ATimeOutIsKeptOnlyWhenGiven) {
    EXPECT_EQ(KWAnswerHandIn::request("[]", MissingKey::LeftOut, 60)->timeOutSeconds(), 60);
    EXPECT_EQ(KWAnswerHandIn::request("[]", MissingKey::LeftOut)->timeOutSeconds(),
              platform::FormRequest::kDefaultTimeOutSeconds);
}

} // namespace
