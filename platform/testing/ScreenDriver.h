#pragma once

#include "platform/core/Json.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class View;
class Window;
class NavigationBar;
class TabBar;
class ProgressHUD;
class ScrollView;
class ViewController;
class NavigationController;
enum class SwipeDirection : unsigned;
enum class ScrollEdge;
enum class DeviceOrientation;
} // namespace platform

namespace platform::testing {

// Drives the running app's screen as a person would: finds what is shown by its text, tag or class,
// taps and types through the same entry points a touch reaches, reads alerts and the HUD, moves the
// manual clock, and prints the screen as a person sees it. Used by tests and by the app binary's
// script steps.
//
// What counts as on screen: views of the shown windows (the key window and any other shown one) that
// are not hidden or transparent, not cut away by a clipping ancestor and not wholly outside the
// window; plus the visible alerts and action sheets, which sit above everything. While an alert or a
// sheet is up, only its buttons can be tapped.
//
// A person names what to touch by what it shows: its text, or, for a view that shows no text, the name
// of its picture (an image view's, a button's picture or background, a tab's picture).
//
// Every action returns whether it was done; when not, lastError() says why (not found, hidden,
// interaction off, covered by a HUD or an alert, disabled). Thread rules: main thread only.
class ScreenDriver {
public:
    enum class BarSide { Left, Right };
    // Where a scroll takes the person's eye: "down" shows what is further down.
    enum class ScrollDirection { Up, Down, Left, Right };

    // Makes a new screen of a registered class name with the properties its opener would set (keyed by
    // property name), or nothing for a name nobody registered. The app sets it from its screen registry
    // (this layer knows no screens).
    using ScreenOpener =
        std::function<std::shared_ptr<ViewController>(const std::string& className, const Json& properties)>;

    ScreenDriver() = default;

    void setScreenOpener(ScreenOpener opener) { screenOpener_ = std::move(opener); }

    // --- what is on screen ---
    // The shown windows, back to front.
    std::vector<std::shared_ptr<Window>> shownWindows() const;
    // Every view on screen, back to front (a button's own title label and picture view are part of
    // the button and not listed).
    std::vector<std::shared_ptr<View>> visibleViews() const;
    bool isOnScreen(const View& view) const;

    // --- finding ---
    // Views on screen showing exactly `text`, front first: a label's text, a button's title for its
    // state, a text field's or text view's text or placeholder (never a secure field's text), a tab's
    // title, the navigation title and bar buttons. Alerts and sheets count with their title, message
    // and button titles.
    std::vector<std::shared_ptr<View>> findAll(std::string_view text) const;
    std::shared_ptr<View> find(std::string_view text) const;
    // True when `text` is shown anywhere (views, alerts, sheets, the HUD).
    bool isShowing(std::string_view text) const;
    // Views on screen that show no text and whose picture has this name, front first.
    std::vector<std::shared_ptr<View>> findAllByPicture(std::string_view name) const;
    // What a person aims at when naming `what`: of the views showing it as text, else of those showing
    // a picture of that name, the frontmost that looks as if it reacts to a touch (else the frontmost).
    // Empty, with lastError(), when nothing on screen shows it.
    std::shared_ptr<View> aimAt(std::string_view what);
    // The frontmost view on screen with this tag.
    std::shared_ptr<View> findByTag(int tag) const;
    // Views on screen of class T (or derived), front first.
    template <class T> std::vector<std::shared_ptr<T>> findAllOfType() const {
        std::vector<std::shared_ptr<T>> out;
        auto views = visibleViews();
        for (auto it = views.rbegin(); it != views.rend(); ++it)
            if (auto t = std::dynamic_pointer_cast<T>(*it))
                out.push_back(t);
        return out;
    }
    template <class T> std::shared_ptr<T> findOfType(std::size_t index = 0) const {
        auto all = findAllOfType<T>();
        return index < all.size() ? all[index] : nullptr;
    }

