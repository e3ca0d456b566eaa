#include "platform/ui/Toolbar.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationBar.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

class ToolbarTest : public ::testing::Test {
protected:
    ToolbarTest() { root->addSubview(bar); }

    static std::shared_ptr<Button> button(double width) {
        return std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, width, 40});
    }

    TestApp app;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 320, 568});
    std::shared_ptr<Toolbar> bar = std::make_shared<Toolbar>(Rect{0, 302, 320, 50});
};

TEST_F(ToolbarTest, AFlexibleSpacePushesTheNextItemToTheRightEnd) {
    auto left = button(60);
    auto right = button(60);
    bar->setItems(
        {BarButtonItem::withCustomView(left), BarButtonItem::flexibleSpace(), BarButtonItem::withCustomView(right)});
    const double margin = Toolbar::edgeMargin();
    EXPECT_EQ(margin, NavigationBar::edgeMargin());
    EXPECT_EQ(left->frame(), (Rect{margin, 5, 60, 40}));
    EXPECT_EQ(right->frame(), (Rect{320 - margin - 60, 5, 60, 40}));
    // Custom views are the bar's own subviews.
    EXPECT_EQ(left->superviewPtr(), bar.get());
    EXPECT_EQ(bar->itemViews(), (std::vector<std::shared_ptr<View>>{left, right}));

    // Two flexible spaces share the room.
    auto middle = button(40);
    bar->setItems({BarButtonItem::withCustomView(left), BarButtonItem::flexibleSpace(),
                   BarButtonItem::withCustomView(middle), BarButtonItem::flexibleSpace(),
                   BarButtonItem::withCustomView(right)});
    EXPECT_DOUBLE_EQ(middle->frame().midX(), 160);
    EXPECT_EQ(right->frame().maxX(), 320 - margin);
}

TEST_F(ToolbarTest, ItemsWithoutSpacesGoLeftToRightWithFixedGaps) {
    auto a = button(30);
    auto b = button(50);
    bar->setItems({BarButtonItem::withCustomView(a), BarButtonItem::fixedSpace(12), BarButtonItem::withCustomView(b)});
    const double margin = Toolbar::edgeMargin();
    EXPECT_EQ(a->frame().x(), margin);
    EXPECT_EQ(b->frame().x(), margin + 30 + 12 + Toolbar::kItemSpacing);
}

TEST_F(ToolbarTest, TitledItemsRunTheirActionAndFollowChanges) {
    int taps = 0;
    auto item = BarButtonItem::withTitle("完成", [&] { ++taps; });
    bar->setItems({BarButtonItem::flexibleSpace(), item});
    ASSERT_EQ(bar->itemViews().size(), 1u);
    auto shown = std::dynamic_pointer_cast<Button>(bar->itemViews()[0]);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->currentTitle(), "完成");
    EXPECT_TRUE(shown->simulateTap());
    EXPECT_EQ(taps, 1);

    item->setEnabled(false);
    shown = std::dynamic_pointer_cast<Button>(bar->itemViews()[0]);
    EXPECT_FALSE(shown->isEnabled());
    EXPECT_FALSE(shown->simulateTap());
    EXPECT_EQ(taps, 1);

    // An item taken out of the bar no longer lays it out.
    bar->setItems({});
    EXPECT_TRUE(bar->subviews().empty());
    item->setTitle("好");
    EXPECT_TRUE(bar->subviews().empty());
}

TEST_F(ToolbarTest, ANewWidthLaysTheItemsOutAgain) {
    auto right = button(60);
    bar->setItems({BarButtonItem::flexibleSpace(), BarButtonItem::withCustomView(right)});
    bar->setFrame({0, 0, 480, 50});
    bar->layoutIfNeeded();
    EXPECT_EQ(right->frame().maxX(), 480 - Toolbar::edgeMargin());
}

} // namespace
