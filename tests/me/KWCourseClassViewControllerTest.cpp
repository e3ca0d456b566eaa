// "主授科目和班级" against a fake main API: the four loading requests, the subject pop-up, adding and
// deleting classes with their waiting HUD, and the session the screen writes when the teacher leaves.
#include "me/KWCourseClassViewController.h"
#include "me/KWClassDisplayView.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "services/KWUserInfomation.h"
#include "tests/support/AppHarness.h"
#include "ui/KWChooseClassView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

using namespace platform;
using User = AppHarness::User;

constexpr const char* kSubjects = "/v2//GetSubjects";
constexpr const char* kMyClass = "/v2//GetMyClass";
constexpr const char* kClasses = "/v2//GetClasses";
constexpr const char* kSetSubject = "/v2//SetSubject";
constexpr const char* kSetMyClass = "/v2//SetMyClass";

Json record(const std::string& code, const std::string& name) {
    return {{"gradeClass", code}, {"name", name}};
}

const Json kTwoClasses = Json::array({record("2014001", "一年级1班"), record("2014002", "一年级2班")});

class CourseClassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All subjects are asked without an account, the main subject with one.
        h.server().on(kSubjects, [](const FakeServer::Request& request) {
            if (request.hasField("UserID"))
                return FakeServer::json({{"state", 1}, {"subjects", {{{"id", 2}, {"name", "数学"}}}}});
            return FakeServer::json({{"state", "1"},
                                     {"subjects",
                                      {{{"id", "1"}, {"name", "语文"}},
                                       {{"id", "2"}, {"name", "数学"}},
                                       {{"id", "3"}, {"name", "英语"}}}}});
        });
        answerMyClass(kTwoClasses);
        h.server().on(
            kClasses,
            FakeServer::json({{"state", "1"},
                              {"grades", {{{"id", "2014"}, {"name", "一年级"}}, {{"id", "2015"}, {"name", "二年级"}}}},
                              {"classMax", "20"}}));
        ASSERT_TRUE(h.loginAs(User::Teacher));
    }

    void answerMyClass(const Json& classes) {
        h.server().on(kMyClass, FakeServer::json({{"state", "1"}, {"myclass", classes}}));
    }

    // Pushes the screen on the "more" tab's navigation controller as the tab does, and lets it load.
    bool open() {
        if (!h.screen().open("KWCourseClassViewController"))
            return false;
        screen = std::dynamic_pointer_cast<KWCourseClassViewController>(
            AppHarness::tabRoot(0)->navigationController()->topViewController());
        return screen && settle();
    }
    bool settle() {
        return h.app().runUntil([&] { return !screen->isWaitingForReplies(); }) && h.settle();
    }

    // The class tags in their order (each is tagged with its index).
    std::vector<std::shared_ptr<KWClassDisplayView>> tags() {
        auto all = h.screen().findAllOfType<KWClassDisplayView>();
        std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->tag() < b->tag(); });
        return all;
    }
    std::vector<std::string> tagNames() {
        std::vector<std::string> names;
        for (const auto& tag : tags())
            names.push_back(tag->titleButton()->currentTitle());
        return names;
    }

    // Opens the picker with "+添加新班级", turns its wheels and taps "确定".
    bool addClass(int grade, int hundreds, int tens, int units) {
        if (!h.screen().tap("+添加新班级"))
            return false;
        auto picker = h.screen().findOfType<KWChooseClassView>();
        return picker && picker->gradePicker()->simulateSelectRow(grade, 0) &&
               picker->classPicker1()->simulateSelectRow(hundreds, 0) &&
               picker->classPicker2()->simulateSelectRow(tens, 0) &&
               picker->classPicker3()->simulateSelectRow(units, 0) && h.screen().tap("确定");
    }

    bool deleteClass(std::size_t index) {
        auto all = tags();
        return index < all.size() && h.screen().tap(all[index]->deleteButton()) && h.screen().tap("确定");
    }

    Settings& settings() { return h.app().context().settings(); }

    AppHarness h;
    std::shared_ptr<KWCourseClassViewController> screen;
};

