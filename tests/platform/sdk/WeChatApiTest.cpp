/*
 * Checks the WeChat share client: registering an app id that can serve as a URL scheme, sending
 * article requests for a scene, and parsing callback URLs. Sends go into an in-memory outbox and a
 * JSON line file, and are refused when unregistered, for an unknown scene, or when the app is
 * marked as not installed. A callback is taken only when its scheme equals the registered id in
 * any letter case and it carries a well-formed integer errCode. The decoded errCode, errStr and
 * type then reach the delegate's onResp. ShareCallback::weChat builds such URLs, using the
 * registered id when none is given.
 */
#include "platform/sdk/WeChatApi.h"

#include "SdkTestContext.h"
#include "platform/core/Sandbox.h"
#include "platform/sdk/JsonLineFile.h"
#include "platform/sdk/ShareCallback.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::ShareCallback;
using platform::ShareOutcome;
using platform::WeChatApi;
using platform::WeChatBaseResp;
using platform::WeChatScene;
using platform::WeChatSendMessageReq;

constexpr const char* kAppId = "wxd930ea5d5a258f4f";

// Counts requests and records responses; URL handling must only ever produce responses.
struct RecordingDelegate : platform::WeChatDelegate {
    std::vector<WeChatBaseResp> responses;
    int requests = 0;
    void onReq(const platform::WeChatBaseReq&) override { ++requests; }
    void onResp(const WeChatBaseResp& resp) override { responses.push_back(resp); }
};

// Builds an article request with a thumbnail given by name; callers may swap the name for raw
// bytes.
WeChatSendMessageReq articleReq(WeChatScene scene) {
    WeChatSendMessageReq req;
    req.message.title = "期末复习";
    req.message.description = "第一单元";
    req.message.thumbImageName = "ICON114.png";
    req.message.webpageUrl = "http://127.0.0.1/article?id=7";
    req.scene = scene;
    return req;
}

class WeChatApiTest : public SdkTestContext {
protected:
    std::shared_ptr<WeChatApi> api() { return WeChatApi::shared(); }
};

TEST_F(WeChatApiTest, SentMessageReachesOutboxAndCachesFile) {
    ASSERT_TRUE(api()->registerApp(kAppId));
    ASSERT_TRUE(api()->sendReq(articleReq(WeChatScene::Timeline)));
    // The second request carries thumbnail bytes instead of a name, starting with a non-ASCII
    // byte.
    auto withBytes = articleReq(WeChatScene::Session);
    withBytes.message.thumbImageName.clear();
    withBytes.message.thumbImageData = std::string("\x89PNG", 4);
    ASSERT_TRUE(api()->sendReq(withBytes));

    const auto outbox = api()->outbox();
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[0].message.title, "期末复习");
    EXPECT_EQ(outbox[0].message.description, "第一单元");
    EXPECT_EQ(outbox[0].message.thumbImageName, "ICON114.png");
    EXPECT_EQ(outbox[0].message.webpageUrl, "http://127.0.0.1/article?id=7");
    EXPECT_EQ(outbox[0].scene, WeChatScene::Timeline);
    EXPECT_EQ(outbox[1].scene, WeChatScene::Session);
    EXPECT_EQ(outbox[1].message.thumbImageData, std::string("\x89PNG", 4));

    EXPECT_EQ(api()->outboxFile(), app_.context().sandbox().caches() / "wechat-outbox.log");
    const auto lines = platform::JsonLineFile(api()->outboxFile()).read();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["appId"], kAppId);
    // Scenes are written as numbers: Timeline as 1, Session as 0.
    EXPECT_EQ(lines[0]["scene"], 1);
    EXPECT_EQ(lines[0]["title"], "期末复习");
    EXPECT_EQ(lines[0]["description"], "第一单元");
    EXPECT_EQ(lines[0]["thumbImage"], "ICON114.png");
    EXPECT_EQ(lines[0]["webpageUrl"], "http://127.0.0.1/article?id=7");
    // A named thumbnail writes thumbImage and no thumbData; raw bytes are written as text under
    // thumbData.
    EXPECT_FALSE(lines[0].contains("thumbData"));
    EXPECT_EQ(lines[1]["scene"], 0);
    EXPECT_EQ(lines[1]["thumbData"], "iVBORw==");
}

