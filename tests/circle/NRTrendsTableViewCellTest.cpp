/*
 * Drives NRTrendsTableViewCell through a real table view on the test screen, the way the class
 * feed uses it. FeedTable lays out one NRTrendsFrame per post and gives each row its frame, its
 * row index as tag and a delegate; it also records the delegate calls the rows make. The fixture
 * serves a small head picture and thumbnails from the fake server, so downloads can be awaited and
 * counted. Tests check that each subview sits at its layout rectangle and shows the post's text.
 * They also check that a reused row hides what its previous post had, and that pictures go from
 * placeholder to downloaded image and then come from cache. Taps must reach either the row's
 * delegate or a notification.
 */
#include "circle/NRTrendsTableViewCell.h"
#include "circle/NRSupportView.h"
#include "circle/NRTrendsCommentsView.h"
#include "circle/NRTrendsFrame.h"
#include "circle/NRTrendsPhotoView.h"
#include "circle/NRTrendsPhotosView.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"
#include "tests/circle/CircleScreen.h"
#include "tests/circle/CircleTestZone.h"
#include "tests/support/ListRows.h"

#include <string>
#include <vector>

namespace {

using platform::IndexPath;
using platform::Json;
using platform::Rect;
using platform::Size;

// Distinct pixel sizes let a test tell which downloaded picture ended up in which view.
constexpr Size kThumbnailPixels{8, 8};
constexpr Size kHeadPixels{6, 6};

// The feed as the class tab builds it: one row per layout, the row index as the row's tag, this table
// as every row's delegate. It records what the rows report.
class FeedTable : public platform::TableViewDataSource,
                  public platform::TableViewDelegate,
                  public NRTrendsTableViewCellDelegate {
public:
    // One delegate call as a row reported it. The cell and button pointers are only compared with
    // the row's own views.
    struct Report {
        std::string what;
        NRTrendsTableViewCell* cell;
        platform::Button* button;
        std::string quanID;
        std::string realname;
    };

    // The feed keeps a weak pointer to itself so rows can get a weak delegate, and the table gets
    // the data source as a weak pointer. The returned pointer is what keeps the feed alive, so the
    // fixture must hold it.
    static std::shared_ptr<FeedTable> showIn(platform::View& view) {
        auto feed = std::make_shared<FeedTable>();
        feed->self = feed;
        feed->table = std::make_shared<platform::TableView>(view.bounds());
        feed->table->setDataSource(std::weak_ptr<platform::TableViewDataSource>(feed));
        feed->table->setDelegate(feed);
        view.addSubview(feed->table);
        return feed;
    }

    // Lays out the posts (as the feed does at each rebuild) and reloads.
    void show(const std::vector<Json>& posts) {
        // Old frames are dropped first, so the row count and heights come only from the posts just
        // given.
        frames.clear();
        for (const auto& post : posts) {
            auto frame = std::make_shared<NRTrendsFrame>();
            frame->setTrends(NRTrends::objectWithKeyValues(post));
            frames.push_back(frame);
        }
        table->reloadData();
    }

    std::shared_ptr<NRTrendsTableViewCell> row(int index) const {
        return scrollToCell<NRTrendsTableViewCell>(*table, {0, index});
    }

    int numberOfRowsInSection(platform::TableView&, int) override { return int(frames.size()); }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   const IndexPath& path) override {
        // Cells come from the table's reuse, so the delegate, tag, frame and separator are all set
        // again on every call. Leaving one out would let a reused row keep its previous post's
        // value.
        auto cell = NRTrendsTableViewCell::cellWithTableView(tableView);
        // With rowsReportHere off, the row gets an empty weak pointer, which is how a test builds
        // a row with no delegate.
        cell->setDelegateBtn(rowsReportHere ? std::weak_ptr<NRTrendsTableViewCellDelegate>(self)
                                            : std::weak_ptr<NRTrendsTableViewCellDelegate>());
        cell->setTag(path.row);
        cell->setTrendsFrame(frames[std::size_t(path.row)]);
        // The separator is hidden on the first row only.
        cell->view1()->setHidden(path.row == 0);
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const IndexPath& path) override {
        // Row height is the layout's cellHeight, so table geometry and frames agree.
        return frames[std::size_t(path.row)]->cellHeight();
    }

