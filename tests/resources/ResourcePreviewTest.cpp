// The preview of a filed picture or video, reached from the library as a person reaches it: rename, move
// and delete against the fake main API, with the local store, the file and the library following.
#include "platform/core/Config.h"
#include "platform/core/Url.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/ImageView.h"
#include "resources/KWchangeDirectoryViewController.h"
#include "tests/resources/LibraryFixture.h"
#include "tests/support/BadReplies.h"
#include "tests/support/TinyVideo.h"
#include "ui/GVZoomScrollView.h"
#include "ui/KWResourceEditSheet.h"

namespace {

using namespace platform;
using Sections = std::vector<std::vector<std::string>>;

std::vector<std::string> fieldNames(const FakeServer::Request& request) {
    std::vector<std::string> names;
    for (const auto& [name, value] : request.form)
        names.push_back(name);
    return names;
}

class ResourcePreviewTest : public LibraryFixture {
protected:
    ResourcePreviewTest() {
        file({.time = "20240303080000", .name = "板书", .fid = "F1", .sourceUrl = picture.string()});
        // A recording not yet filed: its fid is empty, and no change by fid may reach it.
        file({.time = "20240303090000", .name = "草稿", .type = "audio", .state = "0"});
        openLibrary();
    }

    std::shared_ptr<KWchangeDirectoryViewController> openPreview(const std::string& name = "板书") {
        EXPECT_TRUE(h.screen().tap(name));
        return std::dynamic_pointer_cast<KWchangeDirectoryViewController>(top());
    }
    bool rename(const std::string& name) {
        return h.screen().tap("修改") && h.screen().tap("重命名") && h.screen().type("重命名", name) &&
               h.screen().tap("确定");
    }
    bool remove() { return h.screen().tap("修改") && h.screen().tap("删除") && h.screen().tap("确定"); }
    // Until the reply of the endpoint has been handled.
    bool replied(const std::string& endpoint, std::size_t count = 1) {
        // A dropped connection may be tried again by the client: at least that many arrived.
        return h.app().runUntil([&] { return h.server().requestCount(endpoint) >= count && h.settle(); });
    }

    std::filesystem::path picture = documentsFile("board.png");
};

TEST_F(ResourcePreviewTest, APictureShowsZoomableAndADoubleTapZoomsInAndBack) {
    std::filesystem::copy_file(Config::assetsDir() / "demo" / "album" / "Saved Photos" / "IMG_0001.png", picture,
                               std::filesystem::copy_options::overwrite_existing);
    auto preview = openPreview();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->title(), "预览");
    auto zoom = h.screen().findOfType<GVZoomScrollView>();
    ASSERT_TRUE(zoom);
    ASSERT_TRUE(zoom->imageView()->image());
    EXPECT_EQ(zoom->imageView()->image()->path(), picture);
    // Two taps on the picture: twice its size; two more: back to the fitted size.
    ASSERT_TRUE(zoom->simulateTap(2)) << View::lastTouchRefusal();
    EXPECT_EQ(zoom->zoomScale(), KWchangeDirectoryViewController::kZoomedScale);
    ASSERT_TRUE(zoom->simulateTap(2));
    EXPECT_EQ(zoom->zoomScale(), zoom->minimumScale());
}

TEST_F(ResourcePreviewTest, ARenameIsSentAsTypedAndTheLibraryShowsTheNewName) {
    h.server().on("/v2/SetMyFileName", FakeServer::json({{"state", "1"}}));
    auto preview = openPreview();
    ASSERT_TRUE(rename("第三课 板书")) << h.screen().lastError();
    ASSERT_TRUE(replied("/v2/SetMyFileName"));
    const auto request = *h.server().lastRequest("/v2/SetMyFileName");
    EXPECT_EQ(fieldNames(request), (std::vector<std::string>{"UserID", "Name", "FID", "Sign"}));
    EXPECT_EQ(request.field("UserID"), AppHarness::kTeacherAccount);
    EXPECT_EQ(request.field("Name"), "第三课 板书");
    EXPECT_EQ(request.field("FID"), "F1");
    EXPECT_EQ(request.field("Sign"), "1");
    EXPECT_EQ(h.screen().hudText(), "修改成功");
    EXPECT_EQ(preview->modifyName(), "第三课 板书");
    EXPECT_EQ(top(), preview) << "a rename keeps the preview";

    // An empty name is sent too: the server decides.
    h.screen().advance(3);
    ASSERT_TRUE(rename(""));
    ASSERT_TRUE(replied("/v2/SetMyFileName", 2));
    EXPECT_EQ(h.server().lastRequest("/v2/SetMyFileName")->field("Name"), "");
    h.screen().advance(3);
    ASSERT_TRUE(rename("第三课 板书"));
    ASSERT_TRUE(replied("/v2/SetMyFileName", 3));
    h.screen().advance(3); // the success HUD goes

    ASSERT_TRUE(h.screen().tap("返回_1.png")) << h.screen().lastError();
    h.settle();
    EXPECT_EQ(top(), library);
    EXPECT_EQ(shownSections(), (Sections{{"第三课 板书", "-"}}));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"第三课 板书", "草稿"}))
        << "the unfiled recording keeps its name";
}

