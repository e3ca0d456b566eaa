// The teacher's personal notice: opened from the class tab's notice menu, students listed by class
// ("GetTaskStudent"), chosen one by one or all at once, and the notice sent ("SetMsg"), against the fake
// main API.
#include "circle/KWnoticOfOneViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "tests/circle/ClassTab.h"
#include "tests/support/BadReplies.h"

#include <gmock/gmock.h>

#include <map>
#include <ostream>

namespace {

using platform::Json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kStudents = "/v2/GetTaskStudent";
constexpr const char* kSend = "/v2/SetMsg";
const platform::Color kChosen = platform::Color::fromRGB255(160, 209, 96);

Json users(std::initializer_list<std::pair<const char*, const char*>> list) {
    Json out = Json::array();
    for (const auto& [id, name] : list)
        out.push_back({{"userid", id}, {"username", name}, {"state", "0"}});
    return out;
}

class PersonalNoticeTest : public ClassTab {
protected:
    PersonalNoticeTest() {
        // Class one has five students, class two three; all classes are both.
        classes_["2014001"] =
            users({{"3001", "赵一"}, {"3002", "钱二"}, {"3003", "孙三"}, {"3004", "李四"}, {"3005", "周五"}});
        classes_["2014002"] = users({{"3006", "吴六"}, {"3007", "郑七"}, {"3008", "王八"}});
        Json all = classes_["2014001"];
        for (const auto& u : classes_["2014002"])
            all.push_back(u);
        classes_["2014001,2014002"] = all;
        h.server().on(kStudents, [this](const FakeServer::Request& request) {
            std::lock_guard lock(mutex_);
            auto found = classes_.find(request.field("GradeClass"));
            return FakeServer::json(
                {{"state", "1"}, {"users", found == classes_.end() ? Json::array() : found->second}});
        });
        h.server().on(kSend, FakeServer::json({{"state", "1"}}));
    }
    // The server's threads read the replies until it stops.
    ~PersonalNoticeTest() override { h.server().stop(); }

    void SetUp() override {
        Json reply = AppHarness::teacherReply();
        reply["myinfo"]["signup"] = "1";
        answerPage("", page({post("1", "s2002", "甲")}));
        h.answerLogin(reply);
        ASSERT_TRUE(h.submitLogin(AppHarness::kTeacherAccount, AppHarness::kPassword));
        ASSERT_TRUE(h.settle() && settled());
        ASSERT_TRUE(open());
    }

    bool open() {
        return h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left) &&
               h.screen().tapAlertButton("个人通知") && notice() && listed();
    }
    std::shared_ptr<KWnoticOfOneViewController> notice() const {
        return std::dynamic_pointer_cast<KWnoticOfOneViewController>(
            feed()->navigationController()->topViewController());
    }
    // Serves the app until the screen has its answers and its HUD is down.
    bool listed() {
        return h.app().runUntil([&] {
            auto screen = notice();
            return screen && !screen->isWaitingForReplies();
        }) && h.settle();
    }
    void setClass(const std::string& codes, Json list) {
        std::lock_guard lock(mutex_);
        classes_[codes] = std::move(list);
    }
    bool tapName(const std::string& name) { return h.screen().tap(name); }
    bool chooseClass(const std::string& row) {
        return h.screen().tap(notice()->navigationItem()->titleView()) && h.screen().tap(row) && listed();
    }
    bool typeNotice(const std::string& text) { return h.screen().type("请输入待发布内容", text); }
    bool send() { return h.screen().tap(notice()->bottomView()->subviews().back()) && h.settle(); }
    std::string count() const { return notice()->titleLab()->text(); }
    bool isGreen(const std::string& id) const {
        auto button = notice()->buttonFor(id);
        return button && button->backgroundColor() == kChosen;
    }

    std::mutex mutex_;
    std::map<std::string, Json> classes_;
};

