#include "platform/ui/AlertView.h"

#include "platform/core/Context.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace platform {

namespace {
// The alerts the running app shows, oldest first; they live here while they are visible.
struct VisibleAlerts {
    std::vector<std::shared_ptr<AlertView>> list;
};

VisibleAlerts* shownAlerts() {
    return Context::hasCurrent() ? Context::current().shared<VisibleAlerts>().get() : nullptr;
}
} // namespace

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Rect{0, 0, 270, 140}), title_(std::move(title)), message_(std::move(message)),
      delegate_(std::move(delegate)) {
    setBackgroundColor(Color::white(0.97));
    if (cancelButtonTitle) {
        cancelIndex_ = 0;
        buttons_.push_back(std::move(*cancelButtonTitle));
    }
    for (auto& t : otherButtonTitles)
        buttons_.push_back(std::move(t));
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
    style_ = style;
    for (auto& f : fields_)
        f->removeFromSuperview();
    fields_.clear();
    auto make = [&](bool secure, double y) {
        auto f = std::make_shared<TextField>(Rect{15, y, 240, 24});
        f->setSecureTextEntry(secure);
        f->setBorderStyle(TextBorderStyle::Line);
        addSubview(f);
        fields_.push_back(std::move(f));
    };
    switch (style) {
    case AlertViewStyle::Default:
        break;
    case AlertViewStyle::SecureTextInput:
        make(true, 70);
        break;
    case AlertViewStyle::PlainTextInput:
        make(false, 70);
        break;
    case AlertViewStyle::LoginAndPasswordInput:
        make(false, 60);
        make(true, 90);
        break;
    }
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    if (index < 0 || index >= int(fields_.size()))
        return nullptr;
    return fields_[std::size_t(index)];
}

int AlertView::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    return int(buttons_.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= int(buttons_.size()))
        return {};
    return buttons_[std::size_t(index)];
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < int(buttons_.size()); ++i)
        if (i != cancelIndex_)
            return i;
    return -1;
}

void AlertView::show() {
    auto* v = shownAlerts();
    if (!v || isVisible())
        return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto d = delegate())
        d->willPresentAlertView(*this);
    v->list.push_back(self);
    if (auto d = delegate())
        d->didPresentAlertView(*this);
}

bool AlertView::isVisible() const {
    auto* v = shownAlerts();
    return v && std::any_of(v->list.begin(), v->list.end(), [&](auto& a) { return a.get() == this; });
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    auto* v = shownAlerts();
    if (!v || !isVisible())
        return;
    auto self = shared_from_this();
    if (auto d = delegate())
        d->alertViewWillDismissWithButtonIndex(*this, index);
    v->list.erase(std::remove_if(v->list.begin(), v->list.end(), [&](auto& a) { return a.get() == this; }),
                  v->list.end());
    endEditing(true);
    if (auto d = delegate())
        d->alertViewDidDismissWithButtonIndex(*this, index);
}

bool AlertView::tapButton(int index) {
    if (index < 0 || index >= int(buttons_.size()) || topAlert().get() != this)
        return false;
    auto self = shared_from_this();
    if (auto d = delegate())
        d->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
    return true;
}

bool AlertView::tapButton(const std::string& title) {
    auto it = std::find(buttons_.begin(), buttons_.end(), title);
    return it != buttons_.end() && tapButton(int(it - buttons_.begin()));
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    auto* v = shownAlerts();
    return v ? v->list : std::vector<std::shared_ptr<AlertView>>{};
}

std::shared_ptr<AlertView> AlertView::topAlert() {
    auto* v = shownAlerts();
    return v && !v->list.empty() ? v->list.back() : nullptr;
}

std::string AlertView::describeContent() const {
    std::string out = quoteForDump(title_);
    if (!message_.empty())
        out += " " + quoteForDump(message_);
    for (auto& b : buttons_)
        out += " [" + b + "]";
    return out;
}

} // namespace platform
