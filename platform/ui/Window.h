#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {

class ViewController;

// The window: the root of what is on screen. It shows its root controller's view over its whole
// bounds, with presented controllers' views above it and HUDs and overlays added on top. A window
// starts hidden; makeKeyAndVisible() shows it, adds it to the application's windows and makes it the
// key window. Replacing the root controller takes the old hierarchy (and anything it presents) off the
// window and tells it that it disappeared; the new root appears when the window is shown.
// Thread rules: main thread only.
class Window : public View {
public:
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    std::string className() const override { return "Window"; }

    std::shared_ptr<ViewController> rootViewController() const { return root_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    // The controller the person sees: the root, or the last one presented over it.
    std::shared_ptr<ViewController> topViewController() const;

    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    void setHidden(bool hidden) override;

    void layoutSubviews() override;
    // Where the root and presented screens' views go.
    Rect contentFrame() const;

private:
    void registerWithApplication();
    std::shared_ptr<ViewController> root_;
};

} // namespace platform