    void TrendsTableViewCellDidClickedSuportBtn(NRTrendsTableViewCell* cell, platform::Button& button,
                                                const std::string& quanID) override {
        reports.push_back({"like", cell, &button, quanID, {}});
    }
    void TrendsTableViewCellDidClickedCommentBtn(NRTrendsTableViewCell* cell, platform::Button& button,
                                                 const std::string& quanID, const std::string& realname) override {
        reports.push_back({"comment", cell, &button, quanID, realname});
    }
    void TrendsTableViewCellDidClickedDeleteBtn(NRTrendsTableViewCell* cell, platform::Button& button,
                                                const std::string& quanID) override {
        reports.push_back({"delete", cell, &button, quanID, {}});
    }

    std::weak_ptr<FeedTable> self;
    std::shared_ptr<platform::TableView> table;
    std::vector<std::shared_ptr<NRTrendsFrame>> frames;
    std::vector<Report> reports;
    bool rowsReportHere = true;
};

class NRTrendsTableViewCellTest : public CircleScreen {
protected:
    // Nine thumbnail paths are served, one for each picture(i) with i from 0 to 8, all with the
    // same bytes. Only the small URLs exist on the fake server.
    NRTrendsTableViewCellTest() {
        app.clock().set(CircleTestZone::at("2025-12-06 09:00:00"));
        thumbnail = png(kThumbnailPixels);
        serve("/head.png", png(kHeadPixels));
        for (int i = 0; i < 9; ++i)
            serve("/s" + std::to_string(i) + ".png", thumbnail);
    }

    // The ffid is 300 + i, which makes thumbnail button tags 5300 + i predictable for the tap and
    // tag checks below.
    Json picture(int i) const {
        return {{"smallurl", fake.base() + "/s" + std::to_string(i) + ".png"},
                {"bigurl", fake.base() + "/b" + std::to_string(i) + ".png"},
                {"ffid", std::to_string(300 + i)},
                {"filetype", "12"},
                {"extension", "jpg"}};
    }
    Json pictures(int n) const {
        Json files = Json::array();
        for (int i = 0; i < n; ++i)
            files.push_back(picture(i));
        return files;
    }

    // A plain post of today 08:05 by 张老师, without pictures, likes or comments.
    Json post(const std::string& id, const Json& changes = Json::object()) const {
        // A del of "0" makes the post non-deletable. Any key in changes overwrites the default.
        Json p = {{"id", id},
                  {"userid", "7"},
                  {"realname", "张老师"},
                  {"head", fake.base() + "/head.png"},
                  {"content", "今天天气很好"},
                  {"time", "2025-12-06 08:05:59"},
                  {"type", 1},
                  {"supportlist", ""},
                  {"supportnum", 0},
                  {"files", Json::array()},
                  {"comments", Json::array()},
                  {"del", "0"}};
        p.update(changes);
        return p;
    }

    // A post with everything: a class notice of four pictures, two likes, a comment and a reply, deletable.
    Json fullPost() const {
        return post("41", {{"type", 10},
                           {"del", "1"},
                           {"files", pictures(4)},
                           {"supportlist", "王一,李二"},
                           {"supportnum", 2},
                           {"comments", Json::array({kComment, kReply})}});
    }

    // A null view counts as not shown, so checks on optional subviews do not crash.
    bool onScreen(const std::shared_ptr<platform::View>& view) const { return view && driver.isOnScreen(*view); }

    // Two comments in which the second replies to the first, covering both text forms.
    const Json kComment = {
        {"id", "9"}, {"userid", "8"}, {"realname", "小明"}, {"antherrealname", ""}, {"content", "好"}};
    const Json kReply = {
        {"id", "10"}, {"userid", "9"}, {"realname", "小红"}, {"antherrealname", "小明"}, {"content", "谢谢"}};

