/*
 * Gives a controller a lazily loaded root view, appearance states that move through paired begin
 * and end transitions, a tree of child controllers, and one full-screen presentation per
 * controller tree. Parents own their children through shared pointers, and each child links back
 * through a weak parent pointer. Container controllers build on replaceChildren, loadContainerView
 * and switchShownChild to swap the child on show. Every transition runs in the same order: begin
 * the leaving and coming controllers, do the view swap, then end both. Presentation state lives on
 * the root ancestor, so any controller in a tree presents or dismisses for the whole tree.
 */
#include "platform/ui/ViewController.h"

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/LayoutContainerView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <string_view>
#include <typeinfo>

namespace platform {

ViewController::ViewController() = default;

std::string ViewController::className() const {
    // Demangles the dynamic type's name and falls back to the raw name when demangling fails; the
    // buffer is released with std::free.
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Prefixes are stripped in turn, so "platform::(anonymous namespace)::Foo" becomes "Foo".
    for (std::string_view prefix : {"platform::", "(anonymous namespace)::"})
        if (name.rfind(prefix, 0) == 0)
            name.erase(0, prefix.size());
    return name;
}

ViewController::~ViewController() {
    // The view may outlive this controller in a window's tree, so its controller link is cleared
    // here.
    if (view_)
        view_->setViewController({});
}

std::shared_ptr<View> ViewController::view() {
    // loadingView_ blocks re-entry: a call to view() from inside loadView() returns the
    // still-empty view instead of recursing.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        loadView();
        // A loadView() that installs nothing still gets a plain screen-sized view.
        if (!view_)
            setView(std::make_shared<View>(DeviceProfile::current().screenBounds()));
        loadingView_ = false;
        // Runs once per load and after the guard is cleared, so viewDidLoad() may call view()
        // freely.
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
    assertMainThread();
    if (view_ == view)
        return;
    if (view_)
        view_->setViewController({});
    view_ = std::move(view);
    // weak_from_this() is empty unless this controller is owned by a shared_ptr, so the view's
    // link would then stay empty.
    if (view_)
        view_->setViewController(weak_from_this());
}

void ViewController::loadView() {
    auto v = std::make_shared<View>(DeviceProfile::current().screenBounds());
    // Flexible width and height let the root view follow its superview's size changes.
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    setView(std::move(v));
}

// --- appearance ---

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    assertMainThread();
    // A request for the side the controller is already on is ignored, and the children are not
    // told either.
    if (appearing) {
        if (isOnScreen())
            return;
        appearance_ = AppearanceState::Appearing;
        transitionAnimated_ = animated;
        // The view is loaded before viewWillAppear, so that hook always sees one.
        view();
        viewWillAppear(animated);
    } else {
        if (!isOnScreen())
            return;
        appearance_ = AppearanceState::Disappearing;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Each shown child repeats this for its own children, so the whole shown subtree begins
    // together.
    for (auto& child : shownChildren())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    // Only a pending transition advances, using the animated flag saved at its begin; otherwise no
    // hook runs, but the shown children are still told.
    if (appearance_ == AppearanceState::Appearing) {
        appearance_ = AppearanceState::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearance_ == AppearanceState::Disappearing) {
        appearance_ = AppearanceState::Disappeared;
        viewDidDisappear(transitionAnimated_);
    }
    for (auto& child : shownChildren())
        child->endAppearanceTransition();
}

void ViewController::setAppearing(bool appearing, bool animated) {
    // Holds this controller alive in case a hook drops its last owner mid-transition.
    auto keep = shared_from_this();
    beginAppearanceTransition(appearing, animated);
    endAppearanceTransition();
}

// --- title and items ---

void ViewController::setTitle(std::string title) {
    assertMainThread();
    title_ = std::move(title);
    // A navigation item made later takes title_ when it is created, so it stays in sync either
    // way.
    if (navigationItem_)
        navigationItem_->setTitle(title_);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
    if (!navigationItem_)
        navigationItem_ = std::make_shared<NavigationItem>(title_);
    return navigationItem_;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    if (!tabBarItem_)
        tabBarItem_ = std::make_shared<TabBarItem>();
    return tabBarItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    assertMainThread();
    tabBarItem_ = std::move(item);
    // Ancestors lay out again, so a tab bar can pick up the new item.
    relayoutAncestors();
}

// --- family ---

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    assertMainThread();
    // A null controller, this controller, or one that is already a child here is ignored.
    if (!child || child.get() == this || child->parent_.lock().get() == this)
        return;
    // The child leaves its old parent, with that parent's hooks, before it is told about this one.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    attachChild(child);
}

