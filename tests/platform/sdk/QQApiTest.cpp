/*
 * Checks the QQ share client: registering an app id, sending a news article to QZone, and routing
 * callback URLs to a delegate. A send goes into an in-memory outbox and a JSON line file, and is
 * refused when unregistered or when the app is marked as not installed. Callback URLs come from
 * ShareCallback::qq or are written by hand. Only the scheme tencent followed by the registered id,
 * in any letter case, with an integer error parameter is taken, and its code reaches the
 * delegate's addShareResponse. A delegate passed in the call takes precedence over the registered
 * one, which is held weakly.
 */
#include "platform/sdk/QQApi.h"

#include "SdkTestContext.h"
#include "platform/core/Sandbox.h"
#include "platform/sdk/JsonLineFile.h"
#include "platform/sdk/ShareCallback.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::QQApi;
using platform::QQNewsMessage;
using platform::QQResponse;
using platform::QQSendResult;
using platform::ShareCallback;
using platform::ShareOutcome;

const std::string kAppId = "100371282";

// Records share answers in order and counts any other kind of answer, which the tests expect to
// stay at zero.
struct RecordingDelegate : platform::QQDelegate {
    std::vector<QQResponse> shares;
    int others = 0;
    void addShareResponse(const QQResponse& response) override { shares.push_back(response); }
    void addOneBlogResponse(const QQResponse&) override { ++others; }
    void addTopicResponse(const QQResponse&) override { ++others; }
};

// Fields in order: url, title, description, preview image url, as the outbox checks confirm.
QQNewsMessage article() {
    return {"http://127.0.0.1/article?id=7", "期末复习", "第一单元", "http://127.0.0.1/pic.jpg"};
}

class QQApiTest : public SdkTestContext {
protected:
    std::shared_ptr<QQApi> api() { return QQApi::shared(); }
    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(QQApiTest, NewsShareReachesOutboxAndCachesFile) {
    ASSERT_TRUE(api()->registerApp(kAppId, delegate_));
    EXPECT_EQ(api()->sendToQZone(article()), QQSendResult::Sent);

    const auto outbox = api()->outbox();
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].url, "http://127.0.0.1/article?id=7");
    EXPECT_EQ(outbox[0].title, "期末复习");
    EXPECT_EQ(outbox[0].description, "第一单元");
    EXPECT_EQ(outbox[0].previewImageUrl, "http://127.0.0.1/pic.jpg");

    // The file is qq-outbox.log under the sandbox caches folder, with one JSON line per send
    // carrying the app id and the target qzone.
    EXPECT_EQ(api()->outboxFile(), app_.context().sandbox().caches() / "qq-outbox.log");
    const auto lines = platform::JsonLineFile(api()->outboxFile()).read();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["appId"], kAppId);
    EXPECT_EQ(lines[0]["target"], "qzone");
    EXPECT_EQ(lines[0]["url"], "http://127.0.0.1/article?id=7");
    EXPECT_EQ(lines[0]["title"], "期末复习");
    EXPECT_EQ(lines[0]["description"], "第一单元");
    EXPECT_EQ(lines[0]["previewImageUrl"], "http://127.0.0.1/pic.jpg");
}

TEST_F(QQApiTest, NothingIsSentWithoutRegistrationOrApp) {
    EXPECT_EQ(api()->sendToQZone(article()), QQSendResult::NotRegistered);
    ASSERT_TRUE(api()->registerApp(kAppId, delegate_));
    // Marking the app as not installed makes a registered send fail too; neither failure writes to
    // the outbox or creates the file.
    api()->setAppInstalled(false);
    EXPECT_EQ(api()->sendToQZone(article()), QQSendResult::NotInstalled);
    EXPECT_TRUE(api()->outbox().empty());
    EXPECT_FALSE(std::filesystem::exists(api()->outboxFile()));
}

TEST_F(QQApiTest, AppIdMustMakeAScheme) {
    // Empty, blank, colon and slash ids cannot form a URL scheme and are all refused.
    for (const char* bad : {"", "100 371", "100:371", "100/371"})
        EXPECT_FALSE(api()->registerApp(bad, delegate_)) << bad;
    // No refused id is kept as the registered one.
    EXPECT_EQ(api()->registeredAppId(), "");
}

// cancelled is what response.cancelled() must report when a code is expected.
struct UrlCase {
    const char* name;
    std::string url;
    std::optional<int> error; // nullopt: refused
    bool cancelled = false;
};

// Names the case in test listings (otherwise printed as raw bytes).
void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.name;
}

