// The notice detail against a fake main API: the notice laid out with its likes, the likes strip opened and
// closed, deleting ("DelTask"), and replies without a notice.
#include "circle/noticeDetailViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetrics.h"
#include "tests/circle/CircleScreen.h"
#include "tests/circle/NoticeScreen.h"
#include "tests/support/BadReplies.h"

namespace {

using namespace platform;

constexpr const char* kDetail = "/v2/GetNoticeDetail";
constexpr const char* kDelete = "/v2/DelTask";

class NoticeDetailTest : public NoticeScreen {
protected:
    NoticeDetailTest() {
        detail->setNoticeId("41");
        api.on(kDetail, [this](const FakeServer::Request&) {
            std::lock_guard lock(mutex_);
            return reply_;
        });
    }
    // The server's threads read the reply until it stops.
    ~NoticeDetailTest() override { api.stop(); }

    void answer(FakeServer::Reply reply) {
        std::lock_guard lock(mutex_);
        reply_ = std::move(reply);
    }
    static Json notice(Json extra = Json::object()) {
        Json n = record("41", "2025-12-06", "08:05:59",
                        {{"realname", "李老师"},
                         {"gradeclassname", "七年级1班,七年级2班"},
                         {"content", "周五下午开家长会，请同学们提醒家长准时到校。"},
                         {"supportnum", 3},
                         {"supportlist", "张小明,王小红,刘小红"}});
        for (auto it = extra.begin(); it != extra.end(); ++it)
            n[it.key()] = it.value();
        return n;
    }
    bool open(const Json& shown) {
        answer(FakeServer::json({{"notice", shown}}));
        push(detail);
        return settled() && detail->lbl_content() != nullptr;
    }
    bool settled() {
        return app.runUntil([&] { return !detail->isWaitingForReplies(); });
    }
    // The screen goes away (another is pushed over it) and comes back: it asks for the notice again.
    bool showAgain() {
        const auto before = api.requestCount(kDetail);
        push(std::make_shared<ViewController>());
        nav->popViewControllerAnimated(false);
        return app.runUntil([&] { return api.requestCount(kDetail) > before && !detail->isWaitingForReplies(); });
    }
    bool confirmDelete() { return driver.tap("删除") && driver.alertText() == "是否删除通知" && driver.tap("确定"); }

