#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

// The profile row of both "more" tabs: the user's photo, name and daily sign-in button. The cell has no
// behaviour of its own: its owner fills the three views and connects the button. The content view owns
// them; the cell only points at them.
//
// Thread rules: main thread only.
class KWProfileTableViewCell : public platform::TableViewCell {
public:
    static constexpr double kHeight = 80;

    explicit KWProfileTableViewCell(std::string reuseIdentifier);
    std::string className() const override { return "KWProfileTableViewCell"; }

    std::shared_ptr<platform::ImageView> photoImage() const { return photoImage_.lock(); }
    std::shared_ptr<platform::Label> nameLabel() const { return nameLabel_.lock(); }
    // Selected: signed in today.
    std::shared_ptr<platform::Button> signButton() const { return signButton_.lock(); }

private:
    std::weak_ptr<platform::ImageView> photoImage_;
    std::weak_ptr<platform::Label> nameLabel_;
    std::weak_ptr<platform::Button> signButton_;
};