class QQOpenUrlTest : public QQApiTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(QQOpenUrlTest, RoutesOnlyOwnSchemeWithAResult) {
    ASSERT_TRUE(api()->registerApp(kAppId, delegate_));
    const auto& c = GetParam();
    // The return value must be true exactly when a code is expected, and only share answers may
    // reach the delegate.
    EXPECT_EQ(api()->handleOpenURL(c.url), c.error.has_value());
    EXPECT_EQ(delegate_->others, 0);
    if (!c.error) {
        EXPECT_TRUE(delegate_->shares.empty());
        return;
    }
    ASSERT_EQ(delegate_->shares.size(), 1u);
    const auto& response = delegate_->shares[0];
    EXPECT_EQ(response.errorCode, *c.error);
    // succeeded() must hold only for code 0; among the cases below, cancelled() holds only for -4.
    EXPECT_EQ(response.succeeded(), *c.error == 0);
    EXPECT_EQ(response.cancelled(), c.cancelled);
}

// Accepted: the three helper outcomes (0, -4, -1), a hand-written -5, and the scheme in other
// letter case. Refused: another QQ id, the id with an extra digit, tencent with no id, a WeChat
// callback, a qq prefix instead of tencent, and an error that is missing or not a number.
INSTANTIATE_TEST_SUITE_P(
    Urls, QQOpenUrlTest,
    ::testing::Values(UrlCase{"Success", ShareCallback::qq(kAppId, ShareOutcome::Success), 0},
                      UrlCase{"Cancelled", ShareCallback::qq(kAppId, ShareOutcome::Cancelled), -4, true},
                      UrlCase{"Failed", ShareCallback::qq(kAppId, ShareOutcome::Failed), -1},
                      UrlCase{"OtherFailure", "tencent" + kAppId + "://response_from_qq?source=qq&error=-5", -5},
                      UrlCase{"SchemeCaseIgnored", "Tencent" + kAppId + "://response_from_qq?error=0", 0},
                      UrlCase{"OtherQQApp", ShareCallback::qq("100000000", ShareOutcome::Success), std::nullopt},
                      UrlCase{"LongerScheme", "tencent" + kAppId + "0://response_from_qq?error=0", std::nullopt},
                      UrlCase{"BareTencent", "tencent://response_from_qq?error=0", std::nullopt},
                      UrlCase{"WeChatScheme", ShareCallback::weChat("wxd930ea5d5a258f4f", ShareOutcome::Success),
                              std::nullopt},
                      UrlCase{"IdWithoutPrefix", "qq" + kAppId + "://response_from_qq?error=0", std::nullopt},
                      UrlCase{"NoError", "tencent" + kAppId + "://response_from_qq?source=qq", std::nullopt},
                      UrlCase{"TextError", "tencent" + kAppId + "://response_from_qq?error=cancel", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QQApiTest, GivenDelegateTakesPrecedenceOverRegisteredOne) {
    ASSERT_TRUE(api()->registerApp(kAppId, delegate_));
    // The delegate passed in the call receives the answer, and the registered one hears nothing.
    RecordingDelegate other;
    // The helper called with only an outcome is accepted here, so it builds the URL for the
    // registered id.
    EXPECT_TRUE(api()->handleOpenURL(ShareCallback::qq(ShareOutcome::Cancelled), &other));
    ASSERT_EQ(other.shares.size(), 1u);
    EXPECT_TRUE(other.shares[0].cancelled());
    EXPECT_TRUE(delegate_->shares.empty());
    // A URL of another app reaches neither.
    EXPECT_FALSE(api()->handleOpenURL(ShareCallback::qq("100000000", ShareOutcome::Success), &other));
    EXPECT_EQ(other.shares.size(), 1u);
}

TEST_F(QQApiTest, RegisteredDelegateIsHeldWeakly) {
    // Each share makes the authorisation anew; only the latest delegate hears the answer.
    auto first = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(api()->registerApp(kAppId, first));
    // Registering again replaces the delegate; the first one no longer receives answers.
    ASSERT_TRUE(api()->registerApp(kAppId, delegate_));
    EXPECT_TRUE(api()->handleOpenURL(ShareCallback::qq(ShareOutcome::Success)));
    EXPECT_TRUE(first->shares.empty());
    EXPECT_EQ(delegate_->shares.size(), 1u);

    std::weak_ptr<RecordingDelegate> weak = delegate_;
    delegate_.reset();
    // The client kept no strong reference, so dropping the test's pointer expires the delegate.
    EXPECT_TRUE(weak.expired());
    // With the delegate gone, the answer is still accepted and reaches no one.
    EXPECT_TRUE(api()->handleOpenURL(ShareCallback::qq(ShareOutcome::Success)));
}

TEST_F(QQApiTest, RefusesEveryAnswerBeforeRegistration) {
    EXPECT_FALSE(api()->handleOpenURL(ShareCallback::qq(kAppId, ShareOutcome::Success)));
    // Even the bare tencent scheme with an explicit delegate is refused while no id is registered.
    EXPECT_FALSE(api()->handleOpenURL("tencent://response_from_qq?error=0", delegate_.get()));
    EXPECT_TRUE(delegate_->shares.empty());
}

} // namespace
