/*
 * Checks the layout arithmetic of NRTrendsFrame, which turns one post into a rectangle for each
 * part of a feed row plus a total row height. Parts are stacked from the top: name, content (with
 * a notice icon beside it for class notices), photo grid, time line with delete and comment
 * buttons, likes line, then comments. Each part starts at the bottom of the one above plus a fixed
 * gap. Expected values are derived by hand from the font measures given at the top, so a change in
 * text metrics, screen width or system version shows up as a mismatch in one named part. The
 * fixture fixes the clock and time zone so that time texts do not depend on when the tests run.
 */
#include "circle/NRTrendsFrame.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/TextMetrics.h"
#include "tests/circle/CircleTestZone.h"
#include "tests/support/TestApp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using platform::Json;
using platform::Rect;

// Line heights of the system font (1.193 times the size) and the widths the tests' texts take: a CJK
// character is one em; digits are 0.556 em, ":" and " " 0.278 em, "-" 0.333 em, "," 0.278 em.
constexpr double kLine12 = 14.316;
// Each line height is the font size times 1.193; for example, 13 x 1.193 = 15.509.
constexpr double kLine13 = 15.509;
constexpr double kLine14 = 16.702;
constexpr double kLine15 = 17.895;
constexpr double kLine16 = 19.088;

// The name "张老师" (3 x 12 wide, one line) and the text "今天天气很好" (6 x 16 = 96 wide, one line).
constexpr Rect kName{55, 10, 100, kLine12 + 5};        // bottom 29.316
// Content starts at the name's bottom, 10 + 14.316 + 5 = 29.316. It is one 16-point line plus 10
// high, so its bottom is 29.316 + 19.088 + 10 = 58.404, which is where the time line starts when
// there are no pictures.
constexpr Rect kContent{55, 29.316, 96, kLine16 + 10}; // bottom 58.404
// "2025-12-01 08:05" at 13 points: 12 digits, 2 "-", a blank and ":" = 7.894 em.
constexpr double kTimeWidth = 7.894 * 13; // 102.622
// The likes text "王一,李二:等2人觉得很赞" at 14 points: 10 CJK characters, ",", ":" and "2".
constexpr double kSupportWidth = 10 * 14 + 1.112 * 14; // 155.568

// A file record of filetype "12", which the cases count as a picture. Records of the other types
// used below are left out of the grid.
Json picture() {
    return {{"smallurl", "s"}, {"bigurl", "b"}, {"ffid", "301"}, {"filetype", "12"}, {"extension", "jpg"}};
}

Json pictures(int n) {
    Json files = Json::array();
    for (int i = 0; i < n; ++i)
        files.push_back(picture());
    return files;
}

// A one-line text post with no files, likes or comments. Each case changes only the keys it is
// about, through with.
Json basePost() {
    return {{"id", "1"},
            {"realname", "张老师"},
            {"content", "今天天气很好"},
            {"time", "2025-12-01 08:05:59"},
            {"type", 1},
            {"supportlist", ""},
            {"supportnum", 0},
            {"files", Json::array()},
            {"comments", Json::array()}};
}

// update overwrites or adds only the keys in changes, so the rest of the base post stays as it is.
Json with(Json post, const Json& changes) {
    post.update(changes);
    return post;
}

// The expected frames for one case. Parts a post lacks stay as zero rects, and name and content
// default to the one-line base post.
struct Expected {
    Rect name = kName;
    Rect notice{};
    Rect content = kContent;
    Rect photos{};
    double timeTop = 0;
    Rect support{};
    Rect comments{};
    double cellHeight = 0;
};

// Compares each field with a tiny tolerance, because the derived values are sums of fractional
// line heights.
void expectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

class NRTrendsFrameTest : public testing::Test {
protected:
    // Fixes the clock so the choice between a relative time text and a full date is stable.
    NRTrendsFrameTest() { app_.clock().set(CircleTestZone::at("2025-12-06 09:00:00")); }

