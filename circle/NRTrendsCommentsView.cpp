/*
 * Shows a post's comments as a non-scrolling table inside the feed row, acting as that table's
 * data source and delegate. setCommentsArr stores the comments, measures each line through
 * NRTrendsFrame and sizes the table to the total height before reloading. The row callbacks then
 * read the stored comments and heights by index. A tapped line is wrapped together with the post
 * into a Click, kept as lastClick and posted.
 */
#include "circle/NRTrendsCommentsView.h"

#include "circle/NRTrendsFrame.h"
#include "platform/core/Context.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <numeric>

using platform::Color;
using platform::Rect;

namespace {

const Color kBackground = Color::fromRGB255(240, 241, 242);
constexpr Rect kTableFrame{15, 0, 240, 0};
constexpr platform::Font kLineFont = platform::Font::system(15);
// A line's label sits 4 points down, 10 wider than its text, at least 25 high (else its text + 4).
constexpr double kLabelTop = 4;
constexpr double kLabelExtraWidth = 10;
constexpr double kLabelMinHeight = 25;
constexpr double kLabelExtraHeight = 4;

} // namespace

std::shared_ptr<NRTrendsCommentsView> NRTrendsCommentsView::create() {
    auto view = std::make_shared<NRTrendsCommentsView>(Key{});
    // The data source is passed weakly, so the table does not keep its own view alive.
    view->tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>(view));
    view->tableView_->setDelegate(view);
    return view;
}

NRTrendsCommentsView::NRTrendsCommentsView(Key) : tableView_(std::make_shared<platform::TableView>()) {
    setBackgroundColor(kBackground);
    tableView_->setScrollEnabled(false);
    tableView_->setSeparatorStyle(platform::CellSeparatorStyle::None);
    tableView_->setBackgroundColor(Color::clear());
    addSubview(tableView_);
}

void NRTrendsCommentsView::setCommentsArr(platform::Json comments) {
    // A non-list only hides the view: the earlier comments, heights and table frame stay as they
    // were.
    if (!comments.is_array()) {
        setHidden(true);
        return;
    }
    commentsArr_ = std::move(comments);
    heights_.clear();
    for (const auto& comment : commentsArr_) {
        const double measured = NRTrendsFrame::commentTextSize(comment).height;
        // A line is 25 when its text measures under 25, else its measure plus 8, then rounded: a
        // 40-point text gives 48.
        heights_.push_back(std::round(NRTrendsFrame::commentLineHeight(measured)));
    }
    Rect frame = kTableFrame;
    // The table's height is the sum of its lines, e.g. 25 + 48 = 73 for two comments.
    frame.size.height = std::accumulate(heights_.begin(), heights_.end(), 0.0);
    tableView_->setFrame(frame);
    tableView_->reloadData();
}

int NRTrendsCommentsView::numberOfRowsInSection(platform::TableView&, int) {
    return int(commentsArr_.size());
}

std::shared_ptr<platform::TableViewCell> NRTrendsCommentsView::cellForRowAtIndexPath(platform::TableView&,
                                                                                     const platform::IndexPath& path) {
    auto cell = std::make_shared<platform::TableViewCell>();
    cell->setSelectionStyle(platform::CellSelectionStyle::None);
    cell->setBackgroundColor(Color::clear());
    if (path.row < 0 || std::size_t(path.row) >= commentsArr_.size())
        return cell;
    const auto& comment = commentsArr_[std::size_t(path.row)];
    const platform::Size measured = NRTrendsFrame::commentTextSize(comment);
    auto label = std::make_shared<platform::Label>(
        Rect{0, kLabelTop, measured.width + kLabelExtraWidth,
             measured.height < kLabelMinHeight ? kLabelMinHeight : measured.height + kLabelExtraHeight});
    label->setText(NRTrendsFrame::commentText(comment));
    label->setTextColor(Color::black());
    label->setFont(kLineFont);
    label->setNumberOfLines(0);
    cell->contentView()->addSubview(label);
    return cell;
}

std::optional<double> NRTrendsCommentsView::heightForRowAtIndexPath(platform::TableView&,
                                                                    const platform::IndexPath& path) {
    // A row out of range gets no height of its own, which leaves the table's default.
    if (path.row < 0 || std::size_t(path.row) >= heights_.size())
        return std::nullopt;
    return heights_[std::size_t(path.row)];
}

void NRTrendsCommentsView::didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || std::size_t(path.row) >= commentsArr_.size())
        return;
    // The Click is shared, so lastClick and the notification's receivers hold the same object.
    auto click = std::make_shared<Click>(Click{commentsArr_[std::size_t(path.row)], quan_});
    lastClick_ = click;
    platform::Context::current().notifications().post(kCommentsClickNotification, click);
}