TEST_F(WeChatApiTest, NothingIsSentWithoutRegistrationAppOrKnownScene) {
    EXPECT_FALSE(api()->sendReq(articleReq(WeChatScene::Session))); // not registered

    ASSERT_TRUE(api()->registerApp(kAppId));
    // Scene values outside the known ones, here 2 and -1, are refused even when registered.
    EXPECT_FALSE(api()->sendReq(articleReq(static_cast<WeChatScene>(2))));
    EXPECT_FALSE(api()->sendReq(articleReq(static_cast<WeChatScene>(-1))));

    // While marked not installed, the send is refused; once marked installed again, the same
    // request goes through.
    api()->setAppInstalled(false);
    EXPECT_FALSE(api()->isAppInstalled());
    EXPECT_FALSE(api()->sendReq(articleReq(WeChatScene::Session)));

    // None of the refused sends touched the outbox or created its file.
    EXPECT_TRUE(api()->outbox().empty());
    EXPECT_FALSE(std::filesystem::exists(api()->outboxFile()));

    api()->setAppInstalled(true);
    EXPECT_TRUE(api()->sendReq(articleReq(WeChatScene::Session)));
    EXPECT_EQ(api()->outbox().size(), 1u);
}

TEST_F(WeChatApiTest, AppIdMustBeUsableAsScheme) {
    EXPECT_TRUE(api()->isAppInstalled());
    // Refused ids: empty, containing a blank, colon or slash, starting with a digit, or non-ASCII.
    for (const char* bad : {"", "wx d930", "wx:d930", "wx/d930", "1wxd930", "微信"}) {
        EXPECT_FALSE(api()->registerApp(bad)) << bad;
        EXPECT_EQ(api()->registeredAppId(), "") << bad;
    }
    ASSERT_TRUE(api()->registerApp(kAppId));
    // A refused id does not replace one already registered.
    EXPECT_FALSE(api()->registerApp("wx:other"));
    EXPECT_EQ(api()->registeredAppId(), kAppId);
}

struct UrlCase {
    const char* name;
    std::string url;
    // errStr and type default to empty and 0, which most accepted cases expect.
    std::optional<int> errCode; // nullopt: refused
    std::string errStr = {};
    int type = 0;
};

// Names the case in test listings (otherwise printed as raw bytes).
void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << c.name;
}

class WeChatOpenUrlTest : public WeChatApiTest, public ::testing::WithParamInterface<UrlCase> {};

TEST_P(WeChatOpenUrlTest, RoutesOnlyOwnSchemeWithAnAnswer) {
    ASSERT_TRUE(api()->registerApp(kAppId));
    RecordingDelegate delegate;
    const auto& c = GetParam();
    // Each case gets a fresh local delegate, so it starts with no recorded responses.
    EXPECT_EQ(api()->handleOpenURL(c.url, &delegate), c.errCode.has_value());
    if (!c.errCode) {
        EXPECT_TRUE(delegate.responses.empty());
    } else {
        ASSERT_EQ(delegate.responses.size(), 1u);
        EXPECT_EQ(delegate.responses[0].errCode, *c.errCode);
        EXPECT_EQ(delegate.responses[0].errStr, c.errStr);
        EXPECT_EQ(delegate.responses[0].type, c.type);
    }
    // A URL never reaches onReq.
    EXPECT_EQ(delegate.requests, 0);
}

// A std::string copy of the id, so that cases can join it to string literals with +.
const std::string kId = kAppId;

