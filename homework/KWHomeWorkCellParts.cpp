#include "homework/KWHomeWorkCellParts.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"

#include <fmt/format.h>

using namespace platform;

void KWHomeWorkCellParts::empty(TableViewCell& cell) {
    const auto views = cell.contentView()->subviews();
    for (const auto& view : views)
        view->removeFromSuperview();
}

std::shared_ptr<Label> KWHomeWorkCellParts::label(const Rect& frame, double fontSize, const Color& colour) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::system(fontSize));
    label->setTextColor(colour);
    return label;
}

std::shared_ptr<Label> KWHomeWorkCellParts::label(TableViewCell& cell, const Rect& frame, const Font& font,
                                                  const Color& colour, bool shrinks) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(colour);
    label->setAdjustsFontSizeToFitWidth(shrinks);
    cell.contentView()->addSubview(label);
    return label;
}

std::shared_ptr<Label> KWHomeWorkCellParts::text(TableViewCell& cell, const Rect& frame, const std::string& content) {
    auto label = KWHomeWorkCellParts::label(cell, frame, Font::system(15), Color::black(), false);
    label->setNumberOfLines(0);
    label->setText(content);
    return label;
}

std::string KWHomeWorkCellParts::participants(int partakenum) {
    return partakenum < 1 ? "还没有人参与" : fmt::format("{}人参与", partakenum);
}

std::string KWHomeWorkCellParts::characters(const std::string& text, std::size_t from, std::size_t count) {
    const std::u32string all = TextMetrics::decode(text);
    if (from >= all.size())
        return {};
    return TextMetrics::encode(std::u32string_view(all).substr(from, count));
}
