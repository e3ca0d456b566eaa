#include "platform/testing/ScreenDriver.h"

#include "platform/core/Clock.h"
#include "platform/core/Context.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoChooser.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarButton.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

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

// The pictures a view shows as itself (a button's own picture view is part of the button).
std::vector<std::shared_ptr<Image>> picturesOf(const View& v) {
    if (auto* image = dynamic_cast<const ImageView*>(&v))
        return {image->currentImage()};
    if (auto* button = dynamic_cast<const Button*>(&v))
        return {button->currentImage(), button->currentBackgroundImage()};
    if (auto* tab = dynamic_cast<const TabBarButton*>(&v); tab && tab->item())
        return {tab->isSelected() ? tab->item()->selectedImage() : tab->item()->image()};
    return {};
}

bool showsPicture(const View& v, std::string_view name) {
    if (!v.displayedText().empty())
        return false;
    for (auto& picture : picturesOf(v))
        if (picture && !picture->name().empty() && picture->name() == name)
            return true;
    return false;
}

// Empties a text input with the delete key, one character at a time; false when a deletion is refused.
template <class Input> bool deleteAll(Input& input) {
    while (!input.text().empty())
        if (!input.simulateDeleteBackward())
            return false;
    return true;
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

std::vector<std::shared_ptr<View>> ScreenDriver::findAllByPicture(std::string_view name) const {
    std::vector<std::shared_ptr<View>> out;
    auto views = visibleViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (showsPicture(**it, name))
            out.push_back(*it);
    return out;
}

std::shared_ptr<View> ScreenDriver::aimAt(std::string_view what) {
    auto matches = findAll(what);
    if (matches.empty())
        matches = findAllByPicture(what);
    if (matches.empty()) {
        // A list makes only the rows in view: what is further on does not exist until scrolled to.
        const auto scrollViews = findAllOfType<ScrollView>();
        const bool more = std::any_of(scrollViews.begin(), scrollViews.end(), [](const auto& sv) {
            const Point o = sv->contentOffset(), lo = sv->minContentOffset(), hi = sv->maxContentOffset();
            return sv->isScrollEnabled() && (o.y > lo.y || o.y < hi.y || o.x > lo.x || o.x < hi.x);
        });
        fail(fmt::format("nothing on screen shows \"{}\" (as a text or a picture's name){}", what,
                         more ? "; what is out of a list's view shows once scrolled to" : ""));
        return nullptr;
    }
    // A person aims at what reacts to a touch: of several views showing the text (a screen's title
    // and its button), the frontmost one that looks tappable.
    auto target = std::find_if(matches.begin(), matches.end(), [](const auto& v) { return looksTappable(*v); });
    return target != matches.end() ? *target : matches.front();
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
    auto target = aimAt(text);
    return target && tap(target);
}

bool ScreenDriver::tap(const std::shared_ptr<View>& view) {
    return touch(view, "tap", [](View& v) { return v.simulateTap(); });
}

bool ScreenDriver::touch(const std::shared_ptr<View>& view, const char* action,
                         const std::function<bool(View&)>& gesture) {
    lastError_.clear();
    if (!view)
        return fail(fmt::format("no view to {}", action));
    if (modalBlocks(action))
        return false;
    auto root = std::dynamic_pointer_cast<Window>(view->rootView());
    auto windows = shownWindows();
    if (!root || std::find(windows.begin(), windows.end(), root) == windows.end())
        return fail(fmt::format("{} is not in a shown window", view->describe()));
    if (view->isVisibleInTree() && !isOnScreen(*view))
        return fail(fmt::format("{} is outside the screen", view->describe()));
    if (!view->isTouchable())
        return fail(View::lastTouchRefusal());
    if (!gesture(*view))
        return fail(View::lastTouchRefusal().empty() ? fmt::format("{} took no {}", view->describe(), action)
                                                     : View::lastTouchRefusal());
    return true;
}

bool ScreenDriver::doubleTap(std::string_view what) {
    auto target = aimAt(what);
    return target && touch(target, "double tap", [](View& v) { return v.simulateTap(2); });
}

bool ScreenDriver::longPress(std::string_view what) {
    auto target = aimAt(what);
    return target && touch(target, "long press", [](View& v) { return v.simulateLongPress(); });
}

bool ScreenDriver::pinch(std::string_view what, double scale) {
    auto target = aimAt(what);
    return target && touch(target, "pinch", [scale](View& v) { return v.simulatePinch(scale); });
}

bool ScreenDriver::swipe(std::string_view what, SwipeDirection direction) {
    auto target = aimAt(what);
    return target && touch(target, "swipe", [direction](View& v) { return v.simulateSwipe(direction); });
}

std::shared_ptr<ScrollView> ScreenDriver::scrollViewFor(std::string_view what) {
    if (what.empty()) {
        // The screen's own list: the frontmost scroll view that no other holds. A list inside a row (a
        // post's comments) is reached by naming something in it.
        for (auto& scroll : findAllOfType<ScrollView>()) {
            bool nested = false;
            for (auto v = scroll->superview(); v && !nested; v = v->superview())
                nested = std::dynamic_pointer_cast<ScrollView>(v) != nullptr;
            if (!nested)
                return scroll;
        }
        fail("no scroll view on screen");
        return nullptr;
    }
    auto target = aimAt(what);
    for (auto v = target; v; v = v->superview())
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(v))
            return scroll;
    if (target)
        fail(fmt::format("\"{}\" is not in a scroll view", what));
    return nullptr;
}

