#include "platform/testing/ScreenDriver.h"

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarButton.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

namespace platform::testing {

namespace {

// A button's own title label and picture view are drawn as part of the button.
bool isPartOfButton(const View& parent, const View& child) {
    auto* button = dynamic_cast<const Button*>(&parent);
    return button && (button->titleLabel().get() == &child || button->imageView().get() == &child);
}

bool isShown(const View& v) {
    return !v.isHidden() && v.alpha() >= 0.01;
}

// Walks the views of a shown window that a person can see, back to front. `visit` gets each view, its
// depth and whether the view itself is on screen; it returns whether to go into the subviews.
void walkVisible(const std::shared_ptr<View>& v, const Rect& clip, int depth,
                 const std::function<void(const std::shared_ptr<View>&, int, bool)>& visit) {
    if (!isShown(*v))
        return;
    Rect frame = v->frameInRoot();
    bool onScreen = !frame.intersection(clip).isEmpty();
    visit(v, depth, onScreen);
    Rect inner = v->clipsToBounds() ? clip.intersection(frame) : clip;
    if (inner.isEmpty())
        return;
    auto subs = v->subviews();
    for (auto& s : subs)
        if (!isPartOfButton(*v, *s))
            walkVisible(s, inner, depth + 1, visit);
}

bool showsText(const View& v, std::string_view text) {
    if (auto* field = dynamic_cast<const TextField*>(&v)) {
        // A secure field's text is never read off the screen: only its dots are shown.
        if (!field->isSecureTextEntry() && field->text() == text)
            return true;
        return !field->placeholder().empty() && field->placeholder() == text;
    }
    if (auto* textView = dynamic_cast<const TextView*>(&v))
        return textView->text() == text;
    std::string shown = v.displayedText();
    return !shown.empty() && shown == text;
}

bool alertShows(const AlertView& a, std::string_view text) {
    auto& buttons = a.buttonTitles();
    return a.title() == text || a.message() == text || std::find(buttons.begin(), buttons.end(), text) != buttons.end();
}

bool sheetShows(const ActionSheet& s, std::string_view text) {
    auto& buttons = s.buttonTitles();
    return s.title() == text || std::find(buttons.begin(), buttons.end(), text) != buttons.end();
}

// A control, a table cell, or a view with a gesture recognizer, itself or up its superviews.
bool looksTappable(const View& v) {
    for (const View* cur = &v; cur;) {
        if (dynamic_cast<const Control*>(cur) || dynamic_cast<const TableViewCell*>(cur) ||
            !cur->gestureRecognizers().empty())
            return true;
        auto sup = cur->superview();
        cur = sup.get();
    }
    return false;
}

std::string number(double v) {
    return fmt::format("{}", v);
}

std::string rectText(const Rect& r) {
    return fmt::format("({},{},{},{})", number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

} // namespace

// --- what is on screen ---

std::vector<std::shared_ptr<Window>> ScreenDriver::shownWindows() const {
    std::vector<std::shared_ptr<Window>> out;
    if (!Context::hasCurrent())
        return out;
    for (auto& w : Application::shared().windows())
        if (isShown(*w))
            out.push_back(w);
    return out;
}

std::vector<std::shared_ptr<View>> ScreenDriver::visibleViews() const {
    std::vector<std::shared_ptr<View>> out;
    for (auto& window : shownWindows()) {
        window->layoutIfNeeded();
        walkVisible(window, window->frameInRoot(), 0, [&](const std::shared_ptr<View>& v, int, bool onScreen) {
            if (onScreen)
                out.push_back(v);
        });
    }
    return out;
}

bool ScreenDriver::isOnScreen(const View& view) const {
    auto views = visibleViews();
    return std::any_of(views.begin(), views.end(), [&](const auto& v) { return v.get() == &view; });
}

// --- finding ---

std::vector<std::shared_ptr<View>> ScreenDriver::findAll(std::string_view text) const {
    std::vector<std::shared_ptr<View>> out;
    auto alerts = AlertView::visibleAlerts();
    for (auto it = alerts.rbegin(); it != alerts.rend(); ++it)
        if (alertShows(**it, text))
            out.push_back(*it);
    auto sheets = ActionSheet::visibleSheets();
    for (auto it = sheets.rbegin(); it != sheets.rend(); ++it)
        if (sheetShows(**it, text))
            out.push_back(*it);
    auto views = visibleViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (showsText(**it, text))
            out.push_back(*it);
    return out;
}

std::shared_ptr<View> ScreenDriver::find(std::string_view text) const {
    auto all = findAll(text);
    return all.empty() ? nullptr : all.front();
}

bool ScreenDriver::isShowing(std::string_view text) const {
    return find(text) != nullptr;
}

std::shared_ptr<View> ScreenDriver::findByTag(int tag) const {
    auto views = visibleViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if ((*it)->tag() == tag)
            return *it;
    return nullptr;
}

// --- acting ---

bool ScreenDriver::fail(std::string message) {
    lastError_ = std::move(message);
    return false;
}

bool ScreenDriver::modalBlocks(const char* action) {
    if (auto alert = AlertView::topAlert())
        return !fail(fmt::format("cannot {}: an alert is up: {}", action, alert->describe()));
    if (auto sheet = ActionSheet::topSheet())
        return !fail(fmt::format("cannot {}: an action sheet is up: {}", action, sheet->describe()));
    return false;
}

bool ScreenDriver::tap(std::string_view text) {
    lastError_.clear();
    if (AlertView::topAlert() || ActionSheet::topSheet())
        return tapAlertButton(text);
    auto matches = findAll(text);
    if (matches.empty())
        return fail(fmt::format("nothing on screen shows \"{}\"", text));
    // A person aims at what reacts to a touch: of several views showing the text (a screen's title
    // and its button), the frontmost one that looks tappable.
    auto target = std::find_if(matches.begin(), matches.end(), [](const auto& v) { return looksTappable(*v); });
    return tap(target != matches.end() ? *target : matches.front());
}

bool ScreenDriver::tap(const std::shared_ptr<View>& view) {
    lastError_.clear();
    if (!view)
        return fail("no view to tap");
    if (modalBlocks("tap"))
        return false;
    auto root = std::dynamic_pointer_cast<Window>(view->rootView());
    auto windows = shownWindows();
    if (!root || std::find(windows.begin(), windows.end(), root) == windows.end())
        return fail(fmt::format("{} is not in a shown window", view->describe()));
    if (view->isVisibleInTree() && !isOnScreen(*view))
        return fail(fmt::format("{} is outside the screen", view->describe()));
    if (!view->simulateTap())
        return fail(View::lastTouchRefusal().empty() ? fmt::format("{} took no tap", view->describe())
                                                     : View::lastTouchRefusal());
    return true;
}

bool ScreenDriver::tapTag(int tag) {
    auto v = findByTag(tag);
    if (!v)
        return fail(fmt::format("nothing on screen has tag {}", tag));
    return tap(v);
}

std::shared_ptr<NavigationBar> ScreenDriver::frontNavigationBar() const {
    return findOfType<NavigationBar>();
}

std::shared_ptr<TabBar> ScreenDriver::frontTabBar() const {
    return findOfType<TabBar>();
}

bool ScreenDriver::tapBarButton(BarSide side, std::size_t index) {
    auto bar = frontNavigationBar();
    if (!bar)
        return fail("no navigation bar on screen");
    auto& views = side == BarSide::Left ? bar->leftViews() : bar->rightViews();
    if (index >= views.size())
        return fail(fmt::format("the navigation bar has {} {} item(s)", views.size(),
                                side == BarSide::Left ? "left" : "right"));
    return tap(views[index]);
}

bool ScreenDriver::tapBack() {
    auto bar = frontNavigationBar();
    if (!bar)
        return fail("no navigation bar on screen");
    if (bar->backButton())
        return tap(bar->backButton());
    if (!bar->leftViews().empty())
        return tap(bar->leftViews().front());
    return fail("the navigation bar has no back button");
}

bool ScreenDriver::tapTab(int index) {
    auto bar = frontTabBar();
    if (!bar)
        return fail("no tab bar on screen");
    auto& buttons = bar->buttons();
    if (index < 0 || index >= static_cast<int>(buttons.size()))
        return fail(fmt::format("the tab bar has {} tab(s)", buttons.size()));
    return tap(buttons[static_cast<std::size_t>(index)]);
}

bool ScreenDriver::type(std::string_view fieldText, std::string_view text) {
    for (auto& v : findAll(fieldText))
        if (dynamic_cast<TextField*>(v.get()) || dynamic_cast<TextView*>(v.get()))
            return type(v, text);
    return fail(fmt::format("no text field on screen shows \"{}\"", fieldText));
}

bool ScreenDriver::type(const std::shared_ptr<View>& field, std::string_view text) {
    lastError_.clear();
    if (!field)
        return fail("no field to type into");
    if (modalBlocks("type"))
        return false;
    if (!isOnScreen(*field))
        return fail(fmt::format("{} is not on screen", field->describe()));
    bool typed = false;
    if (auto tf = std::dynamic_pointer_cast<TextField>(field))
        typed = tf->simulateType(std::string(text));
    else if (auto tv = std::dynamic_pointer_cast<TextView>(field))
        typed = tv->simulateType(std::string(text));
    else
        return fail(fmt::format("{} takes no typing", field->describe()));
    if (!typed)
        return fail(View::lastTouchRefusal().empty() ? fmt::format("{} did not begin editing", field->describe())
                                                     : View::lastTouchRefusal());
    return true;
}

bool ScreenDriver::pressReturn() {
    lastError_.clear();
    auto responder = View::currentFirstResponder();
    if (auto tf = std::dynamic_pointer_cast<TextField>(responder))
        return tf->simulateReturn() || fail("the return key was refused");
    if (auto tv = std::dynamic_pointer_cast<TextView>(responder))
        return tv->simulateReturn() || fail("the return key was refused");
    return fail("no field is being edited");
}

bool ScreenDriver::tapAlertButton(std::string_view title) {
    lastError_.clear();
    std::string t(title);
    if (auto alert = AlertView::topAlert())
        return alert->tapButton(t) || fail(fmt::format("the alert has no button \"{}\": {}", t, alert->describe()));
    if (auto sheet = ActionSheet::topSheet())
        return sheet->tapButton(t) || fail(fmt::format("the sheet has no button \"{}\": {}", t, sheet->describe()));
    return fail("no alert or action sheet is up");
}

std::string ScreenDriver::hudText() const {
    for (auto& hud : findAllOfType<ProgressHUD>()) {
        if (!hud->isShown())
            continue;
        const auto& label = hud->labelText();
        const auto& details = hud->detailsLabelText();
        if (details.empty())
            return label;
        return label.empty() ? details : label + " / " + details;
    }
    return {};
}

std::string ScreenDriver::hudIcon() const {
    for (auto& hud : findAllOfType<ProgressHUD>()) {
        if (!hud->isShown())
            continue;
        const auto icon = std::dynamic_pointer_cast<ImageView>(hud->customView());
        return icon && icon->image() ? icon->image()->name() : std::string();
    }
    return {};
}

std::string ScreenDriver::alertText() const {
    auto alert = AlertView::topAlert();
    if (!alert)
        return {};
    if (alert->message().empty())
        return alert->title();
    return alert->title().empty() ? alert->message() : alert->title() + " / " + alert->message();
}

bool ScreenDriver::advance(double seconds) {
    lastError_.clear();
    auto clock = std::dynamic_pointer_cast<ManualClock>(Context::current().clockPtr());
    if (!clock)
        return fail("the app runs on the system clock");
    clock->advance(seconds);
    runUntilIdle();
    return true;
}

void ScreenDriver::runUntilIdle() {
    Context::current().runLoop().runUntilIdle();
}

std::string ScreenDriver::dumpScreen() const {
    // A view is printed when it is on screen itself or holds something that is, so the tree keeps its
    // shape; hidden views and what they hold are left out.
    std::function<std::string(const std::shared_ptr<View>&, const Rect&, int)> dump =
        [&](const std::shared_ptr<View>& v, const Rect& clip, int depth) -> std::string {
        if (!isShown(*v))
            return {};
        Rect frame = v->frameInRoot();
        bool onScreen = !frame.intersection(clip).isEmpty();
        std::string children;
        Rect inner = v->clipsToBounds() ? clip.intersection(frame) : clip;
        if (!inner.isEmpty())
            for (auto& s : v->subviews())
                if (!isPartOfButton(*v, *s))
                    children += dump(s, inner, depth + 1);
        if (!onScreen && children.empty())
            return {};
        std::string line(static_cast<std::size_t>(depth) * 2, ' ');
        line += v->describe() + " " + rectText(v->frame());
        if (auto controller = v->viewController())
            line += " <" + controller->className() + ">";
        return line + "\n" + children;
    };

    std::string out;
    for (auto& window : shownWindows()) {
        window->layoutIfNeeded();
        out += dump(window, window->frameInRoot(), 0);
    }
    for (auto& sheet : ActionSheet::visibleSheets())
        out += sheet->describe() + "\n";
    for (auto& alert : AlertView::visibleAlerts())
        out += alert->describe() + "\n";
    return out;
}

} // namespace platform::testing
