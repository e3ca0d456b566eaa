#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Button;
}

// The one row of the personal-notice screen's student grid. `button` starts as an empty custom button; the
// screen lays its student buttons into the row and `button` ends as the last of them.
class KWnoticTableViewCell : public platform::TableViewCell {
public:
    explicit KWnoticTableViewCell(std::string reuseIdentifier);
    std::string className() const override { return "KWnoticTableViewCell"; }

    const std::shared_ptr<platform::Button>& button() const { return button_; }
    void setButton(std::shared_ptr<platform::Button> button) { button_ = std::move(button); }
    // Takes out the buttons a reused row held.
    void removeButtons();

private:
    std::shared_ptr<platform::Button> button_;
};