bool ScreenDriver::scroll(std::string_view what, ScrollDirection direction, double points) {
    auto view = scrollViewFor(what);
    return view && touch(view, "scroll", [direction, points](View& v) {
               auto& scroll = static_cast<ScrollView&>(v);
               const bool vertical = direction == ScrollDirection::Up || direction == ScrollDirection::Down;
               const double by = points > 0 ? points : vertical ? scroll.bounds().height() : scroll.bounds().width();
               // Showing what is further down (or right) moves the offset that way.
               const double sign = direction == ScrollDirection::Down || direction == ScrollDirection::Right ? 1 : -1;
               Point offset = scroll.contentOffset();
               (vertical ? offset.y : offset.x) += sign * by;
               return scroll.simulateScroll(offset);
           });
}

bool ScreenDriver::pull(std::string_view what, ScrollEdge edge, const std::function<void()>& whileHeld) {
    auto view = scrollViewFor(what);
    return view && touch(view, "pull", [edge, &whileHeld](View& v) {
               auto& scroll = static_cast<ScrollView&>(v);
               if (!scroll.beginPull(edge))
                   return false;
               scroll.movePull(ScrollView::kPullDistance);
               if (whileHeld)
                   whileHeld();
               scroll.endPull();
               return true;
           });
}

bool ScreenDriver::pick(int wheel, std::string_view row) {
    lastError_.clear();
    if (modalBlocks("turn a wheel"))
        return false;
    auto pickers = findAllOfType<PickerView>();
    std::stable_sort(pickers.begin(), pickers.end(), [](const auto& a, const auto& b) {
        const Rect fa = a->frameInRoot(), fb = b->frameInRoot();
        return fa.x() != fb.x() ? fa.x() < fb.x() : fa.y() < fb.y();
    });
    int first = 0;
    for (auto& picker : pickers) {
        const int components = picker->numberOfComponents();
        if (wheel >= first + components) {
            first += components;
            continue;
        }
        const int component = wheel - first;
        auto titles = picker->titlesInComponent(component);
        auto found = std::find(titles.begin(), titles.end(), row);
        if (found == titles.end())
            return fail(fmt::format("wheel {} has no row \"{}\" (rows: {})", wheel + 1, row, fmt::join(titles, ", ")));
        const int index = int(found - titles.begin());
        return touch(picker, "turn a wheel", [index, component](View& v) {
            return static_cast<PickerView&>(v).simulateSelectRow(index, component);
        });
    }
    return fail(first == 0 ? std::string("no picker wheel is on screen")
                           : fmt::format("the screen shows {} wheel(s)", first));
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
    lastError_.clear();
    auto navigation = frontNavigationController();
    auto bar = navigation ? navigation->navigationBar() : nullptr;
    if (!bar || !isOnScreen(*bar))
        return fail("no navigation bar on screen: there is no back button");
    // The bar's own back button, else a pushed screen's own button in its place (a root screen's left item
    // is something else: on the class tab the notice button).
    std::shared_ptr<View> back = bar->backButton();
    if (!back && navigation->viewControllers().size() > 1 && !bar->leftViews().empty())
        back = bar->leftViews().front();
    if (!back)
        return fail("the navigation bar has no back button");
    // What a finger on it would touch: a full-screen view over the bar (the photo viewer) takes it.
    if (auto window = std::dynamic_pointer_cast<Window>(back->rootView())) {
        const Rect frame = back->frameInRoot();
        auto hit = window->hitTest({frame.midX(), frame.midY()});
        if (hit && hit != back && !hit->isDescendantOf(back.get()))
            return fail(fmt::format("the back button is covered by {}", hit->describe()));
    }
    return tap(back);
}

// The switch of the table row showing `rowText`, as a finger turns it.
bool ScreenDriver::toggleSwitch(std::string_view rowText) {
    lastError_.clear();
    if (modalBlocks("turn a switch"))
        return false;
    const auto shown = findAll(rowText);
    if (shown.empty())
        return fail(fmt::format("nothing on screen shows \"{}\"", rowText));
    const auto switches = findAllOfType<Switch>();
    for (const auto& view : shown) {
        auto row = view;
        while (row && !std::dynamic_pointer_cast<TableViewCell>(row))
            row = row->superview();
        if (!row)
            continue;
        for (const auto& toggle : switches)
            if (toggle->isDescendantOf(row.get()))
                return tap(toggle);
    }
    return fail(fmt::format("the row showing \"{}\" has no switch on screen", rowText));
}

