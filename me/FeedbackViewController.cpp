/*
 * Feedback form. initView lays out a bordered text view over a background image, a tap recognizer
 * that ends editing, and a send button in the navigation bar. Send checks the text and posts it
 * through startRequest, and the request delegate callbacks report the outcome. A successful reply
 * pops the page. Any other reply, or a network failure, keeps the page with its text.
 */
#include "me/FeedbackViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "services/KWFailureTexts.h"
#include "services/KWSession.h"
#include "ui/HUDHelper.h"
#include "ui/KWCommonMethod.h"
#include "ui/UIViewExtension.h"

using namespace platform;

FeedbackViewController::FeedbackViewController() {
    setTitle(kTitle);
    setHidesBottomBarWhenPushed(true);
}

void FeedbackViewController::viewDidLoad() {
    UIViewControllerExtend::viewDidLoad();
    // The base setup runs first, then the navigation bar setup, then the views.
    setNavigationBarEdit();
    initView();
    setLeftBarButton("", "", &FeedbackViewController::reBack, "");
}

void FeedbackViewController::initView() {
    auto root = view();
    root->setBackgroundColor(Color::white());
    // The background image and the text view share this frame, so the image shows behind the text.
    // The 20 points are 10 on each side.
    const Rect frame{10, 30, width(*root) - 20, 180};
    auto background = std::make_shared<ImageView>(frame);
    background->setImage(Image::named("bg_inputcontent_default.png"));
    root->addSubview(background);

    textView_ = std::make_shared<TextView>(frame);
    textView_->setTag(kTextViewTag);
    KWCommonMethod::addBorder(*textView_, 1, Color::fromRGB255(204, 204, 204), 0);
    textView_->setTextAlignment(TextAlignment::Left);
    textView_->setFont(Font::system(20));
    root->addSubview(textView_);

    // A touch outside the text view ends editing; a touch on it still reaches it.
    auto endEditing =
        std::make_shared<TapGestureRecognizer>([weak = weakSelf<FeedbackViewController>()](TapGestureRecognizer&) {
            if (auto self = weak.lock())
                self->view()->endEditing(true);
        });
    endEditing->setCancelsTouchesInView(false);
    root->addGestureRecognizer(endEditing);

    auto send = std::make_shared<Button>(ButtonType::Custom, Rect{0, 0, 65, 30});
    send->setBackgroundImage(Image::named("发布-按下"));
    send->addAction(ControlEvent::TouchUpInside, [weak = weakSelf<FeedbackViewController>()](Control&) {
        if (auto self = weak.lock())
            self->btnSubClick();
    });
    navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(send));
}

void FeedbackViewController::reBack() {
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}

void FeedbackViewController::btnSubClick() {
    if (textView_->text().empty()) {
        showAlert(kEmptyText);
        return;
    }
    // Only an empty text is refused before the request.
    requestFeedbackAction();
}

void FeedbackViewController::requestFeedbackAction() {
    // The reply returns through requestFinished or requestFailed. The account and the current text
    // are read at send time.
    startRequest<FeedbackViewController>(
        KWRequest::post(KWRequest::mainApi("SetFeedBack"),
                        {{"UserID", KWSession::account()}, {"Content", textView_->text()}, {"Sign", "1"}}));
}

void FeedbackViewController::requestFinished(FormRequest& request) {
    auto reply = KWRequest::replyObject(request);
    // A missing or unreadable reply object fails just as a state other than "1" does.
    if (reply && KWRequest::isSuccess(*reply, kStateRule)) {
        // The success text goes through the same HUD call as the failure text, and reBack then
        // leaves the page.
        showErrorHUD(kSentText);
        reBack();
        return;
    }
    showErrorHUD(kNotSentText);
}

void FeedbackViewController::requestFailed(FormRequest&) {
    // On a transport failure the request's HUD is removed before the network error is shown.
    removeHUD();
    HUDHelper::showError(KWFailureTexts::kNetwork);
}
