/*
 * Declares the on/off control. Its on state, optional tint colours and on/off pictures are plain
 * stored fields, while setFrame and sizeThatFits keep its size at 51 by 31.
 */
#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace platform {

// An on/off switch, 51 by 31 points whatever its frame asks. A tap flips it and sends ValueChanged;
// setOn in code does not.
class Switch : public Control {
public:
    explicit Switch(const Rect& frame = {});
    std::string className() const override { return "Switch"; }

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    std::optional<Color> onTintColor() const { return onTint_; }
    void setOnTintColor(std::optional<Color> c) { onTint_ = c; }
    std::optional<Color> thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(std::optional<Color> c) { thumbTint_ = c; }
    const std::shared_ptr<Image>& onImage() const { return onImage_; }
    void setOnImage(std::shared_ptr<Image> i) { onImage_ = std::move(i); }
    const std::shared_ptr<Image>& offImage() const { return offImage_; }
    void setOffImage(std::shared_ptr<Image> i) { offImage_ = std::move(i); }

    // Keeps the given origin but replaces the size with 51 by 31.
    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size) const override { return {51, 31}; }

protected:
    // Flips the state when enabled; when disabled it returns false and leaves the state unchanged.
    bool handleTap(Point local, int taps) override;
    std::string describeContent() const override;

private:
    bool on_ = false;
    // An empty optional means no tint has been set.
    std::optional<Color> onTint_, thumbTint_;
    std::shared_ptr<Image> onImage_, offImage_;
};

} // namespace platform
