// The web view shows the text pages it has at hand (text data, local text files) and leaves HTML and pages
// from the network blank.
#include "platform/ui/WebView.h"
#include "platform/core/Url.h"
#include "platform/ui/Label.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using namespace platform;

namespace {

class WebViewTest : public ::testing::Test {
protected:
    // Serves the run loop until the load under way has finished or failed.
    bool loaded() {
        return app.runUntil([&] { return !web->isLoading(); });
    }
    std::string writeFile(const std::string& name, const std::string& text) {
        const auto path = app.home() / name;
        std::ofstream(path, std::ios::binary) << text;
        return url::fileUrl(path.string());
    }

    TestApp app;
    std::shared_ptr<WebView> web = std::make_shared<WebView>(Rect{0, 0, 320, 416});
};

TEST_F(WebViewTest, TextDataIsShownOnceLoadedInALabelTheScrollViewScrollsOver) {
    web->loadData("第一段\n\n第二段", "text/plain", "UTF-8", "");
    EXPECT_EQ(web->shownText(), "") << "shown when the load has finished";
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "第一段\n\n第二段");
    EXPECT_EQ(web->html(), "第一段\n\n第二段") << "the page itself is kept as loaded";
    const auto& views = web->scrollView()->subviews();
    auto label = std::find_if(views.begin(), views.end(), [](const auto& view) {
        auto shown = std::dynamic_pointer_cast<Label>(view);
        return shown && !shown->isHidden() && shown->text() == "第一段\n\n第二段";
    });
    ASSERT_NE(label, views.end());
    EXPECT_GT((*label)->frame().height(), 3 * 16.0) << "three lines of 16 points";
    EXPECT_GE(web->scrollView()->contentSize().height, (*label)->frame().maxY());
}

TEST_F(WebViewTest, AnHtmlTextIsKeptButNothingRendersIt) {
    web->loadHTMLString("<p>第一段</p>", "");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "");
    EXPECT_EQ(web->html(), "<p>第一段</p>");
    EXPECT_EQ(web->currentUrl(), "about:html");
}

TEST_F(WebViewTest, PlainTextDataIsShownAsItIs) {
    web->loadData("第一条\n  2. <b>不是标签</b>", "text/plain", "UTF-8", "");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "第一条\n  2. <b>不是标签</b>");
    web->loadData("<i>斜</i>体", "text/html; charset=utf-8", "UTF-8", "");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "") << "HTML is not rendered";
    web->loadData(std::string("\x89PNG", 4), "image/png", "", "");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "") << "no text to read";
}

TEST_F(WebViewTest, LocalFilesAreShownAndNetworkPagesStayBlank) {
    struct Case {
        const char* what;
        std::string url;
        const char* shown;
    };
    const Case cases[] = {
        {"a local text file", writeFile("note.txt", "<p>原样</p>"), "<p>原样</p>"},
        {"a local HTML file", writeFile("page.html", "<h2>帮助</h2>内容"), ""},
        {"a local file of another kind", writeFile("clip.bin", "abc"), ""},
        {"a missing local file", url::fileUrl((app.home() / "none.html").string()), ""},
        {"a page from the network", "http://127.0.0.1:9/page.html", ""},
        {"a secure page from the network", "https://example.invalid/index.html", ""},
    };
    for (const auto& c : cases) {
        // Each after a page with text, which a blank page must not leave behind.
        web->loadData("之前", "text/plain", "UTF-8", "");
        ASSERT_TRUE(loaded());
        web->loadRequest(c.url);
        ASSERT_TRUE(loaded());
        EXPECT_EQ(web->shownText(), c.shown) << c.what;
    }
}

TEST_F(WebViewTest, AFailedLoadAndGoingBackShowTheirOwnPage) {
    web->loadData("第一页", "text/plain", "UTF-8", "");
    ASSERT_TRUE(loaded());
    web->failNextLoad("offline");
    web->loadRequest(writeFile("second.txt", "第二页"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "") << "a failed load shows nothing";
    web->goBack();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "第一页");
    web->goForward();
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "第二页");
}

} // namespace