    CircleTestZone zone_{"UTC"};
    platform::Image::Bytes thumbnail;
    // Created with the fixture, so every test starts with an empty table already on the screen.
    std::shared_ptr<FeedTable> feed = FeedTable::showIn(*screen->view());
};

// The name of a picture of the app's own; a name the app's pictures lack is told apart.
std::string pictureName(const std::shared_ptr<platform::Image>& image) {
    if (!image)
        return "(no picture)";
    return image->isFound() ? image->name() : image->name() + " (not among the app's pictures)";
}

// Likes and comments views take the layout's origin and height but are 240 wide in the cell. This
// builds that expected rect.
Rect widthOf240(Rect frame) {
    frame.size.width = 240;
    return frame;
}

TEST_F(NRTrendsTableViewCellTest, EveryElementSitsAtItsLayoutFrameAndShowsThePost) {
    feed->show(
        {fullPost(), post("42", {{"realname", "李老师"}, {"content", "明天见"}, {"time", "2025-12-05 18:00:00"}})});
    auto cell = feed->row(0);
    ASSERT_TRUE(cell);
    const NRTrendsFrame& layout = *feed->frames[0];
    // The table's row height equals the layout height that the data source returned.
    EXPECT_EQ(feed->table->rectForRowAtIndexPath({0, 0}).height(), layout.cellHeight());

    // What a person reads, and where.
    struct Shown {
        const char* text;
        std::shared_ptr<platform::View> view;
        Rect frame;
    };
    const Shown shown[] = {
        {"张老师", cell->nameLabel(), layout.nameF()},
        {"今天天气很好", cell->contentLabel(), layout.contentF()},
        {"今天08:05", cell->timeLabel(), layout.timeF()},
        {"删除", cell->deleteButton(), layout.deleteF()},
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.text);
        // Finding by visible text must return this exact view, not just some view showing the same
        // text.
        EXPECT_EQ(driver.find(s.text), s.view);
        EXPECT_TRUE(sameRect(s.view->frame(), s.frame));
    }
    EXPECT_TRUE(sameRect(cell->headView()->frame(), layout.headF()));
    EXPECT_TRUE(sameRect(cell->noticeView()->frame(), layout.noticeF()));
    EXPECT_TRUE(onScreen(cell->noticeView()));
    EXPECT_EQ(pictureName(cell->noticeView()->image()), NRTrendsTableViewCell::kNoticePicture);
    // The icon picture is sized to its frame, not to the picture's natural size.
    EXPECT_EQ(cell->noticeView()->image()->size(), layout.noticeF().size) << "drawn for its place";
    EXPECT_TRUE(sameRect(cell->commentBtn()->frame(), layout.commentBtnF()));
    EXPECT_EQ(pictureName(cell->commentBtn()->currentImage()), NRTrendsTableViewCell::kCommentPicture);
    EXPECT_EQ(cell->commentBtn()->currentImage()->size(), layout.commentBtnF().size) << "drawn for its place";
    EXPECT_EQ(cell->timeLabel()->font(), platform::Font::system(13));
    EXPECT_EQ(cell->deleteButton()->titleForState(platform::ControlState::Highlighted), "删除");

    // The grid: two rows of two 70 x 70 thumbnails, the other five hidden.
    EXPECT_TRUE(sameRect(cell->photosView()->frame(), layout.photosF()));
    // The grid's tag is the row index that cellForRowAtIndexPath set, 0 here.
    EXPECT_EQ(cell->photosView()->tag(), 0);
    const auto& thumbnails = cell->photosView()->photoViewArr();
    // Two columns of 70 with a 5 gap, so the second column and the second row both start at 75.
    const Rect grid[] = {{0, 0, 70, 70}, {75, 0, 70, 70}, {0, 75, 70, 70}, {75, 75, 70, 70}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const auto& thumbnail = thumbnails[std::size_t(i)];
        // All nine thumbnail views exist in every row, and only as many as the post has pictures
        // are shown.
        ASSERT_EQ(onScreen(thumbnail), i < 4);
        if (i >= 4)
            continue;
        EXPECT_TRUE(sameRect(thumbnail->frame(), grid[i]));
        EXPECT_EQ(thumbnail->tag(), i);
        EXPECT_EQ(thumbnail->contentMode(), platform::ContentMode::ScaleAspectFill);
        EXPECT_TRUE(thumbnail->clipsToBounds());
        EXPECT_TRUE(sameRect(thumbnail->btn()->frame(), (Rect{0, 0, 70, 70})));
        // Each thumbnail's button is found by tag 5000 + ffid; ffid 300 + i gives 5300 + i.
        EXPECT_EQ(driver.findByTag(5300 + i), thumbnail->btn());
    }

    // The likes line and the comment list: at the layout's origin and height, 240 wide.
    EXPECT_TRUE(sameRect(cell->supportView()->frame(), widthOf240(layout.supportViewF())));
    // With two or more names, two spaces and the count follow the names.
    EXPECT_EQ(driver.find("王一,李二  等2人觉得很赞"), cell->supportView()->label());
    EXPECT_TRUE(sameRect(cell->commentsView()->frame(), widthOf240(layout.commentsF())));
    EXPECT_TRUE(driver.isShowing("小明 : 好"));
    EXPECT_TRUE(driver.isShowing("小红回复小明 : 谢谢"));

    // The separator line is hidden on the first row only.
    EXPECT_TRUE(sameRect(cell->view1()->frame(), (Rect{0, 2, 320, 1})));
    EXPECT_FALSE(onScreen(cell->view1()));
    EXPECT_TRUE(onScreen(feed->row(1)->view1()));
}

