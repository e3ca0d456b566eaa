/*
 * Tests the web page screen on a live window and through its static address check. The fixture
 * shows a navigation stack rooted at a plain list screen in a key window. open() pushes a page
 * whose web view records every load in order. A ScreenDriver taps the back and right bar buttons
 * as a user would, and each test reads the results from the web view's load list and the
 * navigation stack. The last test feeds a table of texts straight to isWebAddress.
 */
#include "ui/KWBaseWebViewController.h"

#include "platform/testing/ScreenDriver.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace platform;
using platform::testing::ScreenDriver;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WebPageOnScreen : public ::testing::Test {
protected:
    WebPageOnScreen() {
        // The list screen is the stack's root, so after a back tap the top controller compares
        // equal to list again.
        nav = NavigationController::create(list);
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
    }
    // As the callers do: address and title, then push.
    std::shared_ptr<KWBaseWebViewController> open(const std::string& url) {
        auto page = std::make_shared<KWBaseWebViewController>();
        page->setUrl(url);
        page->setTitle("活动");
        nav->pushViewController(page, true);
        return page;
    }

    TestApp app;
    // The window takes the current device profile's screen bounds, so the page's view size follows
    // that profile.
    std::shared_ptr<Window> window = std::make_shared<Window>(DeviceProfile::current().screenBounds());
    std::shared_ptr<ViewController> list = std::make_shared<ViewController>();
    std::shared_ptr<NavigationController> nav;
    ScreenDriver driver;
};

TEST_F(WebPageOnScreen, LoadsTheAddressUnderTheBarsAndGoesBack) {
    auto page = open("http://127.0.0.1/ad?id=7");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    ASSERT_TRUE(page->webView());
    // The web view fills the view's width and its height less 64 points: a 320x568 view gives a
    // frame of {0, 0, 320, 504}.
    EXPECT_EQ(page->webView()->frame(),
              (Rect{0, 0, page->view()->bounds().width(), page->view()->bounds().height() - 64}));
    // Pushing the page loads its address exactly once; loads() holds each load request in the
    // order made.
    EXPECT_THAT(page->webView()->loads(), ElementsAre("http://127.0.0.1/ad?id=7"));
    EXPECT_EQ(page->webView()->currentUrl(), "http://127.0.0.1/ad?id=7");
    EXPECT_TRUE(driver.isShowing("活动"));

    // dynamic_pointer_cast yields null if the custom view is not a Button, and the ASSERT stops
    // the test before the frame is read.
    auto refresh = std::dynamic_pointer_cast<Button>(page->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_TRUE(refresh);
    EXPECT_EQ(refresh->frame().size, (Size{14, 17}));
    EXPECT_EQ(refresh->backgroundImageForState(ControlState::Normal)->name(), "web_refresh_image");

    ASSERT_TRUE(driver.tapBack()) << driver.lastError();
    EXPECT_EQ(nav->topViewController(), list);
}

TEST_F(WebPageOnScreen, RefreshReloadsThePageShownNow) {
    auto page = open("https://127.0.0.1/tips");
    ASSERT_TRUE(driver.tapBarButton(ScreenDriver::BarSide::Right)) << driver.lastError();
    // Following a link changes the current address without a new setUrl, so the next refresh must
    // reload the new page, not the one first set.
    ASSERT_TRUE(page->webView()->simulateFollowLink("https://127.0.0.1/tips/2"));
    ASSERT_TRUE(driver.tapBarButton(ScreenDriver::BarSide::Right)) << driver.lastError();
    // The loads are, in order: the push, the first refresh, the followed link, and the refresh of
    // the linked page.
    EXPECT_THAT(page->webView()->loads(), ElementsAre("https://127.0.0.1/tips", "https://127.0.0.1/tips",
                                                      "https://127.0.0.1/tips/2", "https://127.0.0.1/tips/2"));
}

TEST_F(WebPageOnScreen, AnAddressThatIsNotAWebAddressLeavesThePageEmpty) {
    // Each text fails the address check: an empty text, a script scheme, a file scheme and a host
    // with a space. Each page is popped before the next is pushed, so the fixture's stack serves
    // every round.
    for (const char* url : {"", "javascript:alert(1)", "file:///etc/passwd", "http://a b/"}) {
        auto page = open(url);
        EXPECT_THAT(page->webView()->loads(), IsEmpty()) << url;
        EXPECT_EQ(page->webView()->currentUrl(), "") << url;
        // The refresh button is still there and the tap succeeds, but with no current address
        // nothing is loaded.
        ASSERT_TRUE(driver.tapBarButton(ScreenDriver::BarSide::Right));
        EXPECT_THAT(page->webView()->loads(), IsEmpty()) << "nothing to reload";
        ASSERT_TRUE(driver.tapBack()) << url << ": " << driver.lastError();
        EXPECT_EQ(nav->topViewController(), list);
    }
}

// Only http and https load, with the scheme read case-insensitively. A host is needed, along with
// characters allowed in a URL and complete percent escapes. A leading space, a raw space, raw
// non-ASCII text, angle brackets, and escapes like "%zz" or "%4" are all refused.
TEST(KWBaseWebViewController, OnlyHttpAndHttpsAddressesThatFormAUrl) {
    struct Case {
        const char* text;
        bool loads;
    } cases[] = {
        {"http://example.com", true},
        {"HTTPS://example.com/a?b=1&c=%E4%BD%A0#top", true},
        {"http://127.0.0.1:8080/x/y.html", true},
        {"https://user@example.com/~me/(1)", true},
        {"", false},
        {"example.com/page", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/", false},
        {"myapp://open", false},
        {"http://", false},
        {"http:///path", false},
        {"http:example.com", false},
        {" http://example.com", false},
        {"http://example.com/a b", false},
        {"http://example.com/你好", false},
        {"http://example.com/<script>", false},
        {"http://example.com/%zz", false},
        {"http://example.com/%4", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KWBaseWebViewController::isWebAddress(c.text), c.loads) << c.text;
}

} // namespace