TEST_F(CourseClassTest, LoadsTheMainSubjectAndTheClassesEachDeletableWhileMoreThanOneRemains) {
    ASSERT_TRUE(open()) << h.screen().lastError();
    EXPECT_EQ(screen->title(), "主授科目和班级");
    const auto own = h.server().requests(kSubjects);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(h.server().lastRequest(kMyClass)->form,
              (FakeServer::Fields{{"UserID", AppHarness::kTeacherAccount}, {"Sign", "1"}}));
    EXPECT_EQ(h.server().lastRequest(kClasses)->form, (FakeServer::Fields{{"Sign", "1"}}));
    EXPECT_TRUE(h.screen().isShowing("数学"));
    EXPECT_EQ(tagNames(), (std::vector<std::string>{"一年级1班", "一年级2班"}));
    for (const auto& tag : tags())
        EXPECT_FALSE(tag->deleteButton()->isHidden());
    EXPECT_TRUE(h.screen().isShowing("+添加新班级"));

    answerMyClass(Json::array({record("2014001", "一年级1班")}));
    h.screen().tapBack();
    ASSERT_TRUE(open());
    ASSERT_EQ(tags().size(), 1u);
    // The last class cannot be deleted here.
    EXPECT_TRUE(tags()[0]->deleteButton()->isHidden());
}

TEST_F(CourseClassTest, AnAddedClassRewritesTheSessionInPlaceKeepingTheDaysSignIn) {
    // The day's sign-in went into the stored "myinfo" only.
    Json myinfo = settings().value("myinfo");
    myinfo["signup"] = "1";
    settings().set("myinfo", myinfo);
    int announced = 0;
    auto watch =
        h.app().context().notifications().observe("KWClassesChange", [&](const Notification&) { ++announced; });

    ASSERT_TRUE(open());
    h.server().on(kSetMyClass, FakeServer::json({{"state", "1"},
                                                 {"gradeClasses",
                                                  {record("2014001", "一年级1班"), record("2014002", "一年级2班"),
                                                   record("2015012", "二年级12班")}}}));
    ASSERT_TRUE(addClass(1, 0, 1, 2)) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), "正在添加...");
    EXPECT_FALSE(h.screen().findOfType<KWChooseClassView>()) << "the add closes the picker";
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.screen().hudText(), "");
    EXPECT_EQ(h.server().lastRequest(kSetMyClass)->form,
              (FakeServer::Fields{
                  {"gradeClass", "2015012"}, {"userid", AppHarness::kTeacherAccount}, {"type", "1"}, {"Sign", "1"}}));
    EXPECT_EQ(tagNames(), (std::vector<std::string>{"一年级1班", "一年级2班", "二年级12班"}));
    EXPECT_EQ(announced, 0) << "nothing is written before the teacher leaves";

    ASSERT_TRUE(h.screen().tapBack());
    EXPECT_EQ(announced, 1);
    const Json stored = settings().value("myinfo");
    EXPECT_EQ(stored["gradeclass"], "2014001,2014002,2015012");
    EXPECT_EQ(stored["signup"], "1");
    EXPECT_EQ(stored["name"], "王老师");
    const Json dic = settings().value("UserDic");
    EXPECT_EQ(dic["myinfo"]["gradeclass"], "2014001,2014002,2015012");
    EXPECT_EQ(dic["myinfo"]["head"], AppHarness::teacherReply()["myinfo"]["head"]);
    EXPECT_EQ(dic["myclass"], Json::array({{{"grade", "2014"}, {"name", "一年级1班"}, {"classid", "1"}},
                                           {{"grade", "2014"}, {"name", "一年级2班"}, {"classid", "2"}},
                                           {{"grade", "2015"}, {"name", "二年级12班"}, {"classid", "12"}}}));
    EXPECT_EQ(KWUserInfomation::shareInstance()->_dic(), dic);
}

