/*
 * Tests KWShareService, which turns an article dictionary into a share to QQ, to WeChat chat or
 * moments, or onto the pasteboard, chosen by an integer platform index. It also reads the answer
 * address an app sends back. The QQ and WeChat SDK fakes keep an outbox of what was sent, so each
 * test checks which outbox received what. WeChat is registered in SetUp, while the QQ id comes
 * from config and is registered by the first QQ share, so a QQ answer before any share is refused.
 */
#include "services/KWShareService.h"

#include "platform/core/Config.h"
#include "platform/sdk/Pasteboard.h"
#include "platform/sdk/QQApi.h"
#include "platform/sdk/ShareCallback.h"
#include "platform/sdk/WeChatApi.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Answer = KWShareService::Answer;
using Sent = KWShareService::Sent;
using platform::Json;
using platform::ShareCallback;
using platform::ShareOutcome;

constexpr const char* kWeChatId = "wx5a1e0c0ffee00001";
constexpr const char* kQQId = "1104123456";

// Joins piece to itself times times; zero or fewer gives an empty string.
std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The article shape the service reads: the link, the title, the text content that becomes the
// description, and the preview image.
Json article(const std::string& content) {
    return {{"url", "http://127.0.0.1/v2/7/GetWJYDetail"},
            {"title", "期末复习要点"},
            {"content", content},
            {"image", "http://127.0.0.1/pic/7.jpg"}};
}

class KWShareServiceTest : public ::testing::Test {
protected:
    TestApp app;
    void SetUp() override {
        // The QQ id is taken from config when a share is made; a later test blanks it to show that
        // QQ is then refused.
        app.context().config().set("qqAppId", kQQId);
        // Registered at launch by the application delegate.
        ASSERT_TRUE(platform::WeChatApi::shared()->registerApp(kWeChatId));
    }
    std::shared_ptr<KWShareService> service() { return KWShareService::shareInstance(); }
};

TEST(KWShareServiceDescription, CutsAtFiftyCharactersNeverInsideOne) {
    // The cut is made by characters, because cutting at fifty bytes would split these multibyte
    // characters.
    const std::string han = "课"; // 3 bytes
    const std::string face = "😀"; // 4 bytes
    // In the mixed case, "a" plus a Han character thirty times is sixty characters, cut to the
    // first fifty: twenty-five pairs. Forty-nine "a" and two emoji make fifty-one characters, so
    // one emoji stays whole and the other goes. Missing content, or a value that is not a
    // dictionary, gives an empty description.
    struct Case {
        const char* name;
        Json info;
        std::string expected;
    } cases[] = {
        {"50 Han characters are sent whole", article(repeat(han, 50)), repeat(han, 50)},
        {"51 lose the last", article(repeat(han, 51)), repeat(han, 50)},
        {"ASCII", article(repeat("a", 51)), repeat("a", 50)},
        {"a four-byte character at the boundary", article(repeat("a", 49) + face + face), repeat("a", 49) + face},
        {"mixed widths", article(repeat("a" + han, 30)), repeat("a" + han, 25)},
        {"short", article("第一单元"), "第一单元"},
        {"empty", article(""), ""},
        {"no content", Json{{"url", "http://x/"}}, ""},
        {"not a dictionary", Json::array(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KWShareService::description(c.info), c.expected) << c.name;
}

TEST_F(KWShareServiceTest, QQZoneGetsTheNewsLinkWithPreview) {
    // Index 0 is QQ, which gets a news link with the description cut to fifty characters and the
    // article image as its preview.
    EXPECT_EQ(service()->shareToThirdPlat(0, article(repeat("课", 51))), Sent::ToQQ);
    const auto outbox = platform::QQApi::shared()->outbox();
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].url, "http://127.0.0.1/v2/7/GetWJYDetail");
    EXPECT_EQ(outbox[0].title, "期末复习要点");
    EXPECT_EQ(outbox[0].description, repeat("课", 50));
    EXPECT_EQ(outbox[0].previewImageUrl, "http://127.0.0.1/pic/7.jpg");
    // Sharing registers the configured QQ id with the SDK.
    EXPECT_EQ(platform::QQApi::shared()->registeredAppId(), kQQId);
    EXPECT_TRUE(platform::WeChatApi::shared()->outbox().empty());
}

