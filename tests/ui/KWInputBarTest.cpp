/*
 * Tests that the input bar's send button reports the typed text to its delegate unchanged. It does
 * so under each combination of the clear-on-send and resign-on-send options. The fixture launches
 * the shared application and shows a plain screen in a key window. It adds a bar whose placeholder
 * is the label the driver types into and whose send title is what the driver taps.
 */
#include "ui/KWInputBar.h"
#include "platform/testing/ScreenDriver.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Records each text the bar reports, in order.
class Recorder : public KWInputBarDelegate {
public:
    std::vector<std::string> sent;
    void inputBarSendBtnPress(KWInputBar&, platform::Button&, const std::string& text) override {
        sent.push_back(text);
    }
};

class KWInputBarTest : public ::testing::Test {
protected:
    KWInputBarTest() {
        platform::Application::shared().launch(std::make_shared<platform::ApplicationDelegate>());
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        bar->setDelegate(recorder);
        bar->setPlaceHolder("评论 王老师");
        screen->view()->addSubview(bar);
    }

    TestApp app;
    std::shared_ptr<platform::Window> window =
        std::make_shared<platform::Window>(platform::DeviceProfile::current().screenBounds());
    std::shared_ptr<platform::ViewController> screen = std::make_shared<platform::ViewController>();
    std::shared_ptr<KWInputBar> bar = KWInputBar::create({0, 300, 320, 54});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    platform::testing::ScreenDriver driver;
};

TEST_F(KWInputBarTest, SendReportsTheTextAsTyped) {
    struct Case {
        bool clears, resigns;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clears << c.resigns);
        // The text and the record are reset each round, so one round's text cannot show up in the
        // next.
        bar->textField()->setText({});
        recorder->sent.clear();
        bar->setClearInputWhenSend(c.clears);
        bar->setResignFirstResponderWhenSend(c.resigns);
        ASSERT_TRUE(bar->becomeFirstResponder());
        // The spaces around the text show that the bar does not trim what it reports.
        ASSERT_TRUE(driver.type("评论 王老师", " 好 "));
        ASSERT_TRUE(driver.tap(KWInputBar::kSendTitle));
        EXPECT_EQ(recorder->sent, std::vector<std::string>{" 好 "});
        EXPECT_EQ(bar->textField()->text(), c.clears ? "" : " 好 ");
        // The field keeps focus unless the bar was told to resign on send.
        EXPECT_EQ(bar->textField()->isFirstResponder(), !c.resigns);
    }
    // An empty text is reported too: the screen decides what it means.
    bar->textField()->setText({});
    recorder->sent.clear();
    // The last round resigned the field, so sending still reports even with no focus.
    ASSERT_TRUE(driver.tap(KWInputBar::kSendTitle));
    EXPECT_EQ(recorder->sent, std::vector<std::string>{""});
}

} // namespace