TEST_F(ResourcePreviewTest, ADeleteRemovesTheRowsAndTheFileAndReturnsToTheLibrary) {
    h.server().on("/v2/DelMyFileName", FakeServer::json({{"state", "1"}}));
    auto preview = openPreview();
    ASSERT_TRUE(remove()) << h.screen().lastError();
    EXPECT_EQ(h.screen().hudText(), KWResourceEditSheet::kDeletingText);
    ASSERT_TRUE(h.app().runUntil([&] { return top() == library; }));
    const auto request = *h.server().lastRequest("/v2/DelMyFileName");
    EXPECT_EQ(fieldNames(request), (std::vector<std::string>{"UserID", "FID", "Sign"}));
    EXPECT_EQ(request.field("FID"), "F1");
    EXPECT_FALSE(std::filesystem::exists(picture));
    EXPECT_EQ(storedNames(), std::vector<std::string>{"草稿"});
    EXPECT_TRUE(shownSections().empty());
}

// A row may name a file anywhere; a delete removes only a regular file inside Documents, never what a link
// there points at, nor a folder. A row filed without a server id must not take the unfiled rows with it.
TEST_F(ResourcePreviewTest, ADeleteTouchesOnlyRegularFilesInsideDocumentsAndOnlyItsOwnRows) {
    const auto outside = h.app().context().sandbox().tmp() / "keep.jpg";
    std::ofstream(outside) << "keep";
    std::filesystem::create_directory(documents() / "folder.jpg");
    std::filesystem::create_symlink(outside, documents() / "link.jpg");
    struct Case {
        std::string name;
        std::string sourceUrl;
        std::string fid;
        std::filesystem::path kept;
    } cases[] = {
        {"外面", outside.string(), "F2", outside},
        {"绕出去", (documents() / ".." / "tmp" / "keep.jpg").string(), "F3", outside},
        {"链接", (documents() / "link.jpg").string(), "F4", documents() / "link.jpg"},
        {"文件夹", (documents() / "folder.jpg").string(), "F5", documents() / "folder.jpg"},
        {"数据库", (documents() / "harborQuill.db").string(), "F6", documents() / "harborQuill.db"},
        {"无编号", documentsFile("no-id.jpg").string(), "", documents() / "no-id.jpg"},
    };
    h.server().on("/v2/DelMyFileName", FakeServer::json({{"state", "1"}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        file({.time = "20240304080000", .name = c.name, .fid = c.fid, .sourceUrl = c.sourceUrl});
        reappear();
        auto preview = openPreview(c.name);
        ASSERT_TRUE(preview);
        ASSERT_TRUE(remove());
        ASSERT_TRUE(h.app().runUntil([&] { return top() == library; }));
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(c.kept)));
        EXPECT_TRUE(std::filesystem::exists(outside));
    }
    // The empty fid removed nothing: the unfiled recording and the row filed without an id are there.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"无编号", "板书", "草稿"}));
}

TEST_F(ResourcePreviewTest, CancelledAlertsSendNothing) {
    openPreview();
    ASSERT_TRUE(h.screen().tap("修改") && h.screen().tap("删除") && h.screen().tap("取消"));
    ASSERT_TRUE(h.screen().tap("修改") && h.screen().tap("重命名") && h.screen().type("重命名", "x") &&
                h.screen().tap("取消"));
    ASSERT_TRUE(h.screen().tap("修改") && h.screen().tap("取消"));
    h.settle();
    EXPECT_EQ(h.server().requestCount("/v2/SetMyFileName"), 0u);
    EXPECT_EQ(h.server().requestCount("/v2/DelMyFileName"), 0u);
}