TEST_F(NRTrendsTableViewCellTest, EachPostShapeShowsOnlyWhatThePostHas) {
    struct Case {
        const char* what;
        Json post;
        bool deleteShown;
        std::vector<Rect> thumbnails; // the shown ones, in order
        const char* likes;            // the likes text, or nullptr for no likes line
        bool comments;
    };
    // Each case lists only what should show. The notice, the full post's likes, the reply and any
    // delete button must be gone from the reused row.
    const Case cases[] = {
        {"text only, not deletable", post("1"), false, {}, nullptr, false},
        {"no \"del\" at all",
         [&] {
             Json p = post("2");
             p.erase("del");
             return p;
         }(),
         false,
         {},
         nullptr,
         false},
        {"one picture: alone at 200 x 150",
         post("3", {{"files", pictures(1)}}),
         false,
         {{0, 0, 200, 150}},
         nullptr,
         false},
        {"seven pictures: rows of 3, 3 and 1",
         post("4", {{"files", pictures(7)}}),
         false,
         {{0, 0, 70, 70},
          {75, 0, 70, 70},
          {150, 0, 70, 70},
          {0, 75, 70, 70},
          {75, 75, 70, 70},
          {150, 75, 70, 70},
          {0, 150, 70, 70}},
         nullptr,
         false},
        {"files that are not pictures: no grid",
         post("5", {{"files", Json::array({{{"filetype", "21"}, {"smallurl", "x"}}})}}),
         false,
         {},
         nullptr,
         false},
        {"one like, deletable",
         post("6", {{"supportlist", "王一"}, {"supportnum", 1}, {"del", "1"}}),
         true,
         {},
         "王一觉得很赞",
         false},
        {"comments without likes", post("7", {{"comments", Json::array({kComment})}}), false, {}, nullptr, true},
    };
    // One row, refilled for every case: a reused row shows nothing of the post before.
    feed->show({fullPost()});
    // Row 0 is first filled with the full post, so every case starts from a row that showed
    // everything.
    const auto reused = feed->row(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        feed->show({c.post});
        auto cell = feed->row(0);
        // The same cell object comes back each time, so what is under test is reuse, not a fresh
        // cell.
        ASSERT_EQ(cell, reused);
        const NRTrendsFrame& layout = *feed->frames[0];

        EXPECT_EQ(driver.isShowing("删除"), c.deleteShown);
        EXPECT_FALSE(onScreen(cell->noticeView()));
        EXPECT_FALSE(driver.isShowing("王一,李二  等2人觉得很赞"));
        EXPECT_FALSE(driver.isShowing("小红回复小明 : 谢谢"));
        EXPECT_TRUE(sameRect(cell->timeLabel()->frame(), layout.timeF()));

        const auto& thumbnails = cell->photosView()->photoViewArr();
        // The grid as a whole is hidden when no thumbnail shows.
        EXPECT_EQ(onScreen(cell->photosView()), !c.thumbnails.empty());
        for (std::size_t i = 0; i < thumbnails.size(); ++i) {
            const bool shown = i < c.thumbnails.size();
            EXPECT_EQ(onScreen(thumbnails[i]), shown) << i;
            if (shown) {
                EXPECT_TRUE(sameRect(thumbnails[i]->frame(), c.thumbnails[i])) << i;
            }
        }
        if (!c.thumbnails.empty()) {
            EXPECT_TRUE(sameRect(cell->photosView()->frame(), layout.photosF()));
        }

        EXPECT_EQ(onScreen(cell->supportView()), c.likes != nullptr);
        if (c.likes) {
            EXPECT_EQ(driver.find(c.likes), cell->supportView()->label());
            EXPECT_TRUE(sameRect(cell->supportView()->frame(), widthOf240(layout.supportViewF())));
        }
        EXPECT_EQ(onScreen(cell->commentsView()), c.comments);
        EXPECT_EQ(driver.isShowing("小明 : 好"), c.comments);
        if (c.comments) {
            EXPECT_TRUE(sameRect(cell->commentsView()->frame(), widthOf240(layout.commentsF())));
        }
    }
}