TEST_F(CourseClassTest, ARecordWithoutItsCodeGetsItByTheClassCodeRule) {
    answerMyClass(Json::array({record("2014001", "一年级1班"),
                               {{"grade", "2014"}, {"classid", "5"}, {"name", "一年级5班"}},
                               {{"grade", "2015"}, {"classid", 12}, {"name", "二年级12班"}}}));
    ASSERT_TRUE(open());
    h.server().on(kSetMyClass, FakeServer::json({{"state", 1},
                                                 {"gradeClasses",
                                                  {record("2014001", "一年级1班"),
                                                   {{"grade", "2015"}, {"classid", "12"}, {"name", "二年级12班"}}}}}));
    ASSERT_TRUE(deleteClass(1)) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), "正在删除...");
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.server().lastRequest(kSetMyClass)->field("gradeClass"), "2014005");
    EXPECT_EQ(h.server().lastRequest(kSetMyClass)->field("type"), "2");
    ASSERT_TRUE(h.screen().tapBack());
    EXPECT_EQ(settings().value("myinfo")["gradeclass"], "2014001,2015012");
    EXPECT_EQ(settings().value("UserDic")["myclass"][1],
              Json({{"grade", "2015"}, {"name", "二年级12班"}, {"classid", "12"}}));
}

TEST_F(CourseClassTest, TheWaitingHUDGoesWhateverTheReply) {
    struct Case {
        const char* name;
        FakeServer::Reply reply;
        const char* error;
    } cases[] = {
        {"refused", FakeServer::json({{"state", "0"}}), ""},
        {"exists", FakeServer::json({{"state", 2}}), "该班级已存在"},
        {"notJson", FakeServer::fault(FakeServer::Fault::NotJson), ""},
        {"http500", FakeServer::fault(FakeServer::Fault::Http500NotJson), ""},
        {"dropped", FakeServer::fault(FakeServer::Fault::DropConnection), ""},
    };
    ASSERT_TRUE(open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.server().on(kSetMyClass, c.reply);
        ASSERT_TRUE(addClass(0, 0, 0, 3)) << h.screen().lastError();
        EXPECT_EQ(h.screen().hudText(), "正在添加...");
        ASSERT_TRUE(settle());
        EXPECT_EQ(h.screen().hudText(), c.error);
        h.screen().advance(1);
        EXPECT_EQ(h.screen().hudText(), "");
        EXPECT_EQ(tags().size(), 2u);
        EXPECT_FALSE(screen->isChange());
    }
    // Nothing changed: leaving writes nothing.
    const Json before = settings().value("UserDic");
    ASSERT_TRUE(h.screen().tapBack());
    EXPECT_EQ(settings().value("UserDic"), before);
}

TEST_F(CourseClassTest, AnAcceptedChangeWithoutTheNewListAsksForItRatherThanEmptyingTheSession) {
    ASSERT_TRUE(open());
    h.server().on(kSetMyClass, FakeServer::json({{"state", "1"}}));
    answerMyClass(
        Json::array({record("2014001", "一年级1班"), record("2014002", "一年级2班"), record("2014003", "一年级3班")}));
    ASSERT_TRUE(addClass(0, 0, 0, 3)) << h.screen().lastError();
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.server().requestCount(kMyClass), 2u);
    EXPECT_EQ(tagNames(), (std::vector<std::string>{"一年级1班", "一年级2班", "一年级3班"}));

    // Asked again, a reply without a list leaves the classes as they are.
    h.server().on(kSetMyClass, FakeServer::json({{"state", 2}}));
    answerMyClass(Json());
    ASSERT_TRUE(deleteClass(0)) << h.screen().lastError();
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.server().requestCount(kMyClass), 3u);
    EXPECT_EQ(tags().size(), 3u);
    h.screen().advance(1); // "该班级已被删除过" goes
    ASSERT_TRUE(h.screen().tapBack());
    EXPECT_EQ(settings().value("myinfo")["gradeclass"], "2014001,2014002,2014003");
}

TEST_F(CourseClassTest, ADeleteAlreadyDoneReloadsTheClasses) {
    ASSERT_TRUE(open());
    h.server().on(kSetMyClass, FakeServer::json({{"state", "2"}}));
    answerMyClass(Json::array({record("2014001", "一年级1班")}));
    ASSERT_TRUE(deleteClass(1)) << h.screen().lastError();
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.screen().hudText(), "该班级已被删除过");
    EXPECT_EQ(h.server().requestCount(kMyClass), 2u);
    EXPECT_EQ(tagNames(), (std::vector<std::string>{"一年级1班"}));
}

