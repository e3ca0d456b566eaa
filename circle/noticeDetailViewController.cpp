#include "circle/noticeDetailViewController.h"

#include "platform/core/Log.h"
#include "platform/core/TextParts.h"
#include "platform/http/FormRequest.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetrics.h"
#include "services/KWFailureTexts.h"
#include "services/KWSession.h"
#include "ui/NoticeAuthor.h"
#include "ui/NoticeDaySections.h"
#include "ui/NoticeDeletion.h"
#include "ui/NoticeStyle.h"

#include <algorithm>

using namespace platform;

namespace {

const Color kPraiseBackground = Color::fromRGB255(240, 240, 240);
constexpr Font kSmallFont = Font::system(15);
constexpr Font kUsersFont = Font::system(14);
// The recipients and the text are measured in the name's font, this wide.
constexpr double kMeasureWidth = 250;
constexpr double kTextWidth = 243;
constexpr double kUsersWidth = 212;
const Rect kUsersFrame{24, 3, kUsersWidth, 24};
constexpr double kBottomSpace = 70;

double measuredHeight(const std::string& text, Font font, double width) {
    return TextMetrics::measure(text, font, width, LineBreakMode::CharWrap).height;
}

} // namespace

noticeDetailViewController::noticeDetailViewController() {
    navigationItem()->setTitle(kTitle);
}

void noticeDetailViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    setLeftBarButton("", "", &noticeDetailViewController::reBack, "");
    auto scroll = std::make_shared<ScrollView>(view()->bounds());
    scroll->setBounces(false);
    // As large as the view, whatever size the navigation controller gives it.
    scroll->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(scroll);
    scrollView_ = scroll;
}

void noticeDetailViewController::viewWillAppear(bool animated) {
    UIViewControllerExtend::viewWillAppear(animated);
    requestDatas();
}

void noticeDetailViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void noticeDetailViewController::requestDatas() {
    if (lbl_users_)
        lbl_users_->setFrame(kUsersFrame);
    startRequest<noticeDetailViewController>(
        KWRequest::post(KWRequest::mainApi(kDetailEndpoint),
                        {{"UserID", KWSession::account()}, {"ID", noticeId_}, {"Sign", "1"}}, kDetailTag));
}

void noticeDetailViewController::requestFinished(FormRequest& request) {
    const auto reply = KWRequest::replyObject(request);
    if (request.tag() == kDetailTag) {
        removeHUD();
        // The reply's "state" says nothing here: a notice record is what there is to show.
        const Json& notice = reply ? json::member(*reply, "notice") : Json();
        if (!notice.is_object()) {
            log("{}: no notice {} to show", kDetailEndpoint, noticeId_);
            return;
        }
        noticeDetailDic_ = notice;
        initView();
    } else if (request.tag() == kDeleteTag) {
        if (!reply || !KWRequest::isSuccess(*reply, kStateRule)) {
            log("{}: notice {} not deleted", kDeleteEndpoint, noticeId_);
            return;
        }
        reBack();
    }
}

void noticeDetailViewController::requestFailed(FormRequest&) {
    removeHUD();
    showErrorHUD(KWFailureTexts::kNetwork);
}

std::string noticeDetailViewController::likesText(const Json& notice) {
    auto names = TextParts::split(json::text(notice, "supportlist"), ',');
    std::reverse(names.begin(), names.end());
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i)
        joined += (i == 0 ? "" : "、") + names[i];
    return joined + "觉得很赞";
}

void noticeDetailViewController::makeViews() {
    if (lbl_day_)
        return;
    lbl_day_ = std::make_shared<Label>();
    lbl_month_ = std::make_shared<Label>();
    lbl_name_ = std::make_shared<Label>();
    lbl_gradelist_ = std::make_shared<Label>();
    lbl_content_ = std::make_shared<Label>();
    btn_del_ = std::make_shared<Button>(ButtonType::Custom);
    view_praise_ = std::make_shared<Button>(ButtonType::Custom);
    img_praise_ = std::make_shared<ImageView>(Rect{0, 3, 24, 24});
    lbl_users_ = std::make_shared<Label>(kUsersFrame);
    view_praise_->addSubview(img_praise_);
    view_praise_->addSubview(lbl_users_);

    auto weak = weakSelf<noticeDetailViewController>();
    btn_del_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->delAction();
    });
    view_praise_->addAction(ControlEvent::TouchUpInside, [weak](Control&) {
        if (auto self = weak.lock())
            self->expandAction();
    });
}

