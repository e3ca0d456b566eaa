// The home page's class chooser, opened by name with what the home page sets: ticking and unticking
// classes, "完成" with and without a choice, and where the list starts in each mode.
#include "me/PomavTaskClassViewController.h"
#include "platform/ui/TableViewCell.h"
#include "tests/me/HomePage.h"
#include "tests/support/ListRows.h"

#include <gmock/gmock.h>

namespace {

using platform::Json;

class ChooserTest : public HomePage {
protected:
    bool openChooser(const Json& properties) {
        answerPage("0", quans(Json::array()));
        return h.loginAs(AppHarness::User::Teacher) && h.screen().open("PomavTaskClassViewController", properties) &&
               chooser() != nullptr;
    }
    // The class tab's navigation controller, which `open` pushes onto.
    static std::shared_ptr<platform::NavigationController> nav() {
        auto root = AppHarness::tabRoot(0);
        return root ? root->navigationController() : nullptr;
    }
    static std::shared_ptr<PomavTaskClassViewController> chooser() {
        auto stack = nav();
        return stack ? std::dynamic_pointer_cast<PomavTaskClassViewController>(stack->topViewController()) : nullptr;
    }
    std::vector<platform::CellAccessoryType> marks() const {
        std::vector<platform::CellAccessoryType> out;
        auto table = chooser()->taskTableView();
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r)
            out.push_back(scrollToCell(*table, {0, r})->accessoryType());
        return out;
    }

    const Json kHomework = {{"taskOrMessage", "作业"},
                            {"buttonTag", "22"},
                            {"GraClass", {"一班", "二班", "三班"}},
                            {"dic", {{"一班", "7001"}, {"二班", "7002"}, {"三班", "7003"}}}};
};

TEST_F(ChooserTest, TickingTogglesRowsByTheirNumber) {
    ASSERT_TRUE(openChooser(kHomework));
    using Mark = platform::CellAccessoryType;
    ASSERT_TRUE(h.screen().tap("一班"));
    ASSERT_TRUE(h.screen().tap("三班"));
    EXPECT_EQ(chooser()->linshiDic(), (std::map<std::string, std::string>{{"0", "一班"}, {"2", "三班"}}));
    EXPECT_THAT(marks(), ::testing::ElementsAre(Mark::Checkmark, Mark::None, Mark::Checkmark));
    ASSERT_TRUE(h.screen().tap("一班"));
    EXPECT_EQ(chooser()->linshiDic(), (std::map<std::string, std::string>{{"2", "三班"}}));
    EXPECT_THAT(marks(), ::testing::ElementsAre(Mark::None, Mark::None, Mark::Checkmark));
}

TEST_F(ChooserTest, DoneOpensThePublishScreenWithTheChoice) {
    ASSERT_TRUE(openChooser(kHomework));
    standInFor("PomavTaskReleaseViewController");
    ASSERT_TRUE(h.screen().tap("二班"));
    ASSERT_TRUE(h.screen().tap("完成"));
    h.screen().runUntilIdle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->properties(), Json({{"taskOrMessage", "作业"},
                                             {"buttonTag", "22"},
                                             {"dic", kHomework["dic"]},
                                             {"graClDic", {{"1", "二班"}}}}));
    EXPECT_EQ(nav()->topViewController(), opened[0]);
    auto stack = nav()->viewControllers();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<PomavTaskClassViewController>(stack[stack.size() - 2]))
        << "the chooser stays under the publish screen";
}

// With nothing ticked (or nothing to tick) "完成" only says so, for 2 seconds.
TEST_F(ChooserTest, DoneWithoutAChoiceSaysSoAndOpensNothing) {
    ASSERT_TRUE(openChooser(kHomework));
    standInFor("PomavTaskReleaseViewController");
    Json none = kHomework;
    none["GraClass"] = Json::array();
    for (const bool emptyList : {false, true}) {
        SCOPED_TRACE(emptyList ? "no class listed" : "none ticked");
        if (emptyList) {
            ASSERT_TRUE(h.screen().tapBack());
            h.screen().advance(1);
            ASSERT_TRUE(h.screen().open("PomavTaskClassViewController", none));
            EXPECT_EQ(chooser()->taskTableView()->numberOfRowsInSection(0), 0);
        }
        ASSERT_TRUE(h.screen().tap("完成"));
        EXPECT_EQ(h.screen().hudText(), "未选择班级");
        h.screen().advance(1.9);
        EXPECT_EQ(h.screen().hudText(), "未选择班级");
        h.screen().advance(0.1);
        EXPECT_EQ(h.screen().hudText(), "");
        EXPECT_TRUE(opened.empty());
        EXPECT_TRUE(chooser());
    }
}

TEST_F(ChooserTest, TheListStartsUnderTheTypeHeaderOnlyForHomework) {
    ASSERT_TRUE(openChooser(kHomework));
    EXPECT_EQ(chooser()->taskTableView()->frame().minY(), PomavTaskClassViewController::kHeaderHeight);
    EXPECT_EQ(chooser()->typeLabel()->text(), "音频作业");
    EXPECT_EQ(chooser()->typeIcon()->image()->name(), "voiceicon.png");
    ASSERT_TRUE(h.screen().tapBack());
    h.screen().advance(1);

    ASSERT_TRUE(h.screen().open("PomavTaskClassViewController", {{"taskOrMessage", "通知"}, {"GraClass", {"一班"}}}));
    EXPECT_EQ(chooser()->taskTableView()->frame().minY(), 0);
    EXPECT_EQ(chooser()->typeLabel()->text(), "");
    EXPECT_FALSE(chooser()->typeIcon()->image());
}

} // namespace
