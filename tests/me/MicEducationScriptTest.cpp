// The micro-education demo script (assets/demo/miced.script) against the demo server, as scripts/run runs
// it: the student's articles page by page, the own-school filter, an article opened and shared.
#include "me/JTEducateViewController.h"
#include "me/KWMicEducationViewController.h"
#include "tests/support/AppHarness.h"
#include "tests/support/DemoScriptApp.h"

#include "platform/sdk/Pasteboard.h"
#include "platform/sdk/WeChatApi.h"

#include <gmock/gmock.h>
#include <httplib.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(MicEducationScript, TheStudentPagesFiltersOpensAndSharesAnArticle) {
    DemoScriptApp run; // a phone in China: the dates three days back and more show in its zone

    auto edu = [] { return std::dynamic_pointer_cast<KWMicEducationViewController>(AppHarness::tabRoot(2)); };
    ASSERT_TRUE(run.runScript("miced.script")) << run.printed();

    const auto shows = run.shows();
    ASSERT_EQ(shows.size(), 6u) << run.printed();
    // The first page: articles of both schools, with how long ago each was published.
    for (const char* shown : {"冬季校园安全提示", "刚刚", "26分前"})
        EXPECT_THAT(shows[0], HasSubstr(shown));
    // The next page follows them.
    for (const char* shown : {"写好作文的三个小习惯", "2天前", "家长会通知回顾", "12月01 16:05"})
        EXPECT_THAT(shows[1], HasSubstr(shown));
    // The own school's articles only.
    EXPECT_THAT(shows[2], HasSubstr("4小时前"));
    EXPECT_THAT(shows[2], Not(HasSubstr("26分前")));
    ASSERT_TRUE(edu());
    std::vector<std::string> ids;
    for (const auto& a : edu()->allDatas())
        ids.push_back(platform::json::text(a, "id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"301", "303", "305"}));
    auto form = run.demo.server().lastRequest("/v2/GetWeiJiaoYu");
    ASSERT_TRUE(form);
    EXPECT_EQ(form->field("flag"), "1");

    // The article page with its share panel, then the link copied and sent to a WeChat chat.
    EXPECT_THAT(shows[3], HasSubstr("分享至..."));
    EXPECT_THAT(shows[3], HasSubstr("详情"));
    const std::string page = run.demo.base() + "/v2/303/GetWJYDetail";
    EXPECT_THAT(shows[3], HasSubstr(page));
    EXPECT_THAT(shows[4], HasSubstr("复制成功"));
    EXPECT_EQ(platform::Pasteboard::general()->string(), page);
    const auto sent = platform::WeChatApi::shared()->outbox();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].message.webpageUrl, page);
    EXPECT_EQ(sent[0].message.title, "期末复习计划怎么排");
    EXPECT_EQ(sent[0].message.thumbImageName, "ICON114.png");
    // Back on the list, as it was.
    EXPECT_THAT(shows[5], HasSubstr("期末复习计划怎么排"));
    EXPECT_THAT(shows[5], Not(HasSubstr("分享至...")));

    // The demo server serves the page the article screen opens.
    httplib::Client client("127.0.0.1", run.demo.port());
    auto reply = client.Get("/v2/303/GetWJYDetail");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_THAT(reply->body, HasSubstr("<title>期末复习计划怎么排</title>"));
}

// A phone in another zone reads how long ago each article was published as a phone in China does: the
// server writes its times in China time and the list reads them so (scripts/run with TZ set).
TEST(MicEducationScript, APhoneInAnotherZoneReadsTheSameAges) {
    for (const char* zone : {"UTC", "Pacific/Kiritimati"}) {
        SCOPED_TRACE(zone);
        DemoScriptApp run(zone);
        ASSERT_TRUE(run.runScript("miced.script")) << run.printed();
        const auto shows = run.shows();
        ASSERT_EQ(shows.size(), 6u) << run.printed();
        for (const char* shown : {"冬季校园安全提示", "刚刚", "26分前"})
            EXPECT_THAT(shows[0], HasSubstr(shown));
        EXPECT_THAT(shows[1], HasSubstr("2天前"));
        EXPECT_THAT(shows[2], HasSubstr("4小时前"));
    }
}

} // namespace