// Accepted: helper outcomes, the scheme in upper case, the /? query form with type 3, a
// percent-encoded errStr decoded to UTF-8, and a repeated errCode where the first wins. Refused:
// other ids, the id one character longer or shorter, the id as a host, and an errCode that is
// missing, empty, not a number, followed by junk or too large for an int. A URL with no scheme and
// an empty URL are refused too.
INSTANTIATE_TEST_SUITE_P(
    Urls, WeChatOpenUrlTest,
    ::testing::Values(
        UrlCase{"Success", ShareCallback::weChat(kAppId, ShareOutcome::Success), 0},
        UrlCase{"Cancelled", ShareCallback::weChat(kAppId, ShareOutcome::Cancelled), WeChatBaseResp::kUserCancel},
        UrlCase{"Failed", ShareCallback::weChat(kAppId, ShareOutcome::Failed), WeChatBaseResp::kSentFail},
        UrlCase{"SchemeCaseIgnored", "WXD930EA5D5A258F4F://platformId=wechat&errCode=0", 0},
        UrlCase{"QueryForm", kId + "://platformId/?errCode=-2&type=3", -2, "", 3},
        UrlCase{"ErrStrDecoded", kId + "://platformId=wechat&errCode=-3&errStr=%E5%A4%B1%E8%B4%A5", -3, "失败"},
        UrlCase{"FirstValueWins", kId + "://errCode=0&errCode=-2", 0},
        UrlCase{"OtherWeChatApp", "wx0000000000000000://platformId=wechat&errCode=0", std::nullopt},
        UrlCase{"QQScheme", ShareCallback::qq("100371282", ShareOutcome::Success), std::nullopt},
        UrlCase{"LongerScheme", kId + "x://platformId=wechat&errCode=0", std::nullopt},
        UrlCase{"ShorterScheme", "wxd930ea5d5a258f4://platformId=wechat&errCode=0", std::nullopt},
        UrlCase{"IdInHost", "http://" + kId + "/?errCode=0", std::nullopt},
        UrlCase{"NoErrCode", kId + "://oauth?code=abc", std::nullopt},
        UrlCase{"EmptyErrCode", kId + "://platformId=wechat&errCode=", std::nullopt},
        UrlCase{"TextErrCode", kId + "://platformId=wechat&errCode=ok", std::nullopt},
        UrlCase{"TrailingJunk", kId + "://platformId=wechat&errCode=0x", std::nullopt},
        UrlCase{"OverflowErrCode", kId + "://platformId=wechat&errCode=99999999999", std::nullopt},
        UrlCase{"NoScheme", kId, std::nullopt}, UrlCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WeChatApiTest, RefusesEveryAnswerBeforeRegistration) {
    RecordingDelegate delegate;
    // Before registration, even the helper's URL for the right id is refused.
    EXPECT_FALSE(api()->handleOpenURL(ShareCallback::weChat(kAppId, ShareOutcome::Success), &delegate));
    // An empty scheme must not match the empty, unregistered id.
    EXPECT_FALSE(api()->handleOpenURL("://errCode=0", &delegate));
    EXPECT_TRUE(delegate.responses.empty());
}

TEST_F(WeChatApiTest, AnswerWithoutDelegateIsStillTaken) {
    ASSERT_TRUE(api()->registerApp(kAppId));
    // A null delegate is allowed, and the answer is still accepted.
    EXPECT_TRUE(api()->handleOpenURL(ShareCallback::weChat(ShareOutcome::Success), nullptr));
}

TEST_F(WeChatApiTest, CallbackHelperUsesRegisteredId) {
    ASSERT_TRUE(api()->registerApp(kAppId));
    // Built from the registered id, Cancelled gives errCode -2 with type 0, the value the
    // Cancelled case above expects as kUserCancel.
    EXPECT_EQ(ShareCallback::weChat(ShareOutcome::Cancelled), kId + "://platformId=wechat&errCode=-2&type=0");
}

} // namespace
