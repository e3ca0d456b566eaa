// The publish screen's two widgets: the text entry with its placeholder and the attachment tile.
#include "homework/KWFileDisplayView.h"
#include "homework/KWPlaceholderTextView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/AppHarness.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

class PublishWidgetsTest : public ::testing::Test {
protected:
    AppHarness h;
};

TEST_F(PublishWidgetsTest, ThePlaceholderShowsExactlyWhileTheTextIsEmpty) {
    auto text = KWPlaceholderTextView::create({5, 90, 310, 140});
    text->setPlaceholder("请输入作业要求");
    Application::shared().keyWindow()->addSubview(text);
    auto label = text->placeholderLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "请输入作业要求");
    EXPECT_FALSE(label->isHidden());

    ASSERT_TRUE(h.screen().type(text, "读")) << h.screen().lastError();
    EXPECT_TRUE(label->isHidden()) << "typing a first character hides it";
    ASSERT_TRUE(h.screen().clear(text));
    EXPECT_FALSE(label->isHidden()) << "deleting the last one shows it again";

    text->setText("第三课");
    EXPECT_TRUE(label->isHidden());
    text->setText("");
    EXPECT_FALSE(label->isHidden()) << "setText with an empty text shows it";

    text->setFont(Font::system(15));
    EXPECT_EQ(label->font(), Font::system(15)) << "the placeholder follows the font";

    // Another text view's typing is not this one's.
    auto other = KWPlaceholderTextView::create({5, 300, 310, 40});
    Application::shared().keyWindow()->addSubview(other);
    ASSERT_TRUE(h.screen().type(other, "x"));
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(other->placeholderLabel()->isHidden());
}

TEST_F(PublishWidgetsTest, ATileHoldsItsPictureDeleteButtonAndCaption) {
    KWFileDisplayView tile({10, 10, 70, 80});
    ASSERT_TRUE(tile.imageView() && tile.deleteButton() && tile.titleLabel());
    EXPECT_EQ(tile.imageView()->frame(), (Rect{5, 5, 60, 60}));
    EXPECT_EQ(tile.imageView()->contentMode(), ContentMode::ScaleAspectFit);
    EXPECT_EQ(tile.deleteButton()->frame(), (Rect{54, 0, 16, 16}));
    EXPECT_EQ(tile.titleLabel()->frame(), (Rect{0, 65, 80, 15}));
    EXPECT_EQ(tile.titleLabel()->font(), Font::system(12));
    bool cross = false;
    for (const auto& sub : tile.subviews())
        if (auto picture = std::dynamic_pointer_cast<ImageView>(sub);
            picture && picture->image() && picture->image()->name() == KWFileDisplayView::kDeletePicture)
            cross = picture->frame() == tile.deleteButton()->frame();
    EXPECT_TRUE(cross) << "the cross lies under the clear button";
}

} // namespace