TEST_F(KWShareServiceTest, WeChatTargetsGoToChatAndMoments) {
    // Index 1 is the WeChat chat scene and index 2 the moments timeline; both carry the bundled
    // ICON114.png thumbnail, not the article's image.
    EXPECT_EQ(service()->shareToThirdPlat(1, article("第一单元")), Sent::ToWeChat);
    EXPECT_EQ(service()->shareToThirdPlat(2, article("第二单元")), Sent::ToWeChat);
    const auto outbox = platform::WeChatApi::shared()->outbox();
    ASSERT_EQ(outbox.size(), 2u);
    EXPECT_EQ(outbox[0].scene, platform::WeChatScene::Session);
    EXPECT_EQ(outbox[1].scene, platform::WeChatScene::Timeline);
    EXPECT_EQ(outbox[0].message.title, "期末复习要点");
    EXPECT_EQ(outbox[0].message.description, "第一单元");
    EXPECT_EQ(outbox[0].message.thumbImageName, "ICON114.png");
    EXPECT_EQ(outbox[0].message.webpageUrl, "http://127.0.0.1/v2/7/GetWJYDetail");
    EXPECT_TRUE(platform::QQApi::shared()->outbox().empty());
}

TEST_F(KWShareServiceTest, CopyLinkPutsTheAddressOnThePasteboard) {
    // Index 3 copies only the link to the pasteboard and sends nothing to either app.
    EXPECT_EQ(service()->shareToThirdPlat(3, article("x")), Sent::Copied);
    EXPECT_EQ(platform::Pasteboard::general()->string(), "http://127.0.0.1/v2/7/GetWJYDetail");
    EXPECT_TRUE(platform::WeChatApi::shared()->outbox().empty());
    EXPECT_TRUE(platform::QQApi::shared()->outbox().empty());
}

TEST_F(KWShareServiceTest, NothingIsSentWhereNoAppTakesIt) {
    // Indexes outside 0 to 3 send nothing.
    EXPECT_EQ(service()->shareToThirdPlat(4, article("x")), Sent::NotSent);
    EXPECT_EQ(service()->shareToThirdPlat(-1, article("x")), Sent::NotSent);
    // With the apps reported as not installed, their indexes send nothing. With QQ installed again
    // but its app id blank, QQ is still refused.
    platform::WeChatApi::shared()->setAppInstalled(false);
    platform::QQApi::shared()->setAppInstalled(false);
    EXPECT_EQ(service()->shareToThirdPlat(1, article("x")), Sent::NotSent);
    EXPECT_EQ(service()->shareToThirdPlat(0, article("x")), Sent::NotSent);
    app.context().config().set("qqAppId", "");
    platform::QQApi::shared()->setAppInstalled(true);
    EXPECT_EQ(service()->shareToThirdPlat(0, article("x")), Sent::NotSent);
    EXPECT_TRUE(platform::WeChatApi::shared()->outbox().empty());
    EXPECT_TRUE(platform::QQApi::shared()->outbox().empty());
    EXPECT_EQ(platform::Pasteboard::general()->string(), "");
}

TEST_F(KWShareServiceTest, CallbackAnswersAreReadPerApp) {
    // An answer from QQ is recognised only once a share has registered its id.
    service()->shareToThirdPlat(0, article("x")); // registers the QQ id
    // Each answer is judged per app. A success, cancel or failure address built for the registered
    // id gives the matching answer. An address for another id, one with the right scheme but no
    // answer in it, or anything else is Refused.
    struct Case {
        std::string url;
        Answer answer;
    } cases[] = {
        {ShareCallback::weChat(ShareOutcome::Success), Answer::Succeeded},
        {ShareCallback::weChat(ShareOutcome::Cancelled), Answer::Cancelled},
        {ShareCallback::weChat(ShareOutcome::Failed), Answer::Failed},
        {ShareCallback::qq(ShareOutcome::Success), Answer::Succeeded},
        {ShareCallback::qq(ShareOutcome::Cancelled), Answer::Cancelled},
        {ShareCallback::qq(ShareOutcome::Failed), Answer::Failed},
        // Foreign addresses, and addresses that claim an app without being its answer.
        {ShareCallback::qq("99999", ShareOutcome::Success), Answer::Refused},
        {ShareCallback::weChat("wxsomeoneelse", ShareOutcome::Success), Answer::Refused},
        {"tencent" + std::string(kQQId) + "://response_from_qq?source=qq", Answer::Refused},
        {std::string(kWeChatId) + "://oauth?code=1", Answer::Refused},
        {"http://127.0.0.1/?errCode=0", Answer::Refused},
        {"javascript:alert(1)", Answer::Refused},
        {"not an address", Answer::Refused},
        {"", Answer::Refused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(service()->handleOpenURL(c.url), c.answer) << c.url;
}

TEST_F(KWShareServiceTest, QQAnswerBeforeAnyQQShareIsRefused) {
    // No QQ share has run in this test, so the QQ id is not registered and even a well-formed
    // answer for it is refused.
    EXPECT_EQ(service()->handleOpenURL(ShareCallback::qq(kQQId, ShareOutcome::Success)), Answer::Refused);
}

} // namespace
