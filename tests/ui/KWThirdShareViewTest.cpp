#include "ui/KWThirdShareView.h"
#include "ui/KWThirdShareButton.h"
#include "ui/KWThirdShareDelegate.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using platform::Json;
using platform::Rect;

struct SharingDelegate : platform::ApplicationDelegate, KWThirdShareDelegate {
    std::vector<std::pair<int, Json>> shares;
    void shareToThirdPlat(int target, const Json& info) override { shares.emplace_back(target, info); }
};

const Json kInfo = {{"url", "http://127.0.0.1/v2/7/GetWJYDetail"},
                    {"title", "期末复习要点"},
                    {"content", "第一单元"},
                    {"image", "http://127.0.0.1/pic/7.jpg"}};

class KWThirdShareViewTest : public ::testing::Test {
protected:
    TestApp app;
    std::shared_ptr<SharingDelegate> delegate = std::make_shared<SharingDelegate>();
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> screen = std::make_shared<platform::ViewController>();
    std::weak_ptr<KWThirdShareView> shareView; // the opening screen holds it weakly

    void SetUp() override {
        ASSERT_TRUE(platform::Application::shared().launch(delegate));
        window = std::make_shared<platform::Window>(platform::DeviceProfile::current().screenBounds());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        open();
    }

    void open() {
        auto view = std::make_shared<KWThirdShareView>(screen->view()->bounds());
        view->setUrl("http://127.0.0.1/v2/7/GetWJYDetail");
        view->setInfo(kInfo);
        screen->view()->addSubview(view);
        shareView = view;
    }

    // By tag among the panel's buttons (every other view has tag 0 too).
    std::shared_ptr<KWThirdShareButton> button(int tag) {
        for (auto& b : shareView.lock()->descendantsOfType<KWThirdShareButton>())
            if (b->tag() == tag)
                return b;
        return nullptr;
    }
};

TEST_F(KWThirdShareViewTest, PanelHangsTwentyPointsFromTheRightWithFourTargets) {
    auto view = shareView.lock();
    ASSERT_TRUE(view);
    auto panel = view->baseView();
    EXPECT_EQ(panel->frame(), (Rect{320 - 180 - 20, 0, 180, 200}));

    auto title = std::dynamic_pointer_cast<platform::Label>(panel->subviews().front());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "分享至...");
    EXPECT_EQ(title->frame(), (Rect{1, 0, 178, 39}));

    struct Row {
        int tag;
        const char* picture;
        const char* title;
    } rows[] = {
        {0, "edu_image_share_qq", "分享至手机QQ"},
        {1, "edu_image_ic_share_wx", "分享至微信好友"},
        {2, "edu_image_share_friend", "分享至朋友圈"},
        {3, "edu_image_share_copy", "复制链接"},
    };
    for (const auto& row : rows) {
        auto b = button(row.tag);
        ASSERT_TRUE(b) << row.title;
        EXPECT_EQ(b->frame(), (Rect{1, 40.0 * (row.tag + 1), 178, 39})) << row.title;
        EXPECT_EQ(b->titleLabel()->text(), row.title);
        EXPECT_EQ(b->titleLabel()->frame(), (Rect{40, 11, 138, 20}));
        EXPECT_EQ(b->imageView()->image()->name(), row.picture);
        EXPECT_EQ(b->imageView()->frame(), (Rect{10, 11, 20, 20}));
        EXPECT_EQ(b->backgroundColor(), platform::Color::white());
    }
}

TEST_F(KWThirdShareViewTest, ZeroFrameKeepsThePanelAtTheLeftUntilAFrameIsSet) {
    auto view = std::make_shared<KWThirdShareView>();
    EXPECT_EQ(view->baseView()->frame(), (Rect{0, 0, 180, 200}));
    view->setFrame({0, 64, 320, 504});
    EXPECT_EQ(view->baseView()->frame(), (Rect{120, 0, 180, 200}));
    // The clear background follows the frame, so a tap anywhere beside the panel closes it.
    EXPECT_EQ(view->subviews().front()->frame(), (Rect{0, 0, 320, 504}));
}

TEST_F(KWThirdShareViewTest, EachTargetHandsItsTagAndTheInfoOverAndCloses) {
    for (int tag = 0; tag < 4; ++tag) {
        if (tag > 0)
            open();
        auto b = button(tag);
        ASSERT_TRUE(b->titleLabel()->simulateTap()) << platform::View::lastTouchRefusal();
        ASSERT_EQ(delegate->shares.size(), 1u);
        EXPECT_EQ(delegate->shares[0].first, tag);
        EXPECT_EQ(delegate->shares[0].second, kInfo);
        EXPECT_TRUE(shareView.expired()) << "the panel ends once it is out of its superview";
        delegate->shares.clear();
    }
}

TEST_F(KWThirdShareViewTest, TapBesideThePanelClosesWithoutSharing) {
    auto view = shareView.lock();
    auto background = view->subviews().front();
    view.reset();
    ASSERT_TRUE(background->simulateTapAt({20, 400}));
    EXPECT_TRUE(shareView.expired());
    EXPECT_TRUE(delegate->shares.empty());
    // A tap on the gone panel's background does nothing.
    background->simulateTapAt({20, 400});
    EXPECT_TRUE(delegate->shares.empty());
}

TEST_F(KWThirdShareViewTest, TapOnThePanelTitleKeepsItOpen) {
    auto title = shareView.lock()->baseView()->subviews().front();
    title->simulateTap();
    EXPECT_FALSE(shareView.expired());
    EXPECT_TRUE(delegate->shares.empty());
}

TEST(KWThirdShareViewWithoutDelegate, ClosesWithoutSharingWhenTheDelegateCannotShare) {
    TestApp app;
    ASSERT_TRUE(platform::Application::shared().launch(std::make_shared<platform::ApplicationDelegate>()));
    auto window = std::make_shared<platform::Window>(platform::DeviceProfile::current().screenBounds());
    auto screen = std::make_shared<platform::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    std::weak_ptr<KWThirdShareView> weak;
    {
        auto view = std::make_shared<KWThirdShareView>(screen->view()->bounds());
        screen->view()->addSubview(view);
        weak = view;
    }
    auto buttons = weak.lock()->descendantsOfType<KWThirdShareButton>();
    ASSERT_EQ(buttons.size(), 4u);
    ASSERT_TRUE(buttons.back()->simulateTap());
    EXPECT_TRUE(weak.expired());
}

} // namespace
