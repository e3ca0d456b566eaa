#pragma once

#include "circle/NRTrends.h"
#include "platform/core/Json.h"
#include "platform/ui/Geometry.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// The layout of one feed row: given a post, the frame of every element of the row and the row's height,
// computed once when the trends are set, with the platform's text metrics, in points from the row's
// top-left corner. The feed makes one per post at each rebuild and answers row heights from cellHeight();
// the row only places its views at these frames. Elements a post does not have keep zero rectangles.
//
// Thread rules: main thread only (it reads the device profile and the clock).
class NRTrendsFrame {
public:
    const std::shared_ptr<const NRTrends>& trends() const { return trends_; }
    // Stores the post and computes every frame and the height; the only writer. Null clears them all.
    void setTrends(std::shared_ptr<const NRTrends> trends);

    platform::Rect headF() const { return headF_; }
    platform::Rect nameF() const { return nameF_; }
    platform::Rect noticeF() const { return noticeF_; }
    platform::Rect contentF() const { return contentF_; }
    platform::Rect photosF() const { return photosF_; }
    platform::Rect timeF() const { return timeF_; }
    platform::Rect deleteF() const { return deleteF_; }
    platform::Rect commentBtnF() const { return commentBtnF_; }
    platform::Rect supportViewF() const { return supportViewF_; }
    platform::Rect commentsF() const { return commentsF_; }
    double cellHeight() const { return cellHeight_; }
    // The display time that timeF was measured for (the time of the rebuild): what the row shows.
    const std::string& timeText() const { return timeText_; }

    // The size a text takes in a font, wrapped within maxSize's width (and cut to whole lines within its
    // height): word wrapping from system version 7, character wrapping before. Empty text measures zero.
    static platform::Size sizeWithText(std::string_view text, const platform::Font& font, platform::Size maxSize);
    // The height of a text wrapped within a width, in the default text attributes: the 12-point default
    // font from system version 7, the 16-point system font with character wrapping before.
    static double heightForString(std::string_view text, double width);

    // The picture grid: c columns (2 for exactly four pictures, else 3) of 70 x 70 cells at a pitch of 75;
    // one picture alone takes 200 x 150. Zero for no picture.
    static int photosColumns(std::size_t count);
    static platform::Size photosSize(std::size_t count);

    // The comment list, shared with the row's comment view: a comment's text ("A : t", or "A回复B : t"
    // when it answers B), its measure (15-point font, 210 wide), its line height (25 below a measured 25,
    // else the measure + 8), and the list's height (4 plus the lines).
    static std::string commentText(const platform::Json& comment);
    static platform::Size commentTextSize(const platform::Json& comment);
    static double commentLineHeight(double measuredHeight);
    static double commentsHeight(const platform::Json& comments);
    // The text the likes line is measured with: `supportlist`, ":", "等", `supportnum`, "人觉得很赞".
    static std::string supportText(const NRTrends& trends);

private:
    std::shared_ptr<const NRTrends> trends_;
    platform::Rect headF_;
    platform::Rect nameF_;
    platform::Rect noticeF_;
    platform::Rect contentF_;
    platform::Rect photosF_;
    platform::Rect timeF_;
    platform::Rect deleteF_;
    platform::Rect commentBtnF_;
    platform::Rect supportViewF_;
    platform::Rect commentsF_;
    double cellHeight_ = 0;
    std::string timeText_;
};
