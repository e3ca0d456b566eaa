#include "homework/KWHomeWorkHeadView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

namespace {

using platform::Rect;

TEST(KWHomeWorkHeadView, EachKindShowsItsPictureTitleAndExplanation) {
    TestApp app;
    auto head = std::make_shared<KWHomeWorkHeadView>(Rect{0, 0, 320, 100});
    EXPECT_EQ(head->backgroundColor(), platform::Color::green());
    struct Case {
        unsigned kind;
        const char* picture;
        const char* title;
        const char* explanation;
    };
    const Case cases[] = {
        {0, "imageicon.png", "图片作业", "老师布置了一道题目,由学生拍摄图片完成作业"},
        {1, "voiceicon.png", "音频作业", "老师布置了一道题目,由学生录一段声音完成作业"},
        {2, "videoicon.png", "视频作业", "老师布置了一道题目,由学生拍摄一段视频完成作业"},
        {4000000000u, "videoicon.png", "视频作业", "老师布置了一道题目,由学生拍摄一段视频完成作业"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        head->setHeadType(c.kind);
        EXPECT_EQ(head->headType(), c.kind);
        EXPECT_EQ(head->imageView()->image()->name(), c.picture);
        EXPECT_EQ(head->nameLabel()->text(), c.title);
        EXPECT_EQ(head->detailLabel()->text(), c.explanation);
    }
    EXPECT_TRUE(head->nameLabel()->font().bold);
    EXPECT_EQ(head->nameLabel()->font().size, 18);
    EXPECT_EQ(head->detailLabel()->font().size, 16);

    head->setNeedsLayout();
    head->layoutIfNeeded();
    EXPECT_EQ(head->imageView()->frame(), (Rect{20, 20, 45, 45}));
    EXPECT_EQ(head->nameLabel()->frame(), (Rect{70, 16, 240, 24}));
    EXPECT_EQ(head->detailLabel()->frame(), (Rect{70, 40, 240, 50}));
}

} // namespace