    // Each layout starts from a fresh frame built from the post's key-values, as a feed rebuild
    // does.
    static NRTrendsFrame layout(const Json& post) {
        NRTrendsFrame frame;
        frame.setTrends(NRTrends::objectWithKeyValues(post));
        return frame;
    }

    // Members are built in declaration order, so the UTC zone is in place before the test app, and
    // the constructor's clock setting happens after both.
    CircleTestZone zone_{"UTC"};
    TestApp app_;
};

TEST_F(NRTrendsFrameTest, RowsOfEveryShape) {
    // A comment of one line (17.895 high: a 25-point line) and one of two lines (35.79 high: 43.79).
    const Json oneLine = {{"id", "9"}, {"realname", "小明"}, {"antherrealname", ""}, {"content", "好"}};
    const Json reply = {{"realname", "小红"}, {"antherrealname", "小明"}, {"content", "谢谢"}};
    // "小明 : " is 42.51 wide at 15 points; 11 more characters fill a 210 line, the other 3 wrap.
    const Json twoLines = {{"realname", "小明"}, {"antherrealname", ""}, {"content", "一二三四五六七八九十甲乙丙丁"}};
    // With no pictures, the time line starts exactly at the content's bottom.
    const double timeTop = kContent.maxY();      // 58.404
    const double timeBottom = timeTop + kLine13; // 73.913

    struct Case {
        const char* what;
        Json post;
        Expected expected;
    };
    // Every part below the content moves down by what sits above it. With one picture, the
    // 150-high grid at 58.404 pushes the time line to 58.404 + 150 + 10 = 218.404, and the row
    // ends 28.5 below the time line's top. A notice moves the content to 70 = 55 + 15 and puts the
    // 14-wide icon 8 below the name's bottom, at 37.316. Empty content shrinks to 5 high, so
    // pictures then start at 34.316.
    const Case cases[] = {
        {"text only", basePost(), {.timeTop = 58.404, .cellHeight = 58.404 + 28.5}},
        {"class notice",
         with(basePost(), {{"type", 10}}),
         {.notice = {55, 37.316, 14, 13},
          .content = {70, 29.316, 96, kLine16 + 10},
          .timeTop = 58.404,
          .cellHeight = 86.904}},
        {"class notice with a picture: the grid stays at 55",
         with(basePost(), {{"type", "10"}, {"files", pictures(1)}}),
         {.notice = {55, 37.316, 14, 13},
          .content = {70, 29.316, 96, kLine16 + 10},
          .photos = {55, 58.404, 200, 150},
          .timeTop = 218.404,
          .cellHeight = 246.904}},
        {"one picture",
         with(basePost(), {{"files", pictures(1)}}),
         {.photos = {55, 58.404, 200, 150}, .timeTop = 218.404, .cellHeight = 246.904}},
        {"two pictures",
         with(basePost(), {{"files", pictures(2)}}),
         {.photos = {55, 58.404, 145, 70}, .timeTop = 138.404, .cellHeight = 166.904}},
        {"four pictures: 2 x 2",
         with(basePost(), {{"files", pictures(4)}}),
         {.photos = {55, 58.404, 145, 145}, .timeTop = 213.404, .cellHeight = 241.904}},
        {"five pictures: 3 columns, 2 rows",
         with(basePost(), {{"files", pictures(5)}}),
         {.photos = {55, 58.404, 220, 145}, .timeTop = 213.404, .cellHeight = 241.904}},
        {"nine pictures",
         with(basePost(), {{"files", pictures(9)}}),
         {.photos = {55, 58.404, 220, 220}, .timeTop = 288.404, .cellHeight = 316.904}},
        {"four pictures and a sound file: a 2 x 2 grid",
         with(basePost(), {{"files", Json::array({picture(), picture(), {{"filetype", "22"}}, picture(), picture()})}}),
         {.photos = {55, 58.404, 145, 145}, .timeTop = 213.404, .cellHeight = 241.904}},
        {"files without a picture: no grid",
         with(basePost(), {{"files", Json::array({{{"filetype", "21"}}, {{"filetype", "23"}}})}}),
         {.timeTop = 58.404, .cellHeight = 86.904}},
        {"pictures only, no text",
         with(basePost(), {{"content", ""}, {"files", pictures(1)}}),
         {.content = {55, 29.316, 0, 5}, .photos = {55, 34.316, 200, 150}, .timeTop = 194.316, .cellHeight = 222.816}},
        {"likes line",
         with(basePost(), {{"supportlist", "王一,李二"}, {"supportnum", 2}}),
         {.timeTop = 58.404,
          .support = {55, timeBottom + 10, kSupportWidth, kLine14 + 20},
          .cellHeight = timeBottom + 10 + kLine14 + 20 + 20}},
        {"comments without likes: 10 below the time",
         with(basePost(), {{"comments", Json::array({oneLine, reply, twoLines})}}),
         {.timeTop = 58.404,
          .comments = {55, timeBottom + 10, 210, 4 + 25 + 25 + (2 * kLine15 + 8)},
          .cellHeight = timeBottom + 10 + 4 + 25 + 25 + 2 * kLine15 + 8 + 10}},
        {"comments under the likes line",
         with(basePost(), {{"supportlist", "王一,李二"}, {"supportnum", "2"}, {"comments", Json::array({oneLine})}}),
         {.timeTop = 58.404,
          .support = {55, timeBottom + 10, kSupportWidth, kLine14 + 20},
          .comments = {55, timeBottom + 10 + kLine14 + 20, 210, 29},
          .cellHeight = timeBottom + 10 + kLine14 + 20 + 29 + 10}},
        {"no name: 5 high",
         with(basePost(), {{"realname", ""}}),
         {.name = {55, 10, 100, 5}, .content = {55, 15, 96, kLine16 + 10}, .timeTop = 44.088, .cellHeight = 72.588}},
        {"a name wider than 100 takes two lines",
         with(basePost(), {{"realname", "欧阳娜娜娜娜娜娜娜"}}),
         {.name = {55, 10, 100, 2 * kLine12 + 5},
          .content = {55, 43.632, 96, kLine16 + 10},
          .timeTop = 72.72,
          .cellHeight = 101.22}},
    };
    // Head, time, delete and comment button follow fixed rules rather than per-case values. The
    // delete button starts where the time text ends, and both buttons sit 1.5 above the time line.
    // The comment button's x is 55 less than the screen width, which gives 265 here and 320 at 375
    // in the screen-width test.
    for (const auto& c : cases) {
        const NRTrendsFrame frame = layout(c.post);
        const Expected& e = c.expected;
        expectRect(frame.headF(), {10, 10, 35, 35}, std::string(c.what) + ": head");
        expectRect(frame.nameF(), e.name, std::string(c.what) + ": name");
        expectRect(frame.noticeF(), e.notice, std::string(c.what) + ": notice");
        expectRect(frame.contentF(), e.content, std::string(c.what) + ": content");
        expectRect(frame.photosF(), e.photos, std::string(c.what) + ": photos");
        expectRect(frame.timeF(), {55, e.timeTop, kTimeWidth, kLine13}, std::string(c.what) + ": time");
        expectRect(frame.deleteF(), {55 + kTimeWidth, e.timeTop - 1.5, 100, 20}, std::string(c.what) + ": delete");
        expectRect(frame.commentBtnF(), {265, e.timeTop - 1.5, 24, 13}, std::string(c.what) + ": comment button");
        expectRect(frame.supportViewF(), e.support, std::string(c.what) + ": likes");
        expectRect(frame.commentsF(), e.comments, std::string(c.what) + ": comments");
        EXPECT_NEAR(frame.cellHeight(), e.cellHeight, 1e-9) << c.what;
        // A post not from today shows its full date and minutes, without seconds.
        EXPECT_EQ(frame.timeText(), "2025-12-01 08:05") << c.what;
    }
}