// A move goes to the edition chooser with the resource's id; once the unit chooser has filed it under
// another unit, the library shows the new unit.
TEST_F(ResourcePreviewTest, AMoveOpensTheEditionChooserWithTheResourcesId) {
    standIn("KWchooseCourseViewController");
    openPreview();
    ASSERT_TRUE(h.screen().tap("修改") && h.screen().tap("修改目录"));
    auto chooser = opened["KWchooseCourseViewController"];
    ASSERT_TRUE(chooser);
    EXPECT_EQ(top(), chooser);
    EXPECT_EQ(chooser->properties(), (Json{{"fileID", "F1"}}));
    EXPECT_EQ(chooser->title(), "选择课程");
    EXPECT_EQ(chooser->view()->backgroundColor(), Color::fromRGB255(235, 241, 241));

    ASSERT_TRUE(SQlite3::defaultDBManager()->updateSoureWithFidWithKeyId("F1", "u9", "第九单元", "2"));
    backToLibrary();
    EXPECT_TRUE(h.screen().isShowing("第九单元"));
}

// A refusal, a failed request or a reply that cannot be read leaves the row, the file and the screen.
class ResourcePreviewBadReplyTest : public ResourcePreviewTest, public ::testing::WithParamInterface<BadReply> {};

TEST_P(ResourcePreviewBadReplyTest, RenameAndDeleteChangeNothingLocally) {
    const bool transport = GetParam().kind == BadReply::Kind::Transport;
    installBadReply(h.server(), "/v2/SetMyFileName", GetParam());
    installBadReply(h.server(), "/v2/DelMyFileName", GetParam());
    auto preview = openPreview();

    ASSERT_TRUE(rename("新名字"));
    ASSERT_TRUE(replied("/v2/SetMyFileName"));
    EXPECT_EQ(h.screen().hudText(), transport ? "网络错误,连接不到服务器" : "修改失败");
    h.screen().advance(3);

    ASSERT_TRUE(remove());
    ASSERT_TRUE(replied("/v2/DelMyFileName"));
    EXPECT_EQ(h.screen().hudText(), transport ? "网络错误,连接不到服务器" : "删除资源失败");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"板书", "草稿"}));
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_EQ(top(), preview);
}

std::vector<BadReply> refusalAndBadReplies() {
    auto cases = badReplies(false); // these requests keep the client's 10-second time-out
    // Its "state" is "1", and these endpoints read nothing else: for them it is a success.
    std::erase_if(cases, [](const BadReply& c) { return c.name == "WrongTypes"; });
    cases.push_back({"Refused", BadReply::Kind::BadObject, FakeServer::json({{"state", "0"}})});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Bad, ResourcePreviewBadReplyTest, ::testing::ValuesIn(refusalAndBadReplies()), badReplyName);

// A video plays from a proper file address of its path, also when the path holds blanks, "#" or "%";
// the player waits for its own control and stops when the preview goes.
TEST_F(ResourcePreviewTest, AVideoPlaysFromItsFileAddressAndStopsWhenThePreviewGoes) {
    const auto video = documents() / "课堂 #1 100%.mp4";
    ASSERT_EQ(writeTinyVideo(video), "");
    file({.time = "20240305080000", .name = "实验录像", .type = "video", .fid = "F8", .sourceUrl = video.string()});
    reappear();
    auto preview = openPreview("实验录像");
    ASSERT_TRUE(preview);
    const auto& player = preview->moviePlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->contentURL(), url::fileUrl(video.string()));
    EXPECT_EQ(player->file(), video);
    EXPECT_TRUE(player->isPreparedToPlay());
    EXPECT_EQ(player->playbackState(), MoviePlayerController::PlaybackState::Stopped) << "no autoplay";
    EXPECT_EQ(player->view()->frame(), preview->view()->bounds());

    ASSERT_TRUE(h.screen().tap(player->view()));
    EXPECT_EQ(player->playbackState(), MoviePlayerController::PlaybackState::Playing);
    ASSERT_TRUE(h.screen().tap("返回_1.png")) << h.screen().lastError();
    h.settle();
    EXPECT_EQ(player->playbackState(), MoviePlayerController::PlaybackState::Stopped);
}

} // namespace