TEST_F(NRTrendsTableViewCellTest, HeadAndThumbnailsShowTheirPlaceholderThenTheDownloadedPicture) {
    Json withBrokenPicture = post("1", {{"files", pictures(2)}});
    withBrokenPicture["files"][1]["smallurl"] = fake.base() + "/missing.png"; // answers 404
    feed->show({withBrokenPicture});
    auto cell = feed->row(0);
    const auto& thumbnails = cell->photosView()->photoViewArr();

    // Before any download finishes, the head and both thumbnails show their placeholders.
    EXPECT_EQ(pictureName(cell->headView()->image()), NRTrendsTableViewCell::kHeadPlaceholder);
    EXPECT_EQ(pictureName(thumbnails[0]->image()), NRTrendsPhotoView::kPlaceholder);
    EXPECT_EQ(pictureName(thumbnails[1]->image()), NRTrendsPhotoView::kPlaceholder);

    ASSERT_TRUE(waitForPicture([&] { return cell->headView()->image(); }, kHeadPixels));
    ASSERT_TRUE(waitForPicture([&] { return thumbnails[0]->image(); }, kThumbnailPixels));
    EXPECT_EQ(*thumbnails[0]->image()->data(), thumbnail);
    // Waits until the failed request has been made and its handling has run before checking that
    // the placeholder stays.
    app.runUntil([&] { return fake.requestCount("/missing.png") == 1; });
    app.runLoop().runUntilIdle();
    EXPECT_EQ(pictureName(thumbnails[1]->image()), NRTrendsPhotoView::kPlaceholder) << "a failed download keeps it";

    // Shown again (the next rebuild): straight from the cache, no new download.
    feed->show({withBrokenPicture});
    const auto head = feed->row(0)->headView()->image();
    EXPECT_TRUE(head && head->pixelSize() == kHeadPixels);
    // The head was still requested only once: the second show used the cached picture.
    EXPECT_EQ(fake.requestCount("/head.png"), 1u);
}