void ViewController::removeFromParentViewController() {
    assertMainThread();
    auto parent = parent_.lock();
    if (!parent)
        return;
    // The parent may hold the last reference, and detachChild erases it.
    auto keep = shared_from_this();
    parent->childWillLeave(*this);
    parent->detachChild(*this);
    didMoveToParentViewController(nullptr);
}

void ViewController::attachChild(const std::shared_ptr<ViewController>& child) {
    if (std::find(children_.begin(), children_.end(), child) == children_.end())
        children_.push_back(child);
    child->parent_ = weak_from_this();
}

void ViewController::detachChild(ViewController& child) {
    // Matched by address, since only a reference to the child is at hand.
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it != children_.end())
        children_.erase(it);
    // The link is cleared only if it still points here, so a newer parent is left untouched.
    if (child.parent_.lock().get() == this)
        child.parent_.reset();
}

void ViewController::setChildren(std::vector<std::shared_ptr<ViewController>> children) {
    // No hooks run here: dropped children lose their parent link only if it points here, and every
    // child in the new list is linked to this controller.
    for (auto& old : children_)
        if (std::find(children.begin(), children.end(), old) == children.end() && old->parent_.lock().get() == this)
            old->parent_.reset();
    children_ = std::move(children);
    for (auto& c : children_)
        c->parent_ = weak_from_this();
}

void ViewController::relayoutAncestors() {
    // Lays out each ancestor in turn, nearest first.
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        p->layoutChildren();
}

void ViewController::replaceChildren(std::vector<std::shared_ptr<ViewController>> controllers,
                                     const std::function<void()>& show) {
    auto keep = shared_from_this();
    // No empty entries, no controller twice, never this controller itself.
    std::vector<std::shared_ptr<ViewController>> clean;
    // Example: [B, C, C, null] cleans to [B, C].
    for (auto& c : controllers)
        if (c && c.get() != this && std::find(clean.begin(), clean.end(), c) == clean.end())
            clean.push_back(c);

    // With old children [A, B] and clean [B, C], C is added and A is removed; B is already a child
    // and hears nothing.
    auto old = children_;
    std::vector<std::shared_ptr<ViewController>> added, removed;
    for (auto& c : clean) {
        if (c->parent_.lock().get() == this)
            continue;
        // Leaving another parent (another navigation controller, a tab bar) goes through its own hook,
        // so that one shows its next screen and its back references stop pointing here.
        c->removeFromParentViewController();
        // A window's root controller is first taken off the window so it is not shown in two
        // places.
        if (auto win = c->window(); win && win->rootViewController() == c)
            win->setRootViewController(nullptr);
        c->willMoveToParentViewController(this);
        added.push_back(c);
    }
    for (auto& c : old)
        if (std::find(clean.begin(), clean.end(), c) == clean.end()) {
            c->willMoveToParentViewController(nullptr);
            removed.push_back(c);
        }

    // Willing hooks all come before the list changes; the did-hooks run only after show() has
    // swapped the views, removed controllers before added ones.
    setChildren(clean);
    if (show)
        show();
    for (auto& c : removed)
        c->didMoveToParentViewController(nullptr);
    for (auto& c : added)
        c->didMoveToParentViewController(this);
}

void ViewController::switchShownChild(const std::shared_ptr<ViewController>& oldShown,
                                      const std::shared_ptr<ViewController>& newShown, const View* bar, bool animated) {
    // Same child shown: only a relayout is needed.
    if (oldShown == newShown) {
        layoutChildren();
        return;
    }
    bool onScreen = isOnScreen();
    // Does not force this controller's view to load; without it, only the appearance hooks run.
    std::shared_ptr<View> container = isViewLoaded() ? view() : nullptr;
    // Without the bar in the container, the view goes on top.
    if (container && newShown)
        container->insertSubviewBelow(newShown->view(), bar);
    layoutChildren();
    switchAppearance(oldShown.get(), newShown.get(), animated, onScreen, [&] {
        // The old view leaves between the begin and end transitions, and only if it still sits in
        // this container.
        if (container && oldShown && oldShown->isViewLoaded() && oldShown->view()->superview() == container)
            oldShown->view()->removeFromSuperview();
    });
}

void ViewController::loadContainerView(const std::shared_ptr<View>& bar) {
    // The layout callback holds a weak reference, because this controller owns the view and a
    // strong capture would keep both alive.
    std::weak_ptr<ViewController> weak = shared_from_this();
    auto v = std::make_shared<LayoutContainerView>(DeviceProfile::current().screenBounds(), [weak] {
        if (auto self = weak.lock())
            self->layoutChildren();
    });
    v->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    setView(v);
    for (auto& child : shownChildren())
        v->addSubview(child->view());
    // Added last, so the bar draws above the children's views.
    v->addSubview(bar);
}

