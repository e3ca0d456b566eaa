#include "resources/MyTableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

MyTableViewCell::MyTableViewCell(std::string reuseIdentifier)
    : SlideTableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    addControl();
}

void MyTableViewCell::addControl() {
    const auto& content = moveContentView();
    auto card = std::make_shared<View>(Rect{85, 5, 230, 70});
    card->setBackgroundColor(Color::fromRGB255(239, 241, 240));
    content->addSubview(card);

    auto dateBlock = std::make_shared<View>(Rect{0, 0, 80, 80});
    dateBlock->setBackgroundColor(Color::white());
    content->addSubview(dateBlock);
    dateLab_ = std::make_shared<Label>(Rect{20, 0, 24, 50});
    dateLab_->setTextAlignment(TextAlignment::Right);
    dateLab_->setFont(Font::italicSystem(16));
    dateBlock->addSubview(dateLab_);
    monthLab_ = std::make_shared<Label>(Rect{45, 8, 40, 50});
    monthLab_->setTextAlignment(TextAlignment::Left);
    monthLab_->setFont(Font::italicSystem(12));
    monthLab_->setTextColor(Color::black());
    dateBlock->addSubview(monthLab_);

    imgView_ = std::make_shared<ImageView>(Rect{90, 10, 60, 60});
    imgView_->setContentMode(ContentMode::ScaleAspectFit);
    content->addSubview(imgView_);

    titleTimeLab_ = std::make_shared<Label>(Rect{160, 15, 135, 20});
    titleTimeLab_->setFont(Font::system(14));
    titleTimeLab_->setTextAlignment(TextAlignment::Left);
    content->addSubview(titleTimeLab_);

    titleLab_ = std::make_shared<Label>(Rect{160, 35, 135, 35});
    titleLab_->setFont(Font::system(12));
    titleLab_->setNumberOfLines(0);
    titleLab_->setTextAlignment(TextAlignment::Left);
    titleLab_->setTextColor(Color::fromRGB255(207, 205, 206));
    content->addSubview(titleLab_);
}
