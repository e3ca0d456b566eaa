#include "platform/ui/NavigationController.h"

#include "platform/core/Log.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/LayoutContainerView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kBarHeight = 44;

bool contains(const std::vector<std::shared_ptr<ViewController>>& list, const ViewController* c) {
    return std::any_of(list.begin(), list.end(), [&](const auto& x) { return x.get() == c; });
}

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
    if (!controller || controller.get() == this)
        return;
    if (contains(childViewControllers(), controller.get())) {
        log("push refused: {} is already in this navigation stack", controller->className());
        return;
    }
    auto stack = childViewControllers();
    stack.push_back(std::move(controller));
    replaceStack(std::move(stack), animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    auto stack = childViewControllers();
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
    if (!hasOwnTabBarItem() && !stack.empty())
        return stack.front()->tabBarItem();
    return ViewController::tabBarItem();
}

bool NavigationController::isNavigationBarHidden() const {
    return navigationBar_->isHidden();
}

void NavigationController::setNavigationBarHidden(bool hidden, bool /*animated*/) {
    navigationBar_->setHidden(hidden);
    layoutChildren();
}

void NavigationController::loadView() {
    std::weak_ptr<NavigationController> weak = std::static_pointer_cast<NavigationController>(shared_from_this());
    auto v = std::make_shared<LayoutContainerView>(DeviceProfile::current().screenBounds(), [weak] {
        if (auto self = weak.lock())
            self->layoutChildren();
    });
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    setView(v);
    if (auto top = topViewController())
        v->addSubview(top->view());
    v->addSubview(navigationBar_);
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
    auto keep = shared_from_this();
    auto oldTop = topViewController();
    setChildren(stack);
    switchShown(oldTop, topViewController(), false);
    reloadBar();
    relayoutAncestors();
}

void NavigationController::replaceStack(std::vector<std::shared_ptr<ViewController>> stack, bool animated) {
    auto keep = shared_from_this();
    // No empty entries, no screen twice, never this controller itself.
    std::vector<std::shared_ptr<ViewController>> clean;
    for (auto& c : stack)
        if (c && c.get() != this && !contains(clean, c.get()))
            clean.push_back(c);

    auto old = childViewControllers();
    auto oldTop = topViewController();
    std::vector<std::shared_ptr<ViewController>> added, removed;
    for (auto& c : clean) {
        if (c->parentViewController().get() == this)
            continue;
        // Leaving another parent (another navigation controller, a tab bar) goes through its own hook,
        // so that one shows its next screen and its back references stop pointing here.
        c->removeFromParentViewController();
        if (auto win = c->window(); win && win->rootViewController() == c)
            win->setRootViewController(nullptr);
        c->willMoveToParentViewController(this);
        added.push_back(c);
    }
    for (auto& c : old)
        if (!contains(clean, c.get())) {
            c->willMoveToParentViewController(nullptr);
            removed.push_back(c);
        }

    setChildren(clean);
    switchShown(oldTop, topViewController(), animated);
    for (auto& c : removed)
        c->didMoveToParentViewController(nullptr);
    for (auto& c : added)
        c->didMoveToParentViewController(this);
    reloadBar();
    relayoutAncestors();
}

void NavigationController::switchShown(const std::shared_ptr<ViewController>& oldTop,
                                       const std::shared_ptr<ViewController>& newTop, bool animated) {
    if (oldTop == newTop) {
        layoutChildren();
        return;
    }
    bool onScreen = isOnScreen();
    std::shared_ptr<View> container = isViewLoaded() ? view() : nullptr;
    if (container && newTop)
        container->insertSubviewBelow(newTop->view(), navigationBar_.get());
    layoutChildren();
    if (onScreen) {
        if (oldTop)
            oldTop->beginAppearanceTransition(false, animated);
        if (newTop)
            newTop->beginAppearanceTransition(true, animated);
    }
    if (container && oldTop && oldTop->isViewLoaded() && oldTop->view()->superview() == container)
        oldTop->view()->removeFromSuperview();
    if (onScreen) {
        if (oldTop)
            oldTop->endAppearanceTransition();
        if (newTop)
            newTop->endAppearanceTransition();
    }
}

void NavigationController::reloadBar() {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& c : childViewControllers())
        items.push_back(c->navigationItem());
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
    if (extendsUnderBars)
        statusInset = std::max(0.0, DeviceProfile::current().statusBarHeight() - container->frameInRoot().y());
    navigationBar_->setFrame({0, statusInset, b.width(), kBarHeight});

    auto top = topViewController();
    if (!top || !top->isViewLoaded())
        return;
    double y = 0;
    if (!navigationBar_->isHidden()) {
        bool underBar = extendsUnderBars && (top->edgesForExtendedLayout() & RectEdge::Top) &&
                        (navigationBar_->isTranslucent() || top->extendedLayoutIncludesOpaqueBars());
        y = underBar ? 0 : statusInset + kBarHeight;
    }
    top->view()->setFrame({0, y, b.width(), b.height() - y});
}

} // namespace platform
