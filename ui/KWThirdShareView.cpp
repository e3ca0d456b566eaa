/*
 * Builds the share panel: a clear tap-to-close background, and a box with a title row and one
 * button per target, each handler finding its panel by walking up the view tree. A button's tap
 * hands its tag and info_ to the application's delegate, if that is a KWThirdShareDelegate, and
 * then takes the panel out of its superview.
 */
#include "ui/KWThirdShareView.h"

#include "ui/KWThirdShareButton.h"
#include "ui/KWThirdShareDelegate.h"

#include "platform/ui/Application.h"
#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace {

struct TargetRow {
    int tag;
    const char* imageName;
    const char* title;
};

// Each tag is also the row index below the title: tag 0 sits in row 1.
constexpr TargetRow kTargets[] = {
    {0, "edu_image_share_qq", "分享至手机QQ"},
    {1, "edu_image_ic_share_wx", "分享至微信好友"},
    {2, "edu_image_share_friend", "分享至朋友圈"},
    {3, "edu_image_share_copy", "复制链接"},
};

// The share view a view of the panel belongs to; empty once it has been taken apart.
std::shared_ptr<KWThirdShareView> enclosingShareView(platform::View* view) {
    // Walks superviews from the view up; the handlers use this instead of capturing the panel, so
    // they hold no reference to it.
    for (auto* v = view; v; v = v->superviewPtr())
        if (auto* share = dynamic_cast<KWThirdShareView*>(v))
            return std::static_pointer_cast<KWThirdShareView>(share->shared_from_this());
    return nullptr;
}

} // namespace

KWThirdShareView::KWThirdShareView(const platform::Rect& frame) {
    // Sized to the current bounds; setFrame resizes it later.
    auto background = std::make_shared<platform::View>(bounds());
    background->setBackgroundColor(platform::Color::clear());
    background->addGestureRecognizer(
        std::make_shared<platform::TapGestureRecognizer>([](platform::TapGestureRecognizer& tap) {
            if (auto share = enclosingShareView(tap.viewPtr()))
                share->removeFromSuperview();
        }));
    addSubview(background);
    background_ = background;

    auto panel = std::make_shared<platform::View>(platform::Rect{0, 0, kPanelWidth, kPanelHeight});
    panel->setBackgroundColor(platform::Color::lightGray().withAlpha(0.7));
    addSubview(panel);
    baseView_ = panel;

    // Five equal rows: with a height of 200 each is 40, the title at y 0 and the targets at y 40,
    // 80, 120 and 160, each 1 point shorter and inset 1 point at each side to leave a gap.
    const double row = kPanelHeight / 5;
    auto title = std::make_shared<platform::Label>(platform::Rect{1, 0, kPanelWidth - 2, row - 1});
    title->setText("分享至...");
    title->setBackgroundColor(platform::Color::white());
    title->setTextColor(platform::Color::black());
    panel->addSubview(title);

    for (const auto& target : kTargets)
        addButtonWithFrame({1, row * (target.tag + 1), kPanelWidth - 2, row - 1}, target.tag, target.imageName,
                           target.title);

    if (frame != platform::Rect::zero())
        setFrame(frame);
}

void KWThirdShareView::setFrame(const platform::Rect& frame) {
    platform::View::setFrame(frame);
    if (auto background = background_.lock())
        background->setFrame(bounds());
    if (auto panel = baseView_.lock()) {
        const auto f = panel->frame();
        // With a width of 320 the panel's x becomes 320 - 180 - 20 = 120.
        panel->setFrame(f.withX(bounds().width() - f.width() - kRightMargin));
    }
}

void KWThirdShareView::addButtonWithFrame(const platform::Rect& frame, int tag, const std::string& imageName,
                                          const std::string& title) {
    auto panel = baseView_.lock();
    if (!panel)
        return;
    auto button = std::make_shared<KWThirdShareButton>(frame);
    button->setTag(tag);
    button->setBackgroundColor(platform::Color::white());
    button->imageView()->setImage(platform::Image::named(imageName));
    button->titleLabel()->setText(title);
    button->addAction(platform::ControlEvent::TouchUpInside, [](platform::Control& sender) {
        if (auto share = enclosingShareView(&sender))
            share->shareClick(sender);
    });
    panel->addSubview(button);
}

void KWThirdShareView::shareClick(platform::Control& sender) {
    // Taking the panel away may drop the last reference to it.
    auto keep = shared_from_this();
    // Without a delegate of that type nothing is shared, but the panel still closes.
    if (auto delegate = platform::Application::shared().delegateAs<KWThirdShareDelegate>())
        delegate->shareToThirdPlat(sender.tag(), info_);
    removeFromSuperview();
}