TEST_F(NRTrendsTableViewCellTest, DeleteAndCommentButtonsReportThePostToTheDelegate) {
    feed->show({post("1"), fullPost()});
    auto cell = feed->row(1);

    // Only the second post is deletable, so the single delete text on screen belongs to row 1.
    ASSERT_TRUE(driver.tap("删除")) << driver.lastError();
    ASSERT_TRUE(driver.tap(cell->commentBtn())) << driver.lastError();
    ASSERT_EQ(feed->reports.size(), 2u);
    EXPECT_EQ(feed->reports[0].what, "delete");
    EXPECT_EQ(feed->reports[0].cell, cell.get());
    EXPECT_EQ(feed->reports[0].button, cell->deleteButton().get());
    // The reported quanID is the post's id.
    EXPECT_EQ(feed->reports[0].quanID, "41");
    EXPECT_EQ(feed->reports[1].what, "comment");
    EXPECT_EQ(feed->reports[1].button, cell->commentBtn().get());
    EXPECT_EQ(feed->reports[1].quanID, "41");
    // The comment report also carries the poster's realname.
    EXPECT_EQ(feed->reports[1].realname, "张老师");

    // Without a delegate (or once it has gone) a tap reports nothing.
    feed->rowsReportHere = false;
    // show reloads the table, so the row is refilled with the empty delegate.
    feed->show({fullPost()});
    ASSERT_TRUE(driver.tap("删除"));
    // The count stays at 2 because the tap reported nothing.
    EXPECT_EQ(feed->reports.size(), 2u);
}

TEST_F(NRTrendsTableViewCellTest, TappingAThumbnailPostsItWithItsIndexInsideTheGridOfItsRow) {
    std::vector<Json> posts;
    for (int i = 0; i < 5; ++i)
        posts.push_back(post(std::to_string(i)));
    // Five text rows come first, so the picture row sits below them and is reached by scrolling.
    posts.push_back(post("5", {{"files", pictures(3)}}));
    feed->show(posts);

    std::vector<std::shared_ptr<void>> objects;
    auto observation =
        app.context().notifications().observe(NRTrendsPhotosView::kPhotoViewClickNotification,
                                              [&](const platform::Notification& n) { objects.push_back(n.object); });

    // A person scrolls row 5 into view and taps its third picture.
    ASSERT_TRUE(feed->table->simulateScroll({0, feed->table->rectForRowAtIndexPath({0, 5}).y()}));
    // Tag 5302 is the button of the third picture, whose ffid is 302. Only row 5 has pictures, so
    // the tag is unique on screen.
    ASSERT_TRUE(driver.tapTag(5000 + 302)) << driver.lastError();

    ASSERT_EQ(objects.size(), 1u);
    // The notification's object is the thumbnail view itself.
    auto thumbnail = std::static_pointer_cast<NRTrendsPhotoView>(objects[0]);
    EXPECT_EQ(thumbnail, feed->row(5)->photosView()->photoViewArr()[2]);
    EXPECT_EQ(thumbnail->tag(), 2);
    // The thumbnail's tag is its index in the grid, and its superview's tag is the row, so a
    // listener can tell which picture of which row was tapped.
    EXPECT_EQ(thumbnail->superview()->tag(), 5);
    EXPECT_EQ(thumbnail->photo().ffid, "302");
}

TEST_F(NRTrendsTableViewCellTest, TappingACommentPostsItWithThePost) {
    feed->show({fullPost()});
    std::vector<std::shared_ptr<const NRTrendsCommentsView::Click>> clicks;
    auto observation = app.context().notifications().observe(
        NRTrendsCommentsView::kCommentsClickNotification, [&](const platform::Notification& n) {
            clicks.push_back(std::static_pointer_cast<const NRTrendsCommentsView::Click>(n.object));
        });

    ASSERT_TRUE(driver.tap("小红回复小明 : 谢谢")) << driver.lastError();

    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0]->comment, kReply);
    // quan is the same post object the row's frame holds.
    EXPECT_EQ(clicks[0]->quan, feed->frames[0]->trends());
    auto comments = feed->row(0)->commentsView();
    EXPECT_EQ(comments->lastClick(), clicks[0]);
    // The tapped line is deselected after the notification is posted.
    EXPECT_FALSE(comments->tableView()->indexPathForSelectedRow().has_value()) << "the line is deselected";
}