void noticeDetailViewController::initView() {
    makeViews();
    const Json& notice = noticeDetailDic_;
    const auto date = NoticeDaySections::dateParts(json::text(notice, "time"));

    lbl_day_->setFont(NoticeStyle::kDayFont);
    lbl_day_->setTextAlignment(TextAlignment::Center);
    lbl_day_->setText(date[2]);
    lbl_month_->setTextAlignment(TextAlignment::Center);
    lbl_month_->setText(date[1] + "月");
    lbl_name_->setFont(NoticeStyle::kNameFont);
    lbl_name_->setTextColor(NoticeStyle::kNameColor);
    lbl_name_->setText(json::text(notice, "realname"));
    const std::string recipients = "发送至：" + json::text(notice, "gradeclassname");
    lbl_gradelist_->setFont(kSmallFont);
    lbl_gradelist_->setTextColor(Color::lightGray());
    lbl_gradelist_->setLineBreakMode(LineBreakMode::CharWrap);
    lbl_gradelist_->setNumberOfLines(0);
    lbl_gradelist_->setText(recipients);
    const std::string content = json::text(notice, "content");
    lbl_content_->setLineBreakMode(LineBreakMode::CharWrap);
    lbl_content_->setNumberOfLines(0);
    lbl_content_->setText(content);
    btn_del_->setTitle(std::string(kDeleteTitle));
    btn_del_->titleLabel()->setFont(kSmallFont);
    btn_del_->setTitleColor(Color::lightGray());
    view_praise_->setBackgroundColor(kPraiseBackground);
    img_praise_->setImage(Image::named(kPraisePicture));
    lbl_users_->setFont(kUsersFont);
    lbl_users_->setLineBreakMode(LineBreakMode::CharWrap);
    lbl_users_->setNumberOfLines(0);
    const std::string users = likesText(notice);
    lbl_users_->setText(users);
    usersSize_ = TextMetrics::measure(users, kUsersFont, kUsersWidth, LineBreakMode::CharWrap);

    const double recipientsHeight = measuredHeight(recipients, NoticeStyle::kNameFont, kMeasureWidth);
    const double contentHeight = measuredHeight(content, NoticeStyle::kNameFont, kMeasureWidth);
    lbl_day_->setFrame(NoticeStyle::kDayFrame);
    lbl_month_->setFrame(NoticeStyle::kMonthFrame);
    lbl_name_->setFrame({64, 10, 320, 17});
    lbl_gradelist_->setFrame({64, 33, kTextWidth, recipientsHeight});
    lbl_content_->setFrame({64, 39 + recipientsHeight, kTextWidth, contentHeight});
    // The button's place counts for the layout also when it is not shown.
    btn_del_->setFrame({64, lbl_content_->frame().maxY() + 8, 30, 18});
    view_praise_->setFrame({64, btn_del_->frame().maxY() + 10, 236, 30});
    lbl_users_->setFrame(kUsersFrame);
    isExpanded_ = false;

    auto scroll = scrollView();
    if (!scroll)
        return;
    for (const auto& shown : {lbl_day_, lbl_month_, lbl_name_, lbl_gradelist_, lbl_content_})
        scroll->addSubview(shown);
    if (NoticeAuthor::isUser(notice))
        scroll->addSubview(btn_del_);
    else
        btn_del_->removeFromSuperview();
    const bool liked = json::intValue(notice, "supportnum") >= 1;
    view_praise_->setHidden(!liked);
    if (liked)
        scroll->addSubview(view_praise_);
    const double bottom = liked ? view_praise_->frame().maxY() : btn_del_->frame().maxY();
    scroll->setContentSize({0, bottom + kBottomSpace});
}

void noticeDetailViewController::expandAction() {
    if (!view_praise_)
        return;
    Rect strip = view_praise_->frame();
    Rect users = lbl_users_->frame();
    if (!isExpanded_) {
        strip.size.height = usersSize_.height + 13;
        users.size.height = usersSize_.height + 7.3;
    } else {
        strip.size.height = kCollapsedPraiseHeight;
        users = kUsersFrame;
    }
    strip.origin.y = btn_del_->frame().maxY() + 10;
    view_praise_->setFrame(strip);
    lbl_users_->setFrame(users);
    isExpanded_ = !isExpanded_;
}

void noticeDetailViewController::delAction() {
    NoticeDeletion::ask(weakSelf<noticeDetailViewController>());
}

void noticeDetailViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (!NoticeDeletion::confirmed(alert, index))
        return;
    startRequest<noticeDetailViewController>(KWRequest::post(
        KWRequest::mainApi(kDeleteEndpoint),
        {{"UserID", KWSession::account()}, {"ID", json::text(noticeDetailDic_, "id")}, {"Sign", "1"}}, kDeleteTag));
}
