#include "homework/AnswerView.h"
#include "homework/KWAutoTimeLabel.h"
#include "platform/core/Context.h"
#include "platform/core/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "services/KWSettingsKeys.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

namespace {

using platform::Json;

class AnswerViewTest : public ::testing::Test {
protected:
    AnswerViewTest() { app.context().settings().set(KWUserIDKey, "s2"); }

    static Json record(Json extra) {
        Json r = {{"taskfileid", "f1"},
                  {"userid", "s1"},
                  {"username", "小明"},
                  {"filesize", "10"},
                  {"time", "2015-03-05 08:07:00"},
                  {"comment", ""},
                  {"support", "0"},
                  {"supportlist", ""},
                  {"supportnum", "0"}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            r[it.key()] = it.value();
        return r;
    }
    static Json homework(const std::string& publisher = "t1", const std::string& type = "21") {
        return {{"userid", publisher}, {"realname", "王"}, {"type", type}};
    }

    TestApp app;
    std::shared_ptr<AnswerView> card = std::make_shared<AnswerView>();
};

TEST_F(AnswerViewTest, SizesDatesAndLikesLinesReadAsShown) {
    const struct {
        double bytes;
        const char* text;
    } sizes[] = {{0, "0B"},           {1023, "1023B"},       {1024, "1.00KB"}, {1536, "1.50KB"}, {1048575, "1024.00KB"},
                 {1048576, "1.00MB"}, {1073741824, "1.00GB"}};
    for (const auto& c : sizes)
        EXPECT_EQ(AnswerView::sizeText(c.bytes), c.text) << c.bytes;

    EXPECT_EQ(AnswerView::dateStringWithString("2015-03-05 08:07:00"), " 3月 5日 08:07");
    EXPECT_EQ(AnswerView::dateStringWithString("2015-12-25 23:59:59"), "12月25日 23:59");
    for (const char* bad : {"", "2015", "2015-02-30 08:00:00", "yesterday"})
        EXPECT_EQ(AnswerView::dateStringWithString(bad), "") << bad;

    EXPECT_EQ(AnswerView::supportText("A", "1"), "A觉得很赞");
    EXPECT_EQ(AnswerView::supportText("A,B", "2"), "A,B觉得很赞");
    EXPECT_EQ(AnswerView::supportText("A,B,C,D", "4"), "A,B等4人觉得很赞");
    EXPECT_EQ(AnswerView::supportText("", ""), "觉得很赞");
}

TEST_F(AnswerViewTest, TheCardGrowsWithItsLikesAndComment) {
    const struct {
        const char* name;
        Json extra;
        bool box;
        double panel;
    } cases[] = {
        {"nothing", Json::object(), false, 68.5},
        {"likes only", {{"supportlist", "A"}, {"supportnum", "1"}}, true, 73.5 + 35 + 5},
        {"comment only", {{"comment", "好"}}, true, 73.5 + 35 + 5},
        {"both", {{"supportlist", "A"}, {"supportnum", 1}, {"comment", "好"}}, true, 73.5 + 70 + 5},
        {"a count that is no number", {{"supportlist", "A"}, {"supportnum", "many"}}, false, 68.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        card->takeAnswerView(record(c.extra), homework());
        EXPECT_EQ(card->extensionView()->isHidden(), !c.box);
        EXPECT_DOUBLE_EQ(card->mainView()->frame().height(), c.panel);
        EXPECT_DOUBLE_EQ(card->frame().height(), c.panel);
        EXPECT_EQ(card->lineView()->isHidden(), std::string(c.name) != "both");
        // With both, the comment sits 10 points under the likes line.
        if (std::string(c.name) == "both") {
            EXPECT_DOUBLE_EQ(card->comment()->frame().y(), card->supportlab()->frame().maxY() + 10);
        }
    }

    // A long comment wraps and the card grows with it.
    card->takeAnswerView(record({{"comment", std::string(60, 'x') + "很好很好很好很好很好很好很好很好很好很好"}}),
                         homework());
    EXPECT_GT(card->comment()->frame().height(), AnswerView::kCommentLineHeight);
    EXPECT_DOUBLE_EQ(card->mainView()->frame().height(), 73.5 + card->comment()->frame().height() + 10 + 5);
}

TEST_F(AnswerViewTest, ButtonsFollowWhoIsLookingAndTheBarFollowsTheHomeworksKind) {
    // The publisher comments and deletes on every card.
    card->takeAnswerView(record({}), homework("s2"));
    EXPECT_FALSE(card->commentButton()->isHidden());
    EXPECT_FALSE(card->del()->isHidden());
    // The author deletes; another student does neither.
    card->takeAnswerView(record({{"userid", "s2"}}), homework());
    EXPECT_TRUE(card->commentButton()->isHidden());
    EXPECT_FALSE(card->del()->isHidden());
    card->takeAnswerView(record({}), homework());
    EXPECT_TRUE(card->del()->isHidden());
    // An empty publisher and author never match an empty account.
    app.context().settings().set(KWUserIDKey, "");
    card->takeAnswerView(record({{"userid", ""}}), homework(""));
    EXPECT_TRUE(card->del()->isHidden());
    EXPECT_TRUE(card->commentButton()->isHidden());

    card->takeAnswerView(record({{"support", "1"}}), homework());
    EXPECT_TRUE(card->supportButton()->isHidden());
    EXPECT_FALSE(card->cancelButton()->isHidden());

    card->takeAnswerView(record({}), homework("t1", "22"));
    EXPECT_EQ(card->typeView()->image()->name(), "homework_image_audio_playing3");
    EXPECT_EQ(card->typeView()->animationImages().size(), 3u);
    EXPECT_EQ(card->typeView()->tag(), 1023);
    EXPECT_EQ(card->timeLabel()->tag(), 1024);
    EXPECT_EQ(card->sizeView()->backgroundColor(), platform::Color::fromRGB255(252, 188, 77));
    EXPECT_EQ(card->comment()->text(), "");
}

TEST_F(AnswerViewTest, TheTimeLabelCountsUpToItsTotalAndClears) {
    auto label = card->timeLabel();
    label->setTime(3);
    std::vector<std::string> shown = {label->text()};
    for (int i = 0; i < 4; ++i) {
        app.clock().advance(1);
        app.runLoop().runUntilIdle();
        shown.push_back(label->text());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:00/00:03", "00:01/00:03", "00:02/00:03", "00:03/00:03", ""}));

    // Paused, it stands; started again, it goes on.
    label->setTime(75);
    app.clock().advance(1);
    app.runLoop().runUntilIdle();
    label->pause();
    app.clock().advance(5);
    app.runLoop().runUntilIdle();
    EXPECT_EQ(label->text(), "00:01/01:15");
    label->start();
    app.clock().advance(1);
    app.runLoop().runUntilIdle();
    EXPECT_EQ(label->text(), "00:02/01:15");
    label->stop();
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(label->index(), 0);
}

} // namespace