TEST_F(PersonalNoticeTest, ListsTheStudentsOfAllClassesFirstInRowsOfFour) {
    const auto asked = h.server().lastRequest(kStudents);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->form, (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount},
                                               {"TaskID", "0"},
                                               {"GradeClass", "2014001,2014002"},
                                               {"Sign", "1"}}));
    EXPECT_EQ(notice()->classLab()->text(), "全部班级");
    EXPECT_EQ(count(), "选择通知对象:0/8");
    EXPECT_EQ(notice()->stuNumber(), 2);
    EXPECT_EQ(notice()->lastStuNumber(), 0);
    for (const char* name : {"赵一", "周五", "吴六", "王八"})
        EXPECT_TRUE(h.screen().isShowing(name)) << name;
    // Eight students: two full rows of four.
    EXPECT_EQ(notice()->buttonFor("3005")->frame(), (platform::Rect{0, 45, 79, 44}));
    EXPECT_EQ(notice()->buttonFor("3008")->frame(), (platform::Rect{240, 45, 79, 44}));

    struct Case {
        const char* row;
        std::size_t students;
        int rows;
        int last;
    } cases[] = {{"一年级1班", 5, 2, 1}, {"一年级2班", 3, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        ASSERT_TRUE(chooseClass(c.row));
        EXPECT_EQ(notice()->classLab()->text(), c.row);
        EXPECT_EQ(notice()->stuIdMutArray().size(), c.students);
        EXPECT_EQ(notice()->stuNumber(), c.rows);
        EXPECT_EQ(notice()->lastStuNumber(), c.last);
        EXPECT_EQ(notice()->sTableView()->rectForRowAtIndexPath({0, 0}).height(), 45.0 * c.rows);
    }
}

TEST_F(PersonalNoticeTest, AClassWithoutStudentsShowsNoneOfNone) {
    setClass("2014002", Json::array());
    ASSERT_TRUE(chooseClass("一年级2班"));
    EXPECT_EQ(count(), "选择通知对象:0/0");
    EXPECT_EQ(notice()->stuNumber(), 0);
    EXPECT_EQ(notice()->sTableView()->rectForRowAtIndexPath({0, 0}).height(), 0);
}

// The class list is the opener's copy with "全班同学" once, however often the screen comes back.
TEST_F(PersonalNoticeTest, TheDropDownListsAllStudentsOnceThenTheClasses) {
    auto nav = notice()->navigationController();
    for (int shown = 1; shown <= 3; ++shown) {
        SCOPED_TRACE(shown);
        ASSERT_TRUE(h.screen().tap(notice()->navigationItem()->titleView()));
        auto list = notice()->titleTableView();
        ASSERT_TRUE(list);
        std::vector<std::string> rows;
        for (int r = 0; r < notice()->numberOfRowsInSection(*list, 0); ++r)
            rows.push_back(notice()->cellForRowAtIndexPath(*list, {0, r})->textLabel()->text());
        EXPECT_THAT(rows, ElementsAre("全班同学", "一年级1班", "一年级2班"));
        // A second tap closes it and says "全部班级"; the list shown stays.
        ASSERT_TRUE(h.screen().tap(notice()->navigationItem()->titleView()));
        EXPECT_FALSE(notice()->titleTableView());
        // Away and back.
        auto other = std::make_shared<platform::ViewController>();
        nav->pushViewController(other, false);
        nav->popViewControllerAnimated(false);
        ASSERT_TRUE(listed());
    }
    EXPECT_THAT(notice()->GraClass(), ElementsAre("全班同学", "一年级1班", "一年级2班"));
}

TEST_F(PersonalNoticeTest, ANoticeToSomeStudentsGoesToThemInTheOrderChosen) {
    const std::size_t pages = h.server().requestCount(kQuans);
    const int events = AppHarness::analyticsEventCount("fbgrtz");
    ASSERT_TRUE(tapName("孙三"));
    ASSERT_TRUE(tapName("赵一"));
    ASSERT_TRUE(tapName("王八"));
    ASSERT_TRUE(tapName("赵一")); // and let go again
    ASSERT_TRUE(tapName("吴六"));
    EXPECT_EQ(count(), "选择通知对象:3/8");
    EXPECT_TRUE(isGreen("3003"));
    EXPECT_FALSE(isGreen("3001"));
    ASSERT_TRUE(typeNotice("  明天带尺子 "));
    ASSERT_TRUE(send());
    const auto sent = h.server().lastRequest(kSend);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->form, (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount},
                                              {"Another", "3003,3008,3006,"},
                                              {"Content", "  明天带尺子 "},
                                              {"TagID", "15"},
                                              {"Sign", "1"}}));
    EXPECT_EQ(h.screen().hudText(), "发布成功");
    EXPECT_EQ(AppHarness::analyticsEventCount("fbgrtz"), events + 1);
    // Back on the class tab, which reloads.
    ASSERT_TRUE(h.app().runUntil([&] { return feed()->navigationController()->topViewController() == feed(); }));
    ASSERT_TRUE(h.app().runUntil([&] { return h.server().requestCount(kQuans) > pages; }));
}

