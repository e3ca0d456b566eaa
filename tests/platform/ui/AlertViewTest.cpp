#include "platform/ui/AlertView.h"
#include "platform/ui/ActionSheet.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Recorder : public AlertViewDelegate, public ActionSheetDelegate {
public:
    std::vector<std::string> log;
    void alertViewClickedButtonAtIndex(AlertView& a, int i) override {
        log.push_back("clicked " + std::to_string(a.tag()) + ":" + std::to_string(i));
    }
    void alertViewWillDismissWithButtonIndex(AlertView&, int i) override { log.push_back("will " + std::to_string(i)); }
    void alertViewDidDismissWithButtonIndex(AlertView& a, int i) override {
        log.push_back("did " + std::to_string(i) + (a.isVisible() ? " visible" : ""));
    }
    void actionSheetClickedButtonAtIndex(ActionSheet&, int i) override { log.push_back("sheet " + std::to_string(i)); }
};

TEST(AlertViewTest, ButtonsCancelFirstAndTapsReportThenDismiss) {
    TestApp app;
    auto recorder = std::make_shared<Recorder>();
    auto alert = std::make_shared<AlertView>("提示", "你确定要删除这个资源吗？", recorder, "取消",
                                             std::vector<std::string>{"确定"});
    alert->setTag(20001);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "确定");
    EXPECT_FALSE(alert->tapButton("确定")); // not shown yet
    alert->show();
    EXPECT_THAT(AlertView::visibleAlerts(), ElementsAre(alert));
    EXPECT_TRUE(alert->tapButton("确定"));
    EXPECT_THAT(recorder->log, ElementsAre("clicked 20001:1", "will 1", "did 1"));
    EXPECT_THAT(AlertView::visibleAlerts(), IsEmpty());
}

TEST(AlertViewTest, DismissingInCodeReportsNoClickAndOnlyTheTopAlertTakesTaps) {
    TestApp app;
    auto recorder = std::make_shared<Recorder>();
    auto waiting = std::make_shared<AlertView>("", "请稍候", recorder);
    waiting->setTag(100);
    waiting->show();
    auto tip =
        std::make_shared<AlertView>("提示", "没有写内容", recorder, std::nullopt, std::vector<std::string>{"好的"});
    tip->show();
    EXPECT_EQ(AlertView::topAlert(), tip);
    EXPECT_FALSE(waiting->tapButton(0)); // no buttons, and under the tip anyway
    waiting->dismissWithClickedButtonIndex(0, true);
    EXPECT_THAT(recorder->log, ElementsAre("will 0", "did 0"));
    EXPECT_TRUE(tip->tapButton(0));
    EXPECT_EQ(AlertView::topAlert(), nullptr);
}

TEST(AlertViewTest, TextInputStyleGivesFields) {
    TestApp app;
    auto alert = std::make_shared<AlertView>("重命名", " ", std::weak_ptr<AlertViewDelegate>{}, "取消",
                                             std::vector<std::string>{"确定"});
    alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
    ASSERT_NE(alert->textFieldAtIndex(0), nullptr);
    EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
    alert->show();
    alert->textFieldAtIndex(0)->setText("旧名字");
    EXPECT_TRUE(alert->textFieldAtIndex(0)->simulateType("2"));
    EXPECT_EQ(alert->textFieldAtIndex(0)->text(), "旧名字2");
    EXPECT_TRUE(alert->tapButton(1));
    EXPECT_FALSE(alert->textFieldAtIndex(0)->isFirstResponder());
    alert->setAlertViewStyle(AlertViewStyle::LoginAndPasswordInput);
    EXPECT_TRUE(alert->textFieldAtIndex(1)->isSecureTextEntry());
}

TEST(ActionSheetTest, DestructiveFirstCancelLast) {
    TestApp app;
    auto recorder = std::make_shared<Recorder>();
    auto owner = std::make_shared<View>();
    auto sheet = std::make_shared<ActionSheet>("", recorder, "取消", std::nullopt,
                                               std::vector<std::string>{"拍摄照片", "从手机选择"});
    EXPECT_THAT(sheet->buttonTitles(), ElementsAre("拍摄照片", "从手机选择", "取消"));
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->destructiveButtonIndex(), -1);
    sheet->showInView(owner);
    EXPECT_EQ(sheet->shownInView(), owner);
    EXPECT_TRUE(sheet->tapButton("从手机选择"));
    EXPECT_THAT(recorder->log, ElementsAre("sheet 1"));
    EXPECT_THAT(ActionSheet::visibleSheets(), IsEmpty());

    auto edit = std::make_shared<ActionSheet>("", recorder, "取消", "删除", std::vector<std::string>{"重命名"});
    EXPECT_THAT(edit->buttonTitles(), ElementsAre("删除", "重命名", "取消"));
    EXPECT_EQ(edit->destructiveButtonIndex(), 0);
    EXPECT_EQ(edit->firstOtherButtonIndex(), 1);
}

// Titles show in the system's blue, the destructive one in red, or in a colour the owner gives a button;
// the dump names every colour but the blue.
TEST(ActionSheetTest, TitlesShowInBlueTheDestructiveOneInRedOrInTheColourGiven) {
    TestApp app;
    auto edit = std::make_shared<ActionSheet>("编辑", std::weak_ptr<ActionSheetDelegate>{}, "取消", "删除",
                                              std::vector<std::string>{"重命名"});
    EXPECT_EQ(edit->buttonTitleColor(0), Color::red());
    EXPECT_EQ(edit->buttonTitleColor(1), ActionSheet::kButtonTitleColor);
    EXPECT_EQ(edit->describe(), "ActionSheet \"编辑\" [删除 titleColor=#FF0000] [重命名] [取消]");
    edit->setButtonTitleColor(2, Color::red());
    edit->setButtonTitleColor(0, Color::black());
    edit->setButtonTitleColor(3, Color::green()); // no such button
    EXPECT_EQ(edit->describe(), "ActionSheet \"编辑\" [删除 titleColor=#000000] [重命名] [取消 titleColor=#FF0000]");
    EXPECT_EQ(edit->buttonTitleColor(3), ActionSheet::kButtonTitleColor);
}

} // namespace
