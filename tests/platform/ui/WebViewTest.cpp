// The web view shows the text of the pages it has at hand (HTML texts and data, local files), as a reader
// sees it, and leaves pages from the network blank.
#include "platform/ui/WebView.h"
#include "platform/core/Url.h"
#include "platform/ui/HtmlText.h"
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

TEST(HtmlText, ShowsWhatAReaderSees) {
    struct Case {
        const char* what;
        const char* html;
        const char* shown;
    };
    const Case cases[] = {
        {"tags go, text stays", "<b>许可</b>协议 <a href=\"x\">条款</a>", "许可协议 条款"},
        {"white space of the source collapses", "  一\n\n   二\t三  ", "一 二 三"},
        {"paragraphs and headings end in a blank line", "<h1>标题</h1><p>第一段</p><p>第二段</p>",
         "标题\n\n第一段\n\n第二段"},
        {"a line break and list items start lines", "甲<br>乙<br><br>丙<ul><li>一</li><li>二</li></ul>",
         "甲\n乙\n\n丙\n一\n二"},
        {"scripts, styles, titles and comments are not shown",
         "<html><head><title>T</title><style>p{color:red}</style><script>var a = '<p>';</script></head>"
         "<body><!-- note <p>x</p> -->正文</body></html>",
         "正文"},
        {"character references are decoded", "a &lt;b&gt; &amp; &quot;c&quot; &#20013;&#x6587;&nbsp;d",
         "a <b> & \"c\" 中文 d"},
        {"a lone ampersand or angle bracket is text", "1 < 2 & 3 > 0 &unknown;", "1 < 2 & 3 > 0 &unknown;"},
        {"upper-case tags", "<P>A</P>B<BR>C<SCRIPT>x</SCRIPT>", "A\n\nB\nC"},
        {"an unfinished tag at the end shows nothing", "文字<a href=", "文字"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HtmlText::readable(c.html), c.shown) << c.what;
}

TEST_F(WebViewTest, AnHtmlTextIsShownWithoutItsTagsOnceLoaded) {
    web->loadHTMLString("<p>第一段</p><p>第二段</p>", "");
    EXPECT_EQ(web->shownText(), "") << "shown when the load has finished";
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "第一段\n\n第二段");
    EXPECT_EQ(web->html(), "<p>第一段</p><p>第二段</p>") << "the page itself is kept as loaded";
    // The label of the page: visible, inside the scroll view, which scrolls over the whole text.
    const auto& views = web->scrollView()->subviews();
    auto label = std::find_if(views.begin(), views.end(), [](const auto& view) {
        auto shown = std::dynamic_pointer_cast<Label>(view);
        return shown && !shown->isHidden() && shown->text() == "第一段\n\n第二段";
    });
    ASSERT_NE(label, views.end());
    EXPECT_GT((*label)->frame().height(), 3 * 16.0) << "three lines of 16 points";
    EXPECT_GE(web->scrollView()->contentSize().height, (*label)->frame().maxY());
}

TEST_F(WebViewTest, PlainTextDataIsShownAsItIs) {
    web->loadData("第一条\n  2. <b>不是标签</b>", "text/plain", "UTF-8", "");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "第一条\n  2. <b>不是标签</b>");
    web->loadData("<i>斜</i>体", "text/html; charset=utf-8", "UTF-8", "");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(web->shownText(), "斜体");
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
        {"a local HTML file", writeFile("page.html", "<h2>帮助</h2>内容"), "帮助\n\n内容"},
        {"a local text file", writeFile("note.txt", "<p>原样</p>"), "<p>原样</p>"},
        {"a local file of another kind", writeFile("clip.bin", "abc"), ""},
        {"a missing local file", url::fileUrl((app.home() / "none.html").string()), ""},
        {"a page from the network", "http://127.0.0.1:9/page.html", ""},
        {"a secure page from the network", "https://example.invalid/index.html", ""},
    };
    for (const auto& c : cases) {
        // Each after a page with text, which a blank page must not leave behind.
        web->loadHTMLString("<p>之前</p>", "");
        ASSERT_TRUE(loaded());
        web->loadRequest(c.url);
        ASSERT_TRUE(loaded());
        EXPECT_EQ(web->shownText(), c.shown) << c.what;
    }
}

TEST_F(WebViewTest, AFailedLoadAndGoingBackShowTheirOwnPage) {
    web->loadHTMLString("<p>第一页</p>", "");
    ASSERT_TRUE(loaded());
    web->failNextLoad("offline");
    web->loadRequest(writeFile("second.html", "第二页"));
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
