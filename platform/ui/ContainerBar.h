#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class Image;

// What the navigation bar and the tab bar share as the bar of a container controller: the bar's tint
// and background, and its translucency (on by default from version 7 on), which decides whether the
// content runs under the bar, so a change lays the container out again.
// Thread rules: main thread only, like every view.
class ContainerBar : public View {
public:
    ~ContainerBar() override;

    // The background colour of the bar (from version 7 on); tintColor() colours the items.
    std::optional<Color> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::optional<Color> color) { barTintColor_ = color; }
    const std::shared_ptr<Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<Image> image) { backgroundImage_ = std::move(image); }
    bool isTranslucent() const { return translucent_; }
    // Not on a bar whose version has no such setting (translucencyIsSettable).
    void setTranslucent(bool on);

protected:
    ContainerBar();
    // Whether the running system version lets the app set the translucency of this kind of bar.
    virtual bool translucencyIsSettable() const { return true; }
    // The screen dump's words for the tint and the background ("barTint=... background=...").
    std::string describeBarBackground() const;

private:
    std::optional<Color> barTintColor_;
    std::shared_ptr<Image> backgroundImage_;
    bool translucent_;
};

} // namespace platform
