#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

class ProgressHUDTest : public ::testing::Test {
protected:
    TestApp app;
    std::shared_ptr<View> screen = std::make_shared<View>(Rect{0, 0, 320, 568});
};

// The text HUD of the screen helpers: shown, then hidden 0.7 seconds later by the clock.
TEST_F(ProgressHUDTest, DelayedHideFollowsTheClock) {
    struct Case {
        double wait;
        bool shown;
    };
    const Case cases[] = {{0.69, true}, {0.7, false}, {0.71, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait);
        auto hud = ProgressHUD::showHUDAddedTo(screen, true);
        hud->setMode(ProgressHUDMode::Text);
        hud->setLabelText("完成");
        hud->setRemoveFromSuperViewOnHide(true);
        hud->hide(true, 0.7);
        app.clock().advance(c.wait);
        EXPECT_EQ(hud->isShown(), c.shown);
        EXPECT_EQ(hud->superview() == screen, c.shown);
        app.clock().advance(1);
        EXPECT_FALSE(hud->isShown());
    }
}

TEST_F(ProgressHUDTest, ShowingAgainCancelsAPendingHideAndANewerHideReplacesIt) {
    auto hud = ProgressHUD::showHUDAddedTo(screen, false);
    hud->hide(true, 1.0);
    app.clock().advance(0.5);
    hud->show(true);
    EXPECT_FALSE(hud->hasPendingHide());
    app.clock().advance(1.0);
    EXPECT_TRUE(hud->isShown());

    hud->hide(true, 2.0);
    hud->hide(true, 0.25);
    app.clock().advance(0.25);
    EXPECT_FALSE(hud->isShown());
    EXPECT_EQ(hud->superview(), screen); // not told to leave its superview
    EXPECT_EQ(hud->alpha(), 0);
}

TEST_F(ProgressHUDTest, HideTellsDelegateAndCompletionOnce) {
    struct Recorder : ProgressHUDDelegate {
        int hidden = 0;
        void hudWasHidden(ProgressHUD&) override { ++hidden; }
    };
    auto recorder = std::make_shared<Recorder>();
    auto hud = ProgressHUD::showHUDAddedTo(screen, false);
    int completions = 0;
    hud->setDelegate(recorder);
    hud->setCompletion([&] { ++completions; });
    hud->hide(false);
    hud->hide(false);
    EXPECT_EQ(recorder->hidden, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(ProgressHUDTest, MinimumShowTimeHoldsAHideBack) {
    auto hud = ProgressHUD::showHUDAddedTo(screen, false);
    hud->setMinShowTime(1.0);
    app.clock().advance(0.4);
    hud->hide(true);
    EXPECT_TRUE(hud->isShown());
    app.clock().advance(0.59);
    EXPECT_TRUE(hud->isShown());
    app.clock().advance(0.01);
    EXPECT_FALSE(hud->isShown());
}

TEST_F(ProgressHUDTest, HideHUDForViewTakesTheTopmostOut) {
    auto first = ProgressHUD::showHUDAddedTo(screen, false);
    auto second = ProgressHUD::showHUDAddedTo(screen, false);
    EXPECT_EQ(ProgressHUD::HUDForView(screen), second);
    EXPECT_TRUE(ProgressHUD::hideHUDForView(screen, true));
    EXPECT_EQ(second->superview(), nullptr);
    EXPECT_TRUE(first->isShown());
    EXPECT_EQ(ProgressHUD::hideAllHUDsForView(screen, false), 1);
    EXPECT_FALSE(ProgressHUD::hideHUDForView(screen, false));
}

TEST_F(ProgressHUDTest, ModesMakeTheirIndicator) {
    auto hud = ProgressHUD::forView(screen);
    EXPECT_TRUE(std::dynamic_pointer_cast<ActivityIndicatorView>(hud->indicator()));
    EXPECT_TRUE(std::static_pointer_cast<ActivityIndicatorView>(hud->indicator())->isAnimating());
    hud->setMode(ProgressHUDMode::Text);
    EXPECT_EQ(hud->indicator(), nullptr);
    auto icon = std::make_shared<ImageView>(Image::named("checkmark.png"));
    hud->setCustomView(icon);
    hud->setMode(ProgressHUDMode::CustomView);
    EXPECT_EQ(hud->indicator(), icon);
    EXPECT_EQ(icon->superview(), hud);
}

TEST_F(ProgressHUDTest, LaysTheBoxOutAroundItsTexts) {
    auto hud = ProgressHUD::showHUDAddedTo(screen, false);
    hud->setMode(ProgressHUDMode::Text);
    hud->setDetailsLabelText("正在登录中....");
    hud->setYOffset(-170);
    hud->setColor(Color::fromRGB255(73, 138, 44));
    screen->layoutIfNeeded();
    EXPECT_EQ(hud->frame(), screen->bounds());
    // Details: 5 CJK at 12 pt bold (60) and 4 dots (4 x 3.336): 73.344 by 14.316, rounded up; margins 20.
    Rect box = hud->boxFrame();
    EXPECT_EQ(box.size, (Size{74 + 40, 15 + 40}));
    EXPECT_EQ(box.midX(), 160);
    EXPECT_EQ(box.y(), std::round((568 - 55) / 2.0 - 170));
    EXPECT_TRUE(box.contains(hud->detailsLabel()->frame()));
    EXPECT_TRUE(hud->label()->isHidden());
    EXPECT_EQ(hud->boxColor(), Color::fromRGB255(73, 138, 44));
}

TEST(AnimationTest, EndStateAtOnceCompletionOnTheClock) {
    TestApp app;
    auto v = std::make_shared<View>(Rect{0, 0, 100, 100});
    std::vector<std::string> log;
    Animation::animate(
        0.3,
        [&] {
            v->setFrame({0, -80, 100, 100});
        },
        [&](bool finished) { log.push_back(finished ? "done" : "cut"); });
    EXPECT_EQ(v->frame().y(), -80);
    app.clock().advance(0.29);
    EXPECT_TRUE(log.empty());
    app.clock().advance(0.01);
    EXPECT_THAT(log, ElementsAre("done"));
    Animation::animate(
        0, [] {}, [&](bool) { log.push_back("zero"); });
    EXPECT_EQ(log.size(), 1u); // not within the call
    app.runLoop().runUntilIdle();
    EXPECT_THAT(log, ElementsAre("done", "zero"));
}

} // namespace
