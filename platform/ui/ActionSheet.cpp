#include "platform/ui/ActionSheet.h"

#include "platform/core/Context.h"
#include "platform/ui/Label.h"

#include <algorithm>

namespace platform {

namespace {
struct VisibleSheets {
    std::vector<std::shared_ptr<ActionSheet>> list;
};

VisibleSheets* visible() {
    return Context::hasCurrent() ? Context::current().shared<VisibleSheets>().get() : nullptr;
}
} // namespace

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(Rect{0, 0, 320, 200}), title_(std::move(title)), delegate_(std::move(delegate)) {
    if (destructiveButtonTitle) {
        destructiveIndex_ = 0;
        buttons_.push_back(std::move(*destructiveButtonTitle));
    }
    for (auto& t : otherButtonTitles)
        buttons_.push_back(std::move(t));
    if (cancelButtonTitle) {
        cancelIndex_ = int(buttons_.size());
        buttons_.push_back(std::move(*cancelButtonTitle));
    }
}

int ActionSheet::addButtonWithTitle(std::string title) {
    buttons_.push_back(std::move(title));
    return int(buttons_.size()) - 1;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= int(buttons_.size()))
        return {};
    return buttons_[std::size_t(index)];
}

int ActionSheet::firstOtherButtonIndex() const {
    for (int i = 0; i < int(buttons_.size()); ++i)
        if (i != cancelIndex_ && i != destructiveIndex_)
            return i;
    return -1;
}

Color ActionSheet::buttonTitleColor(int index) const {
    if (auto it = titleColors_.find(index); it != titleColors_.end())
        return it->second;
    return index == destructiveIndex_ ? kDestructiveTitleColor : kButtonTitleColor;
}

void ActionSheet::setButtonTitleColor(int index, const Color& color) {
    if (index >= 0 && index < int(buttons_.size()))
        titleColors_[index] = color;
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    auto* v = visible();
    if (!v || isVisible())
        return;
    shownIn_ = view;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    if (auto d = delegate())
        d->willPresentActionSheet(*this);
    v->list.push_back(self);
    if (auto d = delegate())
        d->didPresentActionSheet(*this);
}

void ActionSheet::showFromRect(const Rect&, const std::shared_ptr<View>& view, bool) {
    showInView(view);
}

bool ActionSheet::isVisible() const {
    auto* v = visible();
    return v && std::any_of(v->list.begin(), v->list.end(), [&](auto& a) { return a.get() == this; });
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
    auto* v = visible();
    if (!v || !isVisible())
        return;
    auto self = shared_from_this();
    if (auto d = delegate())
        d->actionSheetWillDismissWithButtonIndex(*this, index);
    v->list.erase(std::remove_if(v->list.begin(), v->list.end(), [&](auto& a) { return a.get() == this; }),
                  v->list.end());
    if (auto d = delegate())
        d->actionSheetDidDismissWithButtonIndex(*this, index);
}

bool ActionSheet::tapButton(int index) {
    if (index < 0 || index >= int(buttons_.size()) || topSheet().get() != this)
        return false;
    auto self = shared_from_this();
    if (auto d = delegate())
        d->actionSheetClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
    return true;
}

bool ActionSheet::tapButton(const std::string& title) {
    auto it = std::find(buttons_.begin(), buttons_.end(), title);
    return it != buttons_.end() && tapButton(int(it - buttons_.begin()));
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() {
    auto* v = visible();
    return v ? v->list : std::vector<std::shared_ptr<ActionSheet>>{};
}

std::shared_ptr<ActionSheet> ActionSheet::topSheet() {
    auto* v = visible();
    return v && !v->list.empty() ? v->list.back() : nullptr;
}

std::string ActionSheet::describeContent() const {
    std::string out = title_.empty() ? std::string{} : quoteForDump(title_);
    for (int i = 0; i < int(buttons_.size()); ++i) {
        out += (out.empty() ? "[" : " [") + buttons_[std::size_t(i)];
        if (const Color color = buttonTitleColor(i); color != kButtonTitleColor)
            out += " titleColor=" + color.hex();
        out += "]";
    }
    return out;
}

} // namespace platform