TEST_F(NRTrendsTableViewCellTest, CommentLinesAreTheLayoutsLinesToTheWholePoint) {
    // One line (17.895 high: a 25-point line) and two lines (35.79 high: 43.79, shown as 44).
    const Json twoLines = {{"realname", "小明"}, {"antherrealname", ""}, {"content", "一二三四五六七八九十甲乙丙丁"}};
    feed->show({post("1", {{"comments", Json::array({kComment, twoLines})}})});
    auto comments = feed->row(0)->commentsView();
    auto table = comments->tableView();

    // The comment table sits at x 15, is 240 wide, and its height is the sum of its rows.
    EXPECT_TRUE(sameRect(table->frame(), (Rect{15, 0, 240, 25 + 44})));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 25);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 44);
    EXPECT_FALSE(table->isScrollEnabled());

    const std::string texts[] = {"小明 : 好", "小明 : 一二三四五六七八九十甲乙丙丁"};
    // A one-line comment's label fills its 25-point row. A two-line label is its two 15-point
    // lines plus 4, not the row height.
    const double labelHeights[] = {25, 2 * platform::Font::system(15).lineHeight() + 4};
    for (int i = 0; i < 2; ++i) {
        auto label = std::dynamic_pointer_cast<platform::Label>(driver.find(texts[i]));
        ASSERT_TRUE(label) << texts[i];
        const Size measured = NRTrendsFrame::commentTextSize(comments->commentsArr()[std::size_t(i)]);
        // Each label starts 4 down and is 10 wider than its measured text.
        EXPECT_EQ(label->frame().origin, (platform::Point{0, 4}));
        EXPECT_DOUBLE_EQ(label->frame().width(), measured.width + 10);
        EXPECT_NEAR(label->frame().height(), labelHeights[i], 1e-9);
        EXPECT_EQ(label->font(), platform::Font::system(15));
        // numberOfLines 0 lets the text wrap to as many lines as it needs.
        EXPECT_EQ(label->numberOfLines(), 0);
    }
}

TEST_F(NRTrendsTableViewCellTest, LikesLineNamesTheLikersAndCountsFromTwo) {
    const std::pair<const char*, const char*> cases[] = {
        {"王一", "王一觉得很赞"},
        {"王一,李二", "王一,李二  等2人觉得很赞"},
        {"王一,李二,张三", "王一,李二,张三  等3人觉得很赞"},
    };
    for (const auto& [list, text] : cases) {
        SCOPED_TRACE(list);
        // supportnum is 9 in every case, yet the text says 2 or 3, so the count shown comes from
        // the names in the list.
        feed->show({post("1", {{"supportlist", list}, {"supportnum", 9}})});
        auto support = feed->row(0)->supportView();
        ASSERT_EQ(driver.find(text), support->label());
        // The label text is measured within 180 wide. The label is then placed at x 35, with 20
        // added to both the measured width and height.
        const Size measured =
            NRTrendsFrame::sizeWithText(text, platform::Font::system(14), {180, platform::TextMetrics::unlimited});
        EXPECT_TRUE(sameRect(support->label()->frame(), (Rect{35, 0, measured.width + 20, measured.height + 20})));
        EXPECT_TRUE(sameRect(support->imgV()->frame(), (Rect{10, 5, 25, 25})));
        EXPECT_EQ(pictureName(support->imgV()->image()), NRSupportView::kPicture);
        // The divider sits just under the label and spans the full 240.
        EXPECT_TRUE(sameRect(support->fengeV()->frame(), (Rect{0, support->label()->frame().maxY(), 240, 1})));
    }

    // Given no names, the view shows nothing of its own.
    auto support = std::make_shared<NRSupportView>();
    support->setSupportlist("王一");
    support->setSupportlist("");
    EXPECT_TRUE(support->imgV()->isHidden());
    EXPECT_TRUE(support->label()->isHidden());
    EXPECT_TRUE(support->fengeV()->isHidden());
}

} // namespace