TEST_F(NRTrendsFrameTest, TheTimeLineIsTheDisplayTimeOfTheRebuild) {
    // "今天08:05" at 13 points: 2 CJK characters and "08:05" (4 digits and ":").
    const NRTrendsFrame frame = layout(with(basePost(), {{"time", "2025-12-06 08:05:59"}}));
    // A same-day post replaces the date with the two-character word for today. The time frame
    // narrows to 2 x 13 + 2.502 x 13, and the delete button follows its end.
    EXPECT_EQ(frame.timeText(), "今天08:05");
    EXPECT_NEAR(frame.timeF().width(), 26 + 2.502 * 13, 1e-9);
    EXPECT_NEAR(frame.deleteF().x(), 55 + 26 + 2.502 * 13, 1e-9);
}

TEST_F(NRTrendsFrameTest, ScreenWidthPlacesTheCommentButtonAndBoundsTheText) {
    // Screen bounds set on the device profile affect every later layout in this test.
    platform::DeviceProfile::current().setScreenBounds({375, 667});
    const NRTrendsFrame wide = layout(basePost());
    expectRect(wide.commentBtnF(), {320, 58.404 - 1.5, 24, 13}, "comment button");

    // 16 CJK characters (256 wide) wrap within 320 - 55 - 20 = 245, but not within 300.
    platform::DeviceProfile::current().setScreenBounds({320, 568});
    const Json longText = with(basePost(), {{"content", "一二三四五六七八九十一二三四五六"}});
    // 256 is more than the 245 available, so the text takes two 16-point lines plus the 10
    // padding.
    EXPECT_NEAR(layout(longText).contentF().height(), 2 * kLine16 + 10, 1e-9);
    // A notice has 15 points less: 15 characters (240) wrap there too.
    const Json notice = with(basePost(), {{"type", 10}, {"content", "一二三四五六七八九十一二三四五"}});
    EXPECT_NEAR(layout(notice).contentF().height(), 2 * kLine16 + 10, 1e-9);
    // The same 15 characters in a plain post get the full 245 and fit on one line.
    EXPECT_NEAR(layout(with(notice, {{"type", 1}})).contentF().height(), kLine16 + 10, 1e-9);
    platform::DeviceProfile::current().setScreenBounds({375, 667});
    // Back at 375, the wrap width is 300, so the 256-wide text fits on one line.
    EXPECT_NEAR(layout(longText).contentF().height(), kLine16 + 10, 1e-9);
}

