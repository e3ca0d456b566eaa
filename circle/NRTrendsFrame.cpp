/*
 * Computes the frames of one feed row from a post record. setTrends places each element below the
 * one before it, from the head and name down to the comment list, and ends with the row's height.
 * Text sizes come from TextMetrics, with the wrapping mode chosen by the system version. The
 * comment helpers are static, so the comments view measures its lines by the same rules as this
 * layout.
 */
#include "circle/NRTrendsFrame.h"

#include "platform/ui/DeviceProfile.h"
#include "platform/ui/TextMetrics.h"

#include <cmath>

using platform::Font;
using platform::Rect;
using platform::Size;

namespace {

constexpr double kUnbounded = platform::TextMetrics::unlimited;

// Head picture and the column the row's elements start in.
constexpr Rect kHeadFrame{10, 10, 35, 35};
constexpr double kLeft = 55;
// Name line: 100 wide, its measured height + 5.
constexpr double kNameWidth = 100;
constexpr double kNameExtra = 5;
// Notice mark under the name; a notice's text moves right to make room for it.
constexpr double kNoticeGap = 8;
constexpr Size kNoticeSize{14, 13};
constexpr double kNoticeTextLeft = 70;
// Text: up to 20 points from the screen's right edge, with 10 points below it (5 when there is none).
constexpr Font kContentFont = Font::system(16);
constexpr double kContentRightMargin = 20;
constexpr double kContentExtra = 10;
constexpr double kEmptyContentExtra = 5;
// Picture grid.
constexpr Size kSinglePhotoSize{200, 150};
constexpr double kPhotoPitch = 75;
constexpr double kPhotoSpacing = 5;
constexpr double kPhotosBottomGap = 10;
// Time line, with the delete and comment buttons 1.5 points above it.
constexpr Font kTimeFont = Font::system(13);
constexpr double kTimeMaxWidth = 300;
constexpr double kButtonRaise = 1.5;
constexpr Size kDeleteSize{100, 20};
constexpr double kCommentBtnFromRight = 55;
constexpr Size kCommentBtnSize{24, 13};
// Likes line: 10 below the time line, its measure + 20 high.
constexpr Font kSupportFont = Font::system(14);
constexpr double kSupportMaxWidth = 180;
constexpr double kSupportGap = 10;
constexpr double kSupportExtra = 20;
// Comment list.
constexpr Font kCommentFont = Font::system(15);
constexpr double kCommentsWidth = 210;
constexpr double kCommentsTopPadding = 4;
constexpr double kCommentsGapAfterTime = 10;
constexpr double kCommentMinLineHeight = 25;
constexpr double kCommentLineExtra = 8;
// The row ends 10 below the comments or the delete button, 20 below the likes line.
constexpr double kRowEndGap = 10;
constexpr double kRowEndAfterSupport = 20;
// Text drawn without attributes takes the platform's 12-point default font; before version 7 the name
// was measured in the 16-point system font with character wrapping.
constexpr Font kDefaultAttributesFont = Font::system(12);
constexpr Font kLegacyNameFont = Font::system(16);

bool fromVersion7() {
    return platform::DeviceProfile::current().systemVersion() >= 7;
}

} // namespace

Size NRTrendsFrame::sizeWithText(std::string_view text, const Font& font, Size maxSize) {
    // From version 7 text wraps at words, before that at characters; both sides of maxSize bound
    // the measure.
    const auto mode = fromVersion7() ? platform::LineBreakMode::WordWrap : platform::LineBreakMode::CharWrap;
    return platform::TextMetrics::measure(text, font, maxSize.width, mode, 0, maxSize.height);
}

double NRTrendsFrame::heightForString(std::string_view text, double width) {
    if (fromVersion7())
        return platform::TextMetrics::measure(text, kDefaultAttributesFont, width).height;
    return platform::TextMetrics::measure(text, kLegacyNameFont, width, platform::LineBreakMode::CharWrap).height;
}

int NRTrendsFrame::photosColumns(std::size_t count) {
    // Four pictures form a 2 by 2 square; every other count uses three columns.
    return count == 4 ? 2 : 3;
}

Size NRTrendsFrame::photosSize(std::size_t count) {
    if (count == 0)
        return {};
    if (count == 1)
        return kSinglePhotoSize;
    // Each picture takes a 75-point pitch that includes a 5-point gap, and the last gap is
    // dropped. So 5 pictures give 3 across and 2 rows, 220 by 145; 4 give 145 by 145; 1 takes the
    // fixed 200 by 150.
    const auto columns = static_cast<std::size_t>(photosColumns(count));
    const std::size_t across = std::min(count, columns);
    const std::size_t rows = (count + columns - 1) / columns;
    return {double(across) * kPhotoPitch - kPhotoSpacing, double(rows) * kPhotoPitch - kPhotoSpacing};
}

