/*
 * Runs the navigation stack. Push, pop and set each build a new stack vector and hand it to
 * replaceStack, which swaps the children, switches the shown child, reloads the bar's items and
 * lays out the ancestors again. The bar is made in the constructor and lives as long as the
 * controller. loadView puts it into the container view. layoutChildren sets the bar below the
 * status-bar inset and sizes the top screen's view under or below the bar.
 */
#include "platform/ui/NavigationController.h"

#include "platform/core/Log.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kBarHeight = 44;

} // namespace

NavigationController::NavigationController() : navigationBar_(std::make_shared<NavigationBar>()) {}

NavigationController::~NavigationController() = default;

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>();
    nav->initWithRootViewController(std::move(root));
    return nav;
}

void NavigationController::initWithRootViewController(std::shared_ptr<ViewController> root) {
    std::vector<std::shared_ptr<ViewController>> stack;
    // A null root gives an empty stack.
    if (root)
        stack.push_back(std::move(root));
    replaceStack(std::move(stack), false);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    auto& stack = childViewControllers();
    return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    auto top = topViewController();
    if (!top)
        return nullptr;
    auto presented = top->presentedViewController();
    return presented ? presented : top;
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    replaceStack(std::move(controllers), animated);
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    // Null and this controller itself are ignored.
    if (!controller || controller.get() == this)
        return;
    auto& children = childViewControllers();
    if (std::find(children.begin(), children.end(), controller) != children.end()) {
        log("push refused: {} is already in this navigation stack", controller->className());
        return;
    }
    // The stack is copied because replaceStack swaps the children that the reference above points
    // into.
    auto stack = childViewControllers();
    stack.push_back(std::move(controller));
    replaceStack(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    auto stack = childViewControllers();
    // The root is never popped; with fewer than two screens nothing changes and null is returned.
    if (stack.size() < 2)
        return nullptr;
    auto popped = stack.back();
    stack.pop_back();
    replaceStack(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>>
NavigationController::popToViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    auto stack = childViewControllers();
    auto it = std::find(stack.begin(), stack.end(), controller);
    if (!controller || it == stack.end())
        return {};
    // Everything above `controller` is popped. When it is already the top, nothing is popped and
    // the stack is left untouched.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, stack.end());
    stack.erase(it + 1, stack.end());
    if (!popped.empty())
        replaceStack(std::move(stack), animated);
    return popped;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(bool animated) {
    auto& stack = childViewControllers();
    if (stack.empty())
        return {};
    return popToViewController(stack.front(), animated);
}

std::shared_ptr<TabBarItem> NavigationController::tabBarItem() {
    auto& stack = childViewControllers();
    // Without its own item, the controller shows the root screen's item.
    if (!hasOwnTabBarItem() && !stack.empty())
        return stack.front()->tabBarItem();
    return ViewController::tabBarItem();
}

bool NavigationController::isNavigationBarHidden() const {
    return navigationBar_->isHidden();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
    navigationBar_->setHidden(hidden);
    // The top view is placed again, since its y depends on whether the bar shows.
    layoutChildren();
}

void NavigationController::loadView() {
    // The bar goes into the container first; reloadBar then gives it items and layoutChildren
    // places it.
    loadContainerView(navigationBar_);
    reloadBar();
    layoutChildren();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::shownChildren() const {
    if (auto top = topViewController())
        return {top};
    return {};
}

void NavigationController::childWillLeave(ViewController& child) {
    auto stack = childViewControllers();
    stack.erase(std::remove_if(stack.begin(), stack.end(), [&](const auto& c) { return c.get() == &child; }),
                stack.end());
    // Holds this controller alive for the rest of the call, in case changing the children drops
    // the last other reference to it.
    auto keep = shared_from_this();
    // The old top must be read before setChildren changes the stack.
    auto oldTop = topViewController();
    setChildren(stack);
    switchShownChild(oldTop, topViewController(), navigationBar_.get(), false);
    reloadBar();
    relayoutAncestors();
}

void NavigationController::replaceStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
    auto keep = shared_from_this();
    auto oldTop = topViewController();
    replaceChildren(std::move(stack),
                    [&] { switchShownChild(oldTop, topViewController(), navigationBar_.get(), animated); });
    reloadBar();
    relayoutAncestors();
}

void NavigationController::reloadBar() {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& c : childViewControllers())
        items.push_back(c->navigationItem());
    // The back action captures the controller weakly, because the controller owns the bar that
    // holds the action.
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    navigationBar_->setBackAction([weak] {
        if (auto self = weak.lock())
            self->popViewControllerAnimated(true);
    });
    navigationBar_->setItems(std::move(items));
}

void NavigationController::layoutChildren() {
    if (!isViewLoaded())
        return;
    auto container = view();
    const Rect b = container->bounds();
    const bool extendsUnderBars = DeviceProfile::current().systemVersion() >= 7;
    // From version 7 on the bar sits under the status bar, which covers the top 20 points of the
    // screen; before, the window already starts below the status bar.
    double statusInset = 0;
    // For example, with a 20-point status bar and the container at root y 0, the inset is 20. A
    // container at y 64 gets 0, since max floors it.
    if (extendsUnderBars)
        statusInset = std::max(0.0, DeviceProfile::current().statusBarHeight() - container->frameInRoot().y());
    navigationBar_->setFrame({0, statusInset, b.width(), kBarHeight});

    auto top = topViewController();
    // Without a top screen whose view is loaded, only the bar is placed.
    if (!top || !top->isViewLoaded())
        return;
    double y = 0;
    if (!navigationBar_->isHidden()) {
        // The view extends under the bar only on version 7 and later. Its edges must include Top,
        // and the bar must be translucent or the screen must accept opaque bars.
        bool underBar = extendsUnderBars && (top->edgesForExtendedLayout() & RectEdge::Top) &&
                        (navigationBar_->isTranslucent() || top->extendedLayoutIncludesOpaqueBars());
        // For example, with a 20-point inset and the bar shown, the view starts at 64 and is
        // b.height() − 64 tall.
        y = underBar ? 0 : statusInset + kBarHeight;
    }
    top->view()->setFrame({0, y, b.width(), b.height() - y});
}

} // namespace platform