    std::shared_ptr<noticeDetailViewController> detail = std::make_shared<noticeDetailViewController>();

private:
    std::mutex mutex_;
    FakeServer::Reply reply_ = FakeServer::json({{"state", "0"}});
};

TEST_F(NoticeDetailTest, TheNoticeIsLaidOutWithWhoLikedItLastFirst) {
    ASSERT_TRUE(open(notice()));
    EXPECT_EQ(detail->navigationItem()->title(), "详情");
    const auto request = *api.lastRequest(kDetail);
    EXPECT_EQ(request.form, (FakeServer::Fields{{"UserID", kTeacher}, {"ID", "41"}, {"Sign", "1"}}));

    EXPECT_TRUE(driver.isShowing("06"));
    EXPECT_TRUE(driver.isShowing("12月"));
    EXPECT_TRUE(driver.isShowing("李老师"));
    EXPECT_TRUE(driver.isShowing("发送至：七年级1班,七年级2班"));
    EXPECT_TRUE(driver.isShowing("周五下午开家长会，请同学们提醒家长准时到校。"));
    EXPECT_TRUE(driver.isShowing("刘小红、王小红、张小明觉得很赞"));
    EXPECT_TRUE(driver.isOnScreen(*detail->btn_del()));

    const double r =
        TextMetrics::measure("发送至：七年级1班,七年级2班", Font::boldSystem(17), 250, LineBreakMode::CharWrap).height;
    const double c =
        TextMetrics::measure(json::text(notice(), "content"), Font::boldSystem(17), 250, LineBreakMode::CharWrap)
            .height;
    EXPECT_TRUE(sameRect(detail->lbl_name()->frame(), {64, 10, 320, 17}));
    EXPECT_TRUE(sameRect(detail->lbl_gradelist()->frame(), {64, 33, 243, r}));
    EXPECT_TRUE(sameRect(detail->lbl_content()->frame(), {64, 39 + r, 243, c}));
    EXPECT_TRUE(sameRect(detail->btn_del()->frame(), {64, 39 + r + c + 8, 30, 18}));
    EXPECT_TRUE(sameRect(detail->view_praise()->frame(), {64, 39 + r + c + 36, 236, 30}));
    EXPECT_DOUBLE_EQ(detail->scrollView()->contentSize().height, 39 + r + c + 66 + 70);
}

TEST_F(NoticeDetailTest, WithoutLikesThereIsNoStripAndAnotherTeachersNoticeHasNoDeleteButton) {
    ASSERT_TRUE(open(notice({{"supportnum", "0"}, {"supportlist", ""}})));
    EXPECT_FALSE(driver.isOnScreen(*detail->view_praise()));
    EXPECT_FALSE(driver.isShowing("觉得很赞"));
    EXPECT_DOUBLE_EQ(detail->scrollView()->contentSize().height, detail->btn_del()->frame().maxY() + 70);
    const double stripTop = detail->view_praise()->frame().y();

    answer(FakeServer::json({{"notice", notice({{"userid", "t2002"}})}}));
    ASSERT_TRUE(showAgain());
    EXPECT_FALSE(driver.isShowing("删除"));
    EXPECT_TRUE(driver.isShowing("刘小红、王小红、张小明觉得很赞"));
    EXPECT_EQ(detail->view_praise()->frame().y(), stripTop) << "the button's place still counts";

    answer(FakeServer::json({{"notice", notice({{"userid", "01001"}})}}));
    ASSERT_TRUE(showAgain());
    EXPECT_FALSE(driver.isShowing("删除")) << "t1001 and 01001 are not the same account";
}

TEST_F(NoticeDetailTest, TappingTheLikesStripOpensAndClosesIt) {
    const std::string many = "甲甲甲,乙乙乙,丙丙丙,丁丁丁,戊戊戊,己己己,庚庚庚,辛辛辛,壬壬壬,癸癸癸";
    ASSERT_TRUE(open(notice({{"supportlist", many}, {"supportnum", 10}})));
    const Rect collapsed = detail->view_praise()->frame();
    const Size users = TextMetrics::measure(noticeDetailViewController::likesText(notice({{"supportlist", many}})),
                                            Font::system(14), 212, LineBreakMode::CharWrap);
    ASSERT_GT(users.height, 24);

    ASSERT_TRUE(driver.tap(detail->lbl_users()->text())) << driver.lastError();
    EXPECT_TRUE(detail->isExpanded());
    EXPECT_TRUE(sameRect(detail->view_praise()->frame(), {64, collapsed.y(), 236, users.height + 13}));
    EXPECT_TRUE(sameRect(detail->lbl_users()->frame(), {24, 3, 212, users.height + 7.3}));

    ASSERT_TRUE(driver.tap(detail->lbl_users()->text()));
    EXPECT_FALSE(detail->isExpanded());
    EXPECT_TRUE(sameRect(detail->view_praise()->frame(), {64, collapsed.y(), 236, 29.5}));
    EXPECT_TRUE(sameRect(detail->lbl_users()->frame(), {24, 3, 212, 24}));
}

TEST_F(NoticeDetailTest, DeletingLeavesOnlyAfterTheServerSaysSo) {
    ASSERT_TRUE(open(notice()));
    api.on(kDelete, FakeServer::json({{"state", "0"}}));
    ASSERT_TRUE(confirmDelete());
    ASSERT_TRUE(settled());
    EXPECT_EQ(top(), detail);
    EXPECT_EQ(driver.hudText(), "");

    api.on(kDelete, FakeServer::json({{"state", 1}}));
    ASSERT_TRUE(confirmDelete());
    ASSERT_TRUE(app.runUntil([&] { return top() != detail; }));
    EXPECT_EQ(top(), root);
    const auto request = *api.lastRequest(kDelete);
    EXPECT_EQ(request.form, (FakeServer::Fields{{"UserID", kTeacher}, {"ID", "41"}, {"Sign", "1"}}));
    EXPECT_EQ(api.requestCount(kDelete), 2u);
}

TEST_F(NoticeDetailTest, CancellingTheQuestionSendsNothing) {
    ASSERT_TRUE(open(notice()));
    ASSERT_TRUE(driver.tap("删除") && driver.tap("取消"));
    driver.runUntilIdle();
    EXPECT_EQ(api.requestCount(kDelete), 0u);
}

// A reply without a notice record leaves what the screen shows; a failed request shows the network error.
class NoticeDetailBadReplyTest : public NoticeDetailTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(NoticeDetailBadReplyTest, TheScreenStaysAsItWas) {
    ASSERT_TRUE(open(notice()));
    const std::string before = driver.dumpScreen();
    answer(GetParam().reply);
    ASSERT_TRUE(showAgain());
    EXPECT_EQ(driver.hudText(), GetParam().kind == BadReply::Kind::Transport ? "网络错误,连接不到服务器" : "");
    driver.advance(2);
    EXPECT_EQ(driver.dumpScreen(), before);
    EXPECT_EQ(json::text(detail->noticeDetailDic(), "id"), "41");
}

// Anything but a "state" of "1" keeps the screen, silently; a failed request shows the network error.
class NoticeDetailDeleteBadReplyTest : public NoticeDetailTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(NoticeDetailDeleteBadReplyTest, TheScreenStays) {
    ASSERT_TRUE(open(notice()));
    installBadReply(api, kDelete, GetParam());
    ASSERT_TRUE(confirmDelete());
    ASSERT_TRUE(settled());
    EXPECT_EQ(driver.hudText(), GetParam().kind == BadReply::Kind::Transport ? "网络错误,连接不到服务器" : "");
    EXPECT_EQ(top(), detail);
}

std::vector<BadReply> detailCases() {
    auto cases = badReplies(false);
    // "state" says success here; "notice" is what counts.
    std::erase_if(cases, [](const BadReply& c) { return c.name == "WrongTypes"; });
    cases.push_back({"NoNotice", BadReply::Kind::BadObject, FakeServer::json({{"state", "1"}})});
    cases.push_back({"NoticeNull", BadReply::Kind::BadObject, FakeServer::json({{"state", "1"}, {"notice", nullptr}})});
    cases.push_back({"NoticeText", BadReply::Kind::BadObject, FakeServer::json({{"state", "1"}, {"notice", "gone"}})});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Bad, NoticeDetailBadReplyTest, ::testing::ValuesIn(detailCases()), badReplyName);

INSTANTIATE_TEST_SUITE_P(Bad, NoticeDetailDeleteBadReplyTest, ::testing::ValuesIn(NoticeScreen::failedDeletions()),
                         badReplyName);

} // namespace
