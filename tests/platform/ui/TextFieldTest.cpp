#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/support/TestApp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using ::testing::ElementsAre;

namespace {

class FieldDelegate : public TextFieldDelegate {
public:
    bool allowBegin = true;
    std::size_t maxLength = 100;
    bool returnEnds = true;
    std::vector<std::string> log;

    bool textFieldShouldBeginEditing(TextField&) override {
        log.push_back("should-begin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { log.push_back("began"); }
    void textFieldDidEndEditing(TextField&) override { log.push_back("ended"); }
    bool textFieldShouldChangeCharacters(TextField& f, TextRange range, const std::string& text) override {
        return characterCount(f.text()) - range.length + characterCount(text) <= maxLength;
    }
    bool textFieldShouldReturn(TextField& f) override {
        log.push_back("return");
        if (returnEnds)
            f.resignFirstResponder();
        return true;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        root->addSubview(field);
        field->setDelegate(delegate);
    }
    TestApp app;
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 320, 568});
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect{87, 240, 185, 40});
    std::shared_ptr<FieldDelegate> delegate = std::make_shared<FieldDelegate>();
};

TEST_F(TextFieldTest, TypingBeginsEditingAndGoesThroughTheDelegate) {
    int changes = 0;
    field->addAction(ControlEvent::EditingChanged, [&](Control&) { ++changes; });
    delegate->maxLength = 4;
    EXPECT_TRUE(field->simulateType("账号12345"));
    EXPECT_EQ(field->text(), "账号12");
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(field->isEditing());
    EXPECT_TRUE(field->simulateDeleteBackward());
    EXPECT_EQ(field->text(), "账号1");
    EXPECT_TRUE(field->simulateReturn());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_THAT(delegate->log, ElementsAre("should-begin", "began", "return", "ended"));
}

TEST_F(TextFieldTest, ARefusedBeginOpensNoKeyboard) {
    delegate->allowBegin = false;
    EXPECT_TRUE(field->simulateTap()); // the field takes the tap and asks its delegate
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->simulateType("x"));
    EXPECT_EQ(field->text(), "");
    EXPECT_THAT(delegate->log, ElementsAre("should-begin", "should-begin"));
}

TEST_F(TextFieldTest, SecureFieldsNeverShowTheirText) {
    field->setSecureTextEntry(true);
    field->setPlaceholder("请输入密码");
    EXPECT_EQ(field->displayedText(), "请输入密码");
    field->simulateType("秘密pw");
    EXPECT_EQ(field->text(), "秘密pw");
    EXPECT_EQ(field->displayedText(), "••••");
    EXPECT_EQ(field->describe().find("秘密"), std::string::npos);
    EXPECT_EQ(root->dumpTree().find("pw"), std::string::npos);
}

TEST_F(TextFieldTest, DisabledOrHiddenFieldsTakeNoTyping) {
    field->setEnabled(false);
    EXPECT_FALSE(field->simulateType("a"));
    field->setEnabled(true);
    field->setHidden(true);
    EXPECT_FALSE(field->simulateType("a"));
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, ReturnWithoutDelegateEndsOnlyWithAnExitAction) {
    field->setDelegate({});
    field->simulateType("a");
    EXPECT_TRUE(field->simulateReturn());
    EXPECT_TRUE(field->isFirstResponder());
    int exits = 0;
    field->addAction(ControlEvent::EditingDidEndOnExit, [&](Control&) { ++exits; });
    EXPECT_TRUE(field->simulateReturn());
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST(TextViewTest, TypesLinesAndReportsChanges) {
    TestApp app;
    struct Recorder : TextViewDelegate {
        int changes = 0;
        bool textViewShouldChangeText(TextView&, TextRange, const std::string& text) override { return text != "#"; }
        void textViewDidChange(TextView&) override { ++changes; }
    };
    auto root = std::make_shared<View>(Rect{0, 0, 320, 568});
    auto view = std::make_shared<TextView>(Rect{0, 0, 300, 100});
    auto recorder = std::make_shared<Recorder>();
    view->setDelegate(recorder);
    root->addSubview(view);
    EXPECT_TRUE(view->simulateType("第一#行"));
    EXPECT_TRUE(view->simulateReturn());
    EXPECT_EQ(view->text(), "第一行\n");
    EXPECT_EQ(recorder->changes, 4);
    EXPECT_EQ(view->selectedRange(), (TextRange{4, 0}));
    view->setEditable(false);
    EXPECT_FALSE(view->isFirstResponder());
    EXPECT_FALSE(view->simulateType("x"));
}

// Ten lines of twenty characters in a view of about six: a range scrolls as little as shows its lines, and
// one taller than the view shows its end.
TEST(TextViewTest, ScrollsARangeIntoView) {
    TestApp app;
    auto view = std::make_shared<TextView>(Rect{0, 0, 300, 100});
    view->setFont(Font::system(14));
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "字";
    view->setText(text);
    const double line = Font::system(14).lineHeight();
    const double end = 8 + 10 * line + 8;
    struct Case {
        TextRange range;
        double offset;
    };
    for (const Case& c : {Case{{0, 20}, 0}, Case{{190, 10}, end - 100}, Case{{0, 1}, 8}, Case{{0, 200}, end - 100},
                          Case{{45, 0}, 8 + 2 * line}, Case{{0, 0}, 8}, Case{{500, 3}, end - 100}}) {
        view->scrollRangeToVisible(c.range);
        EXPECT_NEAR(view->contentOffset().y, c.offset, 1e-6) << c.range.location << "+" << c.range.length;
    }
    EXPECT_EQ(view->contentSize().height, view->sizeThatFits({300, 0}).height);
}

TEST(TextEditTest, ReplacesCharacterRanges) {
    EXPECT_EQ(replaceCharacters("一二三", {1, 1}, "x"), "一x三");
    EXPECT_EQ(replaceCharacters("abc", {3, 0}, "中"), "abc中");
    EXPECT_EQ(replaceCharacters("abc", {2, 9}, ""), "ab");
    EXPECT_EQ(replaceCharacters("abc", {9, 1}, "d"), "abcd");
    EXPECT_EQ(characterCount("中a😀"), 3u);
}

} // namespace