TEST_F(CourseClassTest, AClassNumberOutsideOneToClassMaxIsRefusedBeforeAnyRequest) {
    ASSERT_TRUE(open());
    for (auto digits : {std::array{0, 0, 0}, std::array{0, 2, 1}, std::array{1, 0, 5}}) {
        SCOPED_TRACE(digits[0] * 100 + digits[1] * 10 + digits[2]);
        if (!h.screen().findOfType<KWChooseClassView>()) {
            ASSERT_TRUE(h.screen().tap("+添加新班级"));
        }
        auto picker = h.screen().findOfType<KWChooseClassView>();
        ASSERT_TRUE(picker->classPicker1()->simulateSelectRow(digits[0], 0));
        ASSERT_TRUE(picker->classPicker2()->simulateSelectRow(digits[1], 0));
        ASSERT_TRUE(picker->classPicker3()->simulateSelectRow(digits[2], 0));
        ASSERT_TRUE(h.screen().tap("确定"));
        EXPECT_EQ(h.screen().hudText(), "班级必须在0-20之间");
        EXPECT_TRUE(h.screen().findOfType<KWChooseClassView>()) << "the picker stays open";
        h.screen().advance(1);
    }
    EXPECT_EQ(h.server().requestCount(kSetMyClass), 0u);
}

TEST_F(CourseClassTest, TheSubjectPopUpSendsOnlyAnotherSubjectAndTheBackButtonFirstClosesIt) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(h.screen().tap("数学"));
    ASSERT_TRUE(screen->subObjectView());
    EXPECT_EQ(screen->currentObjectButton()->currentTitle(), "数学");
    // The back button only closes the pop-up.
    ASSERT_TRUE(h.screen().tapBack());
    EXPECT_FALSE(screen->subObjectView());
    EXPECT_EQ(AppHarness::tabRoot(0)->navigationController()->topViewController(), screen);

    ASSERT_TRUE(h.screen().tap("数学"));
    ASSERT_TRUE(h.screen().tap("提交"));
    EXPECT_FALSE(screen->subObjectView());
    EXPECT_EQ(h.server().requestCount(kSetSubject), 0u) << "the same subject is not sent";

    h.server().on(kSetSubject, FakeServer::json({{"state", "1"}, {"subjects", {{{"id", "3"}, {"name", "英语"}}}}}));
    ASSERT_TRUE(h.screen().tap("数学"));
    ASSERT_TRUE(h.screen().tap("英语"));
    EXPECT_EQ(screen->currentObjectButton()->currentTitle(), "英语");
    ASSERT_TRUE(h.screen().tap("提交"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(h.server().lastRequest(kSetSubject)->form,
              (FakeServer::Fields{{"subid", "3"}, {"UserID", AppHarness::kTeacherAccount}, {"Sign", "1"}}));
    EXPECT_EQ(screen->subObjectLabel()->text(), "英语");
}

TEST_F(CourseClassTest, NothingArrivedYetKeepsThePopUpAndThePickerClosed) {
    h.server().on(kClasses, FakeServer::json({{"state", "0"}}));
    h.server().on(kSubjects, FakeServer::fault(FakeServer::Fault::DropConnection));
    ASSERT_TRUE(open());
    ASSERT_TRUE(h.screen().tap("+添加新班级"));
    EXPECT_EQ(h.screen().hudText(), "正在获取所有班级");
    EXPECT_FALSE(h.screen().findOfType<KWChooseClassView>());
    h.screen().advance(KWCourseClassViewController::kWaitHUDSeconds);
    EXPECT_EQ(h.screen().hudText(), "");
    screen->kemuClick();
    EXPECT_EQ(h.screen().hudText(), "正在获取所有科目");
    EXPECT_FALSE(screen->subObjectView());
}

} // namespace
