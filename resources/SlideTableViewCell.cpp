#include "resources/SlideTableViewCell.h"

using namespace platform;

SlideTableViewCell::SlideTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)), moveContentView_(std::make_shared<View>()) {
    moveContentView_->setBackgroundColor(Color::white());
    contentView()->addSubview(moveContentView_);
    setBackgroundColor(Color::white());
}

void SlideTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    moveContentView_->setFrame({0, 0, bounds().width(), bounds().height()});
}

void SlideTableViewCell::setSelected(bool selected, bool animated) {
    TableViewCell::setSelected(selected, animated);
    setBackgroundColor(Color::white());
}

void SlideTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    contentView()->setClipsToBounds(true);
    if (isSelected())
        setSelected(false, false);
    moveContentView_->setFrame(contentView()->frame());
    for (const auto& subview : contentView()->subviews())
        subview->setUserInteractionEnabled(true);
    if (auto delegate = delegate_.lock())
        delegate->didCellHided(*this);
}