TEST_F(NRTrendsFrameTest, CommentLineIs25BelowAMeasureOf25ElseTheMeasurePlus8) {
    // Below 25 the line is a fixed 25; from 25 up it is the measure plus 8. So 24.99 gives 25, 25
    // gives 33, and 0 counts as below.
    const std::pair<double, double> cases[] = {{17, 25}, {24.99, 25}, {25, 33}, {40, 48}, {0, 25}};
    for (const auto& [measured, line] : cases)
        EXPECT_DOUBLE_EQ(NRTrendsFrame::commentLineHeight(measured), line) << measured;

    // Comment text is the realname, then the reply marker and the other name only when
    // antherrealname is non-empty, then " : " and the content. Missing keys, or a post that is not
    // an object, read as empty strings.
    EXPECT_EQ(NRTrendsFrame::commentText({{"realname", "A"}, {"antherrealname", ""}, {"content", "t"}}), "A : t");
    EXPECT_EQ(NRTrendsFrame::commentText({{"realname", "A"}, {"antherrealname", "B"}, {"content", "t"}}), "A回复B : t");
    EXPECT_EQ(NRTrendsFrame::commentText({{"realname", "A"}, {"content", "t"}}), "A : t");
    EXPECT_EQ(NRTrendsFrame::commentText(Json("junk")), " : ");
    // An empty list still has the 4-point top padding seen in the comments case.
    EXPECT_DOUBLE_EQ(NRTrendsFrame::commentsHeight(Json::array()), 4);
}