void ViewController::switchAppearance(ViewController* leaving, ViewController* coming, bool animated, bool onScreen,
                                      const std::function<void()>& between) {
    // Off screen, only the between step runs; on screen, the leaving controller begins and ends
    // before the coming one.
    if (onScreen) {
        if (leaving)
            leaving->beginAppearanceTransition(false, animated);
        if (coming)
            coming->beginAppearanceTransition(true, animated);
    }
    if (between)
        between();
    if (onScreen) {
        if (leaving)
            leaving->endAppearanceTransition();
        if (coming)
            coming->endAppearanceTransition();
    }
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Starts at the parent, so a navigation controller never finds itself.
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto nav = std::dynamic_pointer_cast<NavigationController>(p))
            return nav;
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock())
        if (auto tab = std::dynamic_pointer_cast<TabBarController>(p))
            return tab;
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
    auto c = shared_from_this();
    // Follows parent links to the top; a controller with no parent is its own root.
    while (auto p = c->parent_.lock())
        c = p;
    return c;
}

std::shared_ptr<Window> ViewController::window() const {
    // Never loads the view; empty unless the view's topmost ancestor is a Window.
    if (!view_)
        return nullptr;
    return std::dynamic_pointer_cast<Window>(view_->rootView());
}

void ViewController::forEachInTree(const std::function<void(ViewController&)>& visit) {
    auto keep = shared_from_this();
    visit(*this);
    // Iterates over a copy so visit may change the child list safely.
    auto children = children_;
    for (auto& c : children)
        c->forEachInTree(visit);
    if (auto presented = presented_)
        presented->forEachInTree(visit);
}

// --- presentation ---

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           std::function<void()> completion) {
    assertMainThread();
    if (!controller)
        return;
    // Presentation is recorded on the root ancestor, and each root presents at most one
    // controller.
    auto presenter = rootAncestor();
    if (presenter->presented_) {
        log("present refused: {} already presents {}", presenter->className(), presenter->presented_->className());
        return;
    }
    // Refuses a controller that has a parent, is already presented, or is the presenter itself.
    if (controller->parent_.lock() || controller->presenting_.lock() || controller == presenter) {
        log("present refused: {} is already shown elsewhere", controller->className());
        return;
    }
    presenter->presented_ = controller;
    controller->presenting_ = presenter;

    // Without a window, only the links are recorded; no views move and no hooks run.
    if (auto win = presenter->window()) {
        auto covered = presenter->view_;
        auto v = controller->view();
        v->setFrame(win->contentFrame());
        // The new view goes above the covered one, which is removed between the transitions.
        win->insertSubviewAbove(v, covered.get());
        switchAppearance(presenter.get(), controller.get(), animated, presenter->isOnScreen(), [&] {
            // A full-screen presentation takes the covered screen out of the window.
            if (covered)
                covered->removeFromSuperview();
        });
    }
    // Runs once the presentation is recorded, with or without a window, but not after a refusal.
    if (completion)
        completion();
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
    assertMainThread();
    auto root = rootAncestor();
    std::shared_ptr<ViewController> presenter;
    // If the root presents something, that is dismissed; if the root is itself presented, its
    // presenter dismisses it.
    if (root->presented_)
        presenter = root;
    else
        presenter = root->presenting_.lock();
    // With nothing to dismiss, the completion is not called.
    if (!presenter)
        return;
    presenter->dismissPresented(animated);
    if (completion)
        completion();
}

void ViewController::dismissPresented(bool animated) {
    auto controller = presented_;
    if (!controller)
        return;
    auto keep = shared_from_this();
    // What the presented one presents goes first, without a transition of its own.
    if (controller->presented_)
        controller->dismissPresented(false);

    auto shown = controller->view_;
    auto win = controller->window();
    if (win && view_) {
        view_->setFrame(win->contentFrame());
        // The presenter's view comes back just below the shown one before the transition starts.
        win->insertSubviewBelow(view_, shown.get());
    }
    switchAppearance(controller.get(), this, animated, controller->isOnScreen(), [&] {
        if (shown && win)
            shown->removeFromSuperview();
        // The links are cleared between the transitions; the local controller keeps the dismissed
        // one alive until the end hooks have run.
        presented_.reset();
        controller->presenting_.reset();
    });
}

std::shared_ptr<ViewController> ViewController::presentedViewController() {
    // Read from the root ancestor, so every controller in a tree gives the same answer.
    return rootAncestor()->presented_;
}

std::shared_ptr<ViewController> ViewController::presentingViewController() {
    return rootAncestor()->presenting_.lock();
}

void ViewController::setEdgesForExtendedLayout(unsigned edges) {
    assertMainThread();
    edgesForExtendedLayout_ = edges;
    // Containers lay out again so their children pick up the new edges.
    relayoutAncestors();
}

} // namespace platform