std::shared_ptr<NavigationController> ScreenDriver::frontNavigationController() const {
    auto windows = shownWindows();
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        // What the person sees in that window (a presented screen covers the root), down through selected
        // tabs and the top screens of navigation controllers to the innermost navigation controller.
        auto controller = (*w)->topViewController();
        std::shared_ptr<NavigationController> innermost;
        while (controller) {
            if (auto tabs = std::dynamic_pointer_cast<TabBarController>(controller)) {
                controller = tabs->selectedViewController();
            } else if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller)) {
                innermost = navigation;
                controller = navigation->topViewController();
            } else {
                break;
            }
        }
        if (!innermost && controller)
            innermost = controller->navigationController();
        if (innermost)
            return innermost;
    }
    return nullptr;
}

bool ScreenDriver::open(const std::string& className, const Json& properties) {
    if (!screenOpener_)
        return fail("no screen opener is set: this driver cannot open screens by class name");
    auto navigation = frontNavigationController();
    if (!navigation)
        return fail("no navigation controller is in front to push a screen onto");
    auto screen = screenOpener_(className, properties);
    if (!screen)
        return fail(fmt::format("no screen is registered as \"{}\"", className));
    // The screens this stands in for push theirs over the whole screen, the tab bar hidden.
    screen->setHidesBottomBarWhenPushed(true);
    navigation->pushViewController(std::move(screen), true);
    return true;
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

namespace {

// The text fields of the alert that is up (a rename prompt's), the only fields a person can type in then.
std::vector<std::shared_ptr<TextField>> topAlertFields() {
    std::vector<std::shared_ptr<TextField>> fields;
    if (auto alert = AlertView::topAlert())
        for (int i = 0; auto field = alert->textFieldAtIndex(i); ++i)
            fields.push_back(field);
    return fields;
}

bool isTopAlertField(const View& view) {
    auto fields = topAlertFields();
    return std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.get() == &view; });
}

} // namespace

std::shared_ptr<View> ScreenDriver::findField(std::string_view fieldText) {
    if (fieldText.empty()) {
        // No name: the field being edited.
        auto editing = View::currentFirstResponder();
        if (editing && (dynamic_cast<TextField*>(editing.get()) || dynamic_cast<TextView*>(editing.get())))
            return editing;
        fail("no field is being edited");
        return nullptr;
    }
    if (auto alert = AlertView::topAlert()) {
        // An alert's field is named by its text or placeholder, or its first one by the alert's title.
        auto fields = topAlertFields();
        for (auto& field : fields)
            if (showsText(*field, fieldText))
                return field;
        if (!fields.empty() && alert->title() == fieldText)
            return fields.front();
    }
    const auto shown = findAll(fieldText);
    for (auto& v : shown)
        if (dynamic_cast<TextField*>(v.get()) || dynamic_cast<TextView*>(v.get()))
            return v;
    // A text view has no placeholder of its own: a screen puts a label in it, which names it.
    for (auto& v : shown)
        if (auto holder = v->superview(); holder && dynamic_cast<TextView*>(holder.get()))
            return holder;
    fail(fmt::format("no text field on screen shows \"{}\"", fieldText));
    return nullptr;
}

bool ScreenDriver::type(std::string_view fieldText, std::string_view text) {
    auto field = findField(fieldText);
    return field && type(field, text);
}

bool ScreenDriver::type(const std::shared_ptr<View>& field, std::string_view text) {
    lastError_.clear();
    if (!field)
        return fail("no field to type into");
    if (!isTopAlertField(*field)) {
        if (modalBlocks("type"))
            return false;
        if (!isOnScreen(*field))
            return fail(fmt::format("{} is not on screen", field->describe()));
    }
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

bool ScreenDriver::clear(std::string_view fieldText) {
    auto field = findField(fieldText);
    return field && clear(field);
}

bool ScreenDriver::clear(const std::shared_ptr<View>& field) {
    // Typing nothing taps the field, so that it is being edited, with every check of typing.
    if (!type(field, ""))
        return false;
    bool emptied = false;
    if (auto tf = std::dynamic_pointer_cast<TextField>(field))
        emptied = deleteAll(*tf);
    else if (auto tv = std::dynamic_pointer_cast<TextView>(field))
        emptied = deleteAll(*tv);
    return emptied || fail(fmt::format("{} refused a deletion", field->describe()));
}

bool ScreenDriver::replace(std::string_view fieldText, std::string_view text) {
    auto field = findField(fieldText);
    return field && clear(field) && type(field, text);
}

bool ScreenDriver::choosePhoto(std::string_view name) {
    lastError_.clear();
    if (modalBlocks("choose a photo"))
        return false;
    auto views = visibleViews();
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (auto* album = dynamic_cast<PhotoChooser*>(it->get())) {
            auto keep = *it;
            std::string why;
            return album->choosePhoto(std::string(name), why) ||
                   fail(why.empty() ? fmt::format("the album has no photo \"{}\"", name) : why);
        }
    }
    return fail("no photo album is shown");
}

bool ScreenDriver::turn(DeviceOrientation orientation) {
    lastError_.clear();
    Application::shared().turnDevice(orientation);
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
        line += v->describe() + " " + formatRect(v->frame());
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