TEST_F(PersonalNoticeTest, OneRecipientIsTheBareId) {
    ASSERT_TRUE(tapName("钱二"));
    ASSERT_TRUE(typeNotice("来办公室"));
    ASSERT_TRUE(send());
    EXPECT_EQ(h.server().lastRequest(kSend)->field("Another"), "3002");
}

TEST_F(PersonalNoticeTest, NothingIsSentWithoutTextOrWithoutStudents) {
    // Spaces and tabs, full-width spaces (U+3000) among them, are no text.
    for (const char* blanks : {" \t ", "\u3000", "\u3000 \u3000"}) {
        SCOPED_TRACE(blanks);
        ASSERT_TRUE(h.screen().replace("请输入待发布内容", blanks));
        ASSERT_TRUE(send());
        EXPECT_EQ(h.screen().alertText(), "提示 / 公告不能为空") << "the text is checked first";
        ASSERT_TRUE(h.screen().tapAlertButton("好的"));
    }
    ASSERT_TRUE(h.screen().clear("请输入待发布内容"));
    ASSERT_TRUE(typeNotice("内容"));
    ASSERT_TRUE(send());
    EXPECT_EQ(h.screen().alertText(), "提示 / 对象不能为空");
    ASSERT_TRUE(h.screen().tapAlertButton("好的"));
    EXPECT_EQ(h.server().requestCount(kSend), 0u);
}

// Every student id leads to its own button: two students whose ids read as the same number, one whose id
// is 0 (every view's tag), and one beyond 32 bits.
TEST_F(PersonalNoticeTest, SelectingAllChoosesEveryStudentShownByTheirOwnButtons) {
    setClass("2014002", users({{"2001", "甲"}, {"02001", "乙"}, {"0", "丙"}, {"4294969297", "丁"}, {"30", "戊"}}));
    ASSERT_TRUE(tapName("赵一")); // of the list of all classes
    ASSERT_TRUE(chooseClass("一年级2班"));
    EXPECT_EQ(count(), "选择通知对象:1/5") << "the earlier choice stays";
    ASSERT_TRUE(h.screen().tap("全选"));
    EXPECT_THAT(notice()->selectArr(), ElementsAre("2001", "02001", "0", "4294969297", "30"));
    for (const char* id : {"2001", "02001", "0", "4294969297", "30"})
        EXPECT_TRUE(isGreen(id)) << id;
    EXPECT_EQ(count(), "选择通知对象:5/5");
    EXPECT_TRUE(h.screen().isShowing("取消"));

    ASSERT_TRUE(tapName("丙"));
    EXPECT_FALSE(isGreen("0"));
    EXPECT_TRUE(isGreen("2001"));
    ASSERT_TRUE(typeNotice("全体"));
    ASSERT_TRUE(send());
    EXPECT_EQ(h.server().lastRequest(kSend)->field("Another"), "2001,02001,4294969297,30,");
}

TEST_F(PersonalNoticeTest, CancellingLetsGoOfEveryoneAlsoInOtherClasses) {
    ASSERT_TRUE(tapName("赵一"));
    ASSERT_TRUE(chooseClass("一年级2班"));
    ASSERT_TRUE(h.screen().tap("全选"));
    ASSERT_TRUE(h.screen().tap("取消"));
    EXPECT_THAT(notice()->selectArr(), IsEmpty());
    EXPECT_FALSE(isGreen("3006"));
    EXPECT_EQ(count(), "选择通知对象:0/3");
    EXPECT_TRUE(h.screen().isShowing("全选"));
}

