#pragma once

#include "platform/ui/View.h"

#include <map>
#include <optional>

namespace platform {

class ActionSheet;

// The sheet's delegate; every operation is optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int /*index*/) {}
    virtual void actionSheetCancel(ActionSheet&) {}
    virtual void willPresentActionSheet(ActionSheet&) {}
    virtual void didPresentActionSheet(ActionSheet&) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet&, int /*index*/) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int /*index*/) {}
};

enum class ActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

// A sheet of choices sliding up over a view. Buttons as made: the destructive one first, then the
// others in order, then the cancel button last. A button's title shows in the system's blue, the
// destructive one's in red, unless its owner gives it a colour of its own; the screen dump names every
// colour but the blue. Shown sheets are on the running app's list, which holds them until dismissed; only
// the topmost can be tapped. Tapping reports the click, then dismisses.
class ActionSheet : public View {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate = {},
                std::optional<std::string> cancelButtonTitle = std::nullopt,
                std::optional<std::string> destructiveButtonTitle = std::nullopt,
                std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "ActionSheet"; }

    const std::string& title() const { return title_; }
    void setTitle(std::string t) { title_ = std::move(t); }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }
    ActionSheetStyle actionSheetStyle() const { return style_; }
    void setActionSheetStyle(ActionSheetStyle s) { style_ = s; }

    int addButtonWithTitle(std::string title);
    std::string buttonTitleAtIndex(int index) const;
    int numberOfButtons() const { return int(buttons_.size()); }
    const std::vector<std::string>& buttonTitles() const { return buttons_; }
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int i) { cancelIndex_ = i; }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int i) { destructiveIndex_ = i; }
    int firstOtherButtonIndex() const;
    static constexpr Color kButtonTitleColor = Color::fromRGB255(0, 122, 255);
    static constexpr Color kDestructiveTitleColor = Color::red();
    // The colour the button's title shows in; a colour set for an index without a button is dropped.
    Color buttonTitleColor(int index) const;
    void setButtonTitleColor(int index, const Color& color);

    // All the platform's ways of showing come to this: over `view`.
    void showInView(const std::shared_ptr<View>& view);
    void showFromTabBar(const std::shared_ptr<View>& tabBar) { showInView(tabBar); }
    void showFromToolbar(const std::shared_ptr<View>& toolbar) { showInView(toolbar); }
    void showFromRect(const Rect& rect, const std::shared_ptr<View>& view, bool animated);
    // The view it was shown over.
    std::shared_ptr<View> shownInView() const { return shownIn_.lock(); }
    bool isVisible() const;
    void dismissWithClickedButtonIndex(int index, bool animated);
    bool tapButton(int index);
    bool tapButton(const std::string& title);

    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    static std::shared_ptr<ActionSheet> topSheet();

    std::string displayedText() const override { return title_; }

protected:
    std::string describeContent() const override;

private:
    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    int destructiveIndex_ = -1;
    // By button index; those not set show the default colour.
    std::map<int, Color> titleColors_;
    ActionSheetStyle style_ = ActionSheetStyle::Automatic;
    std::weak_ptr<View> shownIn_;
};

} // namespace platform