    // --- acting ---
    // Taps what shows `text` (see aimAt); an alert's or a sheet's button with that title when one is up.
    bool tap(std::string_view text);
    bool tap(const std::shared_ptr<View>& view);
    // The other gestures a person makes on what shows `what` (see aimAt), with the touch checks of a tap.
    bool doubleTap(std::string_view what);
    bool longPress(std::string_view what);
    // `scale` above 1 spreads the fingers, below 1 brings them together.
    bool pinch(std::string_view what, double scale);
    // A swipe on a table row to the left shows its delete button.
    bool swipe(std::string_view what, SwipeDirection direction);
    // Drags the scroll view holding `what` (when `what` is empty, the screen's own: the frontmost scroll
    // view not inside another) by `points` (a screenful when 0), stopping at the end of its content.
    bool scroll(std::string_view what, ScrollDirection direction, double points = 0);
    // Pulls the scroll view holding `what` (or the screen's own, as for scroll) past its top (to refresh) or
    // bottom (for the next page) and lets go; `whileHeld` runs while the finger is still down, far enough
    // that letting go refreshes (what a pull-to-refresh control then says shows on the screen).
    bool pull(std::string_view what, ScrollEdge edge, const std::function<void()>& whileHeld = {});
    // Turns wheel `wheel` (counted from 0 over every picker wheel on screen, left to right, then top to
    // bottom) to the row titled `row`.
    bool pick(int wheel, std::string_view row);
    bool tapTag(int tag);
    // The navigation bar's left or right item (index 0 is the outermost).
    bool tapBarButton(BarSide side, std::size_t index = 0);
    // The navigation bar's back button: the bar's own, or a pushed screen's own button in its place. Fails
    // where the bar in front has none, or something covers it.
    bool tapBack();
    // Taps the switch of the table row showing `rowText`.
    bool toggleSwitch(std::string_view rowText);
    bool tapTab(int index);
    // Types at the end of the field or text view showing `fieldText` (its text or placeholder; "" names the
    // one being edited), or of the given one: its delegate is asked and EditingChanged sent, as for a person's typing.
    // While an alert is up only its own fields take typing: named by text or placeholder, or the first by the alert's
    // title.
    bool type(std::string_view fieldText, std::string_view text);
    bool type(const std::shared_ptr<View>& field, std::string_view text);
    // Empties the field or text view showing `fieldText` (its text or placeholder), or the given one, as a
    // person does with the delete key: each deletion is put to its delegate.
    bool clear(std::string_view fieldText);
    bool clear(const std::shared_ptr<View>& field);
    // Empties the field, then types `text` into it.
    bool replace(std::string_view fieldText, std::string_view text);
    // The return key on the field being edited.
    bool pressReturn();
    // Chooses the photo named `name` in the photo album on screen (a view that is a PhotoChooser).
    bool choosePhoto(std::string_view name);
    // The person turns the device (see Application::turnDevice).
    bool turn(DeviceOrientation orientation);
    // The topmost alert's (or else sheet's) button with this title.
    bool tapAlertButton(std::string_view title);
    // Pushes a new screen of that class onto the frontmost navigation controller (the innermost one of
    // what is shown: a selected tab's), with the tab bar hidden while it shows: a way in to screens
    // whose opener is not built yet. Fails without a screen opener, for an unknown name, or when no
    // navigation controller is in front. `properties` go to the opener as they are.
    bool open(const std::string& className, const Json& properties = Json::object());

    // The frontmost shown HUD's texts ("label" or "label / details"); "" when none is up.
    std::string hudText() const;
    // The picture name of that HUD's icon (its custom view), such as "error.png"; "" when none.
    std::string hudIcon() const;
    // The topmost alert's "title / message", "" when none.
    std::string alertText() const;

    // Moves the manual clock (firing timers and delayed calls in order) and runs what they post.
    // Refused when the app's clock is not a manual one.
    bool advance(double seconds);
    void runUntilIdle();

    // The screen as an indented tree, one view a line: class, what it shows, frame in its superview;
    // a root view of a screen names its controller. Alerts and sheets follow the windows.
    std::string dumpScreen() const;

    const std::string& lastError() const { return lastError_; }

private:
    std::shared_ptr<NavigationBar> frontNavigationBar() const;
    std::shared_ptr<TabBar> frontTabBar() const;
    std::shared_ptr<NavigationController> frontNavigationController() const;
    std::shared_ptr<View> findField(std::string_view fieldText);
    std::shared_ptr<ScrollView> scrollViewFor(std::string_view what);
    // A gesture on `view` after the checks every touch has (no alert up, in a shown window, on screen).
    bool touch(const std::shared_ptr<View>& view, const char* action, const std::function<bool(View&)>& gesture);
    bool modalBlocks(const char* action);
    bool fail(std::string message);

    std::string lastError_;
    ScreenOpener screenOpener_;
};

} // namespace platform::testing
