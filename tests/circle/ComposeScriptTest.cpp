// The compose demo script (assets/demo/compose.script) against the demo server, as scripts/run runs it: a
// post with two photos of the demo album, uploaded to the demo server's file service and shown first in the
// class circle.
#include "circle/DQAssetsGroupViewCell.h"
#include "circle/DQAssetsGroupViewController.h"
#include "circle/DQAssetsPickerController.h"
#include "circle/NRComposePhotosViewController.h"
#include "platform/core/Config.h"
#include "platform/media/ImageCodec.h"
#include "platform/media/PhotoAlbum.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "services/KWUploadRequestView.h"
#include "tests/circle/CircleDemoScript.h"
#include "tests/support/ScriptSteps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

namespace {

using ::testing::HasSubstr;

class ComposeScriptTest : public CircleDemoScript {};

TEST_F(ComposeScriptTest, TheComposeScriptPostsTwoPhotosThatTheFeedThenShows) {
    ASSERT_TRUE(runScript("compose.script")) << printed();

    const auto steps = scriptSteps(printed());
    std::vector<std::string> shows;
    for (const auto& step : steps)
        if (step.starts_with("> show"))
            shows.push_back(screenOf(step));
    ASSERT_EQ(shows.size(), 7u) << printed();
    EXPECT_THAT(shows[0], HasSubstr("2 张被选中")) << "the grid counts the two photos";
    // Each chosen cell carries the mark in its top right corner.
    const std::string mark = "ImageView image=DQAssetsPickerChecked (54,0,24,24)";
    const auto first = shows[0].find(mark);
    ASSERT_NE(first, std::string::npos) << shows[0];
    EXPECT_NE(shows[0].find(mark, first + 1), std::string::npos) << "both chosen cells are marked";
    EXPECT_THAT(shows[1], HasSubstr("新鲜事"));
    EXPECT_THAT(shows[1], HasSubstr("春游的照片，大家看看！"));
    EXPECT_THAT(shows[2], HasSubstr("春游的照片，大家看看！")) << "the feed shows the new post";
    EXPECT_THAT(shows[2], ::testing::Not(HasSubstr("新鲜事")));
    // Full-width spaces only: asked for a text.
    EXPECT_THAT(shows[3], HasSubstr("请写入动态内容"));
    // A long text shows its end: scrolled as far as it goes, not to the fixed 200 points of a text grown past
    // them.
    EXPECT_THAT(shows[4], HasSubstr("回家以后我把照片给爸爸妈妈看，他们也说拍得很好。"));
    EXPECT_THAT(shows[4], HasSubstr("offset=(0,"));
    EXPECT_THAT(shows[4], ::testing::Not(HasSubstr("offset=(0,200)")));
    // The album list, its poster 78 points high, then the album's grid.
    EXPECT_THAT(shows[5], HasSubstr("DQAssetsGroupViewCell"));
    EXPECT_THAT(shows[6], HasSubstr("DQAssetsViewController"));
    auto picker = std::dynamic_pointer_cast<DQAssetsPickerController>(classTab()->presentedViewController());
    ASSERT_TRUE(picker);
    auto albums = std::dynamic_pointer_cast<DQAssetsGroupViewController>(picker->viewControllers().front());
    ASSERT_TRUE(albums);
    auto row = std::dynamic_pointer_cast<DQAssetsGroupViewCell>(albums->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->imageView()->frame().height(), 78);

    // The post went to the feed with both photos, stored on the demo server and served back.
    ASSERT_TRUE(feed());
    const auto& newest = feed()->posts()[0];
    EXPECT_EQ(newest["content"], "春游的照片，大家看看！");
    EXPECT_EQ(newest["userid"], "1001");
    ASSERT_EQ(newest["files"].size(), 2u);
    for (const auto& file : newest["files"]) {
        const std::string url = file["smallurl"];
        EXPECT_THAT(url, ::testing::StartsWith(demo.base() + "/demo/files/"));
        httplib::Client client("127.0.0.1", demo.port());
        const auto served = client.Get(url.substr(demo.base().size()));
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 200);
        EXPECT_TRUE(platform::ImageCodec::decodedPixelSize(reinterpret_cast<const std::uint8_t*>(served->body.data()),
                                                           served->body.size()))
            << "a picture";
    }
    EXPECT_EQ(demo.server().requestCount("/v2/SetFeedFileKey"), 1u) << "the blank text was not sent";
    const auto post = demo.server().lastRequest("/v2/SetFeedFileKey");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->field("Type"), "12");
    EXPECT_EQ(post->field("GradeClass"), "7001,7002");
}

// The same picker on a phone whose photo library the app may not read (scripts/run --setting
// photoLibrary=denied): the padlock, centred 40 points above the middle, and why, 20 points under it.
TEST_F(ComposeScriptTest, ThePhotoAccessScriptShowsThePadlockWithWhyUnderIt) {
    app.context().config().set(platform::PhotoAlbum::kAccessKey, platform::PhotoAlbum::kAccessDenied);
    ASSERT_TRUE(runScript("photo-access.script")) << printed();
    const auto shown = shows();
    ASSERT_EQ(shown.size(), 1u) << printed();
    EXPECT_THAT(shown[0], HasSubstr("ImageView image=DQAssetsPickerLocked (132,208,56,72)"));
    EXPECT_THAT(shown[0], HasSubstr("Label \"This app does not have access to your photos or videos.\" (0,300,"));
    EXPECT_THAT(shown[0], ::testing::Not(HasSubstr("Saved Photos")));
    EXPECT_FALSE(classTab()->presentedViewController()) << "取消 closed the picker";
}

} // namespace
