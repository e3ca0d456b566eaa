#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class View;

// An item of a navigation bar or toolbar: a custom view (a screen's own button), a title, or a fixed
// or flexible space. A titled item is drawn by the bar as a button that runs `action` when tapped; a
// custom view handles its own touches.
class BarButtonItem {
public:
    enum class Style { Plain, Bordered, Done };
    enum class Kind { Title, CustomView, FixedSpace, FlexibleSpace };

    BarButtonItem() = default;
    static std::shared_ptr<BarButtonItem> withTitle(std::string title, std::function<void()> action,
                                                    Style style = Style::Plain);
    static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);
    // A fixed space of `width` points (negative widths pull the next item towards the edge).
    static std::shared_ptr<BarButtonItem> fixedSpace(double width);
    static std::shared_ptr<BarButtonItem> flexibleSpace();

    Kind kind() const { return kind_; }
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    const std::function<void()>& action() const { return action_; }
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    Style style() const { return style_; }
    void setStyle(Style style) { style_ = style; }
    double width() const { return width_; }
    void setWidth(double width);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Runs the action, as a tap on the bar's button does; false when disabled or without an action.
    bool trigger();

    // The bar that shows this item; a change lays it out again at once.
    void setOwner(std::weak_ptr<View> bar) { owner_ = std::move(bar); }

private:
    void changed();
    Kind kind_ = Kind::Title;
    std::string title_;
    std::shared_ptr<View> customView_;
    std::function<void()> action_;
    Style style_ = Style::Plain;
    double width_ = 0;
    bool enabled_ = true;
    int tag_ = 0;
    std::weak_ptr<View> owner_;
};

} // namespace platform
