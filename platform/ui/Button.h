#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <map>

namespace platform {

enum class ButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A button with a title, a picture and a background picture per state (ControlState bits). A value
// not set for the current state falls back to the one for Normal, as on the platform. A tap sends
// TouchDown then TouchUpInside.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom, const Rect& frame = {});
    static std::shared_ptr<Button> withType(ButtonType type) { return std::make_shared<Button>(type); }
    std::string className() const override { return "Button"; }

    ButtonType buttonType() const { return type_; }

    void setTitle(std::optional<std::string> title, unsigned state = ControlState::Normal);
    // The title for the state, falling back to Normal's; "" when neither is set.
    std::string titleForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(this->state()); }

    void setTitleColor(std::optional<Color> color, unsigned state = ControlState::Normal);
    Color titleColorForState(unsigned state) const;
    Color currentTitleColor() const { return titleColorForState(this->state()); }

    void setImage(std::shared_ptr<Image> image, unsigned state = ControlState::Normal);
    std::shared_ptr<Image> imageForState(unsigned state) const;
    std::shared_ptr<Image> currentImage() const { return imageForState(this->state()); }

    void setBackgroundImage(std::shared_ptr<Image> image, unsigned state = ControlState::Normal);
    std::shared_ptr<Image> backgroundImageForState(unsigned state) const;
    std::shared_ptr<Image> currentBackgroundImage() const { return backgroundImageForState(this->state()); }

    // The label and the picture view that show the current title and picture.
    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ImageView>& imageView() const { return imageView_; }

    const EdgeInsets& contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& e);
    const EdgeInsets& titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& e);
    const EdgeInsets& imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& e);

    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool on) { adjustsImageWhenHighlighted_ = on; }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool on) { adjustsImageWhenDisabled_ = on; }
    bool showsTouchWhenHighlighted() const { return showsTouchWhenHighlighted_; }
    void setShowsTouchWhenHighlighted(bool on) { showsTouchWhenHighlighted_ = on; }

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    std::string displayedText() const override { return currentTitle(); }

protected:
    void stateDidChange() override;
    std::string describeContent() const override;

private:
    template <class T> static const T* lookup(const std::map<unsigned, T>& m, unsigned state);
    void refresh();

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, std::shared_ptr<Image>> images_;
    std::map<unsigned, std::shared_ptr<Image>> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_, titleInsets_, imageInsets_;
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
    bool showsTouchWhenHighlighted_ = false;
};

} // namespace platform