// A rebuilt grid shows every student white: one chosen in another list stays chosen (the count counts
// them), a tap on the white button chooses them a second time, and a tap on the green one lets go of both.
TEST_F(PersonalNoticeTest, AStudentChosenInAnotherListShowsWhiteAndATapChoosesThemAgain) {
    ASSERT_TRUE(tapName("孙三"));
    EXPECT_TRUE(isGreen("3003"));
    ASSERT_TRUE(chooseClass("一年级1班"));
    for (const char* id : {"3001", "3002", "3003", "3004", "3005"})
        EXPECT_FALSE(isGreen(id)) << id;
    EXPECT_THAT(notice()->selectArr(), ElementsAre("3003"));
    EXPECT_EQ(count(), "选择通知对象:1/5");
    ASSERT_TRUE(tapName("孙三"));
    EXPECT_THAT(notice()->selectArr(), ElementsAre("3003", "3003"));
    EXPECT_TRUE(isGreen("3003"));
    EXPECT_EQ(count(), "选择通知对象:2/5");
    ASSERT_TRUE(tapName("孙三"));
    EXPECT_THAT(notice()->selectArr(), IsEmpty());
    EXPECT_FALSE(isGreen("3003"));
    EXPECT_EQ(count(), "选择通知对象:0/5");
}

TEST_F(PersonalNoticeTest, ARefusedSendKeepsTheTextAndTheChoiceAndTheNextSendTakesTheChoiceThen) {
    h.server().on(kSend, FakeServer::json({{"state", "0"}}));
    ASSERT_TRUE(tapName("赵一"));
    ASSERT_TRUE(tapName("钱二"));
    ASSERT_TRUE(typeNotice("通知"));
    ASSERT_TRUE(send());
    EXPECT_EQ(h.screen().hudText(), "发布失败");
    EXPECT_EQ(notice()->pTextField()->text(), "通知");
    EXPECT_EQ(count(), "选择通知对象:2/8");

    h.server().on(kSend, FakeServer::json({{"state", "1"}}));
    ASSERT_TRUE(h.screen().advance(2)); // the HUD goes
    ASSERT_TRUE(tapName("赵一"));
    ASSERT_TRUE(send());
    EXPECT_EQ(h.server().lastRequest(kSend)->field("Another"), "3002");
}

// --- the bad-reply corpus on both endpoints ---

struct Endpoint {
    const char* name;
    const char* path;
    const char* refusedText;
};
const Endpoint kEndpoints[] = {{"students", kStudents, "获取对象失败"}, {"send", kSend, "发布失败"}};
// Printed as its name, so the test's name reads the same in every build.
void PrintTo(const Endpoint& endpoint, std::ostream* out) {
    *out << endpoint.name;
}

class PersonalNoticeBadReplyTest : public PersonalNoticeTest,
                                   public ::testing::WithParamInterface<std::tuple<Endpoint, BadReply>> {};

TEST_P(PersonalNoticeBadReplyTest, FailsWithTheScreensTextAndKeepsWhatItShows) {
    const auto& [endpoint, bad] = GetParam();
    ASSERT_TRUE(tapName("赵一"));
    ASSERT_TRUE(typeNotice("通知"));
    installBadReply(h.server(), endpoint.path, bad);
    const auto before = notice()->stuIdMutArray();
    const std::size_t asked = h.server().requestCount(endpoint.path);
    if (std::string(endpoint.path) == kStudents)
        ASSERT_TRUE(chooseClass("一年级2班"));
    else
        ASSERT_TRUE(send());
    ASSERT_GT(h.server().requestCount(endpoint.path), asked);

    const auto body = platform::json::parseObject(bad.reply.body);
    const bool accepted =
        bad.reply.fault == FakeServer::Fault::None && body && platform::json::text(*body, "state") == "1";
    if (accepted)
        return; // a reply that says yes is taken as one
    EXPECT_EQ(h.screen().hudText(),
              bad.kind == BadReply::Kind::Transport ? "网络错误,连接不到服务器" : endpoint.refusedText);
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->stuIdMutArray(), before);
    EXPECT_THAT(notice()->selectArr(), ElementsAre("3001"));
    EXPECT_EQ(notice()->pTextField()->text(), "通知");
}

std::string endpointCaseName(const ::testing::TestParamInfo<std::tuple<Endpoint, BadReply>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Bad, PersonalNoticeBadReplyTest,
                         ::testing::Combine(::testing::ValuesIn(kEndpoints), ::testing::ValuesIn(badReplies(false))),
                         endpointCaseName);

} // namespace
