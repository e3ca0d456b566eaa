#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Switch.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

class ButtonTest : public ::testing::Test {
protected:
    TestApp app;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 320, 568});
    std::shared_ptr<Button> button = std::make_shared<Button>(ButtonType::Custom, Rect{10, 10, 100, 40});
    void SetUp() override { root->addSubview(button); }
};

TEST_F(ButtonTest, PerStateValuesFallBackToNormal) {
    using namespace ControlState;
    button->setTitle("普通");
    button->setTitle("选中", Selected);
    button->setTitleColor(Color::black());
    button->setTitleColor(Color::green(), Selected);
    auto normalBg = Image::fromColor(Color::white());
    button->setBackgroundImage(normalBg);
    struct Case {
        unsigned state;
        const char* title;
        Color color;
    };
    const Case cases[] = {
        {Normal, "普通", Color::black()},
        {Highlighted, "普通", Color::black()},
        {Disabled, "普通", Color::black()},
        {Selected, "选中", Color::green()},
        // A combined state not set falls back to Normal, not to Selected, as on the platform.
        {Selected | Highlighted, "普通", Color::black()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(button->titleForState(c.state), c.title);
        EXPECT_EQ(button->titleColorForState(c.state), c.color);
        EXPECT_EQ(button->backgroundImageForState(c.state), normalBg);
    }
    EXPECT_EQ(button->imageForState(Highlighted), nullptr);
}

TEST_F(ButtonTest, TheTitleLabelShowsTheCurrentState) {
    button->setTitle("普通");
    button->setTitle("选中", ControlState::Selected);
    button->setTitleColor(Color::green(), ControlState::Selected);
    EXPECT_EQ(button->titleLabel()->text(), "普通");
    EXPECT_EQ(button->titleLabel()->textColor(), Color::white()); // a custom button's default
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "选中");
    EXPECT_EQ(button->titleLabel()->text(), "选中");
    EXPECT_EQ(button->titleLabel()->textColor(), Color::green());
    EXPECT_EQ(button->displayedText(), "选中");
    button->setTitle(std::nullopt, ControlState::Selected);
    EXPECT_EQ(button->titleLabel()->text(), "普通");
}

TEST_F(ButtonTest, LaysOutPictureAndTitleCentred) {
    auto icon = Image::fromColor(Color::red(), {20, 20});
    button->setImage(icon);
    button->setTitle("OK"); // O 778 + K 667 at 15 pt = 21.675, rounded up to 22
    root->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), (Rect{29, 10, 20, 20}));
    EXPECT_EQ(button->titleLabel()->frame().x(), 49);
    EXPECT_EQ(button->titleLabel()->frame().width(), 22);
    button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    button->setImageEdgeInsets({0, -20, 0, 0});
    root->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame().x(), -20);
    EXPECT_EQ(button->titleLabel()->frame().x(), 20);
}

TEST_F(ButtonTest, ActionsRunPerEventInOrder) {
    std::vector<std::string> log;
    button->addAction(ControlEvent::TouchDown, [&](Control&) { log.push_back("down"); });
    auto id = button->addAction(ControlEvent::TouchUpInside, [&](Control& sender) {
        EXPECT_EQ(&sender, button.get());
        log.push_back("up");
    });
    button->addAction(ControlEvent::TouchUpInside | ControlEvent::ValueChanged,
                      [&](Control&) { log.push_back("up2"); });
    EXPECT_TRUE(button->simulateTap());
    EXPECT_THAT(log, ElementsAre("down", "up", "up2"));
    log.clear();
    button->removeAction(id);
    button->sendActions(ControlEvent::ValueChanged);
    EXPECT_THAT(log, ElementsAre("up2"));
    log.clear();
    button->removeActions(ControlEvent::TouchUpInside);
    EXPECT_EQ(button->allControlEvents(), ControlEvent::TouchDown | ControlEvent::ValueChanged);
}

TEST_F(ButtonTest, AnActionMayRemoveTheButton) {
    button->addAction(ControlEvent::TouchUpInside, [&](Control& c) { c.removeFromSuperview(); });
    std::weak_ptr<Button> weak = button;
    button.reset();
    EXPECT_TRUE(weak.lock()->simulateTap());
    EXPECT_TRUE(weak.expired());
}

TEST_F(ButtonTest, SwitchAndPageControlChangeOnTap) {
    auto sw = std::make_shared<Switch>(Rect{0, 100, 10, 10});
    auto pages = std::make_shared<PageControl>(Rect{0, 200, 100, 37});
    root->addSubview(sw);
    root->addSubview(pages);
    EXPECT_EQ(sw->frame().size, (Size{51, 31}));
    int changes = 0;
    sw->addAction(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    pages->addAction(ControlEvent::ValueChanged, [&](Control&) { ++changes; });
    EXPECT_TRUE(sw->simulateTap());
    EXPECT_TRUE(sw->isOn());
    sw->setOn(false);
    EXPECT_EQ(changes, 1); // in code: no event

    pages->setNumberOfPages(3);
    pages->setCurrentPage(7);
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_TRUE(pages->simulateTapAt({90, 10})); // right half, already on the last page
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(pages->simulateTapAt({10, 10}));
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(changes, 2);
    pages->setNumberOfPages(1);
    EXPECT_EQ(pages->currentPage(), 0);
}

} // namespace
