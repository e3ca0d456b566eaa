#include "circle/NRTrendsTableViewCell.h"

#include "circle/NRSupportView.h"
#include "circle/NRTrendsCommentsView.h"
#include "circle/NRTrendsPhotosView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/TableView.h"

using platform::Color;
namespace ControlState = platform::ControlState;
using platform::Rect;

namespace {

const Color kNameColor = Color::fromRGB255(72, 92, 127);
const Color kSeparatorColor = Color::fromRGB255(220, 220, 223, 0.5);
const Color kSupportBackground = Color::fromRGB255(240, 241, 242);
constexpr platform::Font kContentFont = platform::Font::system(16);
constexpr platform::Font kSmallFont = platform::Font::system(13);
constexpr double kSeparatorTop = 2;

// A frame of the layout with the given width.
Rect widened(Rect frame, double width) {
    frame.size.width = width;
    return frame;
}

} // namespace

std::shared_ptr<NRTrendsTableViewCell> NRTrendsTableViewCell::cellWithTableView(platform::TableView& tableView) {
    if (auto cell = std::dynamic_pointer_cast<NRTrendsTableViewCell>(tableView.dequeueReusableCell(kReuseIdentifier)))
        return cell;
    auto cell = create();
    cell->setSelectionStyle(platform::CellSelectionStyle::None);
    return cell;
}

std::shared_ptr<NRTrendsTableViewCell> NRTrendsTableViewCell::create() {
    auto cell = std::make_shared<NRTrendsTableViewCell>(Key{});
    std::weak_ptr<NRTrendsTableViewCell> weak = cell;
    cell->deleteButton_->addAction(platform::ControlEvent::TouchUpInside, [weak](platform::Control&) {
        if (auto self = weak.lock())
            self->clickDeleteBtn();
    });
    cell->commentBtn_->addAction(platform::ControlEvent::TouchUpInside, [weak](platform::Control&) {
        if (auto self = weak.lock())
            self->clickCommentBtn();
    });
    return cell;
}

NRTrendsTableViewCell::NRTrendsTableViewCell(Key)
    : TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier),
      nameLabel_(std::make_shared<platform::Label>()), headView_(std::make_shared<platform::ImageView>()),
      noticeView_(std::make_shared<platform::ImageView>()), contentLabel_(std::make_shared<platform::Label>()),
      timeLabel_(std::make_shared<platform::Label>()),
      deleteButton_(std::make_shared<platform::Button>(platform::ButtonType::Custom)),
      photosView_(NRTrendsPhotosView::create()), commentsView_(NRTrendsCommentsView::create()),
      supportView_(std::make_shared<NRSupportView>()),
      commentBtn_(std::make_shared<platform::Button>(platform::ButtonType::Custom)),
      view1_(std::make_shared<platform::View>()) {
    nameLabel_->setTextColor(kNameColor);
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setFont(kContentFont);
    timeLabel_->setTextColor(Color::gray());
    commentBtn_->setImage(platform::Image::named(kCommentPicture), ControlState::Normal);
    commentBtn_->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Center);

    const std::shared_ptr<platform::View> views[] = {nameLabel_,   headView_,     noticeView_, contentLabel_,
                                                     timeLabel_,   deleteButton_, photosView_, commentsView_,
                                                     supportView_, commentBtn_};
    for (const auto& view : views)
        contentView()->addSubview(view);

    view1_->setFrame({0, kSeparatorTop, bounds().width(), 1});
    view1_->setBackgroundColor(kSeparatorColor);
    addSubview(view1_);
}

void NRTrendsTableViewCell::setTrendsFrame(std::shared_ptr<const NRTrendsFrame> trendsFrame) {
    trendsFrame_ = std::move(trendsFrame);
    if (!trendsFrame_ || !trendsFrame_->trends())
        return;
    settingData();
    settingSubFrame();
}

void NRTrendsTableViewCell::settingData() {
    const NRTrends& post = *trendsFrame_->trends();
    quanID_ = post.ID();
    realname_ = post.realname();

    noticeView_->setImage(platform::Image::named(kNoticePicture));
    platform::setImageWithURL(headView_, post.head(), platform::Image::named(kHeadPlaceholder));
    nameLabel_->setText(post.realname());
    contentLabel_->setText(post.content());
    timeLabel_->setText(trendsFrame_->timeText());
    timeLabel_->setFont(kSmallFont);

    if (post.del() == "1") {
        deleteButton_->setTitle(kDeleteTitle, ControlState::Normal);
        deleteButton_->setTitle(kDeleteTitle, ControlState::Highlighted);
        deleteButton_->setTitleColor(Color::gray(), ControlState::Normal);
        deleteButton_->titleLabel()->setFont(kSmallFont);
        deleteButton_->setHidden(false);
    } else {
        deleteButton_->setHidden(true);
    }
}

void NRTrendsTableViewCell::settingSubFrame() {
    const NRTrendsFrame& layout = *trendsFrame_;
    const NRTrends& post = *layout.trends();
    headView_->setFrame(layout.headF());
    nameLabel_->setFrame(layout.nameF());
    noticeView_->setFrame(layout.noticeF());
    contentLabel_->setFrame(layout.contentF());
    timeLabel_->setFrame(layout.timeF());
    deleteButton_->setFrame(layout.deleteF());
    commentBtn_->setFrame(layout.commentBtnF());

    if (post.pictureCount() > 0) {
        photosView_->setHidden(false);
        photosView_->setFrame(layout.photosF());
        photosView_->setImg_urls(post.pictures());
    } else {
        photosView_->setHidden(true);
    }
    photosView_->setTag(tag());

    if (post.hasSupportList()) {
        supportView_->setHidden(false);
        supportView_->setFrame(widened(layout.supportViewF(), kListWidth));
        supportView_->setBackgroundColor(kSupportBackground);
        supportView_->setSupportlist(post.supportlist());
    } else {
        supportView_->setHidden(true);
    }

    if (post.hasComments()) {
        commentsView_->setHidden(false);
        commentsView_->setFrame(widened(layout.commentsF(), kListWidth));
        commentsView_->setCommentsArr(post.comments());
        commentsView_->setSupportlist(post.supportlist());
        commentsView_->setSupportnum(post.supportnum());
        commentsView_->setQuan(layout.trends());
    } else {
        commentsView_->setHidden(true);
    }
}

void NRTrendsTableViewCell::clickDeleteBtn() {
    if (auto delegate = delegateBtn())
        delegate->TrendsTableViewCellDidClickedDeleteBtn(this, *deleteButton_, quanID_);
}

void NRTrendsTableViewCell::clickCommentBtn() {
    if (auto delegate = delegateBtn())
        delegate->TrendsTableViewCellDidClickedCommentBtn(this, *commentBtn_, quanID_, realname_);
}