TEST_F(NRTrendsFrameTest, MeasuresFollowTheSystemVersion) {
    // "hello world" at 16 points within 50: by word from version 7 ("hello" / "world"), by character
    // before ("hello w" / "orld").
    const platform::Font font = platform::Font::system(16);
    // The height is unlimited, so only the 50 width decides where lines break.
    const platform::Size max{50, platform::TextMetrics::unlimited};
    const platform::Size byWord = NRTrendsFrame::sizeWithText("hello world", font, max);
    // The width is that of the wider word, 2.389 em, because each word sits on its own line.
    EXPECT_NEAR(byWord.width, 2.389 * 16, 1e-9);
    EXPECT_NEAR(byWord.height, 2 * kLine16, 1e-9);
    EXPECT_NEAR(NRTrendsFrame::heightForString("张老师", 100), kLine12, 1e-9);

    // A version below 7 switches both the wrapping rule and the font size used for names.
    platform::DeviceProfile::current().setSystemVersion("6.1");
    const platform::Size byCharacter = NRTrendsFrame::sizeWithText("hello world", font, max);
    EXPECT_NEAR(byCharacter.width, (2.112 + 0.278 + 0.722) * 16, 1e-9);
    EXPECT_NEAR(byCharacter.height, 2 * kLine16, 1e-9);
    // Before version 7 the name is measured in the 16-point font.
    EXPECT_NEAR(NRTrendsFrame::heightForString("张老师", 100), kLine16, 1e-9);
    // The frame's name height follows the same rule: 19.088 + 5.
    EXPECT_NEAR(layout(basePost()).nameF().height(), kLine16 + 5, 1e-9);

    // Empty text measures as zero in both helpers, which is why the name in the no-name case is
    // only its 5 padding.
    EXPECT_EQ(NRTrendsFrame::sizeWithText("", font, max), (platform::Size{0, 0}));
    EXPECT_EQ(NRTrendsFrame::heightForString("", 100), 0);
}

TEST_F(NRTrendsFrameTest, PhotoGridSizes) {
    // One picture is a single 200 x 150 image; four use 2 columns, and every other count uses 3.
    // Each column and row is 70 with a 5 gap, so 2 columns give 145 and 3 give 220. Rows follow
    // the same sums: 7 pictures in 3 columns need 3 rows, giving 220 high.
    const std::tuple<std::size_t, int, platform::Size> cases[] = {
        {0, 3, {0, 0}},     {1, 3, {200, 150}}, {2, 3, {145, 70}},  {3, 3, {220, 70}},  {4, 2, {145, 145}},
        {5, 3, {220, 145}}, {6, 3, {220, 145}}, {7, 3, {220, 220}}, {8, 3, {220, 220}}, {9, 3, {220, 220}},
    };
    for (const auto& [count, columns, size] : cases) {
        EXPECT_EQ(NRTrendsFrame::photosColumns(count), columns) << count;
        EXPECT_EQ(NRTrendsFrame::photosSize(count), size) << count;
    }
}

TEST_F(NRTrendsFrameTest, NoPostLeavesEverythingZero) {
    NRTrendsFrame frame;
    frame.setTrends(NRTrends::objectWithKeyValues(with(basePost(), {{"supportlist", "王一"}})));
    // Clearing the post after a full layout must reset every frame to zero rather than keep the
    // last one's values.
    frame.setTrends(nullptr);
    EXPECT_EQ(frame.headF(), Rect());
    EXPECT_EQ(frame.supportViewF(), Rect());
    EXPECT_EQ(frame.cellHeight(), 0);
    EXPECT_EQ(frame.timeText(), "");
    // A post with nothing at all still lays out without fault.
    const NRTrendsFrame empty = layout(Json("junk"));
    // A non-object post lays out with defaults: 10 at the top, a 5-high name, a 5-high content,
    // then the usual 28.5 from the time line to the row's end.
    EXPECT_NEAR(empty.cellHeight(), 10 + 5 + 5 + 28.5, 1e-9);
}

} // namespace
