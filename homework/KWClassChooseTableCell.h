#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Button;
}

// A class row of the class selection: the class name and, on the right, a check button whose selected state
// the screen sets ("homework_button_choose_no" / "homework_button_choose_yes").
// Thread rules: main thread only.
class KWClassChooseTableCell : public platform::TableViewCell {
public:
    static constexpr const char* kUncheckedPicture = "homework_button_choose_no";
    static constexpr const char* kCheckedPicture = "homework_button_choose_yes";

    explicit KWClassChooseTableCell(std::string reuseIdentifier);
    std::string className() const override { return "KWClassChooseTableCell"; }

    std::shared_ptr<platform::Button> checkButton() const { return checkButton_.lock(); }

private:
    std::weak_ptr<platform::Button> checkButton_;
};
