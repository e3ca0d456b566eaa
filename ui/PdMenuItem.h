#pragma once

#include "platform/core/Dispatch.h"
#include "platform/ui/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

// One row of the pop-up menu (PdMenu): its title and pictures, and the operation sent to a target when
// the row is chosen. The target is held weakly: a row whose target has gone is disabled and shows empty.
// Thread rules: made and shown on the main thread; performAction() may be called from any thread, and
// reaches the main thread of the app the item was made in.
class PdMenuItem : public std::enable_shared_from_this<PdMenuItem> {
public:
    // The operation: called with the (living) target and the item itself.
    using Action = std::function<void(const std::shared_ptr<void>& target, PdMenuItem& item)>;

    PdMenuItem(std::string title, std::shared_ptr<platform::Image> image, std::weak_ptr<void> target, Action action);

    static std::shared_ptr<PdMenuItem> menuItem(std::string title, std::shared_ptr<platform::Image> image,
                                                std::weak_ptr<void> target, Action action);
    // The usual form: one of the target's own operations, taking the chosen item.
    template <class Target>
    static std::shared_ptr<PdMenuItem> menuItem(std::string title, std::shared_ptr<platform::Image> image,
                                                const std::shared_ptr<Target>& target,
                                                void (Target::*action)(PdMenuItem&)) {
        Action call;
        if (action)
            call = [action](const std::shared_ptr<void>& t, PdMenuItem& item) {
                (static_cast<Target*>(t.get())->*action)(item);
            };
        return menuItem(std::move(title), std::move(image), std::weak_ptr<void>(target), std::move(call));
    }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::shared_ptr<platform::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<platform::Image> image) { image_ = std::move(image); }
    // Shown while the row is pressed.
    const std::shared_ptr<platform::Image>& highlightImage() const { return highlightImage_; }
    void setHighlightImage(std::shared_ptr<platform::Image> image) { highlightImage_ = std::move(image); }
    std::shared_ptr<void> target() const { return target_.lock(); }
    void setTarget(std::weak_ptr<void> target) { target_ = std::move(target); }
    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    // Carried for callers; the menu does not use them.
    const std::optional<platform::Color>& foreColor() const { return foreColor_; }
    void setForeColor(std::optional<platform::Color> color) { foreColor_ = color; }
    std::int32_t alignment() const { return alignment_; }
    void setAlignment(std::int32_t alignment) { alignment_ = alignment; }

    // A target (still there) and an action.
    bool enabled() const;
    // Sends the action to the target on the main thread and returns once it has run; nothing when the
    // target has gone or there is no action.
    void performAction();
    // "<PdMenuItem #0x... title>", for logs.
    std::string description() const;

private:
    std::string title_;
    std::shared_ptr<platform::Image> image_;
    std::shared_ptr<platform::Image> highlightImage_;
    std::weak_ptr<void> target_;
    Action action_;
    std::optional<platform::Color> foreColor_;
    std::int32_t alignment_ = 0;
    platform::MainQueue::Handle mainQueue_ = platform::MainQueue::Handle::current();
};
