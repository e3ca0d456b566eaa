#pragma once

#include "resources/SlideTableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

// A row of the resource library: a grey card, a white day block with the day number and the month, the
// resource's picture, its name and the name of its textbook unit. The owner fills the five views.
//
// Thread rules: main thread only.
class MyTableViewCell : public SlideTableViewCell {
public:
    explicit MyTableViewCell(std::string reuseIdentifier);
    std::string className() const override { return "MyTableViewCell"; }

    const std::shared_ptr<platform::Label>& dateLab() const { return dateLab_; }
    const std::shared_ptr<platform::Label>& monthLab() const { return monthLab_; }
    const std::shared_ptr<platform::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<platform::Label>& titleTimeLab() const { return titleTimeLab_; }
    const std::shared_ptr<platform::Label>& titleLab() const { return titleLab_; }

private:
    void addControl();

    std::shared_ptr<platform::Label> dateLab_;
    std::shared_ptr<platform::Label> monthLab_;
    std::shared_ptr<platform::ImageView> imgView_;
    std::shared_ptr<platform::Label> titleTimeLab_;
    std::shared_ptr<platform::Label> titleLab_;
};