std::string NRTrendsFrame::commentText(const platform::Json& comment) {
    using platform::json::text;
    // An empty or missing "antherrealname" marks a plain comment rather than a reply.
    const std::string answered = text(comment, "antherrealname");
    if (answered.empty())
        return text(comment, "realname") + " : " + text(comment, "content");
    return text(comment, "realname") + "回复" + answered + " : " + text(comment, "content");
}

Size NRTrendsFrame::commentTextSize(const platform::Json& comment) {
    return sizeWithText(commentText(comment), kCommentFont, {kCommentsWidth, kUnbounded});
}

double NRTrendsFrame::commentLineHeight(double measuredHeight) {
    // A text under 25 points still takes 25; a taller one gets 8 more. Unlike the comments view,
    // nothing is rounded here.
    return measuredHeight < kCommentMinLineHeight ? kCommentMinLineHeight : measuredHeight + kCommentLineExtra;
}

double NRTrendsFrame::commentsHeight(const platform::Json& comments) {
    // Starts from the 4-point top padding, so lines of 25 and 48 make 77; a non-list gives only
    // the padding.
    double height = kCommentsTopPadding;
    if (comments.is_array()) {
        for (const auto& comment : comments)
            height += commentLineHeight(commentTextSize(comment).height);
    }
    return height;
}

std::string NRTrendsFrame::supportText(const NRTrends& trends) {
    return trends.supportlist() + ":" + "等" + platform::json::text(trends.supportnum()) + "人觉得很赞";
}

void NRTrendsFrame::setTrends(std::shared_ptr<const NRTrends> trends) {
    *this = NRTrendsFrame();
    trends_ = std::move(trends);
    if (!trends_)
        return;
    const NRTrends& post = *trends_;
    const double screenWidth = platform::DeviceProfile::current().screenBounds().width();

    headF_ = kHeadFrame;
    nameF_ = {kLeft, kHeadFrame.y(), kNameWidth, heightForString(post.realname(), kNameWidth) + kNameExtra};

    double textLeft = kLeft;
    if (post.isNotice()) {
        // The mark sits 8 below the name, and the text moves to x 70 to clear its 14-point width.
        noticeF_ = {{kLeft, nameF_.maxY() + kNoticeGap}, kNoticeSize};
        textLeft = kNoticeTextLeft;
    }
    const Size content =
        sizeWithText(post.content(), kContentFont, {screenWidth - textLeft - kContentRightMargin, kUnbounded});
    const double contentExtra = post.content().empty() ? kEmptyContentExtra : kContentExtra;
    contentF_ = {textLeft, nameF_.maxY(), content.width, content.height + contentExtra};

    // Without pictures the time line follows the text directly; with pictures it sits 10 below the
    // grid.
    double timeTop = contentF_.maxY();
    if (const std::size_t pictures = post.pictureCount(); pictures > 0) {
        photosF_ = {{kLeft, contentF_.maxY()}, photosSize(pictures)};
        timeTop = photosF_.maxY() + kPhotosBottomGap;
    }

    // The display time is fixed when the layout is made, not when the row is drawn.
    timeText_ = post.time();
    timeF_ = {{kLeft, timeTop}, sizeWithText(timeText_, kTimeFont, {kTimeMaxWidth, kUnbounded})};
    // The delete button starts where the time text ends, so it moves with the time's measured
    // width.
    deleteF_ = {{timeF_.maxX(), timeTop - kButtonRaise}, kDeleteSize};
    commentBtnF_ = {{screenWidth - kCommentBtnFromRight, timeTop - kButtonRaise}, kCommentBtnSize};

    // The comments follow the likes line directly when there is one, else they start 10 below the
    // time.
    double commentsTop = timeF_.maxY() + kCommentsGapAfterTime;
    if (post.hasSupportList()) {
        const Size support = sizeWithText(supportText(post), kSupportFont, {kSupportMaxWidth, kUnbounded});
        supportViewF_ = {kLeft, timeF_.maxY() + kSupportGap, support.width, support.height + kSupportExtra};
        commentsTop = supportViewF_.maxY();
    }
    if (post.hasComments())
        commentsF_ = {kLeft, commentsTop, kCommentsWidth, commentsHeight(post.comments())};

    // The row ends after the lowest element present, checking comments, then likes, then the
    // 20-high delete button. A bare row therefore ends 28.5 below the time line's top (-1.5 + 20 +
    // 10).
    if (post.hasComments())
        cellHeight_ = commentsF_.maxY() + kRowEndGap;
    else if (post.hasSupportList())
        cellHeight_ = supportViewF_.maxY() + kRowEndAfterSupport;
    else
        cellHeight_ = deleteF_.maxY() + kRowEndGap;
}
