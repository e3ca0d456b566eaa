#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/DeviceProfile.h"
#include "platform/ui/ViewController.h"

#include <vector>

namespace platform {

namespace {

// The root and every controller presented above it, bottom first.
std::vector<std::shared_ptr<ViewController>> presentationChain(const std::shared_ptr<ViewController>& root) {
    std::vector<std::shared_ptr<ViewController>> chain;
    for (auto c = root; c; c = c->presentedViewController())
        chain.push_back(c);
    return chain;
}

} // namespace

Window::Window() : Window(Rect{}) {}

Window::Window(const Rect& frame) : View(frame) {
    View::setHidden(true);
}

Window::~Window() = default;

std::shared_ptr<ViewController> Window::topViewController() const {
    auto chain = presentationChain(root_);
    return chain.empty() ? nullptr : chain.back();
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == root_)
        return;
    auto keepSelf = shared_from_this();
    if (controller) {
        controller->removeFromParentViewController();
        // A controller shows in one window only.
        if (auto other = controller->window(); other && other.get() != this && other->root_ == controller)
            other->setRootViewController(nullptr);
    }

    auto oldChain = presentationChain(root_);
    auto oldTop = oldChain.empty() ? nullptr : oldChain.back();
    root_ = std::move(controller);
    std::shared_ptr<ViewController> newTop = topViewController();

    if (root_) {
        auto v = root_->view();
        v->setFrame(contentFrame());
        insertSubview(v, 0);
    }
    bool onScreen = !isHidden();
    if (onScreen) {
        if (oldTop)
            oldTop->beginAppearanceTransition(false, false);
        if (newTop)
            newTop->beginAppearanceTransition(true, false);
    }
    for (auto& c : oldChain)
        if (c->isViewLoaded() && c->view()->superview().get() == this)
            c->view()->removeFromSuperview();
    if (onScreen) {
        if (oldTop)
            oldTop->endAppearanceTransition();
        if (newTop)
            newTop->endAppearanceTransition();
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

void Window::makeKeyWindow() {
    registerWithApplication();
    Application::shared().setKeyWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

bool Window::isKeyWindow() const {
    return Application::shared().keyWindow().get() == this;
}

void Window::setHidden(bool hidden) {
    if (hidden == isHidden())
        return;
    View::setHidden(hidden);
    if (!hidden)
        registerWithApplication();
    if (auto top = topViewController()) {
        if (!hidden) {
            layoutIfNeeded();
            top->setAppearing(true, false);
        } else {
            top->setAppearing(false, false);
        }
    }
}

Rect Window::contentFrame() const {
    // Before version 7 screens start below the status bar; from 7 on they run under it.
    auto& device = DeviceProfile::current();
    if (device.systemVersion() >= 7)
        return bounds();
    double bar = device.statusBarHeight();
    return {0, bar, bounds().width(), bounds().height() - bar};
}

void Window::layoutSubviews() {
    for (auto& c : presentationChain(root_))
        if (c->isViewLoaded() && c->view()->superview().get() == this)
            c->view()->setFrame(contentFrame());
}

void Window::registerWithApplication() {
    Application::shared().addWindow(std::static_pointer_cast<Window>(shared_from_this()));
}

} // namespace platform
