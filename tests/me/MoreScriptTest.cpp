// The "more" demo script (assets/demo/more.script) against the demo server, as scripts/run runs it: the
// student's unread poll with its badge, vibration and chime, the messages received (a notice unfolded, the
// next page, a reminder opening its homework), and the red mark of the next poll.
#include "me/KWMyStudentViewController.h"
#include "me/myMessageViewController.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarItem.h"
#include "tests/support/AppHarness.h"
#include "tests/support/DemoScriptApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using platform::SystemSound;
using ::testing::HasSubstr;
using ::testing::Not;

TEST(MoreScriptTest, TheStudentsPollAndMessagesScriptRuns) {
    DemoScriptApp run;
    ASSERT_TRUE(run.runScript("more.script")) << run.printed();
    const auto shown = run.shows();
    ASSERT_EQ(shown.size(), 6u) << run.printed();

    auto more = std::dynamic_pointer_cast<KWMyStudentViewController>(AppHarness::tabRoot(3));
    ASSERT_TRUE(more);
    // Six unread: four of the table's inbox and two personal notices. The first poll alerts; the list resets
    // the stored count, so the second alerts again; the third finds the same count and shows the mark.
    EXPECT_EQ(more->tabBarItem()->badgeValue(), "6");
    EXPECT_EQ(run.demo.server().requestCount("/v2/GetMsgCount"), 3u);
    auto sounds = SystemSound::sharedInstance();
    EXPECT_EQ(sounds->count(SystemSound::kVibrate), 2);
    EXPECT_EQ(sounds->count(KWMyStudentViewController::kNewMessageSound), 2);
    ASSERT_TRUE(more->redPoint());
    EXPECT_EQ(more->redPoint()->text(), "6");
    // The mark showed on the messages row after the third poll (the script then goes on to a review).
    EXPECT_THAT(shown[4], HasSubstr("Label \"6\" (170,13,18,18)"));
    EXPECT_THAT(shown[4], HasSubstr("image=SY_notificationPoint"));

    EXPECT_THAT(shown[0], HasSubstr("badge=\"6\""));
    EXPECT_THAT(shown[1], HasSubstr("接收到的消息"));
    EXPECT_THAT(shown[1], HasSubstr("点评作业"));
    EXPECT_THAT(shown[1], HasSubstr("发送通知"));
    // The reminder's homework.
    EXPECT_THAT(shown[3], HasSubstr("背诵《春晓》。"));
    const auto detail = run.demo.server().lastRequest("/v2/GetTaskDetailNew");
    ASSERT_TRUE(detail) << run.printed();
    EXPECT_THAT(detail->body, HasSubstr("506"));

    // The review of homework 501 opens the preview of the student's answer to it, found among its answers.
    const auto answers = run.demo.server().lastRequest("/v2/GetUserTaskList");
    ASSERT_TRUE(answers) << run.printed();
    EXPECT_EQ(answers->form,
              (FakeServer::Fields{{"userID", "2001"}, {"TaskID", "501"}, {"Sign", "1"}, {"TaskUserID", "1001"}}));
    EXPECT_THAT(shown[5], HasSubstr("<PomavDetailPreviewViewController>"));
    EXPECT_THAT(shown[5], Not(HasSubstr("加载失败")));
    // The student's answer 5013, the harbor picture (a fetched picture is named by its file).
    EXPECT_THAT(shown[5], HasSubstr("image=harbor.png"));
}

// The demo inbox lists what a teacher sends while the server runs, newest first, with the sender's name.
TEST(DemoInboxTest, AReminderSentWhileTheServerRunsIsReceived) {
    DemoServer demo(DemoServer::loadTable(DemoServer::defaultTableFile()));
    FakeServer::Request send;
    send.path = "/v2/SetMsg";
    send.form = {{"UserID", "1001"}, {"Another", "2001,"},  {"Content", "快交作业"},
                 {"TagID", "22"},    {"RelationID", "506"}, {"Sign", "1"}};
    ASSERT_EQ(demo.answer(send).value("state", ""), "1");

    FakeServer::Request list;
    list.path = "/v2/GetMyMsgs";
    list.form = {{"UserID", "2001"}, {"Type", "10"}, {"time", "0"}, {"Sign", "1"}};
    const auto reply = demo.answer(list);
    ASSERT_TRUE(reply.contains("msgs"));
    const auto& newest = reply["msgs"].at(0);
    EXPECT_EQ(newest.value("content", ""), "快交作业");
    EXPECT_EQ(newest.value("tagid", ""), "22");
    EXPECT_EQ(newest.value("relationid", ""), "506");
    EXPECT_EQ(newest.value("realname", ""), "李明");

    FakeServer::Request count;
    count.path = "/v2/GetMsgCount";
    count.form = {{"UserID", "2001"}, {"type", "10"}, {"Sign", "1"}};
    EXPECT_EQ(demo.answer(count).value("count", 0), 7);
    // The classmate did not get it.
    count.form[0].second = "2002";
    EXPECT_EQ(demo.answer(count).value("count", 0), 3);
}

} // namespace
