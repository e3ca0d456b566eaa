// The class selection of the publish screen: classes grouped by grade, ticks, choose-all and the hand-back.
#include "homework/KWClassChooseTableCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "tests/homework/PublishScreen.h"
#include "tests/support/ListRows.h"

#include <gmock/gmock.h>

namespace {

using namespace platform;
using ::testing::ElementsAre;

class SelectClassTest : public PublishScreen {
protected:
    // The publish screen of a picture homework with a text, then its right button.
    std::shared_ptr<SelectClassViewController> openSelection() {
        auto publish = openHomework();
        if (!publish || !h.screen().type(publish->contentTextView(), "作业") ||
            !h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Right))
            return nullptr;
        h.screen().advance(0.5);
        return std::dynamic_pointer_cast<SelectClassViewController>(top());
    }
    static bool checked(const std::shared_ptr<SelectClassViewController>& select, IndexPath path) {
        auto cell = scrollToCell<KWClassChooseTableCell>(*select->tableView(), path);
        return cell && cell->checkButton()->isSelected();
    }
};

TEST_F(SelectClassTest, GradesGoLargestFirstAndTheSameNameCountsOnceWithTheFirstCode) {
    ASSERT_TRUE(login(Json::array({{{"grade", "701"}, {"classid", "1"}, {"name", "七年级1班"}},
                                   {{"grade", "901"}, {"classid", "2"}, {"name", "九年级2班"}},
                                   {{"grade", "701"}, {"classid", "3"}, {"name", "七年级1班"}}})));
    auto select = openSelection();
    ASSERT_TRUE(select);
    EXPECT_THAT(select->allGrade(), ElementsAre("901", "701"));
    auto table = select->tableView();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 2);
    EXPECT_TRUE(h.screen().isShowing("九年级")) << "the header holds the name up to 年级";
    EXPECT_EQ(table->frame(), (Rect{0, 140, 320, select->view()->bounds().height() - 149}));

    ASSERT_TRUE(scrollAndTapRow(*table, {1, 1}));
    EXPECT_TRUE(checked(select, {1, 1}));
    EXPECT_THAT(select->chooseSet(), ElementsAre("七年级1班"));
    ASSERT_TRUE(scrollAndTapRow(*table, {0, 0}));
    EXPECT_TRUE(select->chooseButton()->isSelected()) << "both names chosen: all are";
    ASSERT_TRUE(h.screen().tap("确定"));
    h.screen().runUntilIdle();
    const Singleton::ClassDic expected{{"七年级1班", "701001"}, {"九年级2班", "901002"}};
    EXPECT_EQ(Singleton::getInstance()->classDic(), expected);
}

TEST_F(SelectClassTest, ChooseAllTicksEveryClassAndThenClearsThem) {
    ASSERT_TRUE(login());
    auto select = openSelection();
    ASSERT_TRUE(select);
    auto table = select->tableView();
    EXPECT_FALSE(select->chooseButton()->isSelected());
    ASSERT_TRUE(scrollAndTapRow(*table, {0, 0}));
    EXPECT_FALSE(select->chooseButton()->isSelected());
    ASSERT_TRUE(scrollAndTapRow(*table, {0, 1}));
    EXPECT_TRUE(select->chooseButton()->isSelected()) << "all ticked one by one";
    ASSERT_TRUE(scrollAndTapRow(*table, {0, 1}));
    EXPECT_FALSE(checked(select, {0, 1})) << "a second tap unticks";
    ASSERT_TRUE(h.screen().tap(std::static_pointer_cast<View>(select->chooseButton())));
    EXPECT_TRUE(checked(select, {0, 0}) && checked(select, {0, 1}));
    EXPECT_TRUE(select->chooseButton()->isSelected());
    ASSERT_TRUE(h.screen().tap(std::static_pointer_cast<View>(select->chooseButton())));
    EXPECT_TRUE(select->chooseSet().empty());
    EXPECT_FALSE(checked(select, {0, 0}) || checked(select, {0, 1}));

    // Back hands nothing over and leaves the publish screen idle.
    Singleton::getInstance()->setClassDic({{"旧", "0"}});
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Left));
    h.screen().advance(0.5);
    auto publish = publishOnTop();
    ASSERT_TRUE(publish);
    EXPECT_EQ(Singleton::getInstance()->classDic(), (Singleton::ClassDic{{"旧", "0"}}));
    EXPECT_TRUE(Publish::canPublish());
    EXPECT_EQ(h.server().requestCount(kTaskPost), 0u);
    // The right button opens the selection again.
    ASSERT_TRUE(h.screen().tapBarButton(platform::testing::ScreenDriver::BarSide::Right));
    h.screen().advance(0.5);
    EXPECT_TRUE(std::dynamic_pointer_cast<SelectClassViewController>(top()));
}

TEST_F(SelectClassTest, ATeacherOfOneClassChoosesAllWithOneTap) {
    ASSERT_TRUE(login(Json::array({{{"grade", "2014"}, {"classid", "5"}, {"name", "一年级5班"}}})));
    auto select = openSelection();
    ASSERT_TRUE(select);
    ASSERT_TRUE(h.screen().tap(std::static_pointer_cast<View>(select->chooseButton())));
    EXPECT_TRUE(select->chooseButton()->isSelected());
    EXPECT_TRUE(checked(select, {0, 0}));
}

} // namespace
