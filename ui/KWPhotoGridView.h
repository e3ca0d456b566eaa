#pragma once

#include "platform/ui/PhotoChooser.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <string>

// The scrolling grid of an album picker: the cells are the picker's own subviews; a person (or the screen
// driver's choose-photo) chooses a photo by the name the album shows it under, and the picker's chooser
// says whether it could.
// Thread rules: main thread only.
class KWPhotoGridView : public platform::ScrollView, public platform::PhotoChooser {
public:
    // True when the named photo was there and its cell took the tap.
    using Chooser = std::function<bool(const std::string& name)>;

    KWPhotoGridView(const platform::Rect& frame, std::string className, Chooser chooser);
    std::string className() const override { return className_; }
    bool choosePhoto(const std::string& name, std::string& why) override;

private:
    std::string className_;
    Chooser chooser_;
};
