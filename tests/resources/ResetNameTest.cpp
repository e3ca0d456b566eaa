// The rename form and the resource record.
#include "platform/core/Settings.h"
#include "resources/KWresetNameViewController.h"
#include "resources/Resourses.h"
#include "services/KWSettingsKeys.h"
#include "tests/resources/LibraryFixture.h"

namespace {

using namespace platform;

class ResetNameTest : public LibraryFixture {
protected:
    ResetNameTest() {
        form->setFileID("F5");
        openLibrary();
        nav()->pushViewController(form, false);
        h.settle();
    }
    bool save(const std::string& name) {
        return h.screen().replace(KWresetNameViewController::kPlaceholder, name) &&
               h.screen().tap(KWresetNameViewController::kSaveTitle);
    }
    std::shared_ptr<KWresetNameViewController> form = std::make_shared<KWresetNameViewController>();
};

TEST_F(ResetNameTest, ASavedNameIsSentForTheResourceStoredAndTheFormCloses) {
    h.server().on("/v2/SetMyFileName", FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(save("期中复习")) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), "加载中...");
    ASSERT_TRUE(h.app().runUntil([&] { return top() != form; }));
    const auto request = *h.server().lastRequest("/v2/SetMyFileName");
    EXPECT_EQ(request.field("UserID"), AppHarness::kTeacherAccount);
    EXPECT_EQ(request.field("Name"), "期中复习");
    EXPECT_EQ(request.field("FID"), "F5");
    EXPECT_EQ(request.field("Sign"), "1");
    EXPECT_EQ(h.screen().hudText(), "修改成功");
    EXPECT_EQ(h.app().context().settings().string(KWResetNameKey), "期中复习");
}

TEST_F(ResetNameTest, NothingIsSentWithoutANameOrAFileId) {
    ASSERT_TRUE(h.screen().tap(KWresetNameViewController::kSaveTitle));
    EXPECT_TRUE(h.screen().isShowing("名称不能为空"));
    ASSERT_TRUE(h.screen().tap("好的"));
    form->setFileID("");
    ASSERT_TRUE(save("x"));
    h.settle();
    EXPECT_EQ(h.screen().hudText(), "修改失败");
    EXPECT_EQ(h.server().requestCount("/v2/SetMyFileName"), 0u);
    EXPECT_EQ(top(), form);
}

TEST_F(ResetNameTest, ARefusalOrAFailureKeepsTheForm) {
    const struct {
        FakeServer::Reply reply;
        const char* shown;
    } cases[] = {
        {FakeServer::json({{"state", "0"}}), "修改失败"},
        {FakeServer::text("<html>", "text/html", 500), "修改失败"},
        {FakeServer::fault(FakeServer::Fault::DropConnection), "网络错误,连接不到服务器"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        h.server().on("/v2/SetMyFileName", c.reply);
        ASSERT_TRUE(save("新名"));
        ASSERT_TRUE(h.app().runUntil([&] { return h.screen().hudText() == c.shown; }));
        EXPECT_EQ(top(), form);
        h.screen().advance(3);
    }
    EXPECT_EQ(h.app().context().settings().string(KWResetNameKey), "");
}

TEST(ResoursesTest, ARecordReadsItsFourTextsFromARowAndDescribesThem) {
    const auto record = Resourses::resoursesWithResult(
        {{"rDate", "2024-03-05"}, {"rThumbnail", "t.png"}, {"rResoursesName", "板书"}, {"rResoursesClass", "语文"}});
    EXPECT_EQ(record.description(),
              "time = 2024-03-05\nthumbnail = t.png\nresoursesName = 板书\nresoursesClass = 语文");
    const auto partial = Resourses::resoursesWithResult({{"rDate", "d"}});
    EXPECT_EQ(partial.rDate(), "d");
    EXPECT_EQ(partial.rResoursesClass(), "");
    EXPECT_EQ(Resourses("a", "b", "c", "d").rResoursesName(), "c");
}

} // namespace
